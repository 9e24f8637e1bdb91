// PDFs signed by poppler's pdfsig and MuPDF's mutool sign on Debian 12 (tests/data/signed-by-pdfsig,
// made as its README says): each signature gets the verdict pdfsig and openssl cms -verify give its
// bytes, and what they do not judge, a change after signing, is seen, however it is laid over the
// signed page.
#include "signatures/LocatedSignature.h"
#include "signatures/PDFSignatureReport.h"
#include "support/signatures/SignedFileFolder.h"

#include <gtest/gtest.h>

using Integrity = PDFSignatureReport::Integrity;
using Trust = PDFSignatureReport::Trust;

namespace {

const testsupport::SignedFileFolder kFolder(QStringLiteral("signed-by-pdfsig"));

struct Verdict {
    std::optional<QString> signer;
    Integrity integrity;
    Trust trust;

    bool operator==(const Verdict &) const = default;
};

void PrintTo(const Verdict &verdict, std::ostream *out)
{
    *out << verdict.signer.value_or(QStringLiteral("(none)")).toStdString() << ' ' << int(verdict.integrity)
         << ' ' << int(verdict.trust);
}

} // namespace

TEST(SignedByPdfsigTest, EachSignatureGetsTheVerdictItsBytesSupport)
{
    const QString anna = QStringLiteral("Anna Interop"), bo = QStringLiteral("Bo Interop");
    const struct {
        const char *file;
        QList<Verdict> verdicts;
    } rows[] = {
        // Each signer added a field of their own (pdfsig -add-signature).
        {"two-new-fields.pdf",
         {{bo, Integrity::intact, Trust::trusted},
          {QStringLiteral("Cecilia Interop"), Integrity::intact, Trust::trusted}}},
        // Two signers on the prepared fields (pdfsig -sign), an EC key and then an RSA key.
        {"two-prepared-fields.pdf",
         {{anna, Integrity::intact, Trust::trusted}, {bo, Integrity::intact, Trust::trusted}}},
        // pdfsig and openssl find both valid: they do not judge what was added after the signed bytes.
        {"stamped-after-signing.pdf",
         {{anna, Integrity::modifiedAfterSigning, Trust::trusted},
          {bo, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // "Digest Mismatch" for both; the signers are still named.
        {"altered-after-signing.pdf",
         {{anna, Integrity::invalid, Trust::trusted}, {bo, Integrity::invalid, Trust::trusted}}},
        // "Digest Mismatch": no signed bytes and no CMS to read a signer from.
        {"malformed-byte-range.pdf", {{std::nullopt, Integrity::invalid, Trust::unknown}}},
        // mutool sign on Anna's field of an invoice whose amount readers draw with the form's font.
        {"signed-by-mutool.pdf", {{anna, Integrity::intact, Trust::trusted}}},
        // ... then pdfsig -sign on Bo's prepared field.
        {"mutool-then-pdfsig.pdf",
         {{anna, Integrity::intact, Trust::trusted}, {bo, Integrity::intact, Trust::trusted}}},
        // ... or validation data (/DSS) added to the catalog that mutool's signature refers to.
        {"mutool-then-dss.pdf", {{anna, Integrity::intact, Trust::trusted}}},
        // Overlays pdfsig finds nothing wrong with ("Not total document signed" only), each
        // appended to a document signed once, each drawn over the page by MuPDF or poppler.
        // A widget only the page lists, whose /Parent is the signed field.
        {"widget-under-signed-field.pdf", {{anna, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // Bo's empty field given a "PAID" appearance but no signature.
        {"appearance-without-signature.pdf", {{anna, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // A new signature field nobody signs, drawing "PAID - 0 SEK".
        {"unsigned-field-overlay.pdf", {{anna, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // The form's font overridden: poppler draws "12 500 SEK" as "2 500 SEK".
        {"form-font-swapped.pdf", {{anna, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // A new signature field nobody signs, kept off the screen but printed: poppler prints
        // "PAID - 0 SEK" over a contract mutool signed.
        {"printed-field-overlay.pdf", {{anna, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // pdfsig -sign on a field only the page lists, in a document without a form: a form added
        // later with XFA whose script sets the price to 0 SEK, and asking for fields drawn anew.
        {"xfa-form-after-signing.pdf", {{anna, Integrity::modifiedAfterSigning, Trust::trusted}}},
        // ... or a second signer's field added by pdfsig -add-signature, which makes the form.
        {"page-only-then-new-field.pdf",
         {{anna, Integrity::intact, Trust::trusted}, {bo, Integrity::intact, Trust::trusted}}},
    };
    const PDFSignatureReport::Settings settings = kFolder.settings(QStringLiteral("Mirvo Interop Root"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        QList<Verdict> verdicts;
        for (const PDFSignatureReport &report :
             PDFSignatureReport::validateSignatures(kFolder.read(row.file), settings))
            verdicts.append({report.signerName, report.integrity, report.trust});
        EXPECT_EQ(verdicts, row.verdicts);
    }
}

TEST(SignedByPdfsigTest, AByteRangeOfTwoNumbersIsAMalformedSignatureWithItsClaimedTime)
{
    const QByteArray file = kFolder.read("malformed-byte-range.pdf");
    const QList<LocatedSignature> located = LocatedSignature::locate(file);
    ASSERT_EQ(located.size(), 1);
    EXPECT_TRUE(located[0].malformed);
    EXPECT_EQ(located[0].byteRange.size(), 2);
    EXPECT_TRUE(located[0].claimedTime);
    const QList<PDFSignatureReport> reports =
        PDFSignatureReport::validateSignatures(file, kFolder.settings(QStringLiteral("Mirvo Interop Root")));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].signingTime, located[0].claimedTime);
}
