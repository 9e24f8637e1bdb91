#include "assistant/UboMessage.h"
#include "service/JSONCoding.h"

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// An assistant message with the given parts, written as the JSON array of its parts.
UboMessage withParts(const char *parts)
{
    return UboMessage::fromJSON(
        ServiceJSON::decode(QByteArray(R"({"id":"m","role":"assistant","parts":)") + parts + "}"));
}

QStringList toolNames(const QList<UboToolCall> &calls)
{
    QStringList names;
    for (const UboToolCall &call : calls)
        names.append(call.toolCallId);
    return names;
}

} // namespace

TEST(UboVisibleContent, VisibleTextsLeaveOutBlankAndCompactionTexts)
{
    const struct {
        const char *parts;
        QStringList texts;
    } cases[] = {
        {R"([{"type":"text","text":" \n\t "},{"type":"text","text":"  ord  "}])", {s("  ord  ")}},
        {R"([{"type":"text","text":"\u2028\u00a0\u0085"}])", {}},
        {R"([{"type":"text","text":"lång sammanfattning","providerMetadata":{"anthropic":{"type":"compaction"}}}])",
         {}},
        {R"([{"type":"text","text":"a","providerMetadata":{"anthropic":{"type":"summary"}}}])", {s("a")}},
        {R"([{"type":"text","text":"b","providerMetadata":{"other":{"type":"compaction"}}}])", {s("b")}},
        {R"([{"type":"text","text":"c","providerMetadata":{"anthropic":"compaction"}}])", {s("c")}},
        {R"([{"type":"text","text":"d","providerMetadata":{"type":"compaction"}}])", {s("d")}},
        {R"([{"type":"step-start"},{"type":"text","text":"e"},{"type":"data-x","data":1},)"
         R"({"type":"text","text":"f"}])",
         {s("e"), s("f")}},
        {R"([{"type":"tool-getMyProfile","toolCallId":"c1","state":"input-available"}])", {}},
        {"[]", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parts);
        EXPECT_EQ(withParts(c.parts).visibleTexts(), c.texts);
    }
}

TEST(UboVisibleContent, HiddenToolsAreNoStepsButStillAskForApproval)
{
    const UboMessage message = withParts(R"([
        {"type":"tool-searchTools","toolCallId":"hidden1","state":"output-available"},
        {"type":"dynamic-tool","toolName":"suggestFollowUps","toolCallId":"hidden2","state":"approval-requested",
         "approval":{"id":"ap-h"}},
        {"type":"dynamic-tool","toolCallId":"nameless","state":"input-streaming"},
        {"type":"tool-sendDocument","toolCallId":"send","state":"approval-requested","approval":{"id":"ap-s"}},
        {"type":"tool-updateApprovalSteps","toolCallId":"answered","state":"approval-responded",
         "approval":{"id":"ap-a","approved":true}},
        {"type":"text","text":"Klart"}])");
    EXPECT_EQ(toolNames(message.visibleToolCalls()), (QStringList{s("nameless"), s("send"), s("answered")}));
    EXPECT_EQ(toolNames(message.pendingApprovals()), (QStringList{s("hidden2"), s("send")}));
    EXPECT_EQ(message.visibleToolCalls()[0].toolName(), QString());
    EXPECT_TRUE(hiddenToolNames().contains(s("searchTools")));
}

TEST(UboVisibleContent, FollowUpsComeFromTheFirstSuggestionCallOnly)
{
    const struct {
        const char *parts;
        QStringList suggestions;
    } cases[] = {
        {R"([{"type":"tool-suggestFollowUps","toolCallId":"f","state":"input-available",
              "input":{"suggestions":["  Vem signerar?  ","",3,"När?","Var?"]}}])",
         {s("Vem signerar?"), s("När?")}},
        {R"([{"type":"tool-suggestFollowUps","toolCallId":"f","state":"input-available",
              "input":{"suggestions":"Vem signerar?"}}])",
         {}},
        {R"([{"type":"tool-suggestFollowUps","toolCallId":"f","state":"input-streaming"}])", {}},
        {R"([{"type":"tool-suggestFollowUps","toolCallId":"f","state":"input-available","input":{"suggestions":[]}},
             {"type":"tool-suggestFollowUps","toolCallId":"g","state":"input-available",
              "input":{"suggestions":["Vem?"]}}])",
         {}},
        {R"([{"type":"dynamic-tool","toolName":"suggestFollowUps","toolCallId":"f","state":"output-available",
              "input":{"suggestions":[" \n ","Ett"]},"output":{"suggestions":["Inte denna"]}}])",
         {s("Ett")}},
        {R"([{"type":"text","text":"Inga verktyg"}])", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parts);
        EXPECT_EQ(withParts(c.parts).followUpSuggestions(), c.suggestions);
    }
}

TEST(UboVisibleContent, AMessageWithoutToolsHasNoStepsApprovalsOrSuggestions)
{
    const UboMessage message = withParts(R"([{"type":"text","text":"Hej"}])");
    EXPECT_TRUE(message.visibleToolCalls().isEmpty());
    EXPECT_TRUE(message.pendingApprovals().isEmpty());
    EXPECT_TRUE(message.followUpSuggestions().isEmpty());
}
