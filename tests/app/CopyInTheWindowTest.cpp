// "Kopiera" and "Markera allt" act on the page text of the current tab wherever the focus is in
// the document window but a text field: after a click on a thumbnail of the page sidebar, Ctrl+A
// selects the page's text and Ctrl+C copies it, each row of a table on a line of its own with its
// cells parted by tabs. A text field keeps its own commands.
#include "AppCommandsTesting.h"
#include "app/ContentView.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PdfFixture.h"
#include "window/ThumbnailCardView.h"
#include "window/ThumbnailListView.h"

#include <QClipboard>
#include <QLineEdit>

namespace {

// Drives the copy and select-all actions of a real document window and reads the system clipboard
// to see what they did. The fixture builds the window over a shared AppState and installs the
// commands in its menu bar, so the test can open tabs through the state and trigger actions
// directly. The test moves focus from one tab's thumbnail list to another's and then to a text
// field, checking after each move whose text the commands act on.
class CopyInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        commands.install(window.menuBar());
        window.resize(1024, 768);
        window.show();
        window.activateWindow();
        // The test reads QApplication::focusWidget(), which is null while no window of the
        // application is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kWaitLimitMs));
    }

    QAction *action(AppCommands::Command command) const { return commands.action(command); }

    // Declaration order matters: settings takes its path from dir, and commands and window hold on
    // to the objects above them. Destruction runs in reverse, so the window goes first and the
    // directory last.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    std::shared_ptr<menutest::ScriptedUpdater> platformUpdater =
        std::make_shared<menutest::ScriptedUpdater>();
    AppUpdater updater{platformUpdater};
    AppCommands commands{state, updater, {}};
    DocumentWindow window{state, settings};
};

QByteArray tablePdf()
{
    testsupport::PdfFixture pdf;
    QByteArray content;
    // The byte \xc4 is Ä in Latin-1; the escape ends there because "p" is no hex digit.
    const char *rows[][3] = {{"Frukt", "Antal", "Pris"}, {"\xc4pple", "12", "3,50"}};
    double y = 700;
    for (const auto &row : rows) {
        // Each cell is its own BT/ET block, which resets the text position, so Td places it from
        // the page origin: "Antal" at 250,700 and "12" at 250,680. The content holds no tab or
        // line break, so those in the copied text must come from the layout.
        for (const auto &[x, text] : {std::pair{72, row[0]}, std::pair{250, row[1]}, std::pair{380, row[2]}})
            content += "BT /F1 12 Tf " + QByteArray::number(x) + " " + QByteArray::number(y) + " Td (" +
                       text + ") Tj ET\n";
        y -= 20;
    }
    pdf.addPage(content);
    // A second page whose text must stay out of the clipboard when page one is current.
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Andra sidan) Tj ET");
    return pdf.build();
}

} // namespace

TEST_F(CopyInTheWindow, AfterAThumbnailClickTheCurrentPagesTextIsSelectedAndCopied)
{
    state.setSidebarVisible(true);
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("tabell.pdf")), tablePdf()));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return window.currentCanvas() && window.currentCanvas()->pdfView()->pageCount() == 2 &&
               window.currentCanvas()->pdfView()->isVisible();
    }));
    // Known text put there first, so a copy that does nothing fails the comparison below.
    QGuiApplication::clipboard()->setText(QStringLiteral("Ett annat dokuments text"));
    ThumbnailListView *sidebar = window.findChild<ThumbnailListView *>();
    ASSERT_NE(sidebar, nullptr);
    // With the first card index at 0, the front card is page one's.
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !sidebar->cards().isEmpty() && sidebar->firstCardIndex() == 0; }));
    QTest::mouseClick(sidebar->cards().front(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == sidebar || sidebar->isAncestorOf(focus));
    }));

    // Triggering a disabled QAction does nothing, so the test waits for it to be enabled.
    ASSERT_TRUE(testsupport::runUntil([&] { return action(AppCommands::Command::selectAll)->isEnabled(); }));
    EXPECT_FALSE(action(AppCommands::Command::copy)->isEnabled()) << "nothing selected yet";
    action(AppCommands::Command::selectAll)->trigger();
    ASSERT_TRUE(testsupport::runUntil([&] { return action(AppCommands::Command::copy)->isEnabled(); }));
    action(AppCommands::Command::copy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Frukt\tAntal\tPris\nÄpple\t12\t3,50"));

    // On another tab the commands follow it, the focus still in the sidebar's column.
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("annan.pdf")),
                                  tabtest::textPdf({QStringLiteral("Annan")})));
    // One page tells the new tab's canvas from the two-page one before it.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return window.currentCanvas() && window.currentCanvas()->pdfView()->pageCount() == 1; }));
    ThumbnailListView *shownList = nullptr;
    // The first tab's list may still be among the window's children, so the search wants a visible
    // one other than that.
    ASSERT_TRUE(testsupport::runUntil([&] {
        for (ThumbnailListView *list : window.findChildren<ThumbnailListView *>())
            if (list->isVisible() && list != sidebar)
                shownList = list;
        return shownList != nullptr;
    }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !shownList->cards().isEmpty(); }));
    QTest::mouseClick(shownList->cards().front(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == shownList || shownList->isAncestorOf(focus));
    }));
    action(AppCommands::Command::selectAll)->trigger();
    ASSERT_TRUE(testsupport::runUntil([&] { return action(AppCommands::Command::copy)->isEnabled(); }));
    action(AppCommands::Command::copy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Annan"));

    // A text field keeps its own: select all there selects the field's text.
    QLineEdit *field = nullptr;
    // Picks the last visible editable field; which one it is doesn't matter.
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        if (edit->isVisible() && !edit->isReadOnly())
            field = edit;
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("sökord"));
    field->setFocus();
    ASSERT_TRUE(testsupport::runUntil([&] { return field->hasFocus(); }));
    action(AppCommands::Command::selectAll)->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("sökord"));
}
