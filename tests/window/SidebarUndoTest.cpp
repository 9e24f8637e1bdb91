// The sidebar's page edits register no undo step, but undo steps made before them keep acting on
// their own pages.
#include "SidebarTesting.h"
#include "document/DocumentEdits.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/DroppedPdfs.h"
#include "support/PageTurnStep.h"
#include "window/ThumbnailListView.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

using sidebartest::tabOf;

namespace {

// Each page's text and rotation, in page order.
QStringList pagesOf(const DocumentTab &tab)
{
    QStringList result;
    for (int i = 0; i < tab.document().pageCount(); ++i) {
        const platform::PdfPage page = tab.document().page(i);
        result << platform::pageText(page).trimmed() + QLatin1Char('@') + QString::number(page.rotation());
    }
    return result;
}

} // namespace

TEST(SidebarUndo, UndoAfterTheSidebarDeletedAnEarlierPageTakesBackOnlyThatStep)
{
    const auto tab = tabOf({"Ett", "Tva", "Tre", "Fyra"});
    ThumbnailListView list(*tab);
    list.resize(200, 1200);
    tab->edits().push(new testsupport::PageTurnStep(tab->edits(), 2));
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@0", "Tre@90", "Fyra@0"}));

    list.deletePage(0);
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Tva@0", "Tre@90", "Fyra@0"}));
    EXPECT_EQ(tab->undoStack().count(), 1);

    tab->undoStack().undo();
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Tva@0", "Tre@0", "Fyra@0"}));
    EXPECT_FALSE(tab->undoStack().canUndo());
}

TEST(SidebarUndo, AStepWhosePageTheSidebarDeletedGoesWithIt)
{
    const auto tab = tabOf({"Ett", "Tva", "Tre"});
    ThumbnailListView list(*tab);
    list.resize(200, 1200);
    tab->edits().push(new testsupport::PageTurnStep(tab->edits(), 0));
    tab->edits().push(new testsupport::PageTurnStep(tab->edits(), 2));
    // Moved first, then deleted: the step must not land on the page that takes its place.
    ASSERT_TRUE(list.movePage(QList<qint64>{2}, 1));
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tre@90", "Tva@0"}));
    list.deletePage(1);
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tva@0"}));
    EXPECT_EQ(tab->undoStack().count(), 1);

    // The first undo acts at once, and nothing is left after it.
    tab->edits().undo();
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@0"}));
    EXPECT_FALSE(tab->undoStack().canUndo());
}

TEST(SidebarUndo, DroppedPagesAreNewPagesNoStepActsOn)
{
    QTemporaryDir dir;
    const auto tab = tabOf({"Ett"});
    ThumbnailListView list(*tab);
    tab->edits().push(new testsupport::PageTurnStep(tab->edits(), 0));
    const QUrl url = tabtest::writeFile(dir.filePath("mer.pdf"), tabtest::textPdf({"Tva"}));
    QSignalSpy appended(&tab->edits(), &DocumentEdits::droppedPDFsAppended);
    ASSERT_TRUE(list.acceptFiles({url}));
    ASSERT_EQ(testsupport::waitForDroppedPages(appended), 1);
    ASSERT_EQ(pagesOf(*tab), (QStringList{"Ett@90", "Tva@0"}));
    tab->undoStack().undo();
    EXPECT_EQ(pagesOf(*tab), (QStringList{"Ett@0", "Tva@0"}));
    EXPECT_TRUE(tab->isModified());
}
