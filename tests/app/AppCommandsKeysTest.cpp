// The menu shortcuts driven by key events on the active window.
#include "AppCommandsTesting.h"

#include "annotations/NewAnnotation.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "support/WaitLimit.h"

#include <QApplication>
#include <QColor>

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

// A page deleted in the overview takes what was done on it out of the history: the next Ctrl+Z
// undoes an annotation of a page still there, and "Ångra" is off once nothing is left. The
// deletion itself is not undone.
TEST_F(AppCommandsKeysTest, AfterAPageIsDeletedEveryCtrlZUndoesAStepThatIsSeen)
{
    DocumentTab *tab =
        open(QStringLiteral("a.pdf"), {QStringLiteral("Ett"), QStringLiteral("Tva"), QStringLiteral("Tre")});
    DocumentEdits &edits = tab->edits();
    const auto comment = [](const char *text) {
        return NewAnnotation::comment(QString::fromUtf8(text), {100, 100}, QColor(Qt::blue));
    };
    ASSERT_TRUE(edits.addAnnotation(0, comment("Första"), true));
    ASSERT_TRUE(edits.addAnnotation(2, comment("Tredje"), true));
    ASSERT_TRUE(edits.addAnnotation(1, comment("Andra"), true));
    ASSERT_TRUE(edits.addAnnotation(2, comment("Tredje igen"), true));
    const auto annotations = [tab](int page) {
        return platform::PdfAnnotation::onPage(tab->document().page(page)).size();
    };

    PageOrganizerViewModel overview(*tab);
    overview.load();
    ASSERT_TRUE(overview.deleteSelectedPages({2}));
    ASSERT_EQ(tab->document().pageCount(), 2);
    showActive();

    ASSERT_TRUE(action(Command::undo)->isEnabled());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(annotations(1), 0u);
    EXPECT_EQ(annotations(0), 1u);
    ASSERT_TRUE(action(Command::undo)->isEnabled());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(annotations(0), 0u);
    EXPECT_FALSE(action(Command::undo)->isEnabled());
    EXPECT_EQ(tab->document().pageCount(), 2);

    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(annotations(0), 1u);
    EXPECT_EQ(annotations(1), 1u);
    EXPECT_FALSE(action(Command::redo)->isEnabled());
}
