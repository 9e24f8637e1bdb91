#include "platform/crypto/Certificate.h"

#include "platform/crypto/Asn1Time.h"
#include "platform/crypto/ObjectIdentifier.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace platform {

namespace {

std::shared_ptr<x509_st> own(X509 *certificate)
{
    return std::shared_ptr<x509_st>(certificate, X509_free);
}

// The name's first common name, when it reads as text.
std::optional<QString> commonName(const X509_NAME *name)
{
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return std::nullopt;
    const ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

} // namespace

std::optional<Certificate> Certificate::fromDer(QByteArrayView der)
{
    const auto *start = reinterpret_cast<const unsigned char *>(der.data());
    const unsigned char *end = start;
    X509 *certificate = d2i_X509(nullptr, &end, long(der.size()));
    if (!certificate)
        return std::nullopt;
    if (end != start + der.size()) {
        X509_free(certificate);
        return std::nullopt;
    }
    return Certificate(own(certificate));
}

Certificate Certificate::sharing(x509_st *certificate)
{
    X509_up_ref(certificate);
    return Certificate(own(certificate));
}

QByteArray Certificate::der() const
{
    const int size = i2d_X509(m_certificate.get(), nullptr);
    if (size <= 0)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    i2d_X509(m_certificate.get(), &out);
    return bytes;
}

std::optional<QString> Certificate::subjectCommonName() const
{
    return commonName(X509_get_subject_name(m_certificate.get()));
}

std::optional<QString> Certificate::issuerCommonName() const
{
    return commonName(X509_get_issuer_name(m_certificate.get()));
}

std::optional<Certificate::ExtendedKeyUsage> Certificate::extendedKeyUsage() const
{
    // critical: -1 without the extension, -2 when it appears more than once.
    int critical = -1;
    auto *purposes = static_cast<EXTENDED_KEY_USAGE *>(
        X509_get_ext_d2i(m_certificate.get(), NID_ext_key_usage, &critical, nullptr));
    if (!purposes)
        return std::nullopt;
    ExtendedKeyUsage usage;
    usage.critical = critical == 1;
    for (int i = 0; i < sk_ASN1_OBJECT_num(purposes); ++i)
        usage.purposes.append(detail::dottedText(sk_ASN1_OBJECT_value(purposes, i)));
    EXTENDED_KEY_USAGE_free(purposes);
    return usage;
}

std::optional<QDateTime> Certificate::notBefore() const
{
    return detail::dateTimeOf(X509_get0_notBefore(m_certificate.get()));
}

std::optional<QDateTime> Certificate::notAfter() const
{
    return detail::dateTimeOf(X509_get0_notAfter(m_certificate.get()));
}

bool Certificate::hasIssuerAndSerial(QByteArrayView issuerName, QByteArrayView serialNumber) const
{
    const auto *nameStart = reinterpret_cast<const unsigned char *>(issuerName.data());
    const unsigned char *nameEnd = nameStart;
    X509_NAME *name = d2i_X509_NAME(nullptr, &nameEnd, long(issuerName.size()));
    const auto *serialStart = reinterpret_cast<const unsigned char *>(serialNumber.data());
    const unsigned char *serialEnd = serialStart;
    ASN1_INTEGER *serial = d2i_ASN1_INTEGER(nullptr, &serialEnd, long(serialNumber.size()));
    const bool same = name && serial && nameEnd == nameStart + issuerName.size() &&
                      serialEnd == serialStart + serialNumber.size() &&
                      X509_NAME_cmp(name, X509_get_issuer_name(m_certificate.get())) == 0 &&
                      ASN1_INTEGER_cmp(serial, X509_get0_serialNumber(m_certificate.get())) == 0;
    X509_NAME_free(name);
    ASN1_INTEGER_free(serial);
    return same;
}

bool Certificate::operator==(const Certificate &other) const
{
    return m_certificate == other.m_certificate ||
           X509_cmp(m_certificate.get(), other.m_certificate.get()) == 0;
}

} // namespace platform
