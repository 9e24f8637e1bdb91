#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::PdfError;
using testsupport::PdfFixture;

namespace {

PdfDocument pages(const QList<QByteArray> &words, const QByteArray &firstPageExtra = {})
{
    PdfFixture pdf;
    for (const QByteArray &word : words)
        pdf.addPage("BT /F1 12 Tf 72 700 Td (" + word + ") Tj ET",
                    word == words.first() ? firstPageExtra : QByteArray());
    return PdfDocument::fromData(pdf.build());
}

// Each page's text, read back from the written bytes.
QStringList texts(const PdfDocument &doc)
{
    const PdfDocument saved = PdfDocument::fromData(doc.write());
    QStringList result;
    for (int i = 0; i < saved.pageCount(); ++i) {
        QString text;
        for (const auto &c : saved.page(i).characters())
            text += c.text();
        result << text;
    }
    return result;
}

} // namespace

TEST(PdfPageOperations, RemovesAPage)
{
    PdfDocument doc = pages({"A", "B", "C"});
    doc.removePage(1);
    EXPECT_EQ(texts(doc), (QStringList{"A", "C"}));
    EXPECT_THROW(doc.removePage(2), PdfError);
    EXPECT_THROW(doc.removePage(-1), PdfError);
}

TEST(PdfPageOperations, ExchangesTwoPagesEitherWayRound)
{
    PdfDocument doc = pages({"A", "B", "C", "D"});
    doc.exchangePages(3, 0);
    EXPECT_EQ(texts(doc), (QStringList{"D", "B", "C", "A"}));
    doc.exchangePages(1, 2);
    EXPECT_EQ(texts(doc), (QStringList{"D", "C", "B", "A"}));
    doc.exchangePages(2, 2);
    EXPECT_EQ(texts(doc), (QStringList{"D", "C", "B", "A"}));
    EXPECT_THROW(doc.exchangePages(0, 4), PdfError);
    EXPECT_TRUE(testsupport::qpdfCheck(doc.write()));
}

TEST(PdfPageOperations, CopiesPagesWithTheirBoxesRotationAndAnnotations)
{
    PdfDocument target = pages({"A", "B"});
    const PdfDocument source = pages(
        {"X", "Y"},
        "/Rotate 90 /CropBox [10 10 300 400] /Annots [<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] >>]");
    target.insertPageCopy(1, source, 0);
    target.insertPageCopy(3, source, 1);
    EXPECT_EQ(texts(target), (QStringList{"A", "X", "B", "Y"}));
    EXPECT_EQ(texts(source), (QStringList{"X", "Y"}));
    const QByteArray written = target.write();
    const platform::PdfPage copied = PdfDocument::fromData(written).page(1);
    EXPECT_EQ(copied.rotation(), 90);
    EXPECT_EQ(copied.box(platform::PdfBox::Crop), QRectF(10, 10, 290, 390));
    EXPECT_EQ(testsupport::readFacts(written).annotSubtypes[1], QStringList{"Square"});
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    EXPECT_THROW(target.insertPageCopy(5, source, 0), PdfError);
    EXPECT_THROW(target.insertPageCopy(0, source, 2), PdfError);
}

TEST(PdfPageOperations, CopiesAPageWithinItsOwnDocument)
{
    PdfDocument doc = pages({"A", "B"});
    doc.insertPageCopy(0, doc, 1);
    EXPECT_EQ(texts(doc), (QStringList{"B", "A", "B"}));
    doc.removePage(2);
    EXPECT_EQ(texts(doc), (QStringList{"B", "A"}));
}

TEST(PdfPageOperations, SetsRotationOnThePage)
{
    PdfDocument doc = pages({"A"});
    platform::PdfPage page = doc.page(0);
    page.setRotation(-90);
    EXPECT_EQ(page.rotation(), 270);
    EXPECT_EQ(PdfDocument::fromData(doc.write()).page(0).rotation(), 270);
    EXPECT_THROW(page.setRotation(45), PdfError);
}

TEST(PdfPageOperations, CopiedAnnotationsPointAtTheNewPageAndBringNoOtherPages)
{
    PdfFixture pdf;
    const int field = pdf.reserve();
    const int page0 =
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Form) Tj ET", "/Annots [" + QByteArray::number(field) +
                                                               " 0 R << /Type /Annot /Subtype /Link /Rect "
                                                               "[0 0 10 10] /Dest [PAGE1 /Fit] >>]");
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Other) Tj ET");
    pdf.set(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Anna) /Rect [72 600 200 620] /P " +
                       QByteArray::number(page0) + " 0 R >>");
    pdf.catalogExtra = "/AcroForm << /Fields [" + QByteArray::number(field) + " 0 R] >>";
    QByteArray bytes = pdf.build();
    bytes.replace("PAGE1", QByteArray::number(testsupport::readFacts(bytes).pageObjectNumbers[1]) + " 0 R");
    const PdfDocument source = PdfDocument::fromData(PdfDocument::fromData(bytes).write());

    PdfDocument target = pages({"A"});
    target.insertPageCopy(1, source, 0);
    const QByteArray written = target.write();
    const auto facts = testsupport::readFacts(written);
    EXPECT_EQ(facts.pageCount, 2);
    EXPECT_EQ(facts.annotSubtypes[1], (QStringList{"Widget", "Link"}));
    EXPECT_TRUE(facts.linkTargets[1].empty()); // its target page stayed behind
    EXPECT_TRUE(written.contains("/P " + QByteArray::number(facts.pageObjectNumbers[1]) + " 0 R"));
    const QString text = QString::fromLatin1(written);
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")), 2); // no stray page came along
    EXPECT_TRUE(testsupport::qpdfCheck(written));
}
