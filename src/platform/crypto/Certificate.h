// An X.509 certificate held by the crypto layer. A value: copies share one certificate, which is
// never changed, so any thread may read it. Only the crypto layer sees OpenSSL behind it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct x509_st;

namespace platform {

class Certificate {
public:
    // None unless the bytes are exactly one DER-encoded certificate.
    static std::optional<Certificate> fromDer(QByteArrayView der);
    // Shares a certificate the crypto layer holds (its reference count goes up).
    static Certificate sharing(x509_st *certificate);

    QByteArray der() const;
    // The first common name of the subject's distinguished name, when it reads as text.
    std::optional<QString> subjectCommonName() const;
    // The same of the issuer's distinguished name.
    std::optional<QString> issuerCommonName() const;

    // The extended key usage extension: the purposes it lists, as dotted object identifiers in
    // its order, and whether it is marked critical.
    struct ExtendedKeyUsage {
        QList<QByteArray> purposes;
        bool critical = false;
    };
    // None when the certificate has no such extension, has it twice, or it cannot be read.
    std::optional<ExtendedKeyUsage> extendedKeyUsage() const;
    // The validity period, both ends included; none when a date cannot be read.
    std::optional<QDateTime> notBefore() const;
    std::optional<QDateTime> notAfter() const;

    // Whether issuerName and serialNumber (a DER Name and a DER INTEGER, as an ESS issuerSerial
    // gives them) point at this certificate; names compared as X.509 compares them.
    bool hasIssuerAndSerial(QByteArrayView issuerName, QByteArrayView serialNumber) const;

    // The same certificate: equal encodings.
    bool operator==(const Certificate &other) const;

    // For the crypto layer.
    x509_st *handle() const { return m_certificate.get(); }

private:
    explicit Certificate(std::shared_ptr<x509_st> certificate) : m_certificate(std::move(certificate)) {}

    std::shared_ptr<x509_st> m_certificate;
};

} // namespace platform
