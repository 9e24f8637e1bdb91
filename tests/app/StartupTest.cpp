/*
 * Checks the start-up inside the test process, from the first files handed over to the tabs,
 * canvas and drafts they end in. URLs given to AppDelegate stay in its pending list until
 * adoptPendingURLs joins it to an AppState; from there they pass through pendingOpens and become
 * tabs, and DocumentWindow shows the current tab's canvas. With a whole MirvoApp that join comes
 * with the first showing of the window, so those tests set up a spy on launched, show the window
 * and wait for the signal before they go on. The WindowPlacement tests are arithmetic alone and
 * need no window.
 */
#include "app/AppCommands.h"
#include "app/AppDelegate.h"
#include "app/ContentView.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "app/WindowPlacement.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "pagetools/PDFExportCommands.h"
#include "service/AppSession.h"
#include "settings/SettingsStore.h"
#include "settingswindow/SettingsWindow.h"
#include "support/MinimalPdf.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes a one-off PDF into the test's own folder and gives its URL. The check is an EXPECT
    // because a fatal ASSERT can stand only in a function returning void; a failed write is
    // reported and the test goes on.
    QUrl pdf(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeMinimalPdf(path));
        return QUrl::fromLocalFile(path);
    }

    // Whether the canvas follows the tab: a bound canvas records its edits on the tab's undo stack.
    static bool showsTab(const PDFKitView *canvas, const DocumentTab *tab)
    {
        return canvas && canvas->inputs().undoManager == &tab->undoStack();
    }

    static QStringList titles(const AppState &state)
    {
        QStringList result;
        for (const DocumentTab *tab : state.tabs())
            result << tab->title();
        return result;
    }

    // As a member of the fixture it outlives everything declared in a test body, so the files are
    // still there while an application or window made in the test is being destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(Startup, PendingFilesOpenInArrivalOrderAndLaterOnesAtOnce)
{
    AppDelegate delegate;
    AppState state;
    delegate.openURLs(
        {pdf(QStringLiteral("a.pdf")), QUrl(QStringLiteral("mirvo://x")), pdf(QStringLiteral("b.pdf"))});
    EXPECT_TRUE(state.tabs().isEmpty());

    MirvoApp::adoptPendingURLs(delegate, state);
    EXPECT_TRUE(delegate.pending.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.pendingOpens().isEmpty(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(titles(state), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));

    delegate.openURLs({pdf(QStringLiteral("c.pdf"))});
    EXPECT_TRUE(delegate.pending.isEmpty());
    // The open is queued, not done inside openURLs: right after the call the file is counted here,
    // and its tab comes in a later turn of the event loop.
    EXPECT_EQ(state.pendingOpens().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.pendingOpens().isEmpty(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(titles(state),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}));
}

TEST_F(Startup, AFileArrivingWhileThePendingOnesOpenIsNotLost)
{
    AppDelegate delegate;
    AppState state;
    const QUrl late = pdf(QStringLiteral("late.pdf"));
    delegate.openURLs({pdf(QStringLiteral("a.pdf")), pdf(QStringLiteral("b.pdf"))});
    bool delivered = false;
    QObject::connect(&state, &AppState::tabsChanged, &state, [&] {
        if (!delivered) {
            // Set before the call, so that a tabsChanged raised from inside openURLs, or by the
            // later tabs, does not hand over the file again.
            delivered = true;
            delegate.openURLs({late});
        }
    });

    MirvoApp::adoptPendingURLs(delegate, state);
    // Waiting for an empty queue alone could end before the first tab has opened and the late file
    // has been handed over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered && state.pendingOpens().isEmpty(); },
                                testsupport::kWaitLimitMs));
    // Files open in the order they arrived.
    EXPECT_EQ(titles(state),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("late.pdf")}));
    EXPECT_TRUE(delegate.pending.isEmpty());
}

TEST_F(Startup, FilesWaitUntilTheWindowIsFirstShown)
{
    MirvoApp app;
    QSignalSpy launched(&app, &MirvoApp::launched);
    app.appDelegate().openURLs({pdf(QStringLiteral("first.pdf"))});
    // Turning the event loop must not be enough to open the file; it has to wait for the window to
    // be shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.appState().tabs().isEmpty());
    EXPECT_EQ(app.appDelegate().pending.size(), 1);

    app.showDocumentWindow();
    ASSERT_TRUE(testsupport::waitForSignals(launched));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app.appState().pendingOpens().isEmpty(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(titles(app.appState()), QStringList{QStringLiteral("first.pdf")});
    EXPECT_TRUE(app.appDelegate().pending.isEmpty());
    // The keychain answers later; without a stored sign-in the session then settles signed out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.session().state() != AppSession::State::loading; },
                                testsupport::kWaitLimitMs));
    EXPECT_EQ(app.session().state(), AppSession::State::signedOut);

    app.appDelegate().openURLs({pdf(QStringLiteral("second.pdf"))});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app.appState().pendingOpens().isEmpty(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(titles(app.appState()),
              (QStringList{QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}));
    EXPECT_EQ(app.appState().activeTab(), app.appState().tabs()[1]);
    EXPECT_TRUE(showsTab(app.documentWindow().currentCanvas(), app.appState().tabs()[1]));

    // Hiding and showing the window again does not run the launch tasks twice.
    app.documentWindow().hide();
    app.showDocumentWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(launched.count(), 1);
}

// On this screen as on any: 1200 × 800 where the screen's free area allows, else that area less the
// frame, centred in it; never smaller than 620 × 480.
TEST_F(Startup, TheDocumentWindowOpensInsideTheScreenAndStaysAtLeast620By480)
{
    MirvoApp app;
    DocumentWindow &window = app.documentWindow();
    app.showDocumentWindow();
    // The frame's margins come from the window system, so they are read once the window is on the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << available.width() << "×" << available.height();
    const QMargins margins = window.windowHandle()->frameMargins();
    EXPECT_EQ(window.width(), std::min(1200, available.width() - margins.left() - margins.right()));
    EXPECT_EQ(window.height(), std::min(800, available.height() - margins.top() - margins.bottom()));
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1);
    EXPECT_EQ(window.minimumSize(), QSize(620, 480));
    // Asks for less than the minimum; Qt holds the size at the minimum, so this shows that the
    // limit is in force on the window and not just stored.
    window.resize(300, 200);
    EXPECT_EQ(window.size(), QSize(620, 480));
}

// The first size and place over screens from smaller than the window's least size to larger than
// its preferred one, with and without a window manager's frame.
TEST(WindowPlacement, EachSideIsThePreferredOrWhatTheScreenLeavesAndTheFrameIsCentred)
{
    const QSize preferred(1200, 800);
    const QSize minimum(620, 480);
    // The frames are none, one with a tall title bar and thin edges, and one with wider edges. The
    // height 829 tells them apart: less 29 + 1 it leaves 799, one short of the preferred 800,
    // while less 24 + 4 it leaves 801 and the full 800 is used.
    for (const QMargins &frame : {QMargins(), QMargins(1, 29, 1, 1), QMargins(4, 24, 4, 4)}) {
        for (int width = 560; width <= 1400; width += 7) {
            for (int height : {420, 480, 600, 768, 800, 829, 900}) {
                SCOPED_TRACE(QStringLiteral("%1×%2, frame top %3")
                                 .arg(width)
                                 .arg(height)
                                 .arg(frame.top())
                                 .toStdString());
                const QRect available(QPoint(50, 30), QSize(width, height));
                const QRect content = WindowPlacement::contentGeometry(preferred, minimum, available, frame);
                const int roomWidth = width - frame.left() - frame.right();
                const int roomHeight = height - frame.top() - frame.bottom();
                // The minimum wins over the room. Without a frame, a width of 560 gives max(620,
                // min(1200, 560)) = 620, wider than the screen; 1001 gives 1001, and 1400 gives
                // 1200.
                EXPECT_EQ(content.width(), std::max(minimum.width(), std::min(preferred.width(), roomWidth)));
                EXPECT_EQ(content.height(),
                          std::max(minimum.height(), std::min(preferred.height(), roomHeight)));
                const QRect outer = content.marginsAdded(frame);
                if (outer.width() <= width && outer.height() <= height) {
                    EXPECT_TRUE(available.contains(outer));
                    // One point of slack: when the space left over is odd it cannot be split
                    // evenly, and QRect::center() itself rounds to whole points.
                    EXPECT_LE(std::abs(outer.center().x() - available.center().x()), 1);
                    EXPECT_LE(std::abs(outer.center().y() - available.center().y()), 1);
                } else {
                    // Too large for the screen: the title bar stays in view.
                    EXPECT_GE(outer.top(), available.top());
                    EXPECT_GE(outer.left(), available.left());
                }
            }
        }
    }
}

// Under a scale factor Qt gives the screen's free area in points rounded to the nearest, and a
// window's side in physical pixels as its points times the factor, rounded. Over every physical
// width from 400 to 1600 and the usual factors, with and without a frame: the room a side may take
// fills whole physical pixels inside the screen's, losing at most one point, and nothing at factor 1.
TEST(WindowPlacement, ASideIsRoundedDownToWholePhysicalPixels)
{
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (const int nativeFrame : {0, 1, 2, 5, 24, 25, 30}) {
            // The frame reaches the window in whole points, so its rounding can hide part of a
            // pixel: 5 pixels at 1.5 are 3.33 points and arrive as 3. The bounds below therefore
            // use the native frame, not this one.
            const int frame = qRound(nativeFrame / ratio);
            for (int pixels = 400; pixels <= 1600; ++pixels) {
                SCOPED_TRACE(QStringLiteral("%1 pixels at %2, frame %3")
                                 .arg(pixels)
                                 .arg(ratio)
                                 .arg(nativeFrame)
                                 .toStdString());
                const int points = qRound(pixels / ratio);
                const int room = WindowPlacement::roomInPoints(points, frame, ratio);
                // The upper bound: the content in pixels plus the real frame must fit. For 1366
                // pixels at 1.5 without a frame, 910 points take 1365 pixels and pass, while 911
                // would take 1366.5 and fail.
                EXPECT_LE(room * ratio + nativeFrame, pixels);
                // The lower bound keeps the result from being needlessly small. With a frame one
                // more point may go, for the frame's own rounding: 1366 pixels at 1.5 with a 5
                // pixel frame give floor(1361 / 1.5) - 1 = 906, so the room must be at least 905,
                // and the bound above allows at most 907.
                EXPECT_GE(room + 1, std::floor((pixels - nativeFrame) / ratio) - (nativeFrame ? 1 : 0));
                if (ratio == 1.0) {
                    EXPECT_EQ(room, pixels - nativeFrame);
                }
            }
        }
    }
    // The laptop of the small-screen test: 1366 pixels at 1.5 are 911 points, of which 910 fit.
    EXPECT_EQ(WindowPlacement::contentGeometry({1200, 800}, {620, 480}, QRect(0, 0, 911, 512), {}, 1.5),
              QRect(0, 0, 910, 512));
}

// Once the frame is known the window is placed again unless someone sized it: a window manager
// that made it smaller by at most its frame (to keep the frame on screen) counts as no one.
TEST(WindowPlacement, AWindowMadeSmallerByItsFrameIsStillAsPlaced)
{
    const QSize placed(910, 512);
    const QMargins frame(1, 13, 1, 3);
    // The frame takes 1 + 1 = 2 points in width and 13 + 3 = 16 in height, so 908 × 496 is the
    // smallest size still counted as placed. One point less on either side, or one more than was
    // placed, means someone sized the window. With no frame just the exact 910 × 512 counts.
    const struct {
        QSize now;
        QMargins frame;
        bool asPlaced;
    } rows[] = {
        {{910, 512}, frame, true},    {{909, 512}, frame, true},   {{908, 496}, frame, true},
        {{907, 512}, frame, false},   {{910, 495}, frame, false},  {{911, 512}, frame, false},
        {{910, 513}, frame, false},   {{910, 512}, {}, true},      {{909, 512}, {}, false},
        {{600, 400}, frame, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(row.now.width()).arg(row.now.height()).toStdString());
        EXPECT_EQ(WindowPlacement::isAsPlaced(placed, row.now, row.frame), row.asPlaced);
    }
}

// The application gives the export items their flows: with a tab they are enabled and know the
// tab's file.
TEST_F(Startup, TheExportItemsWorkOnTheCurrentTab)
{
    MirvoApp app;
    PDFExportCommands &exports = app.commands().exportCommands();
    const PDFExportCommands::Item items[] = {PDFExportCommands::Item::protectedCopy,
                                             PDFExportCommands::Item::word, PDFExportCommands::Item::excel};
    for (auto item : items)
        EXPECT_FALSE(exports.action(item)->isEnabled());
    const QUrl url = pdf(QStringLiteral("Avtal.pdf"));
    // Opened directly through the state, the file has its tab when the call returns, so the items
    // are checked without waiting.
    app.appState().open(url);
    for (auto item : items)
        EXPECT_TRUE(exports.action(item)->isEnabled());
    EXPECT_EQ(exports.fileURL(), std::optional(url));
}

TEST_F(Startup, TheWindowShowsTheCanvasOfTheCurrentTab)
{
    AppState state;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    DocumentWindow window(state, settings);
    EXPECT_EQ(window.currentCanvas(), nullptr);
    EXPECT_TRUE(window.content().isShowingWelcome());

    state.open(pdf(QStringLiteral("a.pdf")));
    state.open(pdf(QStringLiteral("b.pdf")));
    ASSERT_EQ(state.tabs().size(), 2);
    EXPECT_FALSE(window.content().isShowingWelcome());
    EXPECT_TRUE(showsTab(window.currentCanvas(), state.tabs()[1]));

    state.setActiveTabID(state.tabs()[0]->id());
    EXPECT_TRUE(showsTab(window.currentCanvas(), state.tabs()[0]));
    // Opening a file that already has a tab must go back to that tab: had a third one been made
    // and shown, the canvas would follow its undo stack and not this one.
    state.open(state.tabs()[1]->url().value());
    EXPECT_TRUE(showsTab(window.currentCanvas(), state.tabs()[1]));

    // The later tab goes first, so that index 0 still names the remaining one in the next line.
    state.removeTab(state.tabs()[1]->id());
    state.removeTab(state.tabs()[0]->id());
    EXPECT_EQ(window.currentCanvas(), nullptr);
    EXPECT_TRUE(window.content().isShowingWelcome());
}

TEST_F(Startup, TheWindowTakesTheStoredAppearanceAndFollowsItsChanges)
{
    // This store is shared by the whole process, so the mode is set before the application is
    // made, to test the stored value, and is put back at the end for the tests that follow.
    SettingsStore &settings = SettingsStore::shared();
    settings.setAppearanceMode(AppearanceMode::dark);
    {
        MirvoApp app;
        app.showDocumentWindow();
        // Qt hands a new palette to existing widgets through posted events.
        const auto windowColour = [&app] {
            QCoreApplication::processEvents();
            return app.documentWindow().palette().color(QPalette::Window);
        };
        // Lightness runs from 0 to 255. The limits 100 and 200 leave a wide gap, so the test tells
        // dark from light without fixing the exact colours of a style.
        EXPECT_LT(windowColour().lightness(), 100);
        settings.setAppearanceMode(AppearanceMode::light);
        EXPECT_GT(windowColour().lightness(), 200);
        settings.setAppearanceMode(AppearanceMode::dark);
        EXPECT_LT(windowColour().lightness(), 100);
    }
    // Reached even when a colour check fails, since EXPECT does not leave the test, and run after
    // the application is gone.
    settings.setAppearanceMode(AppearanceMode::system);
}

TEST_F(Startup, OpeningAFileWithALocalDraftShowsTheDraftCopy)
{
    MirvoApp app;
    EXPECT_EQ(&app.syncEngine().repository(), &app.repository());
    EXPECT_EQ(&app.syncEngine().session(), &app.session());

    const QUrl source = pdf(QStringLiteral("Hyresavtal.pdf"));
    const DraftDocument draft = app.repository().createDraft(QStringLiteral("Hyresavtal 2026"), source);
    const std::optional<QUrl> copy = app.repository().fileURL(draft);
    ASSERT_TRUE(copy.has_value());

    // The same file with "/./" in its path. The lookup must compare standardized paths, or a file
    // opened by another spelling would miss its draft.
    const QUrl otherSpelling = QUrl::fromLocalFile(dir.path() + QStringLiteral("/./Hyresavtal.pdf"));
    const std::optional<AppState::SourceDraft> found = app.lookUpDraft(otherSpelling);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (AppState::SourceDraft{draft.id, *copy, QStringLiteral("Hyresavtal 2026")}));

    app.appState().open(source);
    ASSERT_EQ(app.appState().tabs().size(), 1);
    const DocumentTab *tab = app.appState().tabs()[0];
    // The tab works on the draft's copy and takes the draft's title, not the name of the file that
    // was opened.
    EXPECT_EQ(tab->url(), copy);
    EXPECT_EQ(tab->draftID(), draft.id);
    EXPECT_EQ(tab->title(), QStringLiteral("Hyresavtal 2026"));
}

TEST_F(Startup, AFileWhoseDraftHasNoCopyOpensItself)
{
    MirvoApp app;
    const QUrl source = pdf(QStringLiteral("Offert.pdf"));
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Offert"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    // The draft is put in by hand to have a source but no copy. Its path must be in the
    // standardized form the repository uses; otherwise the lookup could come back empty just
    // because the paths differ, and the test would prove nothing.
    draft.sourcePath = DraftRepository::standardizedPath(source);
    app.repository().insertDraft(draft);

    EXPECT_FALSE(app.lookUpDraft(source).has_value());
    EXPECT_FALSE(app.lookUpDraft(pdf(QStringLiteral("other.pdf"))).has_value());
    app.appState().open(source);
    ASSERT_EQ(app.appState().tabs().size(), 1);
    EXPECT_EQ(app.appState().tabs()[0]->url(), source);
    EXPECT_FALSE(app.appState().tabs()[0]->draftID().has_value());
}

// The menus are the application's: with the settings window in front their shortcuts still act,
// and Ctrl+W closes the settings window, not the current tab.
TEST_F(Startup, MenuShortcutsActWhileTheSettingsWindowIsInFront)
{
    MirvoApp app;
    QSignalSpy launched(&app, &MirvoApp::launched);
    app.showDocumentWindow();
    ASSERT_TRUE(testsupport::waitForSignals(launched));
    app.appState().open(pdf(QStringLiteral("a.pdf")));
    ASSERT_EQ(app.appState().tabs().size(), 1);
    SettingsWindow &settings = app.settingsWindow();
    settings.show();
    settings.activateWindow();
    // Qt matches shortcuts against the active window, so the keys are sent only once the settings
    // window really is in front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings, testsupport::kWaitLimitMs));

    // The state is read first and the change compared with it, so the test does not depend on
    // whether the sidebar starts open. The search request below is a counter, compared the same
    // way.
    const bool sidebar = app.appState().isSidebarVisible();
    QTest::keyClick(&settings, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app.appState().isSidebarVisible(), !sidebar);
    const int focusRequests = app.appState().searchFocusRequest();
    QTest::keyClick(&settings, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(app.appState().searchFocusRequest(), focusRequests + 1);

    QTest::keyClick(&settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(app.appState().tabs().size(), 1);
}

TEST_F(Startup, AHandOverBringsTheWindowToTheFrontAlsoWithoutFiles)
{
    MirvoApp app;
    QSignalSpy launched(&app, &MirvoApp::launched);
    app.showDocumentWindow();
    ASSERT_TRUE(testsupport::waitForSignals(launched));
    DocumentWindow &window = app.documentWindow();
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    // An empty list is what a second launch without files hands over: nothing is to be opened, yet
    // the window must come forward.
    app.receiveHandOver({});

    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    // Activation is granted by the window system and may come later, so it is waited for, while
    // the minimized state is checked at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kWaitLimitMs));
    EXPECT_TRUE(app.appState().tabs().isEmpty());
}

TEST_F(Startup, AHandOverActsAfterTheInputThatCameBeforeIt)
{
    MirvoApp app;
    QSignalSpy launched(&app, &MirvoApp::launched);
    app.showDocumentWindow();
    ASSERT_TRUE(testsupport::waitForSignals(launched));
    const QUrl file = pdf(QStringLiteral("a.pdf"));
    app.appDelegate().openURLs({file});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app.appState().tabs().size() == 1; }, testsupport::kWaitLimitMs));

    // The user closes the tab and at once launches the same file again; the close is still
    // queued when the launch's hand-over is read.
    QAction *close = app.commands().action(AppCommands::Command::close);
    QSignalSpy closed(close, &QAction::triggered);
    // Queued, so the close has not run when the next line hands over the file. If the hand-over
    // acted at once, it would find the file already open and the close would then take its tab
    // away, leaving none.
    QMetaObject::invokeMethod(close, &QAction::trigger, Qt::QueuedConnection);
    app.receiveHandOver({file});

    // The queue of opens may be empty before anything has happened, so the close must have run as
    // well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty() && app.appState().pendingOpens().isEmpty(); },
                                testsupport::kWaitLimitMs));
    EXPECT_EQ(titles(app.appState()), QStringList{QStringLiteral("a.pdf")});
}

TEST_F(Startup, AHandOverArrivingWhileAPasswordIsAskedOpensAfterIt)
{
    MirvoApp app;
    QSignalSpy launched(&app, &MirvoApp::launched);
    app.showDocumentWindow();
    ASSERT_TRUE(testsupport::waitForSignals(launched));
    const QUrl lockedUrl = tabtest::writeFile(dir.filePath(QStringLiteral("Låst.pdf")), tabtest::lockedPdf());
    const QUrl plain = pdf(QStringLiteral("b.pdf"));
    int prompts = 0;
    QStringList titlesWhenAnswered;
    app.appState().setPasswordPrompt([&](const QUrl &, bool) -> std::optional<QString> {
        // The dialog turns the event loop: another launch hands the same file and one more.
        if (++prompts == 1)
            app.receiveHandOver({lockedUrl, plain});
        // Taken after the nested hand-over and before the password is given: if b.pdf had been
        // opened from inside the prompt, its title would be here.
        titlesWhenAnswered = titles(app.appState());
        return QStringLiteral("hemligt");
    });

    app.receiveHandOver({lockedUrl});
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts > 0 && app.appState().pendingOpens().isEmpty(); },
                                testsupport::kWaitLimitMs));

    // The locked file was handed over twice but is asked for once: the second request is handled
    // when the first has its tab, and adds neither a prompt nor a tab.
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(titlesWhenAnswered.isEmpty());
    EXPECT_EQ(titles(app.appState()), (QStringList{QStringLiteral("Låst.pdf"), QStringLiteral("b.pdf")}));
}

// A draft an earlier failed try left (no party, no field, never uploaded, its copy as locked as its
// file) is gone once the application has started, with its copy: its file then opens as itself,
// after its own password, never as the draft's copy.
TEST_F(Startup, ADraftAFailedTryLeftIsGoneOnceStarted)
{
    const QString path = dir.filePath(QStringLiteral("Lösen.pdf"));
    // A copy in the temporary folder, so that the draft's source is the test's own file and the
    // corpus stays untouched.
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/libreoffice-writer-password.pdf"), path));
    const QUrl source = QUrl::fromLocalFile(path);
    QUuid left;
    QString copy;
    {
        // The first of two application lives over the same stored data. The block ends it before
        // the second begins; the id and the path of the copy are kept outside to be looked for
        // afterwards.
        MirvoApp app;
        const DraftDocument draft = app.repository().createDraft(QStringLiteral("Lösen"), source);
        left = draft.id;
        copy = app.repository().fileURL(draft)->toLocalFile();
        // Shows that the draft is found while this application runs; without this the empty lookup
        // further down could pass for a draft that never counted.
        ASSERT_TRUE(app.lookUpDraft(source).has_value());
    }

    MirvoApp app;
    // Checked straight after construction, with no window shown and no turn of the event loop: the
    // clean-up must be done by then, before any file can be opened.
    EXPECT_FALSE(app.repository().draft(left).has_value());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(app.lookUpDraft(source).has_value());
    QStringList asked;
    app.appState().setPasswordPrompt([&asked](const QUrl &url, bool) {
        asked << url.fileName();
        return std::optional<QString>(QStringLiteral("openpassword"));
    });
    app.appState().open(source);
    ASSERT_EQ(app.appState().tabs().size(), 1);
    EXPECT_EQ(app.appState().tabs()[0]->url(), source);
    EXPECT_FALSE(app.appState().tabs()[0]->draftID().has_value());
    // Exactly one question, and for the source file.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Lösen.pdf")});
}
