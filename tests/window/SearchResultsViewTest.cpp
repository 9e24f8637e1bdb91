/*
 * Checks that the list of search hits follows a DocumentSearch through its stages: query set,
 * start delay, run under way, hits arriving in batches, run ended well or by an error. Tests over
 * generated PDFs go through tabOf and searchFor, which returns once the run has ended. Tests that
 * must look at the list in the middle of a run use fake documents instead, whose findByPage blocks
 * on a semaphore or throws. Those tests set the query, wait for a state with runUntil, check the
 * view, and then release the gate to let the run finish. Row numbers are compared with match
 * numbers throughout, since both count hits in page order from 0.
 */
#include "window/SearchResultsView.h"
#include "SidebarTesting.h"
#include "window/PageSidebar.h"
#include "window/SearchResultRow.h"
#include "window/ThumbnailListView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>

using sidebartest::searchFor;
using sidebartest::tabOf;

// The query alone decides what the sidebar shows: "x" occurs nowhere on the page, yet results
// replace the thumbnails. Each check comes straight after setQuery with no event loop in between,
// so the switch has to happen within that call.
TEST(PageSidebarContent, SearchResultsOnlyWhileTheTrimmedQueryHasText)
{
    auto tab = tabOf({"Avtal om leverans"});
    PageSidebar sidebar(*tab);
    EXPECT_FALSE(sidebar.showsSearchResults());
    const std::pair<QString, bool> rows[] = {
        {"avtal", true}, {"   ", false}, {" \t ", false}, {"  avtal ", true}, {"x", true}, {"", false},
    };
    for (const auto &[query, results] : rows) {
        tab->search().setQuery(query);
        EXPECT_EQ(sidebar.showsSearchResults(), results) << query.toStdString();
        // The sidebar is never shown here, so isVisible() would be false for every child.
        // isVisibleTo tells whether the thumbnails would show if the sidebar did.
        EXPECT_EQ(sidebar.thumbnails()->isVisibleTo(&sidebar), !results) << query.toStdString();
    }
}

// Four pages with "alfa" once on page 1, twice on page 3 and once on page 4 give matches 0 to 3;
// page 2 has none.
class SearchResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        tab = tabOf({"beta alfa", "ingen traff", "alfa och alfa igen", "sista alfa"});
        view = std::make_unique<SearchResultsView>(tab->search());
        view->resize(240, 400);
        // The view has to be on show, since the checks for the empty text use QLabel::isVisible(),
        // which is false inside a hidden parent.
        view->show();
    }

    // Declared before the view, so it is destroyed after it: the view is built on this tab's
    // search.
    std::unique_ptr<DocumentTab> tab;
    std::unique_ptr<SearchResultsView> view;
};

TEST_F(SearchResults, GroupsHitsByPageWithHeadersAndCounts)
{
    // Upper case against lower-case pages: the hits show that case is ignored.
    searchFor(*tab, "ALFA");
    ASSERT_FALSE(view->showsEmptyState());
    const QList<QPair<QString, QString>> expected = {
        {"Sida 1", "1"},
        {"Sida 3", "2"},
        {"Sida 4", "1"},
    };
    EXPECT_EQ(view->headers(), expected);
    const auto rows = view->rows();
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->matchID(), i);
    // The search makes its first hit current, and the list marks exactly that row.
    ASSERT_EQ(tab->search().currentIndex(), 0);
    EXPECT_TRUE(rows[0]->isSelected());
    EXPECT_FALSE(rows[1]->isSelected());
}

TEST_F(SearchResults, NoHitsShowsTheEmptyState)
{
    // A search with hits comes first, so the empty state has to replace rows that exist.
    searchFor(*tab, "alfa");
    ASSERT_FALSE(view->showsEmptyState());
    searchFor(*tab, "zebra");
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_TRUE(view->rows().isEmpty());
    const auto labels = view->findChildren<QLabel *>();
    // Visibility counts as well as the text, so a hidden label that already holds the words does
    // not pass.
    const bool shown = std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->isVisible() && label->text() == "Inga träffar";
    });
    EXPECT_TRUE(shown);
}

namespace {

// A document whose find waits for the test before it answers, and finds nothing.
class HeldDocument : public SearchableDocument {
public:
    QList<SearchHit> find(const QString &, int) const override { return {}; }
    QString pageText(int) const override { return {}; }
    // Blocks the thread that runs the search until a permit is released, then returns without
    // calling the page callback, which makes it a run with no hits.
    void findByPage(const QString &, int, const PageHits &) const override { gate.acquire(); }
    // Mutable because findByPage is const and acquire() changes the semaphore. It starts without
    // permits, so the first acquire waits.
    mutable QSemaphore gate;
};

// A document with "alfa" once on each of its 40 pages, whose find hands on the first 30 pages at
// once and the rest when the test releases the gate.
class PagedDocument : public SearchableDocument {
public:
    static constexpr int pageCount = 40;
    QList<SearchHit> find(const QString &, int) const override { return {}; }
    QString pageText(int pageIndex) const override
    {
        return QStringLiteral("alfa sida %1").arg(pageIndex + 1);
    }
    // Delivers pages 0 to 29, waits, then delivers 30 to 39. A false from the callback after the
    // first batch ends the run before the wait.
    void findByPage(const QString &, int, const PageHits &pageDone) const override
    {
        if (!pageDone(hits(0, 30), QString()))
            return;
        gate.acquire();
        pageDone(hits(30, pageCount), QString());
    }
    mutable QSemaphore gate;

private:
    // The range is half open: hits(0, 30) covers pages 0 to 29, so hits(30, pageCount) continues
    // without a gap or a duplicate. The text range fits the "alfa" that each pageText starts with.
    static QList<SearchHit> hits(int from, int to)
    {
        QList<SearchHit> found;
        for (int page = from; page < to; ++page)
            found.append({{page, QStringLiteral("alfa"), {QRectF(72, 700, 30, 12)}}, TextRange{0, 4}});
        return found;
    }
};

// Looks for a label with exactly this text that is really on screen, so the view must have been
// shown first.
bool showsText(QWidget &view, const QString &text)
{
    const auto labels = view.findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(),
                       [&](QLabel *label) { return label->isVisible() && label->text() == text; });
}

} // namespace

TEST(SearchResultsWhileSearching, NoHitsIsSaidOnlyOnceTheRunHasEnded)
{
    // The search does not keep the document alive, so this pointer must last for the whole test.
    const auto document = std::make_shared<HeldDocument>();
    // A failed check must not leave the worker waiting for ever.
    const auto release = qScopeGuard([&] { document->gate.release(); });
    DocumentSearch search;
    search.setDocument(document);
    SearchResultsView view(search);
    view.resize(240, 400);
    view.show();
    search.setQuery(QStringLiteral("alfa"));
    // The run starts after a delay. Once isSearching() holds, it cannot end before the gate is
    // released, so the checks below see a run that is still going.
    ASSERT_TRUE(testsupport::runUntil([&] { return search.isSearching(); }));
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_FALSE(showsText(view, QStringLiteral("Inga träffar")));

    // One permit is enough for the single waiting run. The scope guard later adds another that
    // nobody needs.
    document->gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return !search.isSearching(); }));
    EXPECT_TRUE(showsText(view, QStringLiteral("Inga träffar")));
}

// Between a new query and the start of its run (the search's start delay) nothing is said: neither
// in a list made for the query, as the sidebar makes it, nor in one that said an earlier query
// found nothing. Once the run has ended without hits, "Inga träffar".
TEST(SearchResultsWhileSearching, NoHitsIsNotSaidBeforeTheRunHasStarted)
{
    for (const bool listMadeBefore : {false, true}) {
        SCOPED_TRACE(listMadeBefore ? "list made before the query" : "list made for the query");
        auto tab = tabOf({"beta alfa", "ingen traff"});
        DocumentSearch &search = tab->search();
        std::unique_ptr<SearchResultsView> view;
        // Called at different points in the two passes: before any query, or with "gamma" already
        // set, so the constructor itself meets a pending search.
        const auto makeView = [&] {
            view = std::make_unique<SearchResultsView>(search);
            view->resize(240, 400);
            view->show();
        };
        if (listMadeBefore) {
            makeView();
            searchFor(*tab, QStringLiteral("zebra"));
            ASSERT_TRUE(showsText(*view, QStringLiteral("Inga träffar")));
        }
        search.setQuery(QStringLiteral("gamma"));
        if (!listMadeBefore)
            makeView();
        // Read before the event loop runs again. Without a pending search there would be no delay
        // to watch and the check below would prove nothing.
        ASSERT_TRUE(search.isPending());
        bool saidDuringTheDelay = false;
        // The condition also samples the view on every poll. The |= keeps a single sighting, which
        // a check made only after the wait would miss.
        ASSERT_TRUE(testsupport::runUntil([&] {
            saidDuringTheDelay |= showsText(*view, QStringLiteral("Inga träffar"));
            return !search.isPending();
        }));
        EXPECT_FALSE(saidDuringTheDelay);
        // The list counts as empty already, although it does not say so in words until the run is
        // over.
        EXPECT_TRUE(view->showsEmptyState());
        ASSERT_TRUE(testsupport::runUntil([&] { return !search.isSearching(); }));
        EXPECT_TRUE(showsText(*view, QStringLiteral("Inga träffar")));
    }
}

TEST(SearchResultsWhileSearching, LaterHitsAreAddedBelowWithoutMovingTheList)
{
    const auto document = std::make_shared<PagedDocument>();
    const auto release = qScopeGuard([&] { document->gate.release(); });
    DocumentSearch search;
    search.setDocument(document);
    SearchResultsView view(search);
    view.resize(220, 240);
    view.show();
    search.setQuery(QStringLiteral("alfa"));
    // The worker stops at the gate after its first batch, so the count stays at 30 until the test
    // releases it.
    ASSERT_TRUE(testsupport::runUntil([&] { return view.rows().size() == 30; }));
    // Holds the row widgets themselves. Comparing these pointers afterwards shows that the rows
    // were kept and not built again.
    const QList<SearchResultRow *> earlier = view.rows();
    QScrollBar *bar = view.scrollArea()->verticalScrollBar();
    // A scroll bar clamps its value to its maximum, so with less room than this setValue(200)
    // would end somewhere else.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200); // the user reads further down while the search goes on

    document->gate.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return !search.isSearching(); }));
    ASSERT_EQ(view.rows().size(), PagedDocument::pageCount);
    EXPECT_EQ(view.rows().mid(0, 30), earlier);
    // Numbering runs on across the batches: the first row of the second batch is match 30, not 0.
    for (int i = 0; i < view.rows().size(); ++i)
        EXPECT_EQ(view.rows()[i]->matchID(), i);
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(view.headers().size(), PagedDocument::pageCount);
    // Page index 39 is shown as page 40, with its single hit.
    EXPECT_EQ(view.headers().constLast(), qMakePair(QStringLiteral("Sida 40"), QStringLiteral("1")));
    EXPECT_TRUE(view.rows().constFirst()->isSelected());
}

TEST_F(SearchResults, ClickingARowMakesItsMatchCurrent)
{
    searchFor(*tab, "alfa");
    ASSERT_EQ(view->rows().size(), 4);
    // Row 2 is the second hit on page 3, so the click has to pick out the match and not just its
    // page.
    SearchResultRow *third = view->rows()[2];
    QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
    EXPECT_EQ(tab->search().currentIndex(), 2);
    for (SearchResultRow *row : view->rows())
        EXPECT_EQ(row->isSelected(), row == third);

    // The menu's next command moves the same selection.
    tab->search().step(1);
    EXPECT_TRUE(view->rows()[3]->isSelected());
    EXPECT_FALSE(third->isSelected());
}

TEST(SearchResultsScrolling, KeepsTheCurrentMatchInViewAndStartsANewSearchAtTheTop)
{
    QStringList pages;
    for (int i = 0; i < 60; ++i)
        pages << QStringLiteral("alfa sida %1").arg(i + 1);
    auto tab = tabOf(pages);
    SearchResultsView view(tab->search());
    view.resize(220, 240);
    view.show();
    searchFor(*tab, "alfa");
    ASSERT_EQ(view.rows().size(), 60);
    QScrollBar *bar = view.scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);

    // Maps the row's top left corner into the viewport's coordinates and asks for the whole row,
    // so one cut off at an edge fails.
    const auto inView = [&](SearchResultRow *row) {
        const QRect shown(row->mapTo(view.scrollArea()->viewport(), QPoint(0, 0)), row->size());
        return view.scrollArea()->viewport()->rect().contains(shown);
    };
    // The last row forces a scroll down, the middle and the first one scrolls up.
    for (const int index : {59, 30, 0}) {
        tab->search().setCurrentIndex(index);
        // Positions are measured only once the scroll has come to rest; before that the row may
        // still be on its way.
        ASSERT_TRUE(testsupport::runUntil([&] { return !view.isScrolling(); }));
        EXPECT_TRUE(inView(view.rows()[index])) << index;
    }
    // A row already in view moves nothing.
    const int before = bar->value();
    tab->search().setCurrentIndex(1);
    EXPECT_FALSE(view.isScrolling());
    EXPECT_EQ(bar->value(), before);

    tab->search().setCurrentIndex(45);
    ASSERT_TRUE(testsupport::runUntil([&] { return !view.isScrolling(); }));
    // The list must be away from the top here, or the check for 0 after the next search would hold
    // anyway.
    ASSERT_GT(bar->value(), 0);

    // Also matches all 60 pages, so the list stays long and a value of 0 cannot come from having
    // nothing to scroll.
    searchFor(*tab, "alfa sida");
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->value(), 0);
}

TEST(SearchResultRowLayout, ASnippetTakesAtMostTwoLines)
{
    // Built by hand, without a search: the snippet is the text before the match, the match and the
    // text after it.
    DocumentSearch::Match match;
    match.snippet = {"ett tva tre fyra fem sex sju atta nio tio elva tolv ", "alfa",
                     " tretton fjorton femton sexton sjutton arton nitton tjugo"};
    SearchResultRow row(match);
    const int lines = row.heightForWidth(60) - 10;
    EXPECT_GT(lines, 0);
    // The text needs more than two lines at either width. Without the limit the narrower row would
    // be the taller one.
    EXPECT_EQ(row.heightForWidth(60), row.heightForWidth(40));
    EXPECT_LT(row.heightForWidth(1000), row.heightForWidth(60));
}

// A snippet that wraps takes the height of its lines at the column's real width, so its second
// line is not cut off.
TEST(SearchResultRows, AWrappingSnippetGetsTheHeightOfItsLines)
{
    auto tab = tabOf({"Shared MIME info Database X Desktop Group with a long text that wraps around"});
    PageSidebar sidebar(*tab);
    sidebar.resize(200, 600);
    sidebar.show();
    searchFor(*tab, "MIME");
    // Lets pending layout work run, so the row has its final width and height before they are
    // compared.
    QCoreApplication::processEvents();
    const QList<SearchResultRow *> rows = sidebar.findChildren<SearchResultRow *>();
    ASSERT_EQ(rows.size(), 1);
    const SearchResultRow *row = rows.first();
    // Makes sure the snippet does wrap at the real width; for a one-line snippet the height check
    // below would say little.
    EXPECT_GT(row->heightForWidth(row->width()), row->heightForWidth(1000));
    EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
}

namespace {

// Hands on the hits of its first pages ("alfa" once on each), then cannot read the next page.
class DamagedAfter : public SearchableDocument {
public:
    // The number of readable pages is also the zero-based index of the page that fails: with 2,
    // pages 0 and 1 give hits and page 2 throws.
    explicit DamagedAfter(int readable) : m_readable(readable) {}
    QList<SearchHit> find(const QString &, int) const override { return {}; }
    QString pageText(int) const override { return {}; }
    void findByPage(const QString &text, int, const PageHits &pageDone) const override
    {
        // Lets the same document serve a run that ends well, so the test can see the error message
        // go away.
        if (text == QStringLiteral("beta"))
            return; // read to the end: nothing found
        for (int page = 0; page < m_readable; ++page)
            pageDone({{{page, text, {QRectF(72, 700, 30, 12)}}, TextRange{0, 4}}},
                     QStringLiteral("alfa text"));
        throw SearchPageError(m_readable, "cannot find page in page tree");
    }

private:
    int m_readable;
};

} // namespace

// A run an error ended says so where its results are shown: above the hits it found, which stay,
// or in place of "Inga träffar" when it found none. The next run that ends well says nothing of it.
TEST(SearchResultsAfterAnError, TheErrorIsShownWithTheHitsFoundBeforeIt)
{
    // With 0 the message stands in an empty list and names page 1; with 2 it stands with two rows
    // and names page 3.
    for (const int readable : {0, 2}) {
        SCOPED_TRACE(readable);
        const auto document = std::make_shared<DamagedAfter>(readable); // the search holds it weakly
        DocumentSearch search;
        search.setDocument(document);
        SearchResultsView view(search);
        view.resize(240, 400);
        view.show();
        search.setQuery(QStringLiteral("alfa"));
        // Both conditions are needed: just after setQuery the search is pending but not yet
        // searching, so !isSearching() alone could end the wait before the run began.
        ASSERT_TRUE(testsupport::runUntil([&] { return !search.isPending() && !search.isSearching(); }));
        const QString said =
            QStringLiteral(
                "Sökningen avbröts på sida %1, som inte kunde läsas (cannot find page in page tree).")
                .arg(readable + 1);
        EXPECT_EQ(view.failureText(), said);
        EXPECT_TRUE(showsText(view, said));
        EXPECT_FALSE(showsText(view, QStringLiteral("Inga träffar")));
        EXPECT_EQ(view.rows().size(), readable);
        EXPECT_EQ(view.showsEmptyState(), readable == 0);

        search.setQuery(QStringLiteral("beta"));
        ASSERT_TRUE(testsupport::runUntil([&] { return !search.isPending() && !search.isSearching(); }));
        EXPECT_TRUE(view.failureText().isEmpty());
        EXPECT_FALSE(showsText(view, said));
        EXPECT_TRUE(showsText(view, QStringLiteral("Inga träffar")));
    }
}
