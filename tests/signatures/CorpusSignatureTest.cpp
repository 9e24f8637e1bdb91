// The locator on real PDFs made by other programs (tests/data/corpus, CC-BY-SA-4.0, see its
// README): none of them is signed, none may be taken for signed, and each signed by the test
// signer is found and verifies.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/PdfError.h"
#include "signatures/CMSVerification.h"
#include "signatures/LocatedSignature.h"
#include "support/PdfFixture.h"
#include "support/signatures/TestPdfSigner.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::PdfSignatureSpec;
using testsupport::TestPdfSigner;
using testsupport::TestPki;

namespace {

const QString kCorpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");
const QString kPasswordFile = QStringLiteral("libreoffice-writer-password.pdf");

QList<QString> corpusFiles()
{
    return QDir(kCorpus).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QByteArray read(const QString &name)
{
    QFile file(kCorpus + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

} // namespace

TEST(CorpusSignatureTest, NoRealFileIsTakenForSigned)
{
    const QList<QString> files = corpusFiles();
    ASSERT_GE(files.size(), 15);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = read(name);
        EXPECT_TRUE(LocatedSignature::scanByteRanges(bytes).isEmpty());
        EXPECT_TRUE(LocatedSignature::locate(bytes).isEmpty());
        const platform::PdfDocument document = platform::PdfDocument::fromData(bytes);
        EXPECT_TRUE(LocatedSignature::locate(bytes, document).isEmpty());
        // Cut anywhere, as a broken download is, they still read as unsigned.
        for (const qsizetype cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 10})
            EXPECT_TRUE(LocatedSignature::locate(bytes.left(cut)).isEmpty());
    }
}

TEST(CorpusSignatureTest, RealFilesSignedByTheTestSignerAreFoundAndVerify)
{
    const TestPki &pki = TestPki::shared();
    PdfSignatureSpec spec;
    spec.signing.signer = &pki.signer;
    spec.signing.certificates = {pki.intermediate.certificate};
    int signedFiles = 0;
    for (const QString &name : corpusFiles()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = read(name);
        const QByteArray file = TestPdfSigner::signPdf(original, spec);
        if (file.isEmpty())
            continue; // no classic trailer to chain an update to
        ++signedFiles;
        const QList<LocatedSignature> found = LocatedSignature::locate(file);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].byteRange[2] + found[0].byteRange[3], file.size());
        if (name != kPasswordFile) {
            // The form of an encrypted file decrypts the plain /M of the update into noise.
            EXPECT_EQ(found[0].claimedTime, QDateTime(QDate(2024, 1, 5), QTime(12, 0), Qt::UTC));
            EXPECT_TRUE(testsupport::qpdfCheck(file));
        }
        const std::optional<CMSVerification> verification = CMSVerification::verify(
            found[0].cmsData(file).value_or(QByteArray()), found[0].signedContent(file));
        ASSERT_TRUE(verification);
        EXPECT_TRUE(verification->signatureValid);
        const platform::PdfDocument document = platform::PdfDocument::fromData(file);
        EXPECT_EQ(LocatedSignature::locate(file, document), found);
    }
    EXPECT_GE(signedFiles, 5);
}
