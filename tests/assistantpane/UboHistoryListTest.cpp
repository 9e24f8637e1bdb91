#include "PaneTestSupport.h"

#include "assistant/ChatHarness.h"
#include "assistantpane/UboChatPanel.h"
#include "assistantpane/UboHistoryList.h"
#include "assistantpane/UboHistoryRow.h"
#include "assistantpane/UboMessageList.h"

#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

using namespace assistanttest;
using namespace panetest;

namespace {

const QString kListPath = AssistantHarness::api(QStringLiteral("ai/conversations"));

QByteArray listing(const QDateTime &now)
{
    const QString ago = now.addSecs(-3 * 3600).toString(Qt::ISODate);
    const QString yesterday = now.addSecs(-26 * 3600).toString(Qt::ISODate);
    return QStringLiteral(R"({"conversations":[
        {"id":"c1","title":"Hyresavtal","scope":"document","contextLabel":"Avtal.pdf","lastMessageAt":"%1"},
        {"id":"c2","scope":"workspace","lastMessageAt":"%2"}]})")
        .arg(ago, yesterday)
        .toUtf8();
}

struct HistoryHarness : ChatHarness {
    std::unique_ptr<UboChatPanel> panel;

    HistoryHarness()
    {
        panel = std::make_unique<UboChatPanel>(*chat);
        panel->resize(360, 640);
        panel->show();
    }
    ~HistoryHarness()
    {
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the history and waits until its popover is shown and holds the focus: the platform
    // activates a window later, and an activation that arrives once the popover is gone would
    // leave the application inactive, which closes every popover, the next one included.
    UboHistoryList *openHistory()
    {
        panel->historyButton()->click();
        UboHistoryList *list = panel->historyList();
        if (!list)
            return nullptr;
        QWidget *popover = list->window();
        EXPECT_TRUE(waitFor([&] {
            return popover->isVisible() && QGuiApplication::focusWindow() == popover->windowHandle();
        }));
        return list;
    }
    // Closes the history, deletes its popover and turns the event loop, so that whatever the
    // platform still had to say about that popover arrives before another one opens.
    void closeHistory()
    {
        panel->closeHistory();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(UboHistoryList, ListsTheSavedChatsEachTimeItOpens)
{
    HistoryHarness h;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    h.service.on(QStringLiteral("GET"), kListPath, FakeResponse::json(200, listing(now)));
    UboHistoryList *list = h.openHistory();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(h.panel->showsHistory());
    EXPECT_EQ(list->size(), QSize(300, 360));
    ASSERT_TRUE(h.waitFor([&] { return list->isLoaded(); }));
    const QList<UboHistoryRow *> rows = list->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), s("Hyresavtal"));
    EXPECT_EQ(rows[0]->subtitle(), s("Avtal.pdf · för 3 timmar sedan"));
    EXPECT_EQ(rows[1]->title(), s("Namnlös chatt"));
    EXPECT_EQ(rows[1]->subtitle(), s("igår"));
    EXPECT_TRUE(labelText(*list, "empty").isEmpty());

    h.closeHistory();
    EXPECT_FALSE(h.panel->showsHistory());
    UboHistoryList *again = h.openHistory();
    ASSERT_TRUE(h.waitFor([&] { return again->isLoaded(); }));
    EXPECT_EQ(h.service.count(QStringLiteral("GET"), kListPath), 2);
}

TEST(UboHistoryList, AnEmptyListSaysSoOnlyOnceLoaded)
{
    HistoryHarness h;
    auto held = std::make_shared<FakeStream>();
    FakeResponse answer = FakeResponse::streamed(held);
    answer.contentType = "application/json";
    h.service.on(QStringLiteral("GET"), kListPath, answer);
    UboHistoryList *list = h.openHistory();
    ASSERT_TRUE(h.waitFor([&] { return held->opened(); }));
    EXPECT_TRUE(labelText(*list, "empty").isEmpty());
    held->send(R"({"conversations":[]})");
    held->finish();
    ASSERT_TRUE(h.waitFor([&] { return list->isLoaded(); }));
    EXPECT_EQ(labelText(*list, "empty"), s("Inga sparade chattar"));
}

TEST(UboHistoryList, AFailedListingKeepsTheRowsAndReportsInThePanel)
{
    HistoryHarness h;
    h.chat->setHistory({UboConversationSummary{
        s("old"), s("Tidigare"), s("workspace"), {}, {}, {}, QDateTime::currentDateTimeUtc()}});
    h.service.on(QStringLiteral("GET"), kListPath,
                 FakeResponse::json(500, R"({"message":"Listan gick inte att hämta"})"));
    UboHistoryList *list = h.openHistory();
    ASSERT_TRUE(h.waitFor([&] { return list->isLoaded(); }));
    EXPECT_EQ(list->rows().size(), 1);
    EXPECT_EQ(h.chat->errorMessage(), s("Listan gick inte att hämta"));
    EXPECT_TRUE(h.waitFor([&] { return labelText(*h.panel, "error") == s("Listan gick inte att hämta"); }));
}

TEST(UboHistoryList, ClosingWhileItListsShowsNoError)
{
    HistoryHarness h;
    auto slow = std::make_shared<FakeStream>();
    h.service.once(QStringLiteral("GET"), kListPath, FakeResponse::streamed(slow, 500));
    h.openHistory();
    ASSERT_TRUE(h.waitFor([&] { return slow->opened(); }));
    h.closeHistory();
    slow->send(R"({"message":"avbruten"})");
    slow->finish();
    ASSERT_TRUE(slow->waitUntilSent());
    // The answer has come and gone; the chat has no error to show.
    h.service.on(QStringLiteral("GET"), kListPath, FakeResponse::json(200, R"({"conversations":[]})"));
    UboHistoryList *again = h.openHistory();
    // Should this ever hang: whether the second listing reached the service tells the client's
    // side from the answer's.
    ASSERT_TRUE(h.waitFor([&] { return again->isLoaded(); }))
        << "listings the service was asked for: " << h.service.count(QStringLiteral("GET"), kListPath);
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
}

TEST(UboHistoryList, PickingClosesThePopoverThenOpensTheChat)
{
    HistoryHarness h;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    h.service.on(QStringLiteral("GET"), kListPath, FakeResponse::json(200, listing(now)));
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c1")),
                 FakeResponse::json(200, R"({"id":"c1","title":"Hyresavtal","scope":"document","messages":[
                    {"id":"u1","role":"user","parts":[{"type":"text","text":"Vem hyr?"}]},
                    {"id":"a1","role":"assistant","parts":[{"type":"text","text":"Anna."}]}]})"));
    UboHistoryList *list = h.openHistory();
    ASSERT_TRUE(h.waitFor([&] { return list->rows().size() == 2; }));
    QTest::mouseClick(list->rows()[0], Qt::LeftButton);
    EXPECT_FALSE(h.panel->showsHistory());
    EXPECT_TRUE(h.chat->messages().isEmpty()); // not loaded yet
    ASSERT_TRUE(h.waitFor([&] { return h.chat->conversationID() == s("c1"); }));
    EXPECT_TRUE(h.waitFor([&] {
        const auto views = h.panel->messageList()->messageViews();
        return views.size() == 2 && views[1]->shownTexts() == QStringList{s("Anna.")};
    }));
}

TEST(UboHistoryList, DeletingTakesOneClickAndTheRowGoes)
{
    HistoryHarness h;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    h.service.on(QStringLiteral("GET"), kListPath, FakeResponse::json(200, listing(now)));
    h.service.on(QStringLiteral("DELETE"), AssistantHarness::api(s("ai/conversations/c2")),
                 FakeResponse::empty(204));
    UboHistoryList *list = h.openHistory();
    ASSERT_TRUE(h.waitFor([&] { return list->rows().size() == 2; }));

    // Only the hovered row shows its delete button, whichever leave and enter come first.
    list->setHovered(s("c1"), true);
    list->setHovered(s("c2"), true);
    list->setHovered(s("c1"), false);
    EXPECT_EQ(list->hovered(), s("c2"));
    EXPECT_FALSE(list->rows()[0]->deleteButton()->isVisibleTo(list->rows()[0]));
    EXPECT_TRUE(list->rows()[1]->deleteButton()->isVisibleTo(list->rows()[1]));
    EXPECT_FALSE(list->rows()[0]->isFilled());
    EXPECT_TRUE(list->rows()[1]->isFilled());
    EXPECT_EQ(list->rows()[1]->deleteButton()->toolTip(), s("Radera chatten"));

    list->rows()[1]->deleteButton()->click();
    ASSERT_TRUE(h.waitFor([&] { return list->rows().size() == 1; }));
    EXPECT_EQ(list->rows()[0]->id(), s("c1"));
    EXPECT_EQ(h.service.count(QStringLiteral("DELETE"), AssistantHarness::api(s("ai/conversations/c2"))), 1);
    EXPECT_TRUE(h.panel->showsHistory());
}
