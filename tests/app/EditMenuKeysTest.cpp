// The Edit menu's "Klipp ut", "Kopiera", "Klistra in" and "Markera allt" through the document
// window's keys, acting where the keyboard focus is: the page's text, the page overview's pages,
// a text field. The clipboard is read back as the offscreen platform keeps it.
#include "AppCommandsTesting.h"
#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "pagetools/PageGridView.h"
#include "pagetools/PageOrganizerView.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

namespace {

using Command = AppCommands::Command;

// Drives a real document window with key events and menu actions, and checks which edit commands
// are enabled and what reaches the clipboard or the document. SetUp opens a two-page PDF and
// returns only once the page view has the keyboard focus; the tests then move the focus, since
// that decides what a command acts on. The clipboard is shared by the whole process, so each test
// puts known content there, or clears it, before reading it.
class EditMenuKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        commands.install(window.menuBar());
        window.resize(1024, 768);
        window.show();
        window.activateWindow();
        // Without an active window QApplication::focusWidget() is null, and press() would have no
        // widget to send its keys to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kWaitLimitMs));
        state.open(
            tabtest::writeFile(dir.filePath(QStringLiteral("sidor.pdf")), testsupport::numberedPages(2)));
        tab = state.activeTab();
        ASSERT_NE(tab, nullptr);
        // The canvas is tested for null before its view is asked, as it may not be there on the
        // first tries. The count of 2 shows that the view holds this document, so the pointer can
        // be kept in canvas afterwards.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return window.currentCanvas() && window.currentCanvas()->pdfView()->isVisible() &&
                   window.currentCanvas()->pdfView()->pageCount() == 2;
        }));
        canvas = window.currentCanvas();
        // The pages take the keys once the tab is shown.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return QApplication::focusWidget() == canvas->drawableView(); }));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // The key goes to whatever has the focus at that moment, so a test must wait for its
        // intended widget to be focused before calling this.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    bool enabled(Command command) const { return commands.action(command)->isEnabled(); }

    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    // The first line of each page's text, in page order.
    QStringList pageTitles() const
    {
        QStringList titles;
        // Trimming comes first, so that a leading line break can't make the title empty: "Sida
        // 1\nHello brave\nnew world" gives "Sida 1".
        for (int i = 0; i < tab->document().pageCount(); ++i)
            titles << platform::pageText(tab->document().page(i)).trimmed().section(QLatin1Char('\n'), 0, 0);
        return titles;
    }

    // The order of these members matters: settings needs the folder, commands refers to state and
    // updater, and window refers to state and settings. Destruction runs in reverse, so the window
    // goes before what it refers to.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    std::shared_ptr<menutest::ScriptedUpdater> platformUpdater =
        std::make_shared<menutest::ScriptedUpdater>();
    AppUpdater updater{platformUpdater};
    AppCommands commands{state, updater, {}};
    DocumentWindow window{state, settings};
    DocumentTab *tab = nullptr;
    PDFKitView *canvas = nullptr;
};

} // namespace

TEST_F(EditMenuKeys, OnThePageCtrlACtrlCSelectAndCopyItsTextLineByLine)
{
    platform::PdfView *view = canvas->pdfView();
    // A known text, so that a Ctrl+C with nothing selected can be seen to leave the clipboard
    // alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("före"));
    EXPECT_FALSE(enabled(Command::copy)) << "nothing selected";
    EXPECT_FALSE(enabled(Command::cut));
    EXPECT_FALSE(enabled(Command::paste));
    EXPECT_TRUE(enabled(Command::selectAll));
    press(Qt::Key_C);
    EXPECT_EQ(clipboardText(), QStringLiteral("före"));

    // Ctrl+A selects the current page's text, Ctrl+C copies it with its lines on lines.
    press(Qt::Key_A);
    ASSERT_TRUE(view->hasSelection());
    EXPECT_EQ(view->currentSelection().size(), 1u);
    EXPECT_TRUE(enabled(Command::copy));
    press(Qt::Key_C);
    EXPECT_EQ(clipboardText(), QStringLiteral("Sida 1\nHello brave\nnew world"));

    // Nothing is cut from or pasted onto a page.
    EXPECT_FALSE(enabled(Command::cut));
    EXPECT_FALSE(enabled(Command::paste));
    // The keys are pressed although the commands are disabled, to show that the shortcuts change
    // neither the document nor the clipboard.
    press(Qt::Key_X);
    press(Qt::Key_V);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(clipboardText(), QStringLiteral("Sida 1\nHello brave\nnew world"));

    // A selection dragged over two lines with the select tool.
    view->clearSelection();
    EXPECT_FALSE(enabled(Command::copy));
    QWidget *port = view->viewport();
    // The points are in page space, where y grows upwards, so going from 655 to 634 drags down to
    // the next line. Converting them keeps the drag on the text whatever the zoom and scroll
    // position.
    const QPointF from = view->convertToView(QPointF(68, 655), 0);
    const QPointF to = view->convertToView(QPointF(137, 634), 0); // just after "world"
    testsupport::sendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseMove, to, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_TRUE(view->hasSelection());
    ASSERT_TRUE(enabled(Command::copy));
    press(Qt::Key_C);
    EXPECT_EQ(clipboardText(), view->selectedString());
    // Compared with the literal as well as with the view's own string, which pins the line break
    // and shows that "Sida 1", above the drag, is left out.
    EXPECT_EQ(clipboardText(), QStringLiteral("Hello brave\nnew world"));
}

TEST_F(EditMenuKeys, InThePageOverviewTheKeysSelectCopyAndPastePages)
{
    press(Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(tab->viewMode(), ViewMode::grid);
    PageOrganizerView *overview = nullptr;
    // The view mode has already changed, but the overview may be shown and focused later. The cast
    // gives null while another view is in its place, and the grid must have the focus before
    // press() is used.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        overview = qobject_cast<PageOrganizerView *>(window.content().splitView()->documentView());
        return overview && overview->isVisible() && QApplication::focusWidget() == overview->grid();
    }));
    PageOrganizerViewModel &model = overview->viewModel();
    QGuiApplication::clipboard()->setText(QStringLiteral("ingen pdf"));
    EXPECT_FALSE(enabled(Command::copy));
    // The clipboard does hold something, but plain text can't be pasted as pages.
    EXPECT_FALSE(enabled(Command::paste));
    EXPECT_FALSE(enabled(Command::cut));
    EXPECT_TRUE(enabled(Command::selectAll));

    press(Qt::Key_A);
    EXPECT_EQ(model.selectedIndices(), (QSet<int>{0, 1}));
    press(Qt::Key_C);
    // The clipboard owns this object, so it is read before anything else is copied.
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasFormat(PageOrganizerViewModel::pdfMimeType()));
    const platform::PdfDocument pages =
        platform::PdfDocument::fromData(copied->data(PageOrganizerViewModel::pdfMimeType()));
    EXPECT_EQ(pages.pageCount(), 2);
    EXPECT_FALSE(tab->isModified());

    // Pasted after the highest selected page, then selected.
    model.setSelectedIndices({0});
    ASSERT_TRUE(enabled(Command::paste));
    press(Qt::Key_V);
    // With pages 1 and 2 copied and index 0 selected, the copies go in at indices 1 and 2, and the
    // old second page moves to index 3.
    EXPECT_EQ(pageTitles(), (QStringList{"Sida 1", "Sida 1", "Sida 2", "Sida 2"}));
    EXPECT_EQ(model.selectedIndices(), (QSet<int>{1, 2}));
    EXPECT_TRUE(tab->isModified());
    // Two pages are selected now, yet Ctrl+X removes none of them.
    press(Qt::Key_X);
    EXPECT_EQ(tab->document().pageCount(), 4);
}

TEST_F(EditMenuKeys, InATextFieldTheItemsActOnItsText)
{
    QLineEdit *field = window.toolbar().searchField();
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == field; }));
    // Emptied so that paste is off for want of content, even with the focus in a text field.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(enabled(Command::selectAll)) << "no text";
    QTest::keyClicks(field, QStringLiteral("brave"));
    EXPECT_TRUE(enabled(Command::selectAll));
    // Typing leaves the text unselected, so there is nothing to copy yet.
    EXPECT_FALSE(enabled(Command::copy));
    EXPECT_FALSE(enabled(Command::paste)) << "nothing to paste";

    // From the menu.
    commands.action(Command::selectAll)->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("brave"));
    ASSERT_TRUE(enabled(Command::copy));
    ASSERT_TRUE(enabled(Command::cut));
    commands.action(Command::cut)->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("brave"));
    EXPECT_TRUE(field->text().isEmpty());
    ASSERT_TRUE(enabled(Command::paste));
    commands.action(Command::paste)->trigger();
    commands.action(Command::paste)->trigger();
    // The cut emptied the field, so the first paste gives "brave" and the second adds another
    // after it.
    EXPECT_EQ(field->text(), QStringLiteral("bravebrave"));

    // With the keys, the field's own, as in any text field; the page keeps its selection.
    canvas->pdfView()->selectPageText(0);
    // Page and field now both have text to copy, so the clipboard shows which of them took the
    // keys.
    press(Qt::Key_A);
    press(Qt::Key_C);
    EXPECT_EQ(clipboardText(), QStringLiteral("bravebrave"));
    EXPECT_EQ(canvas->pdfView()->selectedString(), QStringLiteral("Sida 1\nHello brave\nnew world"));

    // Back on the page, the items act on the page.
    canvas->drawableView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return QApplication::focusWidget() == canvas->drawableView(); }));
    // The clipboard still holds "bravebrave", so it is the focus on the page that turns paste off.
    EXPECT_FALSE(enabled(Command::paste));
    // Nothing is selected anew: this copies the page selection made while the field had the focus.
    commands.action(Command::copy)->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("Sida 1\nHello brave\nnew world"));
}
