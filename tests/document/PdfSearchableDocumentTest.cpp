// The whole-document find over a PDF: pages read on several threads (twins of the document) give
// the hits of reading them one by one, in page order, within the cap, and stop when told to.
#include "document/PdfSearchableDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

namespace {

// Pages of different lengths, so that readers finish them out of order.
QByteArray pagesOfMany(int count)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < count; ++i) {
        QByteArray content = "BT /F1 12 Tf 72 760 Td (Sida " + QByteArray::number(i + 1) + ") Tj ET\n";
        for (int line = 0; line < (i % 7) * 6; ++line)
            content += "BT /F1 10 Tf 72 " + QByteArray::number(740 - 12 * line) + " Td (rad " +
                       QByteArray::number(line) + " med ord) Tj ET\n";
        pdf.addPage(content);
    }
    return pdf.build();
}

std::vector<std::pair<int, QString>> read(const QList<SearchHit> &hits)
{
    std::vector<std::pair<int, QString>> all;
    for (const SearchHit &hit : hits)
        all.emplace_back(hit.selection.pageIndex, hit.selection.string);
    return all;
}

} // namespace

TEST(PdfSearchableDocument, PagesReadAlongsideGiveThePagesHitsInOrder)
{
    const platform::PdfDocument document = platform::PdfDocument::fromData(pagesOfMany(40));
    ASSERT_TRUE(document.twin().has_value());
    std::vector<std::pair<int, QString>> oneByOne;
    for (int page = 0; page < document.pageCount(); ++page)
        for (const platform::PdfTextHit &hit : document.page(page).findInText(QStringLiteral("ord")))
            oneByOne.emplace_back(page, hit.selection.string);
    const PdfSearchableDocument searchable(document);
    EXPECT_EQ(read(searchable.find(QStringLiteral("ord"), 100000)), oneByOne);
    // Within the cap: the first hits only.
    const auto capped = read(searchable.find(QStringLiteral("ord"), 25));
    ASSERT_EQ(capped.size(), 25u);
    EXPECT_TRUE(std::equal(capped.begin(), capped.end(), oneByOne.begin()));
    // Stopped after the third page handed on: no page after it.
    int pages = 0;
    searchable.findByPage(QStringLiteral("Sida"), 100000, [&pages](QList<SearchHit>) { return ++pages < 3; });
    EXPECT_EQ(pages, 3);
}

TEST(PdfSearchableDocument, AChangedDocumentHasNoTwin)
{
    platform::PdfDocument document = platform::PdfDocument::fromData(pagesOfMany(10));
    document.page(0).setRotation(90);
    EXPECT_FALSE(document.twin().has_value());
    EXPECT_FALSE(platform::PdfDocument::create().twin().has_value());
    // Read on one thread, it finds the same.
    EXPECT_EQ(PdfSearchableDocument(document).find(QStringLiteral("Sida"), 100).size(), 10);
}
