// A text box placed with the text-box tool takes typing at once: its editor opens with the
// stand-in "Text" selected, the letters go into it and choose no tool, and Undo takes the box away
// with its text in one step. In the document window's content at 1280 × 800, the tool chosen
// with its key, as a user does.
#include "app/ContentView.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "canvas/TextBoxEditViewController.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

TEST(TextBoxTyping, APlacedBoxTakesTypedTextAndUndoRemovesItInOneStep)
{
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    ContentView content(state, settings);
    content.resize(1280, 800);
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content, testsupport::kWaitLimitMs));
    content.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&content, testsupport::kWaitLimitMs));
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("brev.pdf")),
                                  tabtest::textPdf({QStringLiteral("Till Sverige")})));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    PDFKitView *canvas = content.currentCanvas();
    ASSERT_NE(canvas, nullptr);
    platform::PdfView *view = canvas->pdfView();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return view->pageCount() == 1 && !view->pageRect(0).isEmpty(); }));

    QTest::keyClick(&content, 't');
    ASSERT_EQ(state.activeTool(), ActiveTool::addText);
    const QPointF at = view->convertToView(QPointF(300, 500), 0);
    testsupport::sendMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    testsupport::sendMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    ASSERT_EQ(platform::PdfAnnotation::onPage(tab->document().page(0)).size(), 1u);

    // The editor opens on its own, its text view taking the keys with "Text" selected.
    QPointer<QWidget> &popover = canvas->drawableView()->textBoxEditPopover;
    ASSERT_TRUE(testsupport::runUntil([&] {
        const auto *editor = qobject_cast<TextBoxEditViewController *>(popover.data());
        return editor && editor->isVisible() && QApplication::focusWidget() == editor->textView();
    }));
    auto *editor = qobject_cast<TextBoxEditViewController *>(popover.data());
    EXPECT_EQ(editor->textView()->textCursor().selectedText(), QStringLiteral("Text"));
    const ActiveTool afterPlacing = state.activeTool();

    // s, e and g are tool keys: with the editor focused they are letters.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sverige"));
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("Sverige"));
    EXPECT_EQ(state.activeTool(), afterPlacing);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("sg"));
    EXPECT_EQ(state.activeTool(), afterPlacing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return popover.isNull(); }));
    const auto boxes = platform::PdfAnnotation::onPage(tab->document().page(0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().contents(), QStringLiteral("Sverige"));
    EXPECT_TRUE(tab->isModified());

    // One step on the undo stack: undoing it takes the box with its text.
    EXPECT_EQ(tab->undoStack().count(), 1);
    tab->undoStack().undo();
    EXPECT_TRUE(platform::PdfAnnotation::onPage(tab->document().page(0)).empty());

    // With the editor gone, the letters choose tools again.
    ASSERT_TRUE(testsupport::runUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
    QTest::keyClick(&content, 's');
    EXPECT_EQ(state.activeTool(), ActiveTool::shape);
}
