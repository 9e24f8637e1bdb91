#include "signatures/PDFSignatureReport.h"

#include "platform/pdf/revisions/Comparison.h"
#include "signatures/LocatedSignature.h"

#include <vector>

// The service's seal certificate: its subject's and its issuer's common names, fixed at build time.
#ifndef MIRVO_SEAL_COMMON_NAME
#define MIRVO_SEAL_COMMON_NAME "mirvo"
#endif
#ifndef MIRVO_SEAL_ISSUER_COMMON_NAME
#define MIRVO_SEAL_ISSUER_COMMON_NAME "e-Szigno Qualified QCP CA 2017"
#endif

namespace {

PDFSignatureReport fallbackReport(const LocatedSignature &signature, int id)
{
    PDFSignatureReport report;
    report.id = id;
    report.signingTime = signature.claimedTime;
    return report;
}

// The CMS in the signature's /Contents checked over the bytes its range covers; none without a
// CMS that can be read.
std::optional<CMSVerification> verificationOf(const LocatedSignature &signature, const QByteArray &bytes)
{
    const std::optional<QByteArray> cms = signature.cmsData(bytes);
    if (!cms)
        return std::nullopt;
    return CMSVerification::verify(*cms, signature.signedContent(bytes));
}

PDFSignatureReport::Integrity integrityOf(const CMSVerification &verification,
                                          const LocatedSignature &signature, const QByteArray &bytes,
                                          const QList<QList<qint64>> &verified)
{
    using Integrity = PDFSignatureReport::Integrity;
    if (!verification.signatureValid)
        return Integrity::invalid;
    if (signature.coversWholeFile(bytes))
        return Integrity::intact;
    // The signed revision is a prefix of the bytes, which outlive the comparison: not copied.
    const qint64 end = signature.byteRange[2] + signature.byteRange[3];
    const QByteArray signedRevision = QByteArray::fromRawData(bytes.constData(), qsizetype(end));
    return platform::Comparison::equivalentRevisions(signedRevision, bytes, verified)
               ? Integrity::intact
               : Integrity::modifiedAfterSigning;
}

} // namespace

const PDFSignatureReport::Settings &PDFSignatureReport::Settings::shipped()
{
    static const Settings settings{CertificateTrust::shipped(),
                                   CertificateTrust({CertificateTrust::rootCertificates(),
                                                     CertificateTrust::intermediateCertificates(), false}),
                                   QStringLiteral(MIRVO_SEAL_COMMON_NAME),
                                   QStringLiteral(MIRVO_SEAL_ISSUER_COMMON_NAME)};
    return settings;
}

QList<PDFSignatureReport> PDFSignatureReport::validateSignatures(const QByteArray &bytes,
                                                                 const Settings &settings)
{
    const QList<LocatedSignature> located = LocatedSignature::locate(bytes);
    // Each CMS is checked once, before any report: an earlier signature's comparison needs to know
    // which later ones verify, as only those may fill signature fields.
    std::vector<std::optional<CMSVerification>> verifications;
    verifications.reserve(size_t(located.size()));
    QList<QList<qint64>> verified;
    for (const LocatedSignature &signature : located) {
        verifications.push_back(verificationOf(signature, bytes));
        // A document timestamp whose authority fails is invalid itself, but its CMS is what its
        // revision added, as a later signature's whose signer expired is.
        if (verifications.back() && verifications.back()->cmsVerifies)
            verified.append(signature.byteRange);
    }
    QList<PDFSignatureReport> reports;
    reports.reserve(located.size());
    for (qsizetype i = 0; i < located.size(); ++i)
        reports.append(makeReport(located[i], int(i), bytes, verifications[size_t(i)], verified, settings));
    return reports;
}

PDFSignatureReport PDFSignatureReport::makeReport(const LocatedSignature &signature, int id,
                                                  const QByteArray &bytes,
                                                  const std::optional<CMSVerification> &verification,
                                                  const QList<QList<qint64>> &verified,
                                                  const Settings &settings)
{
    if (!verification)
        return fallbackReport(signature, id);

    PDFSignatureReport report;
    report.id = id;
    report.integrity = integrityOf(*verification, signature, bytes, verified);
    std::optional<QDateTime> verificationDate;
    if (verification->signer) {
        const platform::Certificate &signer = *verification->signer;
        verificationDate = settings.trust.verificationDate(*verification);
        // A document timestamp's signer stamps times; every other signer signs documents.
        const auto purpose = verification->isDocumentTimestamp
                                 ? platform::TrustStore::Purpose::timestampSigning
                                 : platform::TrustStore::Purpose::documentSigning;
        report.trust = settings.trust.evaluate(signer, verification->certificates, verificationDate, purpose)
                           ? Trust::trusted
                           : Trust::untrusted;
        report.signerName = signer.subjectCommonName();
        report.issuerName = CertificateTrust::issuerCommonName(signer);
    }
    // A document timestamp's only time is the one its authority vouches for: the dictionary's
    // claim is no timestamp.
    report.signingTime = verification->signingTime || verification->isDocumentTimestamp
                             ? verification->signingTime
                             : signature.claimedTime;
    report.timestampTime = verification->timestampTime;
    report.kind = verification->isDocumentTimestamp ? Kind::documentTimestamp : Kind::signature;
    report.isMirvoSeal = verification->signatureValid && report.trust == Trust::trusted &&
                         report.kind == Kind::signature && report.signerName == settings.sealCommonName &&
                         report.issuerName == settings.sealIssuerCommonName &&
                         settings.sealTrust.evaluate(*verification->signer, verification->certificates,
                                                     settings.sealTrust.verificationDate(*verification),
                                                     platform::TrustStore::Purpose::documentSigning);
    return report;
}
