/*
 * These tests run the search of a whole DocumentTab over small PDFs built in memory, so that text
 * extraction, matching, excerpts and page edits work together as they do in a tab. A helper sets
 * the query and waits until a newer generation has finished, and the tests then read matches and
 * groups from the tab's search. Each expected position and count follows from the words put on the
 * pages.
 */
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/AwaitTask.h"
#include "support/TabTestPdfs.h"

#include <gtest/gtest.h>

namespace {

// Runs the tab's search for the query to its end.
void searchFor(DocumentTab &tab, const QString &query)
{
    // Read before the query is set, so a finished earlier run is not taken for the new one. The
    // query must differ from the tab's present one: the same text starts no run, and the wait
    // would fail. A failure here leaves this helper only, and the calling test goes on.
    const int generation = tab.search().generation();
    tab.search().setQuery(query);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return tab.search().generation() > generation && !tab.search().isPending() &&
               !tab.search().isSearching();
    }));
}

DocumentTab tabOf(const QStringList &pages)
{
    return DocumentTab(platform::PdfDocument::fromData(tabtest::textPdf(pages)), std::nullopt);
}

} // namespace

TEST(DocumentTabSearch, FindsAcrossPagesIgnoringCaseAndDiacriticsWithSnippets)
{
    DocumentTab tab(
        platform::PdfDocument::fromData(tabtest::textPdf(
            {"Inledning utan traff", "\\326vrig text och mer \\326VRIG", "Sista sidan: \\366vrigt"})),
        std::nullopt);
    searchFor(tab, QStringLiteral("ovrig"));
    const auto &matches = tab.search().matches();
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(matches[0].selection.string, QStringLiteral("Övrig"));
    EXPECT_EQ(matches[1].selection.string, QStringLiteral("ÖVRIG"));
    EXPECT_EQ(matches[2].selection.string, QStringLiteral("övrig"));
    EXPECT_EQ(matches[0].pageIndex, 1);
    EXPECT_EQ(matches[2].pageIndex, 2);
    EXPECT_FALSE(matches[0].selection.rects.empty());

    const auto groups = tab.search().matchesByPage();
    // Page 0 has no hit and so gets no group; the first group is page index 1, labelled "2".
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].label, QStringLiteral("2"));
    EXPECT_EQ(groups[0].matches.size(), 2);
    EXPECT_EQ(tab.search().currentIndex(), 0);
}

TEST(DocumentTabSearch, PageTextPlacesEachHit)
{
    DocumentTab tab = tabOf({"Abc \\326vrig def"});
    searchFor(tab, QStringLiteral("OVRIG"));
    ASSERT_EQ(tab.search().matches().size(), 1);
    const SearchSnippet &snippet = tab.search().matches()[0].snippet;
    EXPECT_EQ(snippet.hit, QStringLiteral("Övrig"));
    EXPECT_EQ(snippet.before, QStringLiteral("Abc "));
    EXPECT_EQ(snippet.after, QStringLiteral(" def ")); // the line break becomes a space
    const platform::PdfPage page = tab.document().page(0);
    // Searches the page directly with another casing than the tab did. The location and length
    // count characters of pageText, so cutting that text with them must give the hit: 4 characters
    // in, 5 long.
    const auto hits = platform::findInText(page, QStringLiteral("ovrig"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(platform::pageText(page).mid(hits[0].location, hits[0].length), QStringLiteral("Övrig"));
    EXPECT_EQ(platform::pageText(page), QStringLiteral("Abc Övrig def\n"));
}

TEST(DocumentTabSearch, HitsAreCappedAndSteppingWrapsAround)
{
    // 30 pages with 20 hits each make 600, more than the search keeps.
    QStringList pages;
    for (int i = 0; i < 30; ++i)
        pages.append(QString(QStringLiteral("ab ")).repeated(20));
    DocumentTab tab = tabOf(pages);
    searchFor(tab, QStringLiteral("ab"));
    EXPECT_EQ(tab.search().matches().size(), DocumentSearch::maxMatches);

    // One hit on the first page and two on the second, so stepping back from index 0 lands on 2,
    // and stepping on returns to 0.
    DocumentTab small = tabOf({"ab", "ab ab"});
    searchFor(small, QStringLiteral("ab"));
    ASSERT_EQ(small.search().matches().size(), 3);
    EXPECT_EQ(small.search().currentIndex(), 0);
    small.search().step(-1);
    EXPECT_EQ(small.search().currentIndex(), 2);
    small.search().step(1);
    EXPECT_EQ(small.search().currentIndex(), 0);
}

// A change of the pages' text in the document itself (a line replaced in place, pages removed)
// runs the search again over the new text.
TEST(DocumentTabSearch, APageEditRunsTheSearchAgain)
{
    DocumentTab tab = tabOf({"Gammal rad", "Gammal sida"});
    searchFor(tab, QStringLiteral("gammal"));
    ASSERT_EQ(tab.search().matches().size(), 2);
    // Read before the edit, because the old run has already ended: without a newer generation to
    // wait for, its two hits could pass as the result.
    const int generation = tab.search().generation();
    tab.edits().deletePage(nullptr, 0);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return tab.search().generation() > generation && !tab.search().isPending() &&
               !tab.search().isSearching();
    }));
    ASSERT_EQ(tab.search().matches().size(), 1);
    // The page left over was index 1 before the removal, so index 0 shows that the hit comes from
    // the new page order.
    EXPECT_EQ(tab.search().matches()[0].pageIndex, 0);
}
