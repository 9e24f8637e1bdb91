#include "app/AppDelegate.h"
#include "app/AppState.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "app/SettingsStore.h"
#include "service/app-session.h"
#include "support/MinimalPdf.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QUrl pdf(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeMinimalPdf(path));
        return QUrl::fromLocalFile(path);
    }

    static QStringList titles(const AppState &state)
    {
        QStringList result;
        for (const DocumentTab *tab : state.tabs())
            result << tab->title();
        return result;
    }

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
    EXPECT_EQ(titles(state), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));
    EXPECT_TRUE(delegate.pending.isEmpty());

    delegate.openURLs({pdf(QStringLiteral("c.pdf"))});
    EXPECT_EQ(titles(state),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}));
    EXPECT_TRUE(delegate.pending.isEmpty());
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
            delivered = true;
            delegate.openURLs({late});
        }
    });

    MirvoApp::adoptPendingURLs(delegate, state);
    EXPECT_EQ(titles(state),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("late.pdf"), QStringLiteral("b.pdf")}));
    EXPECT_TRUE(delegate.pending.isEmpty());
}

TEST_F(Startup, FilesWaitUntilTheWindowIsFirstShown)
{
    MirvoApp app;
    QSignalSpy launched(&app, &MirvoApp::launched);
    app.appDelegate().openURLs({pdf(QStringLiteral("first.pdf"))});
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.appState().tabs().isEmpty());
    EXPECT_EQ(app.appDelegate().pending.size(), 1);

    app.showDocumentWindow();
    ASSERT_TRUE(launched.wait(5000));
    EXPECT_EQ(titles(app.appState()), QStringList{QStringLiteral("first.pdf")});
    EXPECT_TRUE(app.appDelegate().pending.isEmpty());
    EXPECT_EQ(app.session().state(), AppSession::State::signedOut);

    app.appDelegate().openURLs({pdf(QStringLiteral("second.pdf"))});
    EXPECT_EQ(titles(app.appState()),
              (QStringList{QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}));
    const QTabBar *bar = app.documentWindow().tabBar();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(1), QStringLiteral("second.pdf"));
    EXPECT_EQ(bar->currentIndex(), 1);

    // Hiding and showing the window again does not run the launch tasks twice.
    app.documentWindow().hide();
    app.showDocumentWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(launched.count(), 1);
}

TEST_F(Startup, TheDocumentWindowOpensAt1200By800AndStaysAtLeast620By480)
{
    MirvoApp app;
    DocumentWindow &window = app.documentWindow();
    app.showDocumentWindow();
    EXPECT_EQ(window.size(), QSize(1200, 800));
    EXPECT_EQ(window.minimumSize(), QSize(620, 480));
    window.resize(300, 200);
    EXPECT_EQ(window.size(), QSize(620, 480));
}

TEST_F(Startup, TheTabStripFollowsTheStateAndClicksChooseTheCurrentTab)
{
    AppState state;
    DocumentWindow window(state);
    state.open(pdf(QStringLiteral("a.pdf")));
    state.open(pdf(QStringLiteral("b.pdf")));
    QTabBar *bar = window.tabBar();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->currentIndex(), 1);

    bar->setCurrentIndex(0);
    EXPECT_EQ(state.activeTab(), state.tabs()[0]);
    state.tabs()[0]->setTitle(QStringLiteral("Hyresavtal"));
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Hyresavtal"));
    state.open(state.tabs()[1]->url().value());
    EXPECT_EQ(bar->currentIndex(), 1);
}

TEST_F(Startup, TheWindowTakesTheStoredAppearanceAndFollowsItsChanges)
{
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
        EXPECT_LT(windowColour().lightness(), 100);
        settings.setAppearanceMode(AppearanceMode::light);
        EXPECT_GT(windowColour().lightness(), 200);
        settings.setAppearanceMode(AppearanceMode::dark);
        EXPECT_LT(windowColour().lightness(), 100);
    }
    settings.setAppearanceMode(AppearanceMode::system);
}
