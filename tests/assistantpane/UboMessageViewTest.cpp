#include "PaneTestSupport.h"

#include "assistantpane/UboSummaryLabel.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPushButton>

using namespace panetest;
using Summary = UboMessageView::StepsSummary;

namespace {

// Visible tool calls from tool parts written as JSON.
QList<UboToolCall> calls(const QByteArray &parts)
{
    return assistant("m", parts).visibleToolCalls();
}

const QByteArray kSources =
    R"({"type":"tool-findDocumentPassages","toolCallId":"f","state":"output-available","input":{"query":"villkor"},
        "output":{"sources":[{"ref":"ref.1","document":"Avtal","page":3},{"ref":"ref.2","document":"Bilaga"}]}})";

} // namespace

TEST(UboMessageView, SummarisesTheStepsByTheLastCall)
{
    SwedishLabels swedish;
    const QByteArray done = R"({"type":"tool-getMyProfile","toolCallId":"a","state":"output-available"},)";
    const struct {
        const char *name;
        QByteArray parts;
        bool streaming;
        std::optional<Summary> summary;
    } cases[] = {
        {"none", "[]", true, std::nullopt},
        {"only hidden tools",
         R"([{"type":"tool-suggestFollowUps","toolCallId":"s","state":"input-streaming"},
             {"type":"tool-searchTools","toolCallId":"t","state":"output-available"}])",
         true, std::nullopt},
        {"three, last sent",
         "[" + done + done + R"({"type":"tool-sendDocument","toolCallId":"c","state":"output-available"}])",
         false, Summary{s("Skickade dokument för signering och 2 steg till"), false}},
        {"running with a message",
         R"([{"type":"tool-sendPartyReminder","toolCallId":"c","state":"input-available","input":{"message":" Hej "}}])",
         true, Summary{s("Skickar påminnelse… · Hej"), true}},
        {"running when the stream ended",
         R"([{"type":"tool-sendPartyReminder","toolCallId":"c","state":"input-available"}])", false,
         Summary{s("Skickar påminnelse · avbröts"), false}},
        {"denied while streaming",
         R"([{"type":"tool-findDocumentPassages","toolCallId":"c","state":"output-denied"}])", true,
         Summary{s("Söker dokument · avbröts"), false}},
        {"refused answer while streaming",
         R"([{"type":"tool-sendDocument","toolCallId":"c","state":"approval-responded","approval":{"id":"a","approved":false}}])",
         true, Summary{s("Skickar dokument för signering · avbröts"), false}},
        {"waiting for approval",
         R"([{"type":"tool-updateApprovalSteps","toolCallId":"c","state":"approval-requested",
              "input":{"approvers":[{"email":"a@x.se"},{"email":"b@y.se"}]}}])",
         true, Summary{s("Ändrar godkännare · väntar på godkännande · a@x.se, b@y.se"), false}},
        {"failed", R"([{"type":"tool-findDocumentPassages","toolCallId":"c","state":"output-error"}])", false,
         Summary{s("Söker dokument · misslyckades"), false}},
        {"title before detail",
         R"([{"type":"tool-findDocumentPassages","toolCallId":"c","state":"output-available","title":"Hyresavtal",
              "input":{"query":"hyra"}}])",
         false, Summary{s("Sökte dokument · Hyresavtal"), false}},
        {"two", "[" + done + R"({"type":"tool-getMyProfile","toolCallId":"b","state":"output-available"}])",
         false, Summary{s("Hämtade din profil och ett steg till"), false}},
        {"twelve",
         "[" + done.repeated(11) +
             R"({"type":"tool-getMyProfile","toolCallId":"b","state":"output-available"}])",
         false, Summary{s("Hämtade din profil och 11 steg till"), false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Summary> summary = UboMessageView::stepsSummary(calls(c.parts), c.streaming);
        ASSERT_EQ(summary.has_value(), c.summary.has_value());
        if (summary) {
            EXPECT_EQ(summary->text.toStdString(), c.summary->text.toStdString());
            EXPECT_EQ(summary->showsProgress, c.summary->showsProgress);
        }
    }
}

TEST(UboMessageView, TheApprovalCardNamesTheStepAndItsDetails)
{
    SwedishLabels swedish;
    const struct {
        const char *tool;
        const char *heading;
        std::optional<QString> second;
    } cases[] = {
        {R"({"type":"tool-updateApprovalSteps","toolCallId":"c","state":"approval-requested",
             "input":{"approvers":[{"email":"a@x.se"},{"email":"b@y.se"}]}})",
         "Ändrar godkännare · a@x.se, b@y.se", std::nullopt},
        {R"({"type":"tool-sendDocument","toolCallId":"c","state":"approval-requested","title":"Avtal",
             "input":{"approvers":[{"email":"a@x.se"}],"message":"Hej"}})",
         "Skickar dokument för signering · Avtal", s("a@x.se · Hej")},
        {R"({"type":"tool-sendDocument","toolCallId":"c","state":"approval-requested",
             "input":{"title":"Avtal","message":"Hej"}})",
         "Skickar dokument för signering · Avtal", s("Hej")},
        {R"({"type":"tool-sendDocument","toolCallId":"c","state":"approval-requested"})",
         "Skickar dokument för signering", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        const UboToolCall tool = UboToolCall::fromJSON(ServiceJSON::decode(QByteArray(c.tool)));
        EXPECT_EQ(UboApprovalCard::heading(tool).toStdString(), std::string(c.heading));
        EXPECT_EQ(UboApprovalCard::secondDetail(tool), c.second);
    }
}

TEST(UboMessageView, AUserMessageIsOneBubbleAsTyped)
{
    UboMessageView view;
    view.setMessage(
        user("u", R"([{"type":"text","text":"Första **rad**"},{"type":"text","text":"Se [[ref.1]]"}])"),
        false, {});
    EXPECT_EQ(labelText(view, "bubble"), s("Första **rad**\nSe [[ref.1]]"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("bubble"))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(labelText(view, "summary").isEmpty());
}

TEST(UboMessageView, AnAssistantMessageShowsCitationsAndSources)
{
    SwedishLabels swedish;
    for (const char *role : {"assistant", "system"}) {
        SCOPED_TRACE(role);
        UboMessageView view;
        view.setMessage(message(QByteArray(R"({"id":"a","role":")") + role + R"(","parts":[)" + kSources +
                                R"(,{"type":"text","text":"Se **villkoren** [[ref.2]] och [[ref.1]]."}]})"),
                        false, {});
        EXPECT_EQ(view.shownTexts(), QStringList{s("Se **villkoren** [1] och [2].")});
        EXPECT_TRUE(labelText(view, "text").contains(s("<b>villkoren</b> [1] och [2].")));
        EXPECT_EQ(labelText(view, "sources"), s("[1] Bilaga\n[2] Avtal, s. 3"));
        EXPECT_EQ(labelText(view, "summary"), s("Sökte dokument · villkor"));
        EXPECT_TRUE(labelText(view, "bubble").isEmpty());
    }
}

TEST(UboMessageView, ApprovalCardsShowOnlyWhenAnswersAreTaken)
{
    SwedishLabels swedish;
    const UboMessage pending = assistant("a", R"([
        {"type":"tool-sendDocument","toolCallId":"c1","state":"approval-requested","approval":{"id":"ap1"}},
        {"type":"tool-suggestFollowUps","toolCallId":"c2","state":"approval-requested","approval":{"id":"ap2"}},
        {"type":"tool-sendDocument","toolCallId":"c3","state":"approval-requested"}])");
    UboMessageView view;
    view.setMessage(pending, false, {});
    EXPECT_TRUE(visibleCards(view).isEmpty());

    QStringList answers;
    view.setMessage(pending, false, [&](const QString &id, bool approved) {
        answers.append(id + (approved ? QStringLiteral(":ja") : QStringLiteral(":nej")));
    });
    const QList<UboApprovalCard *> cards = visibleCards(view);
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(labelText(*cards[0], "heading"), s("Skickar dokument för signering"));
    cards[1]->findChild<QPushButton *>(QStringLiteral("approve"))->click();
    cards[0]->findChild<QPushButton *>(QStringLiteral("deny"))->click();
    // A call without an approval request has buttons that do nothing.
    cards[2]->findChild<QPushButton *>(QStringLiteral("approve"))->click();
    EXPECT_EQ(answers, (QStringList{s("ap2:ja"), s("ap1:nej")}));
}

TEST(UboMessageView, AStreamedTextHidesItsUnfinishedMarker)
{
    UboMessageView view;
    view.setMessage(assistant("a", "[" + kSources + R"(,{"type":"text","text":"enligt avtalet [[re"}])"),
                    true, {});
    EXPECT_EQ(view.shownTexts(), QStringList{s("enligt avtalet ")});
    view.setMessage(assistant("a", "[" + kSources + R"(,{"type":"text","text":"enligt avtalet [[ref.1]]"}])"),
                    true, {});
    EXPECT_EQ(view.shownTexts(), QStringList{s("enligt avtalet [1]")});
}

TEST(UboMessageView, ABubbleIsAsWideAsItsTextUpToTheColumn)
{
    UboMessageView view;
    view.resize(400, 600);
    view.show();
    const auto bubbleWidth = [&view](const QByteArray &text) {
        view.setMessage(user("u", R"([{"type":"text","text":")" + text + R"("}])"), false, {});
        // The new row shows from the event loop.
        QCoreApplication::processEvents();
        view.layout()->activate();
        const QWidget *row =
            view.findChild<QLabel *>(QStringLiteral("bubble"))->parentWidget()->parentWidget();
        row->layout()->activate();
        return view.findChild<QLabel *>(QStringLiteral("bubble"))->width();
    };
    const QFontMetrics metrics = view.fontMetrics();
    // A short message: a snug bubble, its one line unbroken.
    EXPECT_GE(bubbleWidth("Hej"), metrics.horizontalAdvance(QStringLiteral("Hej")));
    EXPECT_LT(bubbleWidth("Hej"), 100);
    // A long one takes the width offered (all but the 40-point lead and the padding), not a
    // narrow column.
    EXPECT_GE(bubbleWidth(QByteArray("Kan du sammanfatta villkoren för uppsägning ").repeated(4)),
              400 - 40 - 24 - 4);
}

TEST(UboMessageView, ANarrowSummaryKeepsItsCountOfFurtherSteps)
{
    SwedishLabels swedish;
    const QByteArray done = R"({"type":"tool-getMyProfile","toolCallId":"a","state":"output-available"},)";
    UboMessageView view;
    view.resize(260, 400);
    view.show();
    view.setMessage(
        assistant("a", "[" + done + done +
                           R"({"type":"tool-findDocumentPassages","toolCallId":"c","state":"output-available",
                                           "title":"Hyresavtal för lokalen på Storgatan 12 i Göteborg med bilagor"}])"),
        false, {});
    QCoreApplication::processEvents();
    view.layout()->activate();
    auto *summary = view.findChild<UboSummaryLabel *>(QStringLiteral("summary"));
    ASSERT_TRUE(summary);
    summary->parentWidget()->layout()->activate();
    const QString whole =
        s("Sökte dokument · Hyresavtal för lokalen på Storgatan 12 i Göteborg med bilagor och 2 steg till");
    EXPECT_EQ(summary->text(), whole);
    const QString shown = summary->shownText();
    EXPECT_TRUE(shown.endsWith(s("… och 2 steg till"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(s("Sökte"))) << shown.toStdString();
    EXPECT_LE(summary->fontMetrics().horizontalAdvance(shown), summary->contentsRect().width());

    // Wide enough: the whole summary.
    view.resize(1400, 400);
    view.layout()->activate();
    summary->parentWidget()->layout()->activate();
    EXPECT_EQ(summary->shownText(), whole);
}
