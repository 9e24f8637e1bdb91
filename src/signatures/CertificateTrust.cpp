#include "signatures/CertificateTrust.h"

#include "signatures/CMSVerification.h"

#include <QFile>

namespace {

const QString kRootResource = QStringLiteral("e-szigno-root-ca-2017");
// Not shipped: no copy of this authority's qualified CA certificate is at hand. Chains through it
// are trusted when the signature carries it, or once the file is added to the resources.
const QString kIntermediateResource = QStringLiteral("e-szigno-qualified-qcp-ca-2017");

} // namespace

CertificateTrust::CertificateTrust(Configuration configuration)
    : m_configuration(std::move(configuration)),
      m_store(m_configuration.anchors, m_configuration.systemAnchors)
{
}

const CertificateTrust &CertificateTrust::shipped()
{
    static const CertificateTrust trust(Configuration{rootCertificates(), intermediateCertificates(), true});
    return trust;
}

bool CertificateTrust::evaluate(const platform::Certificate &signer,
                                const QList<platform::Certificate> &certificates,
                                const std::optional<QDateTime> &date,
                                platform::TrustStore::Purpose purpose) const
{
    return m_store.verify(chainOf(signer, certificates), date, purpose);
}

QList<platform::Certificate> CertificateTrust::chainOf(const platform::Certificate &leaf,
                                                       const QList<platform::Certificate> &certificates) const
{
    QList<platform::Certificate> chain{leaf};
    for (const platform::Certificate &certificate : certificates) {
        if (!(certificate == leaf))
            chain.append(certificate);
    }
    chain.append(m_configuration.intermediates);
    return chain;
}

std::optional<QDateTime> CertificateTrust::verificationDate(const CMSVerification &verification) const
{
    if (!verification.timestampTime || !verification.timestampSigner)
        return std::nullopt;
    // What a timestamping certificate must be: a time-stamping authority's when it says it
    // stamped, leading to an anchor today and then.
    if (!CMSVerification::authorityMayStamp(*verification.timestampSigner, *verification.timestampTime))
        return std::nullopt;
    const QList<platform::Certificate> chain =
        chainOf(*verification.timestampSigner, verification.timestampCertificates);
    constexpr auto purpose = platform::TrustStore::Purpose::timestampSigning;
    if (!m_store.verify(chain, std::nullopt, purpose) ||
        !m_store.verify(chain, verification.timestampTime, purpose))
        return std::nullopt;
    return verification.timestampTime;
}

std::optional<QString> CertificateTrust::issuerCommonName(const platform::Certificate &certificate)
{
    return certificate.issuerCommonName();
}

QList<platform::Certificate> CertificateTrust::loadCertificateResource(const QString &name)
{
    QFile file(QStringLiteral(":/certificates/") + name + QStringLiteral(".der"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<platform::Certificate> certificate = platform::Certificate::fromDer(file.readAll());
    if (!certificate)
        return {};
    return {*certificate};
}

const QList<platform::Certificate> &CertificateTrust::rootCertificates()
{
    static const QList<platform::Certificate> roots = loadCertificateResource(kRootResource);
    return roots;
}

const QList<platform::Certificate> &CertificateTrust::intermediateCertificates()
{
    static const QList<platform::Certificate> intermediates = loadCertificateResource(kIntermediateResource);
    return intermediates;
}
