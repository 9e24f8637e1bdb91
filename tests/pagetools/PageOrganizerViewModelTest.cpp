/*
 * Drives a PageOrganizerViewModel over a tab with a real document and reads the page order back as
 * a string with one letter per page. The fixture opens a document, then builds and loads a model
 * on it; a test makes an edit and compares the text, the selection, the modified flag, the tab's
 * page revision and the model's refresh token. Positions count from 0 and refer to the order
 * before the edit. Later tests change the document behind the model's back, or carry placed draft
 * fields along, to show that the model and the fields follow the pages.
 */
#include "pagetools/PageOrganizerViewModel.h"
#include "OrganizerTesting.h"
#include "support/NestedPageTree.h"
#include "support/PdfFixture.h"

#include <QSignalSpy>

using namespace organizertest;

namespace {

class OrganizerModel : public TabFixture {
protected:
    // The tab has to exist before the model, which is built on it. Calling this again within a
    // test gives a new model, so the refresh token and the selection start from nothing in each
    // round of a loop.
    void open(const QString &word)
    {
        openLetters(word);
        makeModel();
    }

    // Separate from open() for tests that build their own PDF bytes and call openBytes() first.
    // The new model is constructed before the assignment destroys the old one, so for a moment
    // both exist.
    void makeModel()
    {
        model = std::make_unique<PageOrganizerViewModel>(*tab, engine.get());
        model->load();
    }

    std::unique_ptr<PageOrganizerViewModel> model;
};

// The target is a gap in the order before the move, from 0 to the page count, not an index in the
// result. The moved pages land at the target less the number of moved pages that stood before it:
// {0, 1} to 3 in ABCDE gives 3 - 2 = 1, so CABDE with 1 and 2 selected.
struct MoveCase {
    const char *pages;
    QList<qint64> moved;
    qint64 target;
    const char *expected;
    QSet<int> selected;
};

} // namespace

TEST_F(OrganizerModel, LoadingReadsThePagesInOrderAndEmptiesTheSelection)
{
    open("ABC");
    const std::vector<int> objects = tab->document().pageObjectNumbers();
    EXPECT_EQ(model->pages(), QList<int>(objects.begin(), objects.end()));
    // Position 7 lies outside the three pages and is dropped from the selection without a
    // complaint.
    model->setSelectedIndices({0, 2, 7});
    EXPECT_EQ(model->selectedIndices(), positions({0, 2}));
    // Loading again only reads: it empties the selection but neither raises the token nor marks
    // the tab as modified.
    model->load();
    EXPECT_TRUE(model->selectedIndices().isEmpty());
    EXPECT_EQ(model->refreshToken(), 0);
    EXPECT_FALSE(tab->isModified());
}

TEST_F(OrganizerModel, SettingAnEqualSelectionNotifiesNobody)
{
    open("ABC");
    // Attached after open(), so that signals from the first load are not counted. The first call
    // goes from nothing to {1} and notifies; the second finds the same set and stays silent.
    QSignalSpy changed(model.get(), &PageOrganizerViewModel::selectedIndicesChanged);
    model->setSelectedIndices({1});
    model->setSelectedIndices({1});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(OrganizerModel, MovesPlacePagesInFrontOfTheTargetAndSelectThem)
{
    // Moved pages keep their order in the document, not the order they are listed in: {3, 1} to 0
    // puts B before D. A target beside the page itself, such as {1} to 1 or 2, leaves the order as
    // it is.
    const std::vector<MoveCase> cases = {
        {"ABCDE", {1}, 3, "ACBDE", {2}},
        {"ABCDE", {3}, 1, "ADBCE", {1}},
        {"ABCDE", {1, 3}, 5, "ACEBD", {3, 4}},
        {"ABCDE", {1}, 1, "ABCDE", {1}},
        {"ABCDE", {1}, 2, "ABCDE", {1}},
        {"ABCDE", {0, 1}, 3, "CABDE", {1, 2}},
        {"ABCD", {1}, 4, "ACDB", {3}},
        {"ABCDE", {4}, 0, "EABCD", {0}},
        {"ABCDE", {3, 1}, 0, "BDACE", {0, 1}},
        // Repeated positions count once, and positions outside the pages not at all.
        {"ABCDE", {1, 3, 1, 3}, 5, "ACEBD", {3, 4}},
        {"ABCDE", {7, -1, 1}, 3, "ACBDE", {2}},
        // A target past the end goes to the end; one before the start to the start.
        {"ABCDE", {0}, 99, "BCDEA", {4}},
        {"ABCDE", {2}, -4, "CABDE", {0}},
    };
    for (const MoveCase &c : cases) {
        open(c.pages);
        const int revision = tab->pageRevision();
        model->movePages(c.moved, c.target);
        EXPECT_EQ(texts(), c.expected) << c.pages << " " << c.target;
        EXPECT_EQ(model->selectedIndices(), c.selected) << c.expected;
        // Even an unchanged order is an edit, and the model's pages are the document's.
        EXPECT_TRUE(tab->isModified()) << c.expected;
        // A move of several pages is one edit: the revision and the token rise by one, not by one
        // for each page.
        EXPECT_EQ(tab->pageRevision(), revision + 1) << c.expected;
        EXPECT_EQ(model->refreshToken(), 1) << c.expected;
        const std::vector<int> objects = tab->document().pageObjectNumbers();
        EXPECT_EQ(model->pages(), QList<int>(objects.begin(), objects.end())) << c.expected;
    }
}

TEST_F(OrganizerModel, AMoveKeepsThePageObjectsThemselves)
{
    open("ABCDE");
    // The pages are identified by object number here, so the test fails if a move replaces a page
    // with a copy that merely looks the same.
    const QList<int> before = model->pages();
    model->movePages({4}, 0);
    EXPECT_EQ(model->pages(), (QList<int>{before[4], before[0], before[1], before[2], before[3]}));
}

TEST_F(OrganizerModel, AMoveOfNoPageChangesNothing)
{
    open("ABC");
    // There are two ways to have nothing to move: an empty list, and a list with only positions
    // outside the pages. Neither counts as an edit, unlike a move of an existing page to where it
    // already stands.
    model->movePages({}, 1);
    model->movePages({5, -2}, 0);
    EXPECT_EQ(texts(), "ABC");
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(model->refreshToken(), 0);
}

TEST_F(OrganizerModel, RotationTurnsByQuarterTurnsWithinZeroTo359)
{
    struct Case {
        int start;
        int delta;
        int expected;
    };
    // The result is start plus delta, brought back into the range 0 to 359: 270 + 90 = 360 becomes
    // 0, and 0 - 90 = -90 becomes 270.
    const std::vector<Case> cases = {
        {270, 90, 0}, {0, -90, 270}, {90, 90, 180}, {180, -90, 90}, {0, 90, 90}, {90, -90, 0},
    };
    for (const Case &c : cases) {
        testsupport::PdfFixture pdf;
        pdf.addPage("BT /F1 12 Tf 72 700 Td (A) Tj ET", "/Rotate " + QByteArray::number(c.start));
        pdf.addPage("BT /F1 12 Tf 72 700 Td (B) Tj ET");
        openBytes(pdf.build());
        makeModel();
        const int token = model->refreshToken();
        // Position 9 does not exist. It is passed over, and page 0 is still turned; page 1, which
        // was not listed, keeps its rotation.
        model->rotatePages({0, 9}, c.delta);
        EXPECT_EQ(tab->document().page(0).rotation(), c.expected) << c.start << " " << c.delta;
        EXPECT_EQ(tab->document().page(1).rotation(), 0);
        EXPECT_EQ(model->refreshToken(), token + 1);
        EXPECT_TRUE(tab->isModified());
        // A rotation changes no page order: the selection stays.
    }
}

TEST_F(OrganizerModel, RotationKeepsTheSelectionAndRaisesTheTokenOnce)
{
    open("ABC");
    model->setSelectedIndices({1, 2});
    // Two pages are turned in one call, so a single signal shows that the set is handled as one
    // edit and a listening view has to redraw only once.
    QSignalSpy token(model.get(), &PageOrganizerViewModel::refreshTokenChanged);
    model->rotatePages(model->selectedIndices(), 90);
    EXPECT_EQ(token.count(), 1);
    EXPECT_EQ(model->selectedIndices(), positions({1, 2}));
    EXPECT_EQ(tab->pageRevision(), 1);
}

TEST_F(OrganizerModel, DeletingRemovesThePagesAndEmptiesTheSelection)
{
    open("ABCDE");
    model->setSelectedIndices({0, 2});
    // Both positions refer to the order before the deletion, so A and C go. Deleting one after the
    // other without adjusting the second index would take D in place of C.
    EXPECT_TRUE(model->deleteSelectedPages(model->selectedIndices()));
    EXPECT_EQ(texts(), "BDE");
    EXPECT_TRUE(model->selectedIndices().isEmpty());
    EXPECT_EQ(model->pages().size(), 3);
    EXPECT_EQ(model->refreshToken(), 1);
    EXPECT_TRUE(testsupport::qpdfCheck(tab->document().write()));
}

TEST_F(OrganizerModel, DeletingBringsTheCurrentPageBackIntoTheDocument)
{
    struct Case {
        const char *pages;
        int current;
        QSet<int> deleted;
        int expected;
    };
    // The current index is kept unless it now lies past the end, and then it becomes the last
    // page. With {2, 3, 4} deleted from five pages two remain, so 4 becomes 1; with four of five
    // deleted only index 0 is left.
    const std::vector<Case> cases = {
        {"ABCDEFGHIJ", 9, {9}, 8},  {"ABCDEFGHIJ", 2, {5}, 2},
        {"ABCDEFGHIJ", 2, {0}, 2}, // the page index stays; no other edit moves the current page
        {"ABCDE", 4, {2, 3, 4}, 1}, {"ABCDE", 3, {0, 1, 2, 3}, 0},
    };
    for (const Case &c : cases) {
        open(c.pages);
        tab->setCurrentPageIndex(c.current);
        model->deleteSelectedPages(c.deleted);
        EXPECT_EQ(tab->currentPageIndex(), c.expected) << c.pages << " " << c.current;
    }
}

// A PDF keeps at least one page.
TEST_F(OrganizerModel, DeletingEveryPageDeletesNothing)
{
    open("ABC");
    model->setSelectedIndices({0, 1, 2});
    // The refusal is total: no page goes, the tab stays unmodified and the selection is kept, so
    // the user can change it and try again.
    EXPECT_FALSE(model->deleteSelectedPages(model->selectedIndices()));
    EXPECT_EQ(texts(), "ABC");
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(model->selectedIndices(), positions({0, 1, 2}));

    open("A");
    EXPECT_FALSE(model->deleteSelectedPages({0}));
    EXPECT_EQ(texts(), "A");
}

TEST_F(OrganizerModel, DeletingOnlyPositionsOutsideThePagesChangesNothing)
{
    open("ABC");
    // The result tells whether anything was deleted. {3, -1} names no page and gives false; in {1,
    // 3, 7} the two outside positions are ignored, B goes and the result is true.
    EXPECT_FALSE(model->deleteSelectedPages({3, -1}));
    EXPECT_EQ(texts(), "ABC");
    EXPECT_FALSE(tab->isModified());
    EXPECT_TRUE(model->deleteSelectedPages({1, 3, 7}));
    EXPECT_EQ(texts(), "AC");
}

TEST_F(OrganizerModel, CopyingPutsTheSelectedPagesOnTheClipboardInPageOrder)
{
    open("ABCDE");
    // Z marks the clipboard, so that a copy with an empty selection would show if it cleared or
    // replaced what was there.
    putPdfOnClipboard("Z");
    model->copySelectedPages(); // nothing selected: the clipboard stays
    EXPECT_EQ(clipboardTexts(), "Z");

    // A QSet has no order, so the model has to sort the positions itself: B comes before D
    // whichever was selected first.
    model->setSelectedIndices({3, 1});
    model->copySelectedPages();
    EXPECT_EQ(clipboardTexts(), "BD");
    EXPECT_EQ(texts(), "ABCDE");
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(model->selectedIndices(), positions({1, 3}));
    const QByteArray copied =
        QGuiApplication::clipboard()->mimeData()->data(PageOrganizerViewModel::pdfMimeType());
    EXPECT_TRUE(testsupport::qpdfCheck(copied));
}

TEST_F(OrganizerModel, PastingInsertsAfterTheHighestSelectedPageAndSelectsThePasted)
{
    struct Case {
        QSet<int> selected;
        const char *expected;
        QSet<int> selectedAfter;
    };
    // The pages go in at the highest selected position plus one, or at the end when nothing is
    // selected. With {2, 5} that is 6, so X and Y become pages 6 and 7 and G moves to 8; the gap
    // between the selected pages plays no part.
    const std::vector<Case> cases = {
        {{}, "ABCDEFGXY", {7, 8}},
        {{2, 5}, "ABCDEFXYG", {6, 7}},
        {{0}, "AXYBCDEFG", {1, 2}},
        {{6}, "ABCDEFGXY", {7, 8}},
    };
    for (const Case &c : cases) {
        open("ABCDEFG");
        putPdfOnClipboard("XY");
        model->setSelectedIndices(c.selected);
        EXPECT_TRUE(model->pastePages());
        EXPECT_EQ(texts(), c.expected);
        EXPECT_EQ(model->selectedIndices(), c.selectedAfter) << c.expected;
        EXPECT_EQ(model->refreshToken(), 1);
        // Two pages pasted together are one edit, and so one revision and one token step.
        EXPECT_EQ(tab->pageRevision(), 1);
        EXPECT_TRUE(testsupport::qpdfCheck(tab->document().write()));
    }
}

TEST_F(OrganizerModel, PastingWithoutAUsablePdfChangesNothing)
{
    open("ABC");
    // Each call tries another clipboard against the same open document, so the revision and the
    // token have to stay at 0 throughout.
    const auto nothingPasted = [&](const char *what) {
        EXPECT_FALSE(model->pastePages()) << what;
        EXPECT_EQ(texts(), "ABC") << what;
        EXPECT_FALSE(tab->isModified()) << what;
        EXPECT_EQ(tab->pageRevision(), 0) << what;
        EXPECT_EQ(model->refreshToken(), 0) << what;
    };
    // Needs a clipboard on which no earlier test has left a PDF.
    nothingPasted("empty clipboard");
    QGuiApplication::clipboard()->setText(QStringLiteral("Sida 1"));
    nothingPasted("text");
    // The clipboard takes ownership of the data in setMimeData(), so it is not deleted here. The
    // bytes start like a PDF and carry its MIME type, which shows that the type alone is not
    // enough for a paste.
    auto *broken = new QMimeData;
    broken->setData(PageOrganizerViewModel::pdfMimeType(), "%PDF-1.7 no more");
    QGuiApplication::clipboard()->setMimeData(broken);
    nothingPasted("not a PDF");
    auto *locked = new QMimeData;
    locked->setData(PageOrganizerViewModel::pdfMimeType(), tabtest::lockedPdf());
    QGuiApplication::clipboard()->setMimeData(locked);
    nothingPasted("locked PDF");
}

TEST_F(OrganizerModel, CopiedPagesPasteIntoTheSameDocument)
{
    open("ABCD");
    model->setSelectedIndices({0, 2});
    model->copySelectedPages();
    // Selecting the last page sends the paste to the end, 3 + 1 = 4, so the copies are pages 4 and
    // 5.
    model->setSelectedIndices({3});
    EXPECT_TRUE(model->pastePages());
    EXPECT_EQ(texts(), "ABCDAC");
    EXPECT_EQ(model->selectedIndices(), positions({4, 5}));
    // Copies are other pages: none of the originals' objects is used twice.
    const QList<int> pages = model->pages();
    // A set drops duplicates: six different object numbers mean that neither pasted page shares
    // its object with A or C.
    EXPECT_EQ(QSet<int>(pages.begin(), pages.end()).size(), 6);
}

TEST_F(OrganizerModel, ABlankPageGoesAfterTheSelectionOrAtTheEndAndIsSelected)
{
    open("ABC");
    // Nothing is selected, so the page goes to the end. The underscore in the expected text stands
    // for a page without text.
    model->insertBlankPage();
    EXPECT_EQ(texts(), "ABC_");
    EXPECT_EQ(model->selectedIndices(), positions({3}));
    // The new blank page is selected after the insertion, so without this line the next one would
    // follow it rather than A.
    model->setSelectedIndices({0});
    model->insertBlankPage();
    EXPECT_EQ(texts(), "A_BC_");
    EXPECT_EQ(model->selectedIndices(), positions({1}));
    EXPECT_EQ(model->refreshToken(), 2);
    EXPECT_EQ(tab->pageRevision(), 2);
    EXPECT_TRUE(testsupport::qpdfCheck(tab->document().write()));
}

// A blank page takes the size of the page before it, as that page is shown.
TEST_F(OrganizerModel, ABlankPageTakesTheSizeOfThePageBeforeIt)
{
    struct Case {
        QByteArray mediaBox;
        QByteArray extra;
        QSizeF expected;
        QByteArray inherited = {}; // the page tree's /Rotate
    };
    // The size is that of the crop box, or of the media box where there is no crop box, with the
    // sides swapped when the page is shown on its side. 45 goes up to 90 and swaps, 44 goes down
    // to 0 and does not. In the last row the page's own 180 wins over the tree's 90, so nothing is
    // swapped.
    const std::vector<Case> cases = {
        {"[0 0 612 792]", {}, QSizeF(612, 792)},
        {"[0 0 842 595]", {}, QSizeF(842, 595)},
        {"[0 0 612 792]", "/Rotate 90", QSizeF(792, 612)},
        {"[0 0 612 792]", "/CropBox [100 100 400 600]", QSizeF(300, 500)},
        // Turned as the page is shown: to the nearest quarter turn, or as the page tree says.
        {"[0 0 612 792]", "/Rotate 45", QSizeF(792, 612)},
        {"[0 0 612 792]", "/Rotate 44", QSizeF(612, 792)},
        {"[0 0 612 792]", {}, QSizeF(792, 612), "/Rotate 270"},
        {"[0 0 612 792]", "/Rotate 180", QSizeF(612, 792), "/Rotate 90"},
    };
    for (const Case &c : cases) {
        testsupport::PdfFixture pdf;
        pdf.pagesExtra = c.inherited;
        pdf.addPage("BT /F1 12 Tf 72 300 Td (A) Tj ET", c.extra, c.mediaBox);
        openBytes(pdf.build());
        makeModel();
        model->insertBlankPage();
        ASSERT_EQ(tab->document().pageCount(), 2);
        const platform::PdfPage blank = tab->document().page(1);
        // The turn is put into the box itself: after a 612 by 792 page at 90 the blank one is 792
        // by 612 with rotation 0. Taking over /Rotate as well would turn it twice.
        EXPECT_EQ(blank.box(platform::PdfBox::Crop).size(), c.expected) << c.extra.constData();
        EXPECT_EQ(blank.rotation(), 0);
    }
    // The argument is the position where the blank page would go, not the page to measure. The
    // document of the last round has two pages, but none of them comes before position 0.
    EXPECT_EQ(model->blankPageSize(0), QSizeF(595, 842)); // nothing before it: A4
}

TEST_F(OrganizerModel, AMadeDocumentHoldsCopiesOfThePagesInPageOrder)
{
    open("ABCDE");
    // Position 9 is ignored and the rest is put in page order. When no valid position is left, as
    // in the two calls further down, there is no document at all rather than an empty one.
    const std::optional<platform::PdfDocument> made = model->makeDocument({4, 1, 9});
    ASSERT_TRUE(made);
    EXPECT_EQ(pageTexts(*made), "BE");
    EXPECT_FALSE(made->isSameDocument(tab->document()));
    EXPECT_FALSE(model->makeDocument({}));
    EXPECT_FALSE(model->makeDocument({5, -1}));
    EXPECT_EQ(texts(), "ABCDE");
    EXPECT_FALSE(tab->isModified());
}

// Pages dropped on the sidebar, or a page moved there, while the overview is shown: the model
// reads the pages anew, so its next edit keeps them.
TEST_F(OrganizerModel, EditsMadeElsewhereAreFollowedBeforeTheNextEdit)
{
    open("ABCD");
    model->setSelectedIndices({1});
    QSignalSpy pages(model.get(), &PageOrganizerViewModel::pagesChanged);
    // Copies page 0 of the other document to position 4, the end of ABCD, without going through
    // the model. A model that still held four pages would lose X in the next move.
    ASSERT_TRUE(
        tab->edits().insertPageCopy(nullptr, 4, platform::PdfDocument::fromData(tabtest::textPdf({"X"})), 0));
    // Only that a signal came is checked, not how many: one edit may notify more than once.
    EXPECT_GE(pages.count(), 1);
    EXPECT_EQ(model->pages().size(), 5);
    EXPECT_TRUE(model->selectedIndices().isEmpty());
    model->movePages({0}, 5);
    EXPECT_EQ(texts(), "BCDXA");

    // Moves A from the end back to the front, which gives ABCDX. The page count is unchanged, so
    // the model has to notice the new order itself for position 1 to mean B.
    ASSERT_TRUE(tab->edits().movePage(nullptr, 4, 0));
    model->movePages({1}, 0);
    EXPECT_EQ(texts(), "BACDX");
    model->deleteSelectedPages({4});
    EXPECT_EQ(texts(), "BACD");
}

TEST_F(OrganizerModel, AReplacedDocumentIsLoadedAnew)
{
    open("ABC");
    model->setSelectedIndices({2});
    // The replacement has fewer pages than the old selection reached: position 2 no longer exists,
    // so the selection must not survive.
    tab->setDocument(platform::PdfDocument::fromData(tabtest::textPdf({"X", "Y"})));
    EXPECT_EQ(model->pages().size(), 2);
    EXPECT_TRUE(model->selectedIndices().isEmpty());
    model->movePages({1}, 0);
    EXPECT_EQ(texts(), "YX");
}

TEST_F(OrganizerModel, AChangeOfContentOnlyKeepsTheSelectionAndDrawsAnew)
{
    open("ABC");
    model->setSelectedIndices({1});
    const int token = model->refreshToken();
    // The callback touches nothing and returns true, which counts as an edit that leaves the page
    // order alone. The positions still mean the same pages, so the selection stays, while the
    // token rises because the pages may look different.
    tab->edits().applyPageEdit(nullptr, [](platform::PdfDocument &) { return true; });
    EXPECT_EQ(model->selectedIndices(), positions({1}));
    EXPECT_EQ(model->refreshToken(), token + 1);
}

// Pages of a nested page tree, reordered, keep what they inherited from their nodes.
TEST_F(OrganizerModel, ReorderedPagesOfANestedTreeKeepTheirSizeAndText)
{
    openBytes(testsupport::nestedPageTreePdf());
    makeModel();
    const std::vector<testsupport::NestedPage> pages = testsupport::nestedPageTreePages();
    model->movePages({4}, 0);    // E A B C D
    model->movePages({1, 2}, 5); // E C D A B
    model->movePages({3}, 1);    // E A C D B
    // For each final position, the index the page had at the start: E A C D B is 4, 0, 2, 3, 1.
    const std::vector<int> order = {4, 0, 2, 3, 1};
    // The check runs on the written bytes read back, so a size or rotation that was lost when a
    // page left its node shows up here.
    const QByteArray written = tab->document().write();
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    const platform::PdfDocument reread = platform::PdfDocument::fromData(written);
    ASSERT_EQ(reread.pageCount(), 5);
    for (int at = 0; at < 5; ++at) {
        const testsupport::NestedPage &page = pages[size_t(order[size_t(at)])];
        QSizeF shown = reread.page(at).box(platform::PdfBox::Crop).size();
        // The crop box is given unturned, so its sides are swapped at 90 and 270 to get the size
        // as shown.
        if (reread.page(at).rotation() % 180 != 0)
            shown.transpose();
        EXPECT_EQ(shown, page.shown) << at;
        EXPECT_EQ(testsupport::popplerText(written, at).trimmed(), page.text) << at;
    }
}

// Placed fields of the draft stay on their page objects through the overview's edits.
TEST_F(OrganizerModel, PlacedFieldsFollowTheirPagesThroughMoveDeleteAndPaste)
{
    open("ABCDE");
    // The pages of stored fields count from 1, unlike positions in the model: "two" sits on B at
    // position 1 and "four" on D at position 3.
    attachDraft({fieldOn("two", 2), fieldOn("four", 4)});
    model->movePages({3}, 0); // D A B C E
    EXPECT_EQ(texts(), "DABCE");
    EXPECT_EQ(storedPages(), (std::map<QString, qint64>{{"two", 3}, {"four", 1}}));

    model->deleteSelectedPages({1}); // D B C E
    EXPECT_EQ(texts(), "DBCE");
    EXPECT_EQ(storedPages(), (std::map<QString, qint64>{{"two", 2}, {"four", 1}}));

    putPdfOnClipboard("XY");
    model->setSelectedIndices({});
    // With page 0 selected the paste goes in at position 1 and pushes B from page 2 to page 4. D
    // stands before it, so "four" stays on page 1.
    model->setSelectedIndices({0});
    ASSERT_TRUE(model->pastePages()); // D X Y B C E
    EXPECT_EQ(texts(), "DXYBCE");
    EXPECT_EQ(storedPages(), (std::map<QString, qint64>{{"two", 4}, {"four", 1}}));

    // The paste left positions 1 and 2 selected, so the blank page goes in at 3 and B moves on to
    // page 5.
    model->insertBlankPage(); // after the pasted pages: D X Y _ B C E
    EXPECT_EQ(storedPages(), (std::map<QString, qint64>{{"two", 5}, {"four", 1}}));

    model->deleteSelectedPages({0}); // the page of "four" goes, and so does its field
    EXPECT_EQ(storedPages(), (std::map<QString, qint64>{{"two", 4}}));
}
