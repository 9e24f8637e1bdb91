#include "SidebarTesting.h"
#include "document/DocumentEdits.h"
#include "pdf/PageThumbnail.h"
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/CroppedHalves.h"
#include "support/DocumentLockHolder.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"
#include "window/PageSidebar.h"
#include "window/ThumbnailCardView.h"
#include "window/ThumbnailListView.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <set>

using sidebartest::tabOf;

namespace {

// Sends the key to the list; whether the list took it.
bool press(ThumbnailListView &list, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&list, &event);
    return event.isAccepted();
}

QStringList pageTexts(const DocumentTab &tab)
{
    QStringList texts;
    for (int i = 0; i < tab.document().pageCount(); ++i)
        texts << platform::pageText(tab.document().page(i)).trimmed();
    return texts;
}

QStringList labels(const ThumbnailListView &list)
{
    QStringList texts;
    for (ThumbnailCardView *card : list.cards())
        texts << card->label();
    return texts;
}

QList<int> activeCards(const ThumbnailListView &list)
{
    QList<int> active;
    for (int i = 0; i < list.cards().size(); ++i)
        if (list.cards()[i]->isActive())
            active << i;
    return active;
}

class ThumbnailList : public ::testing::Test {
protected:
    void open(const QStringList &pages)
    {
        tab = tabOf(pages);
        list = std::make_unique<ThumbnailListView>(*tab);
        list->resize(200, 900);
        list->show();
    }

    // Paints what the list shows, as the screen would; cards render their pages when painted.
    // Whether every card shows its page's content as it is now.
    bool allRendered() const
    {
        list->viewport()->grab();
        const auto cards = list->cards();
        return std::all_of(cards.begin(), cards.end(), [&](ThumbnailCardView *card) {
            return card->revision() == tab->document().pageContentRevision(objectOf(card)) &&
                   card->thumbnailRevision() == qint64(card->revision()) && !card->thumbnail().isNull();
        });
    }

    int objectOf(const ThumbnailCardView *card) const
    {
        return tab->document().pageObjectNumber(card->pageIndex());
    }

    std::unique_ptr<DocumentTab> tab;
    std::unique_ptr<ThumbnailListView> list;
};

} // namespace

TEST(PageThumbnailAspect, FromThePageAsShownWithAFallback)
{
    const std::pair<QSizeF, double> rows[] = {
        {{612, 792}, 792.0 / 612}, {{842, 595}, 595.0 / 842}, {{0, 792}, 1.414},
        {{612, 0}, 1.414},         {{-5, 10}, 1.414},
    };
    for (const auto &[box, aspect] : rows)
        EXPECT_DOUBLE_EQ(pageThumbnailAspect(box), aspect) << box.width() << "x" << box.height();
}

TEST_F(ThumbnailList, OneNumberedCardPerPageWithTheCurrentMarked)
{
    open({"Ett", "Tva", "Tre"});
    EXPECT_EQ(labels(*list), QStringList({"1", "2", "3"}));
    EXPECT_EQ(activeCards(*list), QList<int>{0});
    tab->setCurrentPageIndex(2);
    EXPECT_EQ(activeCards(*list), QList<int>{2});
}

// At the screen's pixel ratio: twice the card's width on a screen of ratio 2.
TEST_F(ThumbnailList, RendersEachPageAtTheScreensPixelRatio)
{
    testsupport::PdfFixture fixture;
    fixture.addPage("BT /F1 12 Tf 72 500 Td (Stående) Tj ET");
    fixture.addPage("BT /F1 12 Tf 72 500 Td (Liggande) Tj ET", {}, "[0 0 842 595]");
    tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromData(fixture.build()), std::nullopt);
    list = std::make_unique<ThumbnailListView>(*tab);
    list->resize(200, 900);
    list->show();
    ASSERT_TRUE(testsupport::runUntil([&] { return allRendered(); }));
    const double width = list->thumbWidth();
    ASSERT_GE(width, 40);
    const auto cards = list->cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_NEAR(cards[1]->aspect(), 595.0 / 842, 1e-9);
    for (ThumbnailCardView *card : cards) {
        const QImage &image = card->thumbnail();
        const double ratio = card->devicePixelRatioF();
        EXPECT_NEAR(image.width(), ratio * width, 1.5);
        EXPECT_NEAR(image.height(), ratio * width * card->aspect(), 1.5);
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
    }
}

TEST_F(ThumbnailList, ANarrowListStillDrawsFortyPointThumbnails)
{
    open({"Ett"});
    list->resize(60, 400);
    EXPECT_DOUBLE_EQ(list->thumbWidth(), 40);
    EXPECT_DOUBLE_EQ(list->cards()[0]->thumbWidth(), 40);
}

TEST_F(ThumbnailList, ClickingACardMakesItsPageCurrentAndFocusesTheList)
{
    open({"Ett", "Tva", "Tre"});
    ThumbnailCardView *third = list->cards()[2];
    QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
    EXPECT_EQ(tab->currentPageIndex(), 2);
    EXPECT_EQ(activeCards(*list), QList<int>{2});
    EXPECT_EQ(list->window()->focusWidget(), list.get());
}

TEST_F(ThumbnailList, ArrowKeysStepThroughThePagesAndStopAtTheEnds)
{
    open({"Ett", "Tva", "Tre"});
    struct Step {
        Qt::Key key;
        int current;
    };
    const Step steps[] = {
        {Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1},
    };
    for (const Step &step : steps) {
        EXPECT_TRUE(press(*list, step.key));
        EXPECT_EQ(tab->currentPageIndex(), step.current);
    }
    EXPECT_EQ(activeCards(*list), QList<int>{1});
}

TEST_F(ThumbnailList, CardsFollowAPageEditKeepingTheirPages)
{
    open({"Ett", "Tva", "Tre"});
    ASSERT_TRUE(testsupport::runUntil([&] { return allRendered(); }));
    const auto before = list->cards();

    tab->edits().applyPageEdit(nullptr, [](platform::PdfDocument &document) {
        document.exchangePages(0, 2);
        return true;
    });
    ASSERT_EQ(tab->pageRevision(), 1);
    const auto after = list->cards();
    ASSERT_EQ(after.size(), 3);
    // The moved pages keep their cards, now at their new places, and their images: moving a page
    // changes nothing on it, so nothing is drawn again.
    EXPECT_EQ(after[0], before[2]);
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(labels(*list), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(allRendered());
    EXPECT_EQ(platform::RenderService::instance().pendingCount(), 0);

    tab->edits().deletePage(nullptr, 1);
    ASSERT_EQ(list->cards().size(), 2);
    EXPECT_EQ(list->cards()[0], before[2]);
    EXPECT_EQ(list->cards()[1], before[0]);
    EXPECT_EQ(labels(*list), QStringList({"1", "2"}));
}

// An edit of one page draws that page's card again and no other; the old image stays on its card
// until the new one arrives.
TEST_F(ThumbnailList, AnEditOfOnePageRendersOnlyItsCard)
{
    open({"Ett", "Tva", "Tre", "Fyra"});
    ASSERT_TRUE(testsupport::runUntil([&] { return allRendered(); }));
    ASSERT_TRUE(
        testsupport::runUntil([] { return platform::RenderService::instance().pendingCount() == 0; }));
    const auto cards = list->cards();
    ASSERT_EQ(cards.size(), 4);
    std::vector<qint64> images;
    for (ThumbnailCardView *card : cards)
        images.push_back(card->thumbnail().cacheKey());
    QList<platform::RenderKey> rendered;
    QObject context;
    QObject::connect(&platform::RenderService::instance(), &platform::RenderService::requestEnded, &context,
                     [&](const platform::RenderKey &key, platform::RenderOutcome) { rendered.append(key); });

    ASSERT_TRUE(tab->edits().rotatePage(nullptr, 2, 90));
    EXPECT_EQ(list->cards(), cards);
    EXPECT_EQ(cards[2]->thumbnail().cacheKey(), images[2]);
    ASSERT_TRUE(testsupport::runUntil([&] { return allRendered(); }));
    ASSERT_TRUE(
        testsupport::runUntil([] { return platform::RenderService::instance().pendingCount() == 0; }));
    ASSERT_EQ(rendered.size(), 1);
    EXPECT_EQ(rendered[0].page, 2);
    EXPECT_NE(cards[2]->thumbnail().cacheKey(), images[2]);
    // A quarter turn makes the portrait page's image landscape, and its card with it.
    EXPECT_GT(cards[2]->thumbnail().width(), cards[2]->thumbnail().height());
    EXPECT_LT(cards[2]->aspect(), 1);
    for (int i : {0, 1, 3})
        EXPECT_EQ(cards[i]->thumbnail().cacheKey(), images[size_t(i)]) << i;

    // Deleting a page draws no card again.
    rendered.clear();
    tab->edits().deletePage(nullptr, 0);
    ASSERT_EQ(list->cards().size(), 3);
    EXPECT_TRUE(allRendered());
    EXPECT_EQ(platform::RenderService::instance().pendingCount(), 0);
    EXPECT_TRUE(rendered.isEmpty());
}

namespace {

// A page's /Rotate (its own, or the page tree's when empty) and the quarter turn it is drawn with.
struct Turn {
    QByteArray own;
    int shown;
};

// Portrait pages with every kind of /Rotate: quarter turns, past a turn, below zero, between
// quarter turns (drawn turned to the nearest one).
QByteArray turnedPortraitPages(const std::vector<Turn> &turns, const QByteArray &inherited)
{
    testsupport::PdfFixture pdf;
    pdf.pagesExtra = inherited;
    for (const Turn &turn : turns)
        pdf.addPage("0 0 1 rg 0 0 300 842 re f BT /F1 48 Tf 320 700 Td (" + turn.own + ") Tj ET", turn.own,
                    "[0 0 595 842]");
    return pdf.build();
}

constexpr double kPortrait = 842.0 / 595;

double imageAspect(const QImage &image)
{
    return double(image.height()) / image.width();
}

} // namespace

// Each card has the shape of its page as the page view shows it: its crop box turned by its
// /Rotate, its own or the one it inherits, as the page's rendered image is.
TEST(ThumbnailListTurned, EachCardHasTheShapeOfItsRenderedPage)
{
    const std::vector<Turn> turns = {{"", -1},
                                     {"/Rotate 0", 0},
                                     {"/Rotate 90", 90},
                                     {"/Rotate 180", 180},
                                     {"/Rotate 270", 270},
                                     {"/Rotate -90", 270},
                                     {"/Rotate 450", 90},
                                     {"/Rotate 44", 0},
                                     {"/Rotate 45", 90},
                                     {"/Rotate 135", 180}};
    for (const auto &[inherited, turnOfTree] :
         std::vector<std::pair<QByteArray, int>>{{{}, 0}, {"/Rotate 90", 90}, {"/Rotate -90", 270}}) {
        SCOPED_TRACE(inherited.constData());
        DocumentTab tab(platform::PdfDocument::fromData(turnedPortraitPages(turns, inherited)), std::nullopt);
        ThumbnailListView list(tab);
        list.resize(200, 4000);
        list.show();
        ASSERT_EQ(list.cards().size(), qsizetype(turns.size()));
        const auto rendered = [&] {
            list.viewport()->grab();
            const auto cards = list.cards();
            return std::all_of(cards.begin(), cards.end(),
                               [](ThumbnailCardView *card) { return !card->thumbnail().isNull(); });
        };
        ASSERT_TRUE(testsupport::runUntil(rendered));
        for (ThumbnailCardView *card : list.cards()) {
            const Turn &turn = turns[size_t(card->pageIndex())];
            SCOPED_TRACE(turn.own.constData());
            const int shown = turn.own.isEmpty() ? turnOfTree : turn.shown;
            EXPECT_NEAR(card->aspect(), shown % 180 ? 595.0 / 842 : kPortrait, 1e-9);
            // The card as the page view shows the page, and as its image is drawn.
            const QSizeF canvas = platform::PageGeometry::of(tab.document().page(card->pageIndex())).size;
            EXPECT_NEAR(card->aspect(), canvas.height() / canvas.width(), 1e-6);
            EXPECT_NEAR(imageAspect(card->thumbnail()), card->aspect(), 0.02);
        }
    }
}

// Pages cut out of one sheet by their crop boxes each show their own part, in the shape the page
// view shows them: never the whole sheet, which would make them all look alike.
TEST(ThumbnailListTurned, ACroppedPagesCardShowsItsCropBoxAsShown)
{
    DocumentTab tab(platform::PdfDocument::fromData(testsupport::croppedHalvesPdf()), std::nullopt);
    ThumbnailListView list(tab);
    list.resize(200, 4000);
    list.show();
    const std::vector<testsupport::CroppedHalf> halves = testsupport::croppedHalves();
    ASSERT_EQ(list.cards().size(), qsizetype(halves.size()));
    ASSERT_TRUE(testsupport::runUntil([&] {
        list.viewport()->grab();
        const auto cards = list.cards();
        return std::all_of(cards.begin(), cards.end(),
                           [](ThumbnailCardView *card) { return !card->thumbnail().isNull(); });
    }));
    for (ThumbnailCardView *card : list.cards()) {
        SCOPED_TRACE(card->pageIndex());
        const testsupport::CroppedHalf &half = halves[size_t(card->pageIndex())];
        const QSizeF canvas = platform::PageGeometry::of(tab.document().page(card->pageIndex())).size;
        EXPECT_NEAR(card->aspect(), canvas.height() / canvas.width(), 1e-6);
        EXPECT_NEAR(imageAspect(card->thumbnail()), card->aspect(), 0.02);
        EXPECT_GT(testsupport::shareOf(card->thumbnail(), half.colour), 0.9);
        EXPECT_LT(testsupport::shareOf(card->thumbnail(), testsupport::otherHalf(half.colour)), 0.01);
    }
}

// A page turned from the sidebar's pages, the overview or a menu (all through the tab's page
// edits) gets a card of its new shape at once, and its image follows.
TEST(ThumbnailListTurned, ARotatedPagesCardTakesItsNewShapeAtOnce)
{
    DocumentTab tab(platform::PdfDocument::fromData(
                        turnedPortraitPages({{"", 90}, {"/Rotate 0", 0}, {"/Rotate 45", 90}}, "/Rotate 90")),
                    std::nullopt);
    ThumbnailListView list(tab);
    list.resize(200, 2000);
    list.show();
    const auto aspects = [&] {
        std::vector<double> result;
        for (ThumbnailCardView *card : list.cards())
            result.push_back(card->aspect());
        return result;
    };
    const auto imagesFollow = [&] {
        list.viewport()->grab();
        const auto cards = list.cards();
        return std::all_of(cards.begin(), cards.end(), [](ThumbnailCardView *card) {
            return !card->thumbnail().isNull() && card->thumbnailRevision() == qint64(card->revision()) &&
                   std::abs(imageAspect(card->thumbnail()) - card->aspect()) < 0.02;
        });
    };
    const double portrait = kPortrait;
    const double landscape = 595.0 / 842;
    ASSERT_EQ(aspects(), (std::vector<double>{landscape, portrait, landscape}));
    ASSERT_TRUE(testsupport::runUntil(imagesFollow));
    const QList<ThumbnailCardView *> cards = list.cards();

    struct Step {
        std::function<bool()> edit;
        std::vector<double> after;
    };
    const std::vector<Step> steps = {
        {[&] { return tab.edits().rotatePage(nullptr, 0, 90); }, {portrait, portrait, landscape}},
        {[&] { return tab.edits().rotatePage(nullptr, 1, -90); }, {portrait, landscape, landscape}},
        {[&] {
             return tab.edits().rotatePages(nullptr, {0, 1, 2}, 180);
         },
         {portrait, landscape, landscape}},
        {[&] {
             return tab.edits().rotatePages(nullptr, {0, 2}, 270);
         },
         {landscape, landscape, portrait}},
        {[&] { return tab.edits().rotatePage(nullptr, 2, -90); }, {landscape, landscape, landscape}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(steps[i].edit());
        EXPECT_EQ(aspects(), steps[i].after);
        // The same cards, their pages kept.
        EXPECT_EQ(list.cards(), cards);
        ASSERT_TRUE(testsupport::runUntil(imagesFollow));
    }
}

TEST_F(ThumbnailList, AnotherDocumentBringsNewCards)
{
    open({"Ett", "Tva"});
    const ThumbnailCardView *first = list->cards()[0];
    QSignalSpy destroyed(first, &QObject::destroyed);
    tab->setDocument(platform::PdfDocument::fromData(tabtest::textPdf({"A", "B", "C"})));
    EXPECT_TRUE(first->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(labels(*list), QStringList({"1", "2", "3"}));
}

TEST_F(ThumbnailList, PageOverviewModeDimsTheCardsAndTakesNoPageInput)
{
    open({"Ett", "Tva", "Tre"});
    PageSidebar sidebar(*tab);
    sidebar.resize(200, 900);
    sidebar.show();
    ThumbnailListView &shown = *sidebar.thumbnails();
    ASSERT_TRUE(shown.isInteractive());

    tab->setViewMode(ViewMode::grid);
    EXPECT_FALSE(shown.isInteractive());
    for (ThumbnailCardView *card : shown.cards())
        EXPECT_TRUE(card->isDimmed());
    ThumbnailCardView *second = shown.cards()[1];
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    EXPECT_FALSE(press(shown, Qt::Key_Down));
    press(shown, Qt::Key_Delete);
    EXPECT_EQ(tab->currentPageIndex(), 0);
    EXPECT_EQ(tab->document().pageCount(), 3);
    EXPECT_FALSE(shown.contextMenu(1)->actions().first()->isEnabled());

    tab->setViewMode(ViewMode::scroll);
    EXPECT_TRUE(shown.isInteractive());
    EXPECT_FALSE(second->isDimmed());
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    EXPECT_EQ(tab->currentPageIndex(), 1);
}

TEST_F(ThumbnailList, DeletingAPageKeepsTheRightPageCurrent)
{
    struct Case {
        int current;
        int deleted;
        int currentAfter;
        QStringList pages;
    };
    const Case cases[] = {
        {2, 2, 2, {"A", "B", "D", "E"}}, // the next page takes the deleted current one's place
        {4, 4, 3, {"A", "B", "C", "D"}}, // the new last page
        {3, 1, 2, {"A", "C", "D", "E"}}, // the same page stays current
        {1, 3, 1, {"A", "B", "C", "E"}},
    };
    for (const Case &c : cases) {
        open({"A", "B", "C", "D", "E"});
        tab->setCurrentPageIndex(c.current);
        list->deletePage(c.deleted);
        EXPECT_EQ(pageTexts(*tab), c.pages) << c.deleted;
        EXPECT_EQ(tab->currentPageIndex(), c.currentAfter) << c.deleted;
        EXPECT_TRUE(tab->isModified());
        EXPECT_EQ(tab->pageRevision(), 1);
        EXPECT_EQ(list->cards().size(), 4);
        EXPECT_EQ(activeCards(*list), QList<int>{c.currentAfter});
    }
}

TEST_F(ThumbnailList, TheDeleteKeyAndTheContextMenuDeletePages)
{
    open({"A", "B", "C"});
    tab->setCurrentPageIndex(1);
    EXPECT_TRUE(press(*list, Qt::Key_Delete));
    EXPECT_EQ(pageTexts(*tab), QStringList({"A", "C"}));

    const std::unique_ptr<QMenu> menu = list->contextMenu(0);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *remove = menu->actions().first();
    EXPECT_EQ(remove->text(), "Radera sida");
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(pageTexts(*tab), QStringList({"C"}));
    EXPECT_EQ(tab->pageRevision(), 2);

    // The last page is never deleted.
    EXPECT_FALSE(list->contextMenu(0)->actions().first()->isEnabled());
    EXPECT_TRUE(press(*list, Qt::Key_Delete));
    list->deletePage(0);
    EXPECT_EQ(tab->document().pageCount(), 1);
    EXPECT_EQ(tab->pageRevision(), 2);
}

TEST(ThumbnailListLocked, ASignedTabRefusesToDeletePages)
{
    QTemporaryDir dir;
    const QUrl url = tabtest::writeFile(dir.filePath("signed.pdf"), tabtest::textPdf({"A", "B"}, true));
    DocumentTab tab(platform::PdfDocument::fromFile(url.toLocalFile()), url);
    ASSERT_TRUE(tab.lockReason());
    ThumbnailListView list(tab);
    EXPECT_FALSE(list.canDeletePage());
    EXPECT_FALSE(list.contextMenu(0)->actions().first()->isEnabled());
    list.deletePage(0);
    press(list, Qt::Key_Delete);
    EXPECT_EQ(tab.document().pageCount(), 2);
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(tab.pageRevision(), 0);
}

TEST_F(ThumbnailList, OnlyCardsThatWereShownRenderTheirPages)
{
    QStringList pages;
    for (int i = 0; i < 30; ++i)
        pages << QStringLiteral("Sida %1").arg(i + 1);
    open(pages);
    list->resize(200, 300);
    const auto cards = list->cards();
    ASSERT_TRUE(testsupport::runUntil([&] {
        list->viewport()->grab();
        return !cards.first()->thumbnail().isNull();
    }));
    EXPECT_TRUE(cards.last()->thumbnail().isNull());
    EXPECT_EQ(cards.last()->thumbnailRevision(), -1);
}

// Cards are made only near the screen, however long the document; scrolled to its end the list
// shows the last pages' cards, marked and rendered like the first ones, and page edits keep them right.
TEST_F(ThumbnailList, ALongDocumentHasCardsOnlyNearTheScreen)
{
    QStringList pages;
    for (int i = 0; i < 200; ++i)
        pages << QStringLiteral("Sida %1").arg(i + 1);
    open(pages);
    EXPECT_EQ(list->rowCount(), 200);
    const qsizetype near = list->cards().size();
    EXPECT_LT(near, 40);
    EXPECT_EQ(list->firstCardIndex(), 0);
    EXPECT_EQ(labels(*list).first(), "1");

    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_LE(list->cards().size(), near + 2);
    EXPECT_EQ(list->firstCardIndex() + list->cards().size(), 200);
    EXPECT_EQ(labels(*list).last(), "200");
    ASSERT_TRUE(testsupport::runUntil([&] {
        list->viewport()->grab();
        return !list->cards().last()->thumbnail().isNull();
    }));
    tab->setCurrentPageIndex(199);
    EXPECT_TRUE(list->cards().last()->isActive());

    tab->edits().deletePage(nullptr, 0);
    EXPECT_EQ(list->rowCount(), 199);
    EXPECT_EQ(labels(*list).last(), "199");
    EXPECT_EQ(list->firstCardIndex() + list->cards().size(), 199);
    bar->setValue(0);
    EXPECT_EQ(labels(*list).first(), "1");
    EXPECT_EQ(list->cards().first()->pageIndex(), 0);
}

namespace {

// 300 pages: the first portrait, then landscape and portrait by turns.
std::unique_ptr<DocumentTab> tabOfTurningPages()
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < 300; ++i)
        pdf.addPage("BT /F1 24 Tf 20 100 Td (P" + QByteArray::number(i) + ") Tj ET", {},
                    i % 2 ? "[0 0 842 595]" : "[0 0 595 842]");
    return std::make_unique<DocumentTab>(platform::PdfDocument::fromData(pdf.build()), std::nullopt);
}

} // namespace

// A long document lists its pages at once, the first page's shape standing in until the pages'
// boxes are read on a worker; then every card has its own page's shape, also after an edit made
// while they were read.
TEST(ThumbnailListLong, CardsTakeTheirPagesShapeOnceTheBoxesAreRead)
{
    for (const bool editWhileReading : {false, true}) {
        SCOPED_TRACE(editWhileReading);
        const std::unique_ptr<DocumentTab> tab = tabOfTurningPages();
        ThumbnailListView list(*tab);
        list.resize(200, 900);
        list.show();
        ASSERT_EQ(list.rowCount(), 300);
        ASSERT_GE(list.cards().size(), 2);
        EXPECT_EQ(list.cards()[0]->label(), "1");
        EXPECT_DOUBLE_EQ(list.cards()[1]->aspect(), 842.0 / 595); // page one's, standing in
        if (editWhileReading)
            tab->edits().deletePage(nullptr, 0);
        const int pages = editWhileReading ? 299 : 300;
        ASSERT_TRUE(testsupport::runUntil([&] {
            return list.rowCount() == pages && list.cards()[1]->aspect() != list.cards()[0]->aspect();
        }));
        // After the deletion page index i shows what was page i + 1.
        const auto shapeOf = [&](const ThumbnailCardView *card) {
            const int original = card->pageIndex() + (editWhileReading ? 1 : 0);
            return original % 2 ? 595.0 / 842 : 842.0 / 595;
        };
        // Each card sits one and the same gap below the card before it, whatever their shapes.
        const auto expectEvenGaps = [&] {
            const QList<ThumbnailCardView *> cards = list.cards();
            for (int i = 1; i < cards.size(); ++i)
                EXPECT_EQ(cards[i]->y() - cards[i - 1]->geometry().bottom(),
                          cards[1]->y() - cards[0]->geometry().bottom())
                    << cards[i]->pageIndex();
        };
        for (const ThumbnailCardView *card : list.cards())
            EXPECT_NEAR(card->aspect(), shapeOf(card), 1e-9) << card->pageIndex();
        expectEvenGaps();
        QScrollBar *bar = list.verticalScrollBar();
        bar->setValue(bar->maximum());
        EXPECT_EQ(list.cards().last()->label(), QString::number(pages));
        for (const ThumbnailCardView *card : list.cards())
            EXPECT_NEAR(card->aspect(), shapeOf(card), 1e-9) << card->pageIndex();
        expectEvenGaps();
    }
}

// The same with pages turned by their /Rotate: page one's shape as shown stands in, not its media
// box's, and after a page turns the cards take the shapes read anew.
TEST(ThumbnailListLong, TurnedPagesTakeTheirShapeAsShown)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < 300; ++i)
        pdf.addPage("BT /F1 24 Tf 20 100 Td (P" + QByteArray::number(i) + ") Tj ET",
                    i % 2 ? "" : "/Rotate 90", "[0 0 842 595]");
    DocumentTab tab(platform::PdfDocument::fromData(pdf.build()), std::nullopt);
    ThumbnailListView list(tab);
    list.resize(200, 900);
    list.show();
    ASSERT_EQ(list.rowCount(), 300);
    ASSERT_GE(list.cards().size(), 4);
    EXPECT_DOUBLE_EQ(list.cards()[1]->aspect(), 842.0 / 595); // page one's, turned, standing in
    std::set<int> turned;
    const auto shapesRead = [&] {
        const auto cards = list.cards();
        return std::all_of(cards.begin(), cards.end(), [&](const ThumbnailCardView *card) {
            const bool portrait = (card->pageIndex() % 2 == 0) != turned.contains(card->pageIndex());
            return std::abs(card->aspect() - (portrait ? 842.0 / 595 : 595.0 / 842)) < 1e-9;
        });
    };
    ASSERT_TRUE(testsupport::runUntil(shapesRead));
    for (const int page : {1, 2}) {
        ASSERT_TRUE(tab.edits().rotatePage(nullptr, page, 90));
        turned.insert(page);
        ASSERT_TRUE(testsupport::runUntil(shapesRead)) << page;
    }
}

namespace {

// Counts a widget's paints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

// A render holding a long document (page one recorded for the page view) does not hold up its
// sidebar: the first screen of cards comes from what the page count brought along. A card's first
// paint draws its busy indicator and asks for its thumbnail, and no second paint follows for it.
TEST(ThumbnailListLong, MadeAndPaintedWhileARenderHoldsTheDocument)
{
    const std::unique_ptr<DocumentTab> tab = tabOfTurningPages();
    ASSERT_EQ(tab->document().pageCount(), 300); // as the page view reads it first
    testsupport::DocumentLockHolder holder(tab->document());
    ThumbnailListView list(*tab);
    list.resize(200, 900);
    list.show();
    EXPECT_EQ(list.rowCount(), 300);
    ASSERT_GE(list.cards().size(), 3);
    EXPECT_EQ(list.cards()[2]->label(), "3");

    ThumbnailCardView *card = list.cards()[1]; // not the current page's, which animates its ring
    PaintCounter counter(card);
    ASSERT_TRUE(testsupport::runUntil([&] { return counter.paints > 0; }));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(card->hasAskedForThumbnail());
    EXPECT_TRUE(card->thumbnail().isNull());
    EXPECT_EQ(counter.paints, 1);
    EXPECT_TRUE(holder.stillHeld());
}

// The cards share the shadows they draw while any of them lives. The last card to go (the last
// tab's sidebar closing) keeps only the newest two looks at rest, whatever shapes the day went
// through, and the next cards of such a shape draw none anew.
TEST(ThumbnailCardShadows, TheLastCardKeepsOnlyTheNewestTwo)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // cards earlier tests let go
    const platform::PdfDocument document = platform::PdfDocument::fromData(testsupport::numberedPages(2));
    auto first = std::make_unique<ThumbnailCardView>(document, 0, 100, 1.414, 0);
    auto second = std::make_unique<ThumbnailCardView>(document, 1, 100, 0.7, 0);
    auto twin = std::make_unique<ThumbnailCardView>(document, 1, 100, 0.7, 0);
    for (ThumbnailCardView *card : {first.get(), second.get(), twin.get()})
        card->grab();
    const int before = ThumbnailCardView::shadowCount();
    EXPECT_GE(before, 2) << "one for each shape";
    first.reset();
    second.reset();
    EXPECT_EQ(ThumbnailCardView::shadowCount(), before) << "a card alive keeps the table";
    twin.reset();
    EXPECT_EQ(ThumbnailCardView::shadowCount(), 2);

    // A day of many shapes: a window of cards of twelve shapes at a time, closed each time.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<ThumbnailCardView>> cards;
        for (int shape = 0; shape < 12; ++shape) {
            cards.push_back(
                std::make_unique<ThumbnailCardView>(document, 0, 100, 0.5 + 0.1 * shape + round, 0));
            cards.back()->grab();
        }
        EXPECT_GE(ThumbnailCardView::shadowCount(), 12);
        cards.clear();
        EXPECT_EQ(ThumbnailCardView::shadowCount(), 2);
    }

    // The next card of the last shape draws no shadow anew.
    auto again = std::make_unique<ThumbnailCardView>(document, 0, 100, 0.5 + 0.1 * 11 + 2, 0);
    again->grab();
    EXPECT_EQ(ThumbnailCardView::shadowCount(), 2);
}
