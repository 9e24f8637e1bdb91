// The assistant pane as a user sees it, in the light and the dark appearance: a conversation with
// citations, a step summary and an approval card. Written as PNG files into the folder named by
// MIRVO_SCREENSHOT_DIR (run under a real display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb);
// without it the scene is only built and checked.
#include "app/Appearance.h"
#include "assistant/ChatHarness.h"
#include "assistant/UboStepLabels.h"
#include "assistantpane/UboApprovalCard.h"
#include "assistantpane/UboChatPanel.h"
#include "assistantpane/UboMessageList.h"
#include "support/WaitLimit.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

UboMessage message(const QByteArray &json)
{
    return UboMessage::fromJSON(ServiceJSON::decode(json));
}

QList<UboMessage> conversation()
{
    return {
        message(R"({"id":"u1","role":"user","parts":[{"type":"text","text":"Vad gäller för uppsägning?"}]})"),
        message(R"({"id":"a1","role":"assistant","parts":[
            {"type":"tool-findDocumentPassages","toolCallId":"f1","state":"output-available",
             "input":{"query":"uppsägning"},
             "output":{"sources":[{"ref":"ref.1","document":"Hyresavtal.pdf","page":3},
                                  {"ref":"ref.2","document":"Bilaga 1.pdf"}]}},
            {"type":"text","text":"Avtalet kan sägas upp med **tre månaders** varsel [[ref.1]]. Uppsägningen ska vara *skriftlig* och skickas till hyresvärden [[ref.2]].\nSe även [villkoren](https://mirvo.se/villkor)."}]})"),
        message(
            R"({"id":"u2","role":"user","parts":[{"type":"text","text":"Lägg till Anna och Erik som godkännare."}]})"),
        message(R"({"id":"a2","role":"assistant","parts":[
            {"type":"tool-getMyProfile","toolCallId":"g1","state":"output-available"},
            {"type":"tool-updateApprovalSteps","toolCallId":"g2","state":"approval-requested",
             "input":{"approvers":[{"email":"anna@berg.se"},{"email":"erik@berg.se"}],"message":"Godkänn gärna före fredag"},
             "approval":{"id":"ap1"}},
            {"type":"text","text":"Jag lägger till dem när du har godkänt."}]})"),
    };
}

} // namespace

TEST(AssistantPaneScreenshot, ShowsAConversationInBothAppearances)
{
    UboStepLabels::overrideIsSwedish(true);
    const QString folder = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        applyAppearance(mode);
        assistanttest::ChatHarness h;
        h.chat->setMessages(conversation());
        UboChatPanel panel(*h.chat);
        panel.resize(380, 900);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, testsupport::kWaitLimitMs));
        ASSERT_TRUE(h.waitFor([&] {
            return panel.findChildren<UboApprovalCard *>().size() == 1 &&
                   panel.findChildren<UboApprovalCard *>()[0]->isVisible();
        }));
        // The layout settles before the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString name = mode == AppearanceMode::light ? QStringLiteral("assistant-light.png")
                                                               : QStringLiteral("assistant-dark.png");
            EXPECT_TRUE(panel.grab().save(QDir(folder).filePath(name)));
        }
    }
    applyAppearance(AppearanceMode::system);
    UboStepLabels::overrideIsSwedish(std::nullopt);
}
