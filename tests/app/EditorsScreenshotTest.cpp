// The annotation editors, the tool palettes and the in-place line editor as a user sees them over
// a document, in the light and the dark appearance. Written as PNG files of the whole screen (the
// popovers are windows of their own) into the folder named by MIRVO_SCREENSHOT_DIR (run under a
// real display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb); without it each scene is only
// built and checked to show.
#include "annotations/NewAnnotation.h"
#include "app/Appearance.h"
#include "app/CanvasInlineEditBinding.h"
#include "app/DocumentSplitView.h"
#include "app/TabBoundSlot.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/InlineEditorBackground.h"
#include "canvas/PDFKitView.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"
#include "window/ColorButton.h"
#include "window/ToolOptionsRow.h"

#include <QDir>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EditorsScreenshot : public ::testing::Test {
protected:
    void TearDown() override { applyAppearance(AppearanceMode::system); }

    void openWindow(const QString &fileName)
    {
        split = new DocumentSplitView(state, settings);
        window.setCentralWidget(split);
        window.resize(1100, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
        state.open(tabtest::writeFile(
            dir.filePath(fileName),
            tabtest::textPdf({QStringLiteral("Avtal om hyra"), QStringLiteral("Bilaga 1")})));
        tab = state.activeTab();
        ASSERT_NE(tab, nullptr);
        tab->viewerViewModel().setScaleFactor(1.0);
        state.setMarkupActive(true);
        ASSERT_TRUE(testsupport::runUntil([this] { return canvas() && row() && isDrawn(); }));
    }

    // The page's tiles on screen have arrived and the window has taken in what was posted.
    bool isDrawn() const
    {
        QApplication::processEvents();
        return canvas()->pdfView()->pageCount() > 0 && canvas()->pdfView()->isRenderComplete();
    }

    PDFKitView *canvas() const { return split->currentCanvas(); }
    ToolOptionsRow *row() const { return qobject_cast<ToolOptionsRow *>(split->toolOptionsRow()->view()); }
    QPointF at(QPointF pagePoint) const { return canvas()->pdfView()->convertToView(pagePoint, 0); }
    void click(QPointF view, bool twice = false) const
    {
        QWidget *port = canvas()->pdfView()->viewport();
        testsupport::sendMouse(port, QEvent::MouseButtonPress, view, Qt::LeftButton);
        testsupport::sendMouse(port, QEvent::MouseButtonRelease, view, Qt::NoButton);
        if (twice) {
            testsupport::sendMouse(port, QEvent::MouseButtonDblClick, view, Qt::LeftButton);
            testsupport::sendMouse(port, QEvent::MouseButtonRelease, view, Qt::NoButton);
        }
        QApplication::processEvents();
    }

    // The whole screen, as the user sees the window with its popover.
    void picture(const QString &name, AppearanceMode mode) const
    {
        const QString folder = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(testsupport::runUntil([this] { return isDrawn(); }));
        const QString file = name + (mode == AppearanceMode::light ? "-light.png" : "-dark.png");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(file)))
            << file.toStdString();
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    QMainWindow window;
    DocumentSplitView *split = nullptr;
    DocumentTab *tab = nullptr;
};

} // namespace

TEST_F(EditorsScreenshot, PalettesEditorsAndTheLineEditorInBothAppearances)
{
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        SCOPED_TRACE(mode == AppearanceMode::light ? "light" : "dark");
        applyAppearance(mode);
        openWindow(mode == AppearanceMode::light ? QStringLiteral("ljus.pdf") : QStringLiteral("mork.pdf"));

        // The swatch's palette of each tool with a colour.
        const std::pair<ActiveTool, const char *> palettes[] = {
            {ActiveTool::markup, "palette-markup"},
            {ActiveTool::highlight, "palette-highlight"},
            {ActiveTool::underline, "palette-underline"},
            {ActiveTool::strikethrough, "palette-strikethrough"},
            {ActiveTool::addText, "palette-textbox"},
            {ActiveTool::shape, "palette-shape"},
        };
        for (const auto &[tool, name] : palettes) {
            state.setActiveTool(tool);
            ColorButton *swatch = row()->colorButton();
            ASSERT_TRUE(swatch->isVisible()) << name;
            swatch->click();
            ASSERT_TRUE(swatch->isPresented()) << name;
            picture(QString::fromLatin1(name), mode);
            if (QWidget *popup = swatch->popup())
                popup->close();
        }

        // The tools without a colour show their hint, or the stamp chooser, in the row itself.
        const std::pair<ActiveTool, const char *> inlinePalettes[] = {
            {ActiveTool::text, "row-comment-hint"},
            {ActiveTool::signature, "row-signature-hint"},
            {ActiveTool::stamp, "row-stamp-chooser"},
        };
        for (const auto &[tool, name] : inlinePalettes) {
            state.setActiveTool(tool);
            ASSERT_NE(row()->inlinePalette(), nullptr) << name;
            EXPECT_TRUE(row()->inlinePalette()->isVisible()) << name;
            picture(QString::fromLatin1(name), mode);
        }

        // The comment popover, the signature panel and the text-box editor, opened on the page.
        state.setActiveTool(ActiveTool::text);
        click(at({300, 500}));
        ASSERT_TRUE(canvas()->drawableView()->stickyPopover);
        picture(QStringLiteral("comment"), mode);
        DrawablePDFView::closePopover(canvas()->drawableView()->stickyPopover);

        state.setActiveTool(ActiveTool::signature);
        click(at({300, 400}));
        ASSERT_TRUE(canvas()->drawableView()->signaturePopover);
        picture(QStringLiteral("signature"), mode);
        DrawablePDFView::closePopover(canvas()->drawableView()->signaturePopover);

        NewAnnotation box = tab->annotationViewModel().makeTextBox({200, 300});
        box.contents = QStringLiteral("Hej");
        tab->edits().addAnnotation(0, box, true);
        state.setActiveTool(ActiveTool::select);
        click(at({200, 300}), true);
        ASSERT_TRUE(canvas()->drawableView()->textBoxEditPopover);
        picture(QStringLiteral("textbox-editor"), mode);
        DrawablePDFView::closePopover(canvas()->drawableView()->textBoxEditPopover);

        // The line editor over the page's first line.
        state.setActiveTool(ActiveTool::editText);
        click(at(platform::find(tab->document().page(0), "Avtal").front().bounds().center()));
        auto *binding = canvas()->findChild<CanvasInlineEditBinding *>();
        ASSERT_TRUE(binding->editor() && binding->editor()->isVisible());
        picture(QStringLiteral("line-editor"), mode);
        QTest::keyClick(binding->editor()->focusWidget() ? binding->editor()->focusWidget()
                                                         : binding->editor(),
                        Qt::Key_Escape);

        state.setActiveTool(ActiveTool::select);
        state.closeTab(tab->id());
        delete split;
        split = nullptr;
    }
}
