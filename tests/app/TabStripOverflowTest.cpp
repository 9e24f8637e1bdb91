// Twelve tabs in a 1280 × 800 window: the toolbar's tab strip says that more tabs exist, every tab
// is reached through its scroll buttons and through its menu, and the current tab stands whole; a
// draft's sync status joining the toolbar takes no tab out of reach. With MIRVO_SCREENSHOT_DIR set,
// each state is written there as a PNG.
#include "DraftWindowTesting.h"
#include "app/DocumentToolbar.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"
#include "settings/SettingsStore.h"
#include "signing/SyncStatusButton.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"
#include "support/service/FakeWebAuthenticator.h"
#include "window/DocumentTabBar.h"
#include "window/DocumentTabItem.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

class StripOverflow : public draftwindowtest::Fixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings.setTabBarStyle(TabBarStyle::toolbar);
        window = std::make_unique<DocumentWindow>(state, settings, &engine);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kWaitLimitMs));
    }

    DocumentTabBar &strip() const { return *window->toolbar().findChild<DocumentTabBar *>(); }

    // Shown whole in the window: not cut by the strip, the toolbar or the window.
    bool wholeOnScreen(const QUuid &id) const
    {
        DocumentTabItem *item = strip().item(id);
        return item && strip().showsWhole(item) && item->visibleRegion() == QRegion(item->rect()) &&
               window->rect().contains(QRect(item->mapTo(window.get(), QPoint()), item->size()));
    }

    QSet<QUuid> wholeTabs() const
    {
        QSet<QUuid> shown;
        for (const DocumentTab *tab : state.tabs())
            if (wholeOnScreen(tab->id()))
                shown.insert(tab->id());
        return shown;
    }

    // Runs the layout passes that opening tabs and showing items asked for.
    static void settleLayout()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    static void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }

    // Walks the strip from its start to its end with the scroll buttons; the tabs seen whole.
    QSet<QUuid> walkWithTheButtons()
    {
        QAbstractButton *back = strip().scrollBackButton();
        QAbstractButton *forward = strip().scrollForwardButton();
        EXPECT_TRUE(back->isVisible() && forward->isVisible());
        for (int i = 0; i < 20 && back->isEnabled(); ++i)
            click(back);
        EXPECT_EQ(strip().firstShownIndex(), 0);
        QSet<QUuid> seen = wholeTabs();
        for (int i = 0; i < 20 && forward->isEnabled(); ++i) {
            click(forward);
            seen.unite(wholeTabs());
        }
        return seen;
    }

    // Chooses every tab in the strip's menu: each becomes current and stands whole.
    void chooseEachTabInTheMenu()
    {
        for (int index = 0; index < state.tabs().size(); ++index) {
            SCOPED_TRACE(index);
            click(strip().tabMenuButton());
            QMenu *menu = strip().tabMenu();
            ASSERT_TRUE(testsupport::runUntil([&] { return menu->isVisible(); }));
            ASSERT_EQ(menu->actions().size(), state.tabs().size());
            menu->actions().at(index)->trigger();
            menu->close();
            ASSERT_TRUE(testsupport::runUntil([&] { return !menu->isVisible(); }));
            const QUuid id = state.tabs().at(index)->id();
            EXPECT_EQ(state.activeTabID(), id);
            EXPECT_TRUE(testsupport::runUntil([&] { return wholeOnScreen(id); }));
        }
    }

    QSet<QUuid> allTabs() const
    {
        QSet<QUuid> ids;
        for (const DocumentTab *tab : state.tabs())
            ids.insert(tab->id());
        return ids;
    }
};

} // namespace

TEST_F(StripOverflow, TwelveTabsAreEachReachedThroughTheButtonsAndTheMenu)
{
    for (int i = 1; i <= 12; ++i)
        ASSERT_NE(open(QStringLiteral("Avtal %1.pdf").arg(i)), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return strip().isScrolling(); }));
    settleLayout();
    // The strip says that more exist, and what it shows it shows whole.
    EXPECT_TRUE(strip().tabMenuButton()->isVisible());
    EXPECT_GE(strip().shownCount(), 1);
    EXPECT_EQ(wholeTabs().size(), strip().shownCount());
    EXPECT_TRUE(wholeOnScreen(state.tabs().last()->id())) << "the tab opened last is current";
    std::cout << "[ figures  ] whole tabs in view at 1280: " << strip().shownCount() << " of 12\n";
    picture(QStringLiteral("strip-12-tabs"));

    EXPECT_EQ(walkWithTheButtons(), allTabs());
    chooseEachTabInTheMenu();
}

TEST_F(StripOverflow, ADraftsSyncStatusInTheToolbarLeavesEveryTabReachable)
{
    for (int i = 1; i <= 11; ++i)
        ASSERT_NE(open(QStringLiteral("Avtal %1.pdf").arg(i)), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return strip().isScrolling(); }));
    settleLayout();
    const int withoutSync = strip().shownCount();

    ASSERT_NE(open(QStringLiteral("Utkast.pdf"), true), nullptr);
    DocumentToolbar *group = window->toolbar().documentGroup();
    ASSERT_TRUE(testsupport::runUntil([&] { return group->syncStatusButton() && group->syncStatusButton()->isVisible(); }));
    settleLayout();
    ASSERT_TRUE(testsupport::runUntil([&] { return wholeOnScreen(state.activeTabID().value()); }));
    EXPECT_GE(strip().shownCount(), 1);
    // The sync item takes room, not reach: what shows is whole, every tab comes in turn.
    EXPECT_LE(strip().shownCount(), withoutSync);
    EXPECT_EQ(wholeTabs().size(), strip().shownCount());
    EXPECT_TRUE(window->rect().contains(QRect(group->syncStatusButton()->mapTo(window.get(), QPoint()),
                                              group->syncStatusButton()->size())));
    std::cout << "[ figures  ] whole tabs in view with the sync status: " << strip().shownCount() << " of 12\n";
    picture(QStringLiteral("strip-12-tabs-sync"));

    EXPECT_EQ(walkWithTheButtons(), allTabs());
    chooseEachTabInTheMenu();
}
