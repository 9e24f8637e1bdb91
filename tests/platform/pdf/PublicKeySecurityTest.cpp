// A PDF encrypted for certificates is told apart from a damaged one, whether read from bytes or
// from a file, wherever in the file its encryption dictionary lies.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/PdfError.h"
#include "support/PdfFixture.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

// One page, encrypted with the handler named filter, behind padding bytes of comment.
QByteArray encryptedWith(const QByteArray &filter, qsizetype padding = 0)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Sealed) Tj ET");
    if (padding > 0)
        pdf.addObject("<< /Padding (" + QByteArray(padding, 'x') + ") >>");
    const int encrypt = pdf.addObject("<< /Filter " + filter +
                                      " /SubFilter /adbe.pkcs7.s5 /V 4 /R 4 /CF << /DefaultCryptFilter << "
                                      "/CFM /AESV2 /Recipients [<3000>] >> >> /StmF /DefaultCryptFilter "
                                      "/StrF /DefaultCryptFilter >>");
    pdf.trailerExtra = "/Encrypt " + QByteArray::number(encrypt) + " 0 R /ID [<00112233> <00112233>]";
    return pdf.build();
}

// The handler's name across the first 4 MiB of the file, where a reader going by pieces of that
// size would cut it.
QByteArray encryptedAcrossFourMegabytes()
{
    constexpr qsizetype kBoundary = 4 << 20;
    const qsizetype padding = kBoundary - 300;
    const qsizetype at = encryptedWith("/Adobe.PubSec", padding).indexOf("/Adobe.PubSec");
    return encryptedWith("/Adobe.PubSec", padding + (kBoundary - 5 - at));
}

enum class Refusal { certificates, damaged };

Refusal refusalOf(const std::function<void()> &open)
{
    try {
        open();
    } catch (const platform::PdfEncryptedForCertificates &) {
        return Refusal::certificates;
    } catch (const platform::PdfError &) {
        return Refusal::damaged;
    }
    ADD_FAILURE() << "the file opened";
    return Refusal::damaged;
}

} // namespace

TEST(PublicKeySecurity, IsToldApartFromADamagedFile)
{
    struct Case {
        const char *name;
        QByteArray pdf;
        Refusal refusal;
    };
    const Case cases[] = {
        {"public key", encryptedWith("/Adobe.PubSec"), Refusal::certificates},
        {"name between line breaks", encryptedWith("\n/Adobe.PubSec\n"), Refusal::certificates},
        // A handler MuPDF does not know either, whose name only begins the same way.
        {"another handler", encryptedWith("/Adobe.PubSecure"), Refusal::damaged},
        // Far into a large file, which is read a piece at a time.
        {"across pieces", encryptedAcrossFourMegabytes(), Refusal::certificates},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusalOf([&c] { PdfDocument::fromData(c.pdf); }), c.refusal) << c.name;
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(c.pdf);
        file.close();
        EXPECT_EQ(refusalOf([&file] { PdfDocument::fromFile(file.fileName()); }), c.refusal) << c.name;
    }
}
