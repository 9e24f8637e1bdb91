// The stamp tool as a user reaches it: ticked in the tool settings, its button shows in the tool
// row with its chooser beside the buttons, and a press on the page places the chosen stamp, which
// the file keeps with its appearance.
#include "app/DocumentSplitView.h"
#include "app/TabBoundSlot.h"
#include "canvas/PDFKitView.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"
#include "support/TabTestPdfs.h"
#include "window/StampPaletteControls.h"
#include "window/ToolBarButton.h"
#include "window/ToolOptionsRow.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(StampTool, TickedInTheSettingsItPlacesTheChosenStampWhichTheFileKeepsWithItsAppearance)
{
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    QMainWindow window;
    auto *split = new DocumentSplitView(state, settings);
    window.setCentralWidget(split);
    window.resize(1100, 800);
    window.show();
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("avtal.pdf")),
                                  tabtest::textPdf({QStringLiteral("Avtal om hyra")})));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    state.setMarkupActive(true);
    auto *row = qobject_cast<ToolOptionsRow *>(split->toolOptionsRow()->view());
    ASSERT_NE(row, nullptr);

    // Not ticked by default: no button. Ticked: the button, and a click chooses the tool.
    EXPECT_FALSE(row->button(ActiveTool::stamp)->isVisible());
    settings.setVisibleTools(settings.visibleTools() | QSet<ActiveTool>{ActiveTool::stamp});
    ASSERT_TRUE(row->button(ActiveTool::stamp)->isVisible());
    QTest::mouseClick(row->button(ActiveTool::stamp), Qt::LeftButton);
    ASSERT_EQ(state.activeTool(), ActiveTool::stamp);
    EXPECT_TRUE(row->button(ActiveTool::stamp)->isSelected());

    auto *chooser = qobject_cast<StampPaletteControls *>(row->inlinePalette());
    ASSERT_NE(chooser, nullptr);
    QToolButton *confidential = nullptr;
    for (QToolButton *button : chooser->findChildren<QToolButton *>())
        if (button->text() == QStringLiteral("CONFIDENTIAL"))
            confidential = button;
    ASSERT_NE(confidential, nullptr);
    QTest::mouseClick(confidential, Qt::LeftButton);
    ASSERT_TRUE(tab->annotationViewModel().selectedStamp());
    EXPECT_EQ(tab->annotationViewModel().selectedStamp()->label, QStringLiteral("CONFIDENTIAL"));

    PDFKitView *canvas = split->currentCanvas();
    ASSERT_NE(canvas, nullptr);
    platform::PdfView *view = canvas->pdfView();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return view->pageCount() == 1 && !view->pageRect(0).isEmpty(); }));
    const QPointF at = view->convertToView(QPointF(300, 400), 0);
    testsupport::sendMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    testsupport::sendMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_TRUE(tab->isModified());
    // The tool stays for the next stamp.
    EXPECT_EQ(state.activeTool(), ActiveTool::stamp);

    // Written as the tab writes its file and read back: the stamp with its label, colour and look.
    const std::optional<QByteArray> written = PDFCatalogPatch::patchedData(tab->document());
    ASSERT_TRUE(written);
    const platform::PdfDocument reread = platform::PdfDocument::fromData(*written);
    const std::vector<platform::PdfAnnotation> annotations = platform::PdfAnnotation::onPage(reread.page(0));
    ASSERT_EQ(annotations.size(), 1u);
    const platform::PdfAnnotation &stamp = annotations.front();
    EXPECT_EQ(stamp.subtype(), QStringLiteral("Stamp"));
    EXPECT_EQ(stamp.contents(), QStringLiteral("CONFIDENTIAL"));
    EXPECT_TRUE(stamp.rect().contains(QPointF(300, 400)));
    EXPECT_TRUE(stamp.hasAppearance());
    EXPECT_FALSE(stamp.appearanceContent().isEmpty());
    EXPECT_EQ(stamp.color(), tab->annotationViewModel().selectedStamp()->color);
}
