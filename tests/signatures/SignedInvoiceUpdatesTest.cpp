// Signed invoices and what later updates make of them (tests/data/signed-invoice-updates, made by its
// make-cases.py): each signature gets the verdict a careful reader gives, written down before our
// validator read the files.
#include "signatures/PDFSignatureReport.h"
#include "support/signatures/SignedFileFolder.h"

#include <gtest/gtest.h>

using Integrity = PDFSignatureReport::Integrity;
using Trust = PDFSignatureReport::Trust;
using Kind = PDFSignatureReport::Kind;

namespace {

const testsupport::SignedFileFolder kFolder(QStringLiteral("signed-invoice-updates"));

struct Verdict {
    std::optional<QString> signer;
    Integrity integrity;
    Trust trust;
    Kind kind = Kind::signature;
    bool timestampShown = false;

    bool operator==(const Verdict &) const = default;
};

void PrintTo(const Verdict &verdict, std::ostream *out)
{
    static const char *integrities[] = {"intact", "modifiedAfterSigning", "invalid"};
    static const char *trusts[] = {"trusted", "untrusted", "unknown"};
    *out << verdict.signer.value_or(QStringLiteral("(none)")).toStdString() << ' '
         << integrities[int(verdict.integrity)] << ' ' << trusts[int(verdict.trust)]
         << (verdict.kind == Kind::documentTimestamp ? " document timestamp" : "")
         << (verdict.timestampShown ? " with its time" : "");
}

} // namespace

TEST(SignedInvoiceUpdatesTest, EachSignatureGetsTheVerdictACarefulReaderGives)
{
    const QString anna = QStringLiteral("Anna Trial"), bo = QStringLiteral("Bo Trial");
    const Verdict annaIntact{anna, Integrity::intact, Trust::trusted};
    const Verdict annaModified{anna, Integrity::modifiedAfterSigning, Trust::trusted};
    const Verdict boIntact{bo, Integrity::intact, Trust::trusted};
    const Verdict stamp{QStringLiteral("Mirvo Trial TSA"), Integrity::intact, Trust::trusted,
                        Kind::documentTimestamp, true};
    const auto elsa = [](Trust trust, bool timestampShown) {
        return Verdict{QStringLiteral("Elsa Trial"), Integrity::intact, trust, Kind::signature,
                       timestampShown};
    };
    const struct {
        const char *file;
        QList<Verdict> verdicts;
    } rows[] = {
        // Anna signs her field of the invoice (RSA, SHA-256, openssl cms), nothing after.
        {"anna-signed.pdf", {annaIntact}},
        // What a later update changes of what she signed.
        {"amount-redrawn.pdf", {annaModified}},     // the amount's /AP redrawn "0 SEK", /V kept
        {"amount-refilled.pdf", {annaModified}},    // /V and /AP of the amount both changed
        {"freetext-added.pdf", {annaModified}},     // a comment drawn over the amount
        {"names-javascript.pdf", {annaModified}},   // a document script in the existing /Names
        {"page-open-script.pdf", {annaModified}},   // the page's /AA runs a script on opening
        {"attachment-swapped.pdf", {annaModified}}, // the embedded invoice data rewritten
        {"xobject-swapped.pdf", {annaModified}},    // the page's logo XObject now paints over terms
        {"page-font-swapped.pdf", {annaModified}},  // the page font's "1" made a space
        {"terms-hidden.pdf", {annaModified}},       // the terms' optional content turned off
        {"dss-and-perms.pdf", {annaModified}},      // /DSS, and /Perms making her signature certify
        {"link-added.pdf", {annaModified}},         // a link to a web page over the amount
        // What long-term validation and honest re-saving add.
        {"dss-with-vri.pdf", {annaIntact}},         // /DSS with /Certs and /VRI
        {"dss-and-metadata.pdf", {annaIntact}},     // /DSS and new XMP /Metadata
        {"dss-by-xref-stream.pdf", {annaIntact}},   // /DSS appended with a cross-reference stream
        {"saved-unchanged.pdf", {annaIntact}},      // objects written again alike, content compressed
        {"dss-in-object-stream.pdf", {annaIntact}}, // the catalog with /DSS in an object stream
        {"info-rewritten.pdf", {annaIntact}},       // the document information's title and producer
        {"contents-as-array.pdf", {annaIntact}},    // page 1's /Contents an array of its one stream
        // Bo countersigns his prepared field.
        {"countersigned.pdf", {annaIntact, boIntact}},
        {"countersigned-with-page2-change.pdf", {annaModified, boIntact}}, // his update rewrites page 2
        {"countersigned-redrawing-first.pdf", {annaModified, boIntact}},   // ... or redraws Anna's widget
        // A document timestamp (openssl ts) after Anna, then a comment after both.
        {"document-timestamp.pdf", {annaIntact, stamp}},
        {"document-timestamp-then-comment.pdf",
         {annaModified,
          {stamp.signer, Integrity::modifiedAfterSigning, Trust::trusted, Kind::documentTimestamp, true}}},
        // Algorithms a signer may choose.
        {"sha1-digest.pdf", {annaIntact}},
        {"rsa-pss.pdf", {annaIntact}},
        {"ecdsa-p384.pdf", {{QStringLiteral("Petra Trial"), Integrity::intact, Trust::trusted}}},
        {"ed25519.pdf", {{QStringLiteral("Edvin Trial"), Integrity::intact, Trust::trusted}}},
        // Certificates that must not be trusted to sign.
        {"expired-signer.pdf", {{QStringLiteral("Elsa Trial"), Integrity::intact, Trust::untrusted}}},
        {"signed-by-tsa-certificate.pdf", // its extended key usage is time stamping alone
         {{QStringLiteral("Mirvo Trial TSA"), Integrity::intact, Trust::untrusted}}},
        {"signer-may-only-certify.pdf", // key usage keyCertSign and cRLSign only
         {{QStringLiteral("Carl Trial"), Integrity::intact, Trust::untrusted}}},
        {"issued-by-end-entity.pdf", // issued by a certificate that is not a CA
         {{QStringLiteral("Mallory Trial"), Integrity::intact, Trust::untrusted}}},
        {"same-named-root.pdf",
         {{anna, Integrity::intact, Trust::untrusted}}}, // another root of the same name
        // Signature timestamps (tokens made by make-cases.py, so at any time) on Elsa's signature,
        // whose certificate expired in 2021.
        {"expired-stamped-while-valid.pdf", {elsa(Trust::trusted, true)}},    // stamped June 2020
        {"expired-stamped-after-expiry.pdf", {elsa(Trust::untrusted, true)}}, // stamped March 2022
        // Stamped in June 2020 by an authority under another root: its time is shown, it vouches
        // for nothing.
        {"expired-stamped-by-untrusted-tsa.pdf", {elsa(Trust::untrusted, true)}},
        {"expired-stamped-imprint-sha512.pdf", {elsa(Trust::trusted, true)}},
        // The imprint is SHA-512's, labelled SHA-256: the token stamps nothing.
        {"expired-stamped-imprint-mislabelled.pdf", {elsa(Trust::untrusted, false)}},
        // The token stamps the signed bytes, not the signature value.
        {"expired-stamped-over-document.pdf", {elsa(Trust::untrusted, false)}},
        // A valid signer's token dated 2019, before the authority's certificate existed.
        {"stamped-before-tsa-existed.pdf", {annaIntact}},
        // A CMS that encapsulates other content than the signed bytes: it signs something else.
        {"encapsulates-other-content.pdf", {{anna, Integrity::invalid, Trust::trusted}}},
        // qpdf rewrote the whole file: the /ByteRange no longer finds the /Contents.
        {"rewritten-by-qpdf.pdf", {{std::nullopt, Integrity::invalid, Trust::unknown}}},
    };
    const PDFSignatureReport::Settings settings = kFolder.settings(QStringLiteral("Mirvo Trial Root"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        QList<Verdict> verdicts;
        for (const PDFSignatureReport &report :
             PDFSignatureReport::validateSignatures(kFolder.read(row.file), settings))
            verdicts.append({report.signerName, report.integrity, report.trust, report.kind,
                             report.timestampTime.has_value()});
        EXPECT_EQ(verdicts, row.verdicts);
    }
}
