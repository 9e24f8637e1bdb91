#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "pdf/CorePDFEngine.h"
#include "pdf/CorePDFError.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/DroppedPdfs.h"
#include "support/PageTurnStep.h"
#include "support/TabTestPdfs.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using platform::PdfDocument;

namespace {

using TurnStep = testsupport::PageTurnStep;

std::unique_ptr<DocumentTab> tabOf(const QStringList &pages)
{
    return std::make_unique<DocumentTab>(PdfDocument::fromData(tabtest::textPdf(pages)), std::nullopt);
}

// Each page's first text and its rotation, in page order.
QStringList pagesOf(const DocumentTab &tab)
{
    QStringList result;
    const PdfDocument &document = tab.document();
    for (int i = 0; i < document.pageCount(); ++i) {
        const platform::PdfPage page = document.page(i);
        result << platform::pageText(page).trimmed() + QLatin1Char('@') + QString::number(page.rotation());
    }
    return result;
}

} // namespace

TEST(DocumentEdits, AnUndoStepFollowsItsPageThroughPageEditsAndActsOnNothingElse)
{
    const auto tab = tabOf({"Ett", "Tva", "Tre", "Fyra"});
    DocumentEdits &edits = tab->edits();
    auto *step = new TurnStep(edits, 2);
    edits.push(step);
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@0", "Tre@90", "Fyra@0"}));

    ASSERT_TRUE(edits.deletePage(nullptr, 0));
    ASSERT_TRUE(edits.movePage(nullptr, 1, 0));
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Tre@90", "Tva@0", "Fyra@0"}));
    EXPECT_EQ(step->pageIndex(), 0);

    tab->undoStack().undo();
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Tre@0", "Tva@0", "Fyra@0"}));
    tab->undoStack().redo();
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Tre@90", "Tva@0", "Fyra@0"}));
}

// Deleting a page takes what was done on it out of the history at once, wherever it is there and
// whether it is done or undone: every undo and redo that follows acts on a page still there, and
// "Ångra" has nothing left once the other steps are undone. The steps kept keep their order and
// state and are not run again by the deletion.
TEST(DocumentEdits, TheStepsOfADeletedPageLeaveTheHistoryWithIt)
{
    for (int undoneBefore = 0; undoneBefore <= 5; ++undoneBefore) {
        SCOPED_TRACE(undoneBefore);
        const auto tab = tabOf({"Ett", "Tva", "Tre", "Fyra"});
        DocumentEdits &edits = tab->edits();
        // Steps on pages 0, 1, 2, 1, 3, in this order; those on page 1 (Tva) go with it.
        std::vector<TurnStep *> kept;
        for (const int page : {0, 1, 2, 1, 3}) {
            auto *step = new TurnStep(edits, page);
            edits.push(step);
            if (page != 1)
                kept.push_back(step);
        }
        for (int i = 0; i < undoneBefore; ++i)
            edits.undo();
        const int doneKept = int(std::count_if(kept.begin(), kept.end(),
                                               [](const TurnStep *step) { return step->runs % 2 == 1; }));
        std::vector<int> runs;
        for (const TurnStep *step : kept)
            runs.push_back(step->runs);
        QStringList expected = pagesOf(*tab);
        expected.removeAt(1);

        ASSERT_TRUE(edits.deletePage(nullptr, 1));
        EXPECT_EQ(pagesOf(*tab), expected);
        EXPECT_EQ(tab->undoStack().count(), 3);
        EXPECT_EQ(tab->undoStack().index(), doneKept);
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i]->runs, runs[i]) << "not run by the deletion";

        // Every undo turns one page back, the last step first; then nothing is left to undo.
        for (int i = doneKept - 1; i >= 0; --i) {
            const QStringList before = pagesOf(*tab);
            ASSERT_TRUE(tab->undoStack().canUndo());
            edits.undo();
            EXPECT_NE(pagesOf(*tab), before);
            EXPECT_EQ(kept[size_t(i)]->runs, runs[size_t(i)] + 1);
        }
        EXPECT_FALSE(tab->undoStack().canUndo());
        EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tre@0", "Fyra@0"}));
        // And every redo turns one forward again, all three in their order.
        for (size_t i = 0; i < kept.size(); ++i) {
            ASSERT_TRUE(tab->undoStack().canRedo());
            edits.redo();
        }
        EXPECT_FALSE(tab->undoStack().canRedo());
        EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tre@90", "Fyra@90"}));
    }
}

// A step that finds nothing left to act on when it runs leaves the history, and the same undo or
// redo goes on to the next step, so each one the user gives changes the document.
TEST(DocumentEdits, AnUndoOrRedoThatFindsNothingToActOnGoesOnToTheNextStep)
{
    for (const bool undoneFirst : {false, true}) {
        SCOPED_TRACE(undoneFirst);
        const auto tab = tabOf({"Ett", "Tva", "Tre"});
        DocumentEdits &edits = tab->edits();
        for (const int page : {0, 2, 1})
            edits.push(new TurnStep(edits, page));
        if (undoneFirst)
            for (int i = 0; i < 3; ++i)
                edits.undo();
        // A page gone without the edits knowing (as an annotation deleted on its own would be):
        // its step is found dead only when it runs.
        platform::PdfDocument(tab->document()).removePage(2);

        if (!undoneFirst) {
            edits.undo();
            EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tva@0"}));
            edits.undo();
            EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@0"})) << "past the dead step";
            EXPECT_FALSE(tab->undoStack().canUndo());
        }
        edits.redo();
        EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tva@0"}));
        edits.redo();
        EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tva@90"})) << "past the dead step";
        EXPECT_FALSE(tab->undoStack().canRedo());
        EXPECT_EQ(tab->undoStack().count(), 2);
    }
}

TEST(DocumentEdits, AStepForADocumentTheTabNoLongerHoldsDoesNothing)
{
    const auto tab = tabOf({"Ett", "Tva"});
    DocumentEdits &edits = tab->edits();
    edits.push(new TurnStep(edits, 0));
    TurnStep loose(edits, 0);
    loose.redo();
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Ett@180", "Tva@0"}));

    // Another document with pages of the same object numbers: identity includes the document.
    tab->setDocument(PdfDocument::fromData(tabtest::textPdf({"Annan", "Andra"})));
    EXPECT_EQ(tab->undoStack().count(), 0);
    loose.undo();
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Annan@0", "Andra@0"}));
    EXPECT_TRUE(loose.isObsolete());
    EXPECT_EQ(loose.runs, 1);
}

TEST(DocumentEdits, AStepThatFindsNoPageWhenPushedIsNotKept)
{
    const auto tab = tabOf({"Ett"});
    auto *step = new TurnStep(tab->edits(), 5);
    tab->edits().push(step);
    EXPECT_EQ(tab->undoStack().count(), 0);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(pagesOf(*tab), QStringList{"Ett@0"});
}

TEST(DocumentEdits, EveryChangeMarksTheTabAndRaisesThePageRevision)
{
    const auto tab = tabOf({"Ett", "Tva"});
    DocumentEdits &edits = tab->edits();
    QSignalSpy revisions(tab.get(), &DocumentTab::pageRevisionChanged);
    edits.push(new TurnStep(edits, 1));
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 1);
    tab->setModified(false);
    tab->undoStack().undo();
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 2);
    EXPECT_EQ(revisions.count(), 2);
}

TEST(DocumentEdits, PageEditsRefuseWhatIsNotThereAndChangeNothing)
{
    const auto tab = tabOf({"Ett", "Tva"});
    DocumentEdits &edits = tab->edits();
    const PdfDocument other = PdfDocument::fromData(tabtest::textPdf({"Annan"}));
    EXPECT_FALSE(edits.deletePage(nullptr, 2));
    EXPECT_FALSE(edits.deletePage(nullptr, -1));
    EXPECT_FALSE(edits.movePage(nullptr, 0, 0));
    EXPECT_FALSE(edits.movePage(nullptr, 0, 2));
    EXPECT_FALSE(edits.rotatePage(nullptr, 3, 90));
    EXPECT_FALSE(edits.rotatePage(nullptr, 0, 45));
    EXPECT_FALSE(edits.insertPageCopy(nullptr, 3, other, 0));
    EXPECT_FALSE(edits.insertPageCopy(nullptr, 0, other, 1));
    EXPECT_EQ(testsupport::appendDroppedPDFs(edits, nullptr, {QUrl::fromLocalFile("/nonexistent/a.pdf")}), 0);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 0);
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@0"}));

    EXPECT_TRUE(edits.rotatePage(nullptr, 1, -90));
    EXPECT_TRUE(edits.insertPageCopy(nullptr, 2, other, 0));
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@270", "Annan@0"}));
    EXPECT_EQ(tab->pageRevision(), 2);
    // Page edits register no undo step.
    EXPECT_EQ(tab->undoStack().count(), 0);
}

TEST(DocumentEdits, AReplacedLineChangesOnlyItsPageAndRegistersNoUndoStep)
{
    const auto tab = tabOf({"Ett", "Tva"});
    const PdfDocument before = tab->document();
    const platform::PdfPage second = before.page(1);
    const std::vector<PDFTextLine> lines = CorePDFDocument::extractTextLines(second);
    ASSERT_EQ(lines.size(), 1u);
    tab->edits().replaceLine(1, lines[0], QStringLiteral("Ny"));
    EXPECT_TRUE(tab->document().isSameDocument(before));
    EXPECT_EQ(platform::pageText(second).trimmed(), QStringLiteral("Ny"));
    EXPECT_EQ(platform::pageText(tab->document().page(0)).trimmed(), QStringLiteral("Ett"));
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 1);
    EXPECT_EQ(tab->undoStack().count(), 0);

    EXPECT_THROW(tab->edits().replaceLine(2, lines[0], QStringLiteral("X")), CorePDFError);
    EXPECT_EQ(tab->pageRevision(), 1);
}
