#include "document/DocumentSearch.h"

#include "support/AwaitTask.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

// A document of plain page texts whose find matches case-insensitively, page by page, and
// counts what the search asks of it.
class FakeDocument : public SearchableDocument {
public:
    explicit FakeDocument(QStringList pages) : m_pages(std::move(pages)) {}

    // Scans the pages in order and moves past each hit, so hits never overlap. The text must not
    // be empty: an empty text matches without moving the position on.
    QList<SearchHit> find(const QString &text, int limit) const override
    {
        finds.append(text);
        limits.append(limit);
        QList<SearchHit> hits;
        for (int page = 0; page < m_pages.size(); ++page) {
            qsizetype from = 0;
            while ((from = m_pages[page].indexOf(text, from, Qt::CaseInsensitive)) >= 0) {
                // Checked once a further hit is found and before it is added, so the list holds at
                // most limit hits, counted over the whole document and not per page.
                if (!ignoresLimit && hits.size() == limit)
                    return hits;
                // The rectangle's x is the hit's character offset in the page, which lets a test
                // tell from the rectangle exactly which hit it holds.
                hits.append({{page, m_pages[page].mid(from, text.size()), {QRectF(from, 0, 1, 1)}},
                             TextRange{from, text.size()}});
                from += text.size();
            }
        }
        return hits;
    }

    QString pageText(int pageIndex) const override
    {
        // The index operator adds a zero entry for a new page, so a page missing from the hash was
        // never asked for and reads as 0 through value().
        ++pageTextCalls[pageIndex];
        return m_pages.value(pageIndex);
    }

    // Mutable because find and pageText are const in the interface. No lock guards these records,
    // so tests read them while no run is going on.
    mutable QStringList finds;
    mutable QList<int> limits;
    mutable QHash<int, int> pageTextCalls;
    // When true, find hands back every hit it has, so that the search has to cut the list itself.
    bool ignoresLimit = false;

private:
    QStringList m_pages;
};

// A document whose find returns fixed hits.
class FixedHits : public SearchableDocument {
public:
    explicit FixedHits(QList<SearchHit> hits) : m_hits(std::move(hits)) {}
    // Neither the text nor the limit matters here, so a test can feed in hits that a real find
    // would not give, such as a negative page or pages out of order.
    QList<SearchHit> find(const QString &, int) const override { return m_hits; }
    QString pageText(int) const override { return QStringLiteral("text"); }

private:
    QList<SearchHit> m_hits;
};

// The range 0 to 4 covers the whole of "text", the same string FixedHits gives as the text of each
// page, so range and page text agree.
SearchHit hitOnPage(int pageIndex)
{
    return {{pageIndex, QStringLiteral("text"), {}}, TextRange{0, 4}};
}

// Waits out the typing pause and the run after it.
bool waitForRun(DocumentSearch &search)
{
    // Both flags are needed: during the pause only isPending is true, during the run only
    // isSearching. With nothing waiting or running the condition already holds, so call this after
    // the change that starts the wait. The result must be checked, since false means the run was
    // not seen to end.
    return testsupport::runUntil([&] { return !search.isPending() && !search.isSearching(); });
}

// Three pages with one hit each, whatever the text (the hit's string is the text searched). After
// the first page it waits for the test to open the gate before each page, and it records what the
// search answered after each page.
class GatedDocument : public SearchableDocument {
public:
    // Returns nothing, so the hits these tests see can only have come through findByPage.
    QList<SearchHit> find(const QString &, int) const override { return {}; }
    QString pageText(int) const override { return QStringLiteral("text"); }

    // Hands over one hit per page through pageDone, whose answer says whether to go on. A "stop"
    // ends the loop after that page has been handed over and its answer recorded.
    void findByPage(const QString &text, int, const PageHits &pageDone) const override
    {
        for (int page = 0; page < 3; ++page) {
            // The first page passes without a permit, so a full run takes two permits, one each
            // for pages 1 and 2.
            if (page > 0)
                gate.acquire();
            const bool goOn = pageDone({{{page, text, {}}, TextRange{0, 4}}}, QString());
            // Locked after the gate and after pageDone, and let go at the end of each pass.
            // Holding it while waiting at the gate would block answersSoFar in the test's thread.
            QMutexLocker locker(&mutex);
            // A run for "avtal" told to go on after its first page records "avtal 0 on".
            answers.append(QStringLiteral("%1 %2 %3").arg(text).arg(page).arg(goOn ? "on" : "stop"));
            if (!goOn)
                return;
        }
    }

    QStringList answersSoFar() const
    {
        // The worker may be appending at this moment, so the list is copied under the lock.
        QMutexLocker locker(&mutex);
        return answers;
    }

    // Starts with no permits, so a run stops before page 1 until a test releases some. Permits
    // left unused stay for later runs on the same document.
    mutable QSemaphore gate;

private:
    mutable QMutex mutex;
    mutable QStringList answers;
};

// A search over the gated document, whose gate opens wide at the end so that a failed check
// never leaves the worker waiting for ever.
class GatedSearchTest : public ::testing::Test {
protected:
    // Ten permits are more than the waiting runs of one test can use, at two a run. The search is
    // a local of the test body, so it is already gone when this runs.
    ~GatedSearchTest() override { document->gate.release(10); }

    // Starts the search and runs until the first page's hit is shown; the worker then waits at the gate.
    bool searchUntilFirstHit(DocumentSearch &search, const QString &query)
    {
        // The document is bound while the query is still empty, so the run that follows comes from
        // the query alone.
        search.setDocument(document);
        search.setQuery(query);
        return testsupport::runUntil([&] { return search.matches().size() == 1; });
    }

    const std::shared_ptr<GatedDocument> document = std::make_shared<GatedDocument>();
};

// For "avtal" this gives three hits: two on page 0 ("Avtal" and the start of "Avtalet"), none on
// page 1 and one on page 2. Several tests count on these numbers.
std::shared_ptr<FakeDocument> agreement()
{
    return std::make_shared<FakeDocument>(QStringList{
        QStringLiteral("Avtal mellan parterna. Avtalet gäller i ett år."),
        QStringLiteral("Inget här."),
        QStringLiteral("Bilaga till avtal."),
    });
}

} // namespace

TEST(DocumentSearchTest, BindingADocumentWithEmptyQueryRunsAtOnceAndFindsNothing)
{
    DocumentSearch search;
    EXPECT_EQ(search.generation(), 0);
    const auto document = agreement();
    search.setDocument(document);
    // The generation goes up even for a run that has nothing to look for. No event loop has run
    // here, so the count shows that the run happened inside setDocument.
    EXPECT_EQ(search.generation(), 1);
    EXPECT_TRUE(search.matches().isEmpty());
    EXPECT_FALSE(search.isPending());
    EXPECT_TRUE(document->finds.isEmpty());
}

TEST(DocumentSearchTest, TypingBurstSearchesOnceForTheLastText)
{
    const auto document = agreement();
    DocumentSearch search;
    search.setDocument(document);
    // The wait is announced as it starts and again as it ends, once the run has started.
    QList<std::pair<bool, bool>> pendingAndSearching;
    // Connected after setDocument, so the list holds just what the typing causes. Both flags are
    // read inside the handler, to catch their values at the moment of the signal.
    QObject::connect(&search, &DocumentSearch::pendingChanged, &search, [&] {
        pendingAndSearching.append({search.isPending(), search.isSearching()});
    });
    for (const char *typed : {"a", "av", "avt", "avta", "avtal"})
        search.setQuery(QString::fromUtf8(typed));
    EXPECT_TRUE(search.isPending());
    // Still the run from binding the document: typing has started the wait but no new run.
    EXPECT_EQ(search.generation(), 1);
    ASSERT_TRUE(waitForRun(search));
    // Five keystrokes give one announcement, since the later ones find the wait already going. The
    // second pair shows searching already true when pending turns false. Without that order,
    // waitForRun could see both false between the pause and the run and return too early.
    EXPECT_EQ(pendingAndSearching, (QList<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_EQ(document->finds, QStringList{QStringLiteral("avtal")});
    EXPECT_EQ(document->limits, QList<int>{500});
    EXPECT_EQ(search.generation(), 2);
    ASSERT_EQ(search.matches().size(), 3);
    EXPECT_EQ(search.currentIndex(), 0);
    // Ids follow the order in which the hits were found and start at 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(search.matches()[i].id, i);
    EXPECT_EQ(search.matches()[0].pageIndex, 0);
    EXPECT_EQ(search.matches()[1].pageIndex, 0);
    EXPECT_EQ(search.matches()[2].pageIndex, 2);
    // The hit starts at character 12 of "Bilaga till avtal." and is 5 long, which leaves 12
    // characters before it and the full stop after it.
    EXPECT_EQ(search.matches()[2].snippet,
              (SearchSnippet{QStringLiteral("Bilaga till "), QStringLiteral("avtal"), QStringLiteral(".")}));
    // Each page's text once per run, however many hits it holds.
    EXPECT_EQ(document->pageTextCalls.value(0), 1);
    // A page without hits needs no excerpt, so its text is not asked for.
    EXPECT_EQ(document->pageTextCalls.value(1), 0);
    EXPECT_EQ(document->pageTextCalls.value(2), 1);
}

TEST(DocumentSearchTest, BlankQueriesClearAtOnceAndOtherTextWaits)
{
    // The last column is the text that find should get. Spaces and tabs at the ends are dropped
    // but a line break is kept, so "\navtal " is searched as "\navtal", and "\n" alone is not
    // blank.
    const struct {
        const char *query;
        bool blank;
        const char *searched;
    } rows[] = {
        {"", true, nullptr},
        {"  \t ", true, nullptr},
        {"\xc2\xa0", true, nullptr}, // a no-break space is a space
        {"\n", false, "\n"},
        {" \tavtal\t ", false, "avtal"},
        {"\navtal ", false, "\navtal"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.query);
        const auto document = agreement();
        DocumentSearch search;
        search.setDocument(document);
        // Each row starts with hits on show, since clearing or keeping them could not be told
        // apart from an empty list.
        search.setQuery(QStringLiteral("Avtal"));
        ASSERT_TRUE(waitForRun(search));
        ASSERT_FALSE(search.matches().isEmpty());
        const int generation = search.generation();

        search.setQuery(QString::fromUtf8(row.query));
        EXPECT_EQ(search.query(), QString::fromUtf8(row.query)); // stored as typed
        if (row.blank) {
            EXPECT_FALSE(search.isPending());
            EXPECT_EQ(search.generation(), generation + 1);
            EXPECT_TRUE(search.matches().isEmpty());
            EXPECT_EQ(search.currentIndex(), std::nullopt);
            // The one call is from the first run: a blank query clears the hits without asking the
            // document.
            EXPECT_EQ(document->finds.size(), 1);
        } else {
            EXPECT_TRUE(search.isPending());
            EXPECT_EQ(search.generation(), generation);
            EXPECT_FALSE(search.matches().isEmpty()); // the old hits stay until the run
            ASSERT_TRUE(waitForRun(search));
            EXPECT_EQ(document->finds.last(), QString::fromUtf8(row.searched));
        }
    }
}

TEST(DocumentSearchTest, WritingTheSameQueryOrDocumentStartsNothing)
{
    const auto document = agreement();
    DocumentSearch search;
    search.setDocument(document);
    search.setQuery(QStringLiteral("avtal"));
    ASSERT_TRUE(waitForRun(search));
    QSignalSpy queryChanged(&search, &DocumentSearch::queryChanged);
    QSignalSpy documentChanged(&search, &DocumentSearch::documentChanged);
    search.setQuery(QStringLiteral("avtal"));
    search.setDocument(document);
    EXPECT_FALSE(search.isPending());
    EXPECT_EQ(queryChanged.count(), 0);
    EXPECT_EQ(documentChanged.count(), 0);
    // One run from binding the document and one for "avtal"; the repeated writes add none.
    EXPECT_EQ(search.generation(), 2);
}

TEST(DocumentSearchTest, AnotherDocumentIsSearchedAfterThePause)
{
    DocumentSearch search;
    const auto first = agreement();
    search.setDocument(first);
    search.setQuery(QStringLiteral("avtal"));
    ASSERT_TRUE(waitForRun(search));

    const auto second = std::make_shared<FakeDocument>(QStringList{QStringLiteral("Nytt avtal")});
    search.setDocument(second);
    // Unlike binding with an empty query, binding with a query in place waits out the pause, and
    // the three hits from the first document stay on show meanwhile.
    EXPECT_TRUE(search.isPending());
    EXPECT_EQ(search.matches().size(), 3);
    ASSERT_TRUE(waitForRun(search));
    EXPECT_EQ(search.matches().size(), 1);
    EXPECT_EQ(second->finds, QStringList{QStringLiteral("avtal")});
}

TEST(DocumentSearchTest, AReleasedDocumentGivesNoHits)
{
    DocumentSearch search;
    auto document = agreement();
    search.setDocument(document);
    search.setQuery(QStringLiteral("avtal"));
    ASSERT_TRUE(waitForRun(search));
    // This was the last owner: the null pointer on the next line shows that the search does not
    // keep the document alive once its run has ended.
    document.reset();
    EXPECT_EQ(search.document(), nullptr);
    // The run still takes place without a document, and it replaces the three old hits with an
    // empty list.
    search.setQuery(QStringLiteral("bilaga"));
    ASSERT_TRUE(waitForRun(search));
    EXPECT_TRUE(search.matches().isEmpty());
    EXPECT_EQ(search.currentIndex(), std::nullopt);
}

TEST(DocumentSearchTest, KeepsTheFirst500Hits)
{
    // The first pass checks the limit given to find, the second that the search itself cuts a list
    // of 600 hits down to 500.
    for (const bool ignoresLimit : {false, true}) {
        SCOPED_TRACE(ignoresLimit ? "find returns everything" : "find honours the limit");
        const auto document = std::make_shared<FakeDocument>(
            QStringList{QStringLiteral("ja ").repeated(300), QStringLiteral("ja ").repeated(300)});
        document->ignoresLimit = ignoresLimit;
        DocumentSearch search;
        search.setDocument(document);
        search.setQuery(QStringLiteral("ja"));
        ASSERT_TRUE(waitForRun(search));
        ASSERT_EQ(search.matches().size(), 500);
        EXPECT_EQ(search.matches().last().id, 499);
        EXPECT_EQ(search.matches().last().pageIndex, 1);
        // Page 0 gives hits 0 to 299, so hit 499 is the 200th on page 1, at position 199. Each "ja
        // " is 3 characters, so it starts at character 597.
        EXPECT_EQ(search.matches().last().selection.rects.front().x(), 199 * 3);
    }
}

TEST(DocumentSearchTest, HitsOnNoPageAreSkipped)
{
    DocumentSearch search;
    // The hit on page -1 sits between two good ones, so a gap in the numbering would show.
    const auto document =
        std::make_shared<FixedHits>(QList<SearchHit>{hitOnPage(1), hitOnPage(-1), hitOnPage(0)});
    search.setDocument(document);
    search.setQuery(QStringLiteral("text"));
    ASSERT_TRUE(waitForRun(search));
    ASSERT_EQ(search.matches().size(), 2);
    // The hits keep the order find gave them, page 1 before page 0. Ids are given after the skip,
    // so the second hit kept has id 1 and not 2.
    EXPECT_EQ(search.matches()[0].pageIndex, 1);
    EXPECT_EQ(search.matches()[1].pageIndex, 0);
    EXPECT_EQ(search.matches()[1].id, 1);
}

TEST(DocumentSearchTest, ARunWithoutHitsLeavesNoCurrentHit)
{
    const auto document = agreement();
    DocumentSearch search;
    search.setDocument(document);
    search.setQuery(QStringLiteral("avtal"));
    ASSERT_TRUE(waitForRun(search));
    // Moves off the first hit, so that an index left over from the old run would be seen.
    search.setCurrentIndex(2);
    search.setQuery(QStringLiteral("saknas"));
    ASSERT_TRUE(waitForRun(search));
    EXPECT_TRUE(search.matches().isEmpty());
    EXPECT_EQ(search.currentIndex(), std::nullopt);
    EXPECT_EQ(search.currentMatch(), std::nullopt);
}

TEST(DocumentSearchTest, SteppingWrapsAround)
{
    // With three hits, a step of 1 from index 2 lands on 0 and a step of -1 from 0 lands on 2.
    // With no current hit, a forward step starts at the first and a backward one at the last. With
    // no hits there is nowhere to land.
    const struct {
        int matches;
        std::optional<int> from;
        int delta;
        std::optional<int> to;
    } rows[] = {
        {3, std::nullopt, 1, 0},
        {3, std::nullopt, -1, 2},
        {3, 2, 1, 0},
        {3, 0, -1, 2},
        {3, 1, 1, 2},
        {3, 1, -1, 0},
        {1, 0, 1, 0},
        {1, 0, -1, 0},
        {0, std::nullopt, 1, std::nullopt},
        {0, std::nullopt, -1, std::nullopt},
    };
    for (const auto &row : rows) {
        // The -9 stands for "no index" in the trace and is never given to the search.
        SCOPED_TRACE(testing::Message()
                     << row.matches << " matches, from " << row.from.value_or(-9) << " by " << row.delta);
        QList<SearchHit> hits;
        for (int i = 0; i < row.matches; ++i)
            hits.append(hitOnPage(i));
        const auto document = std::make_shared<FixedHits>(hits);
        DocumentSearch search;
        search.setDocument(document);
        search.setQuery(QStringLiteral("text"));
        ASSERT_TRUE(waitForRun(search));
        // The run has made the first hit current by itself, so the row's starting point has to be
        // set after the run.
        search.setCurrentIndex(row.from);
        // Made after the starting index is set, so it counts the step alone.
        QSignalSpy changed(&search, &DocumentSearch::currentIndexChanged);
        search.step(row.delta);
        EXPECT_EQ(search.currentIndex(), row.to);
        // A step that ends where it began, as with a single hit, tells nobody.
        EXPECT_EQ(changed.count(), row.to == row.from ? 0 : 1);
    }
}

TEST(DocumentSearchTest, CurrentMatchOnlyForAnIndexInsideTheMatches)
{
    // The second hit is on page 4 but has index 1, so mixing up page and index would fail.
    const auto document = std::make_shared<FixedHits>(QList<SearchHit>{hitOnPage(0), hitOnPage(4)});
    DocumentSearch search;
    search.setDocument(document);
    search.setQuery(QStringLiteral("text"));
    ASSERT_TRUE(waitForRun(search));
    // With two hits, -1 and 2 are the nearest indexes outside the list. Both must give no match
    // instead of reading past its ends.
    const struct {
        std::optional<int> index;
        std::optional<int> pageIndex;
    } rows[] = {{0, 0}, {1, 4}, {std::nullopt, std::nullopt}, {-1, std::nullopt}, {2, std::nullopt}};
    for (const auto &row : rows) {
        search.setCurrentIndex(row.index);
        const auto match = search.currentMatch();
        EXPECT_EQ(match ? std::optional(match->pageIndex) : std::nullopt, row.pageIndex);
    }
}

TEST(DocumentSearchTest, MatchesGroupedByPageInPageOrder)
{
    DocumentSearch search;
    EXPECT_TRUE(search.matchesByPage().isEmpty());
    // The ids are 0, 1 and 2 in this order, so grouping has to sort the pages while it keeps ids 0
    // and 2 in found order under page 2.
    const auto document =
        std::make_shared<FixedHits>(QList<SearchHit>{hitOnPage(2), hitOnPage(0), hitOnPage(2)});
    search.setDocument(document);
    search.setQuery(QStringLiteral("text"));
    ASSERT_TRUE(waitForRun(search));
    const QList<DocumentSearch::PageGroup> groups = search.matchesByPage();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].pageIndex, 0);
    // Labels count pages from one, so page index 0 reads "1" and index 2 reads "3".
    EXPECT_EQ(groups[0].label, QStringLiteral("1"));
    ASSERT_EQ(groups[0].matches.size(), 1);
    EXPECT_EQ(groups[0].matches[0].id, 1);
    EXPECT_EQ(groups[1].pageIndex, 2);
    EXPECT_EQ(groups[1].label, QStringLiteral("3"));
    ASSERT_EQ(groups[1].matches.size(), 2);
    EXPECT_EQ(groups[1].matches[0].id, 0);
    EXPECT_EQ(groups[1].matches[1].id, 2);
}

TEST_F(GatedSearchTest, HitsArriveWhileLaterPagesAreStillSearched)
{
    DocumentSearch search;
    // The worker waits before the second page: the first page's hit is already shown and current.
    ASSERT_TRUE(searchUntilFirstHit(search, QStringLiteral("avtal")));
    EXPECT_TRUE(search.isSearching());
    EXPECT_EQ(search.matches()[0].pageIndex, 0);
    EXPECT_EQ(search.currentIndex(), 0);

    // One permit each for pages 1 and 2, just enough to finish the run.
    document->gate.release(2);
    ASSERT_TRUE(waitForRun(search));
    ASSERT_EQ(search.matches().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(search.matches()[i].id, i);
        EXPECT_EQ(search.matches()[i].pageIndex, i);
    }
    // Later pages add to the list, and the current hit stays where the first page put it.
    EXPECT_EQ(search.currentIndex(), 0);
}

TEST_F(GatedSearchTest, ANewQueryStopsTheRunningSearch)
{
    DocumentSearch search;
    ASSERT_TRUE(searchUntilFirstHit(search, QStringLiteral("gammal")));

    search.setQuery(QStringLiteral("ny"));
    // The search counts as stopped at once, though the old worker still waits at the gate.
    EXPECT_FALSE(search.isSearching());
    EXPECT_EQ(search.matches().size(), 1); // the old hits stay until the next run
    // Opened while the new query waits out its pause, so the old worker gets on first. It takes
    // one permit for page 1 and is told to stop; the new run takes two.
    document->gate.release(10);
    ASSERT_TRUE(waitForRun(search));
    ASSERT_EQ(search.matches().size(), 3);
    for (const DocumentSearch::Match &match : search.matches())
        EXPECT_EQ(match.selection.string, QStringLiteral("ny"));
    // The old run went no further than the page it was told to stop after.
    ASSERT_TRUE(testsupport::runUntil([&] { return document->answersSoFar().size() == 5; }));
    EXPECT_EQ(document->answersSoFar().mid(0, 2),
              (QStringList{QStringLiteral("gammal 0 on"), QStringLiteral("gammal 1 stop")}));
}

TEST_F(GatedSearchTest, ClosingTheSearchStopsItsRun)
{
    {
        DocumentSearch search;
        ASSERT_TRUE(searchUntilFirstHit(search, QStringLiteral("avtal")));
    }
    // The search was destroyed with its worker still at the gate, so closing does not wait for the
    // run. The worker then calls pageDone after the search is gone and must be told to stop. A
    // second permit is there so that the answer, not the gate, is what ends the run.
    document->gate.release(2);
    ASSERT_TRUE(testsupport::runUntil([&] { return document->answersSoFar().size() == 2; }));
    EXPECT_EQ(document->answersSoFar().last(), QStringLiteral("avtal 1 stop"));
}

namespace {

// Hands each page's text on with its hits, as a find that read the pages does; throws after the
// first page when told to.
class ReadingDocument : public SearchableDocument {
public:
    QList<SearchHit> find(const QString &, int) const override { return {}; }
    QString pageText(int) const override
    {
        // Tests expect this count to stay 0, and it is atomic because a run may ask from its own
        // thread.
        ++pageTextCalls;
        return {};
    }
    void findByPage(const QString &text, int, const PageHits &pageDone) const override
    {
        // "Sidan " takes 6 characters, so the hit "avtal" is at 6 with length 5.
        pageDone({{{0, text, {}}, TextRange{6, 5}}}, QStringLiteral("Sidan avtal gäller"));
        if (throws)
            throw std::runtime_error("sidan kunde inte läsas");
        pageDone({{{1, text, {}}, TextRange{0, 5}}}, QStringLiteral("avtal två"));
    }
    void endSearches() const override { ++ended; }

    mutable std::atomic<int> pageTextCalls{0};
    mutable int ended = 0;
    bool throws = false;
};

} // namespace

// Excerpts come from the text the find read; an error ends the run with what it found and says
// why by the time the run is seen to end, and a search left empty lets the document drop what it
// keeps between searches (and forgets the error).
TEST(DocumentSearchTest, ExcerptsComeFromTheTextReadAndAnErrorEndsOnlyTheRun)
{
    for (const bool throws : {false, true}) {
        auto document = std::make_shared<ReadingDocument>();
        document->throws = throws;
        DocumentSearch search;
        search.setDocument(document);
        search.setQuery(QStringLiteral("avtal"));
        ASSERT_TRUE(waitForRun(search));
        ASSERT_EQ(search.matches().size(), throws ? 1 : 2);
        if (throws)
            EXPECT_EQ(search.failure(),
                      (DocumentSearch::Failure{std::nullopt, QStringLiteral("sidan kunde inte läsas")}));
        else
            EXPECT_FALSE(search.failure());
        EXPECT_EQ(
            search.matches()[0].snippet,
            (SearchSnippet{QStringLiteral("Sidan "), QStringLiteral("avtal"), QStringLiteral(" gäller")}));
        EXPECT_EQ(document->pageTextCalls, 0);
        // Read just before the query is emptied, so earlier calls do not matter and only the
        // difference is checked.
        const int ended = document->ended;
        search.setQuery(QString());
        // Checked without running the event loop, because an empty query takes effect at once.
        EXPECT_EQ(document->ended, ended + 1);
        EXPECT_FALSE(search.failure());
    }
}

namespace {

// Reads pages 0 and 1, then cannot read page 2, as the PDF search says of a damaged page.
class DamagedPageDocument : public SearchableDocument {
public:
    QList<SearchHit> find(const QString &, int) const override { return {}; }
    QString pageText(int) const override { return {}; }
    void findByPage(const QString &text, int, const PageHits &pageDone) const override
    {
        for (int page = 0; page < 2; ++page)
            pageDone({{{page, text, {}}, TextRange{0, 5}}}, QStringLiteral("avtal"));
        // Unlike a plain runtime_error, this error carries the page index, which must come back
        // unchanged in the Failure.
        throw SearchPageError(2, "cannot find page 2 in page tree");
    }
};

} // namespace

// A page that cannot be read ends the run there, with the hits before it and the page named; the
// next run starts without it.
TEST(DocumentSearchTest, APageThatCannotBeReadIsNamed)
{
    auto document = std::make_shared<DamagedPageDocument>();
    DocumentSearch search;
    // Made before the document is bound, so it also shows that binding without a failure announces
    // nothing.
    QSignalSpy told(&search, &DocumentSearch::failureChanged);
    search.setDocument(document);
    search.setQuery(QStringLiteral("avtal"));
    ASSERT_TRUE(waitForRun(search));
    EXPECT_EQ(search.matches().size(), 2);
    EXPECT_EQ(search.failure(),
              (DocumentSearch::Failure{2, QStringLiteral("cannot find page 2 in page tree")}));
    EXPECT_EQ(told.size(), 1);
    // Cleared as the next run starts, told again as it ends.
    search.setQuery(QStringLiteral("avtalet"));
    ASSERT_TRUE(waitForRun(search));
    EXPECT_EQ(told.size(), 3);
    EXPECT_TRUE(search.failure());
}
