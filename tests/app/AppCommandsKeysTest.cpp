// The menu shortcuts driven by key events on the active window.
#include "AppCommandsTesting.h"

#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "support/WaitLimit.h"

#include <QApplication>

using menutest::MenuFixture;

namespace {

class AppCommandsKeysTest : public MenuFixture {};

} // namespace

TEST_F(AppCommandsKeysTest, ViewShortcutsReachTheCurrentTab)
{
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    showActive();

    press(Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tab->viewMode(), ViewMode::grid);
    press(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tab->viewMode(), ViewMode::scroll);
    // Shift+digit as some keyboards report it.
    press(Qt::Key_QuoteDbl, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tab->viewMode(), ViewMode::grid);
    press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tab->viewMode(), ViewMode::scroll);

    press(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(tab->viewerViewModel().scaleFactor(), 1.25);
    press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(tab->viewerViewModel().scaleFactor(), 1.25 * 1.25);
    // Fitting is the canvas's: the key asks the tab's view model for it.
    QSignalSpy fit(&tab->viewerViewModel(), &PDFViewerViewModel::fitToWidthRequested);
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(fit.count(), 1);
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(tab->viewerViewModel().scaleFactor(), 1.25);

    const bool sidebar = state.isSidebarVisible();
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.isSidebarVisible(), !sidebar);
}

TEST_F(AppCommandsKeysTest, ADisabledItemsShortcutDoesNothingUntilStateEnablesIt)
{
    showActive();
    const int before = state.searchFocusRequest();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(state.searchFocusRequest(), before) << "no tab";

    open(QStringLiteral("a.pdf"));
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(state.searchFocusRequest(), before + 1);

    // Ctrl+W closes the unmodified tab; with no tab left it asks to close the window.
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(state.tabs().isEmpty());
    EXPECT_EQ(closeKeyWindowCalls, 0);
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closeKeyWindowCalls, 1);

    // Ctrl+T opens the panel through the submenu's only item.
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(state.isFileImporterPresented());
}

TEST_F(AppCommandsKeysTest, CloseTitleFollowsTheWindowInFront)
{
    AppCommands focused(state, updater,
                        {[this] { return QApplication::activeWindow() == &window; }, {}, {}, {}});
    open(QStringLiteral("a.pdf"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testsupport::kWaitLimitMs));
    EXPECT_EQ(focused.action(Command::close)->text(), QStringLiteral("Stäng"));

    showActive();
    EXPECT_EQ(focused.action(Command::close)->text(), QStringLiteral("Stäng flik"));
}

// Shared with another window, every item's shortcut acts while that window is in front, the
// Window menu's tab items included as they come.
TEST_F(AppCommandsKeysTest, SharedShortcutsActInTheOtherWindowToo)
{
    QWidget other;
    commands.shareWith(&other);
    DocumentTab *first = open(QStringLiteral("a.pdf"));
    open(QStringLiteral("b.pdf"));
    isDocumentWindow = false;
    window.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testsupport::kWaitLimitMs));

    const int before = state.searchFocusRequest();
    QTest::keyClick(&other, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(state.searchFocusRequest(), before + 1);
    QTest::keyClick(&other, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(state.activeTab(), first);
    const bool sidebar = state.isSidebarVisible();
    QTest::keyClick(&other, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.isSidebarVisible(), !sidebar);
    QTest::keyClick(&other, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(openSettingsCalls, 1);

    // Not the document window: Ctrl+W closes the window in front, not a tab.
    QTest::keyClick(&other, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closeKeyWindowCalls, 1);
    EXPECT_EQ(state.tabs().size(), 2);
    QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitCalls, 1);
}
