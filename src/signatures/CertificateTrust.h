// Whether a signer's certificate leads to a trusted root, and the name of its issuer. The trust
// the application ships holds the system's anchors, the root certificate among the application's
// resources as one more anchor, and any CA certificate among them offered for building chains.
// Nothing is fetched from the network. Tests build their own trust from their own certificates.
#pragma once

#include "platform/crypto/Certificate.h"
#include "platform/crypto/TrustStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct CMSVerification;

class CertificateTrust {
public:
    struct Configuration {
        QList<platform::Certificate> anchors;
        // Offered for building every chain, after the signature's own certificates.
        QList<platform::Certificate> intermediates;
        bool systemAnchors = true;
    };

    explicit CertificateTrust(Configuration configuration);

    // The application's trust, made once on first use by any thread.
    static const CertificateTrust &shipped();

    // True when signer leads to an anchor through certificates (the signature's own) and the
    // intermediates, every one valid at date (the present time when none), and signer is fit for
    // purpose: a signature's signer for documentSigning, a document timestamp's for
    // timestampSigning; any asks only whether the chain leads to an anchor.
    bool evaluate(const platform::Certificate &signer, const QList<platform::Certificate> &certificates,
                  const std::optional<QDateTime> &date,
                  platform::TrustStore::Purpose purpose = platform::TrustStore::Purpose::any) const;

    // The date at which a signature's chain is judged: the time of its timestamp when the
    // timestamp's own signer was a time-stamping authority then (CMSVerification::
    // authorityMayStamp) and leads to an anchor both today and at that time; otherwise none,
    // which means today. A timestamp anyone could have made must not bring an expired
    // certificate back to life.
    std::optional<QDateTime> verificationDate(const CMSVerification &verification) const;

    static std::optional<QString> issuerCommonName(const platform::Certificate &certificate);

    // The certificate in the application's resource of that name ("<name>.der"), or none when
    // the resource is missing or is no DER certificate.
    static QList<platform::Certificate> loadCertificateResource(const QString &name);
    // The shipped anchors and intermediates, each read once.
    static const QList<platform::Certificate> &rootCertificates();
    static const QList<platform::Certificate> &intermediateCertificates();

private:
    // leaf, the other certificates given, then the configured intermediates.
    QList<platform::Certificate> chainOf(const platform::Certificate &leaf,
                                         const QList<platform::Certificate> &certificates) const;

    Configuration m_configuration;
    platform::TrustStore m_store;
};
