// What one digital signature of a PDF is worth: whether it verifies and the document is unchanged
// since (integrity), whether its signer leads to a trusted root (trust), who signed and who issued
// the signer's certificate, when it was signed and stamped, and whether it is the service's own
// electronic seal. validateSignatures makes one report per signature; it never throws, since
// every failure is a verdict. It takes long on large files: run it off the GUI thread.
#pragma once

#include "signatures/CMSVerification.h"
#include "signatures/CertificateTrust.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct LocatedSignature;

struct PDFSignatureReport {
    enum class Integrity { intact, modifiedAfterSigning, invalid };
    enum class Trust { trusted, untrusted, unknown };
    enum class Kind { signature, documentTimestamp };

    // What a validation trusts, and what makes a signature the service's seal.
    struct Settings {
        CertificateTrust trust;
        // The seal's certificate must lead to these anchors alone (the shipped ones), and carry
        // both names: a public authority can issue any subject name to anyone.
        CertificateTrust sealTrust;
        QString sealCommonName;
        QString sealIssuerCommonName;

        // The application's own: the shipped trust and the configured seal names.
        static const Settings &shipped();
    };

    // The signature's position in the located order, from 0.
    int id = 0;
    std::optional<QString> signerName;
    std::optional<QString> issuerName;
    // The CMS's signing time, else the signature dictionary's; a document timestamp's time only
    // when it is valid.
    std::optional<QDateTime> signingTime;
    std::optional<QDateTime> timestampTime;
    Integrity integrity = Integrity::invalid;
    Trust trust = Trust::unknown;
    bool isMirvoSeal = false;
    Kind kind = Kind::signature;

    bool operator==(const PDFSignatureReport &) const = default;

    // One report per located signature, in the located order; empty without signatures.
    static QList<PDFSignatureReport> validateSignatures(const QByteArray &bytes,
                                                        const Settings &settings = Settings::shipped());
    // verification: the signature's own CMS checked over its signed bytes, none when there is no
    // CMS to read. verified: the byte ranges of every signature of the bytes whose CMS verifies
    // (CMSVerification::cmsVerifies, whatever a document timestamp's authority); only these may
    // fill signature fields after this one's signed revision.
    static PDFSignatureReport makeReport(const LocatedSignature &signature, int id, const QByteArray &bytes,
                                         const std::optional<CMSVerification> &verification,
                                         const QList<QList<qint64>> &verified, const Settings &settings);
};
