#include "FieldDraftFixture.h"

#include "service/AuthError.h"
#include "signing/SendSheet.h"
#include "support/WaitLimit.h"
#include "support/service/FakeWebAuthenticator.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using testsupport::FakeDocumentService;

namespace {

const QString kSendPath = QStringLiteral("documents/[^/]+/send");

DraftParty party(qint64 position, const QString &name, std::optional<QString> email,
                 std::optional<QString> phone = std::nullopt, std::optional<QString> delivery = std::nullopt)
{
    DraftParty p = DraftParty::create(std::nullopt, position, name, std::move(email), std::move(phone),
                                      QStringLiteral("SIGNER"));
    p.deliveryMethod = std::move(delivery);
    return p;
}

DraftDocument draftWith(QList<DraftParty> parties)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    draft.parties = std::move(parties);
    return draft;
}

Me userWith(int workspaces)
{
    Me me;
    me.workspace.id = QStringLiteral("w-1");
    for (int i = 1; i <= workspaces; ++i) {
        WorkspaceSummary summary;
        summary.id = QStringLiteral("w-%1").arg(i);
        summary.name = QStringLiteral("Arbetsyta %1").arg(i);
        me.workspaces.append(summary);
    }
    return me;
}

} // namespace

TEST(SendSheetRules, RecipientsText)
{
    const struct {
        QList<DraftParty> parties;
        QString text;
    } cases[] = {
        {{}, QString()},
        {{party(0, QStringLiteral("Anna"), std::nullopt)}, QStringLiteral("Anna")},
        {{party(1, QStringLiteral("Bo"), std::nullopt), party(0, QStringLiteral("Anna"), std::nullopt)},
         QStringLiteral("Anna och Bo")},
        {{party(0, QStringLiteral("A"), std::nullopt), party(1, QString(), QStringLiteral("b@example.se")),
          party(2, QString(), std::nullopt)},
         QStringLiteral("A, b@example.se och Namnlös part")},
        // A stored e-mail is used as it is, even when empty.
        {{party(0, QString(), QString()), party(1, QStringLiteral("C"), std::nullopt)},
         QStringLiteral(" och C")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendSheet::recipientsText(draftWith(c.parties)), c.text);
}

TEST(SendSheetRules, ValidationReportsTheFirstProblemInPositionOrder)
{
    const std::optional<QString> none;
    const QString mail = QStringLiteral("a@example.se");
    const QString phone = QStringLiteral("070");
    const struct {
        QList<DraftParty> parties;
        std::optional<QString> message;
    } cases[] = {
        {{}, QStringLiteral("Lägg till minst en part.")},
        {{party(0, QStringLiteral("Anna"), mail)}, none},
        {{party(0, QStringLiteral("Anna"), none)}, QStringLiteral("Anna saknar e-post.")},
        {{party(0, QString(), QString())}, QStringLiteral("En part saknar e-post.")},
        {{party(0, QStringLiteral("Anna"), none, none, QStringLiteral("NONE"))}, none},
        {{party(0, QStringLiteral("Anna"), none, none, QStringLiteral("SMS"))},
         QStringLiteral("Anna saknar telefonnummer.")},
        {{party(0, QStringLiteral("Anna"), none, phone, QStringLiteral("SMS"))}, none},
        {{party(0, QStringLiteral("Anna"), mail, QString(), QStringLiteral("EMAIL_AND_SMS"))},
         QStringLiteral("Anna saknar telefonnummer.")},
        // Both missing: the e-mail address is reported.
        {{party(0, QStringLiteral("Anna"), none, none, QStringLiteral("EMAIL_AND_SMS"))},
         QStringLiteral("Anna saknar e-post.")},
        {{party(0, QStringLiteral("Anna"), none, none, QStringLiteral("IN_APP"))}, none},
        // Only the first faulty party, by position.
        {{party(2, QStringLiteral("Cecilia"), none), party(1, QStringLiteral("Bo"), none)},
         QStringLiteral("Bo saknar e-post.")},
        // No trimming: a blank name is a name.
        {{party(0, QStringLiteral(" "), none)}, QStringLiteral("  saknar e-post.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendSheet::validationMessage(draftWith(c.parties)), c.message);
}

TEST(SendSheetRules, WorkspacePickerOnlyForANewDocumentOfAUserWithSeveralWorkspaces)
{
    using State = AppSession::State;
    DraftDocument uploaded = draftWith({});
    uploaded.serverID = QStringLiteral("doc-1");
    const DraftDocument local = draftWith({});
    const struct {
        State state;
        std::optional<Me> me;
        DraftDocument draft;
        bool shown;
    } cases[] = {
        {State::signedIn, userWith(2), local, true},   {State::signedIn, userWith(3), local, true},
        {State::signedIn, userWith(1), local, false},  {State::signedIn, userWith(2), uploaded, false},
        {State::signedIn, std::nullopt, local, false}, {State::loading, userWith(2), local, false},
        {State::signedOut, userWith(2), local, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendSheet::showsWorkspacePicker(c.state, c.me, c.draft), c.shown);
}

class SendSheetTest : public FieldDraftFixture {
protected:
    void SetUp() override
    {
        FieldDraftFixture::SetUp();
        openPdf(pages({QByteArray()}));
    }

    std::unique_ptr<SendSheet> sheet()
    {
        auto made = std::make_unique<SendSheet>(*tab, *tab->draft(), *engine);
        made->show();
        return made;
    }

    int sends() const
    {
        return service.appliedWrites().filter(QRegularExpression(QStringLiteral("/send$"))).size();
    }

    // Presses "Skicka" (the action) and runs the event loop until the send has ended.
    static void sendAndWait(SendSheet &sheet)
    {
        QSignalSpy sending(&sheet, &SendSheet::isSendingChanged);
        sheet.sendAction();
        while (sheet.isSending())
            ASSERT_TRUE(sending.wait(testsupport::kWaitLimitMs));
    }

    // A synced draft of one party whose next send the service takes, answering 500, and whose
    // read after that send fails too: the send goes through unseen.
    QUuid draftWhoseSendGoesThroughUnseen()
    {
        const QUuid id = makeDraft({{QStringLiteral("Anna")}});
        testsupport::await(engine->syncNow(id));
        service.arm({FakeDocumentService::FaultKind::answerAfter, 500}, QStringLiteral("POST"), kSendPath);
        // The send's push reads the document first; the second read is the one after the send.
        service.arm({FakeDocumentService::FaultKind::refuse, 503}, QStringLiteral("GET"),
                    QStringLiteral("documents/[^/]+"), 1);
        return id;
    }

    // Runs the event loop until the sheet closes.
    static bool waitForClose(SendSheet &sheet)
    {
        QSignalSpy finished(&sheet, &QDialog::finished);
        return sheet.isHidden() || testsupport::waitForSignals(finished);
    }

    static QByteArray twoWorkspacesJSON(const QString &active)
    {
        QByteArray json = meJSON();
        json.replace(R"("workspaces": [)",
                     R"("workspaces": [{"id": "w-2", "name": "Berg Konsult", "slug": "konsult",
            "organizationId": "o-1", "organizationName": "Berg Group", "organizationLogo": null,
            "isCurrent": false, "color": "#993366", "icon": "star"}, )");
        if (active != QStringLiteral("w-1"))
            json.replace(R"("id": "w-1", "slug": "berg-ab")", R"("id": "w-2", "slug": "konsult")");
        return json;
    }
};

TEST_F(SendSheetTest, SendsOnceWithTheMessageAndCloses)
{
    restoreSignedIn();
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    auto shown = sheet();
    EXPECT_EQ(shown->recipientsValue()->text(), QStringLiteral("Anna och Bo"));
    EXPECT_EQ(shown->documentValue()->text(), QStringLiteral("Avtal"));
    EXPECT_FALSE(shown->workspaceBox()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->sendButton()->text(), QStringLiteral("Skicka"));
    shown->messageField()->setPlainText(QStringLiteral("  "));
    shown->sendButton()->click();
    EXPECT_TRUE(shown->isSending());
    EXPECT_FALSE(shown->sendButton()->isEnabled());
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    EXPECT_FALSE(shown->errorMessage());
    ASSERT_EQ(service.documents().size(), 1);
    EXPECT_EQ(sends(), 1);
    // A message of spaces goes as it is.
    EXPECT_EQ(service.documents().first().sentMessage, QStringLiteral("  "));
    EXPECT_EQ(service.documents().first().signers.size(), 2);
}

TEST_F(SendSheetTest, AnEmptyMessageIsNoMessage)
{
    restoreSignedIn();
    makeDraft({{QStringLiteral("Anna")}});
    auto shown = sheet();
    shown->sendAction();
    ASSERT_TRUE(waitForClose(*shown));
    ASSERT_EQ(service.documents().size(), 1);
    EXPECT_FALSE(service.documents().first().sentMessage);
}

TEST_F(SendSheetTest, AProblemWithThePartiesStopsThePressAndTheNextPassingPressClearsIt)
{
    restoreSignedIn();
    makeDraft({});
    auto shown = sheet();
    EXPECT_TRUE(shown->recipientsValue()->text().isEmpty());
    shown->sendButton()->click();
    EXPECT_EQ(shown->errorMessage(), QStringLiteral("Lägg till minst en part."));
    EXPECT_EQ(shown->errorLabel()->text(), QStringLiteral("Lägg till minst en part."));
    EXPECT_TRUE(shown->errorLabel()->isVisibleTo(shown.get()));
    EXPECT_FALSE(shown->isSending());
    EXPECT_TRUE(service.documents().isEmpty());

    repository->addParty(tab->draft()->id, QStringLiteral("Anna"), QStringLiteral("anna@example.se"),
                         std::nullopt, QStringLiteral("SIGNER"));
    ASSERT_EQ(tab->draft()->parties.size(), 1);
    EXPECT_EQ(shown->recipientsValue()->text(), QStringLiteral("Anna"));
    shown->sendButton()->click();
    EXPECT_FALSE(shown->errorMessage());
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(sends(), 1);
}

TEST_F(SendSheetTest, AFailedSendStaysOpenWithTheReasonAndTheMessage)
{
    restoreSignedIn();
    makeDraft({{QStringLiteral("Anna")}});
    service.arm({FakeDocumentService::FaultKind::refuse, 500}, QStringLiteral("POST"), kSendPath);
    auto shown = sheet();
    shown->messageField()->setPlainText(QStringLiteral("Hej"));
    QSignalSpy sending(shown.get(), &SendSheet::isSendingChanged);
    shown->sendAction();
    while (shown->isSending())
        ASSERT_TRUE(sending.wait(testsupport::kWaitLimitMs));
    EXPECT_TRUE(shown->isVisible());
    ASSERT_TRUE(shown->errorMessage());
    EXPECT_FALSE(shown->errorMessage()->isEmpty());
    EXPECT_TRUE(shown->sendButton()->isEnabled());
    EXPECT_EQ(shown->messageField()->toPlainText(), QStringLiteral("Hej"));
    EXPECT_EQ(sends(), 0);
}

// A send whose answer tells nothing sure (cut short, unreadable, lost, 5xx) is read back first: the
// sheet closes as sent when the service took it, and shows the error with "Skicka" ready again
// when it did not.
TEST_F(SendSheetTest, ASendWhoseAnswerIsLostClosesWhenTheServiceTookItAndStaysWhenNot)
{
    using Fault = FakeDocumentService::Fault;
    using Kind = FakeDocumentService::FaultKind;
    const QList<QPair<QByteArray, QByteArray>> gzip{{QByteArray("Content-Encoding"), QByteArray("gzip")}};
    struct Case {
        const char *name;
        Fault applied;
        Fault notApplied;
    };
    const Case cases[] = {
        {"2xx said to be gzip that is not",
         Fault{Kind::answerAfter, 200, "not gzip", gzip, "application/octet-stream"},
         Fault{Kind::refuse, 200, "not gzip", gzip, "application/octet-stream"}},
        {"500", Fault{Kind::answerAfter, 500}, Fault{Kind::refuse, 500}},
        {"dropped connection", Fault{Kind::dropAfter}, Fault{Kind::dropBefore}},
    };
    restoreSignedIn();
    for (const Case &c : cases) {
        for (const bool applied : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (applied ? ", applied" : ", not applied"));
            makeDraft({{QStringLiteral("Anna")}});
            service.arm(applied ? c.applied : c.notApplied, QStringLiteral("POST"), kSendPath);
            const int before = sends();
            auto shown = sheet();
            shown->messageField()->setPlainText(QStringLiteral("Hej"));
            sendAndWait(*shown);
            if (applied) {
                ASSERT_TRUE(waitForClose(*shown));
                EXPECT_EQ(shown->result(), QDialog::Accepted);
                EXPECT_FALSE(shown->errorMessage());
                EXPECT_EQ(sends(), before + 1);
                EXPECT_NE(storedDraft().status, QStringLiteral("DRAFT"));
                continue;
            }
            EXPECT_TRUE(shown->isVisible());
            ASSERT_TRUE(shown->errorMessage());
            EXPECT_TRUE(shown->errorLabel()->isVisibleTo(shown.get()));
            EXPECT_TRUE(shown->sendButton()->isEnabled());
            EXPECT_EQ(sends(), before);
            EXPECT_EQ(storedDraft().status, QStringLiteral("DRAFT"));
        }
    }
}

// The send went through but neither its answer nor the read after it came: the sheet shows the
// error. A sync that then finds the document sent closes it as a successful send would.
TEST_F(SendSheetTest, TheSheetClosesAsSentWhenASyncLearnsTheDraftWasSent)
{
    restoreSignedIn();
    const QUuid id = draftWhoseSendGoesThroughUnseen();
    auto shown = sheet();
    sendAndWait(*shown);
    ASSERT_TRUE(shown->isVisible());
    ASSERT_TRUE(shown->errorMessage());
    EXPECT_EQ(sends(), 1);

    testsupport::await(engine->syncNow(id));
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    EXPECT_EQ(sends(), 1);
}

// A second press with the message changed, after a first send that went through unseen: the
// sheet says that the document was sent before and the new message was not, and stays with it
// until the user closes it; nothing more can be sent from it.
TEST_F(SendSheetTest, ASecondPressWithAnotherMessageTellsThatTheDocumentWasSentBefore)
{
    restoreSignedIn();
    const QUuid id = draftWhoseSendGoesThroughUnseen();
    auto shown = sheet();
    shown->messageField()->setPlainText(QStringLiteral("Hej"));
    sendAndWait(*shown);
    ASSERT_TRUE(shown->errorMessage());

    shown->messageField()->setPlainText(QStringLiteral("Hej, skriv under i dag"));
    sendAndWait(*shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->errorMessage(),
              QStringLiteral("Dokumentet var redan skickat. Det nya meddelandet skickades inte."));
    EXPECT_EQ(shown->errorLabel()->text(), SendSheet::alreadySentText());
    EXPECT_TRUE(shown->errorLabel()->isVisibleTo(shown.get()));
    EXPECT_FALSE(shown->sendButton()->isEnabled());
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(service.documents().first().sentMessage, QStringLiteral("Hej"));
    EXPECT_NE(storedDraft().status, QStringLiteral("DRAFT"));

    // A later sync of the sent draft leaves the sentence in place.
    testsupport::await(engine->syncNow(id));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->errorMessage(), SendSheet::alreadySentText());
    shown->cancelButton()->click();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(shown->result(), QDialog::Rejected);
}

// A send whose outcome stayed unknown after its time-out (the service held the request and took it
// only later): the sheet shows why it failed; the read-back then finds the document sent, and the
// sheet closes as after a send while the window locks the draft as sent, without another press.
TEST_F(SendSheetTest, ASendLearnedSentByItsReadBackClosesTheSheet)
{
    using namespace std::chrono_literals;
    restoreSignedIn();
    makeDraft({{QStringLiteral("Anna")}});
    testsupport::await(engine->syncNow(tab->draft()->id));
    service.arm({FakeDocumentService::FaultKind::holdBefore}, QStringLiteral("POST"), kSendPath);
    auto shown = sheet();
    QSignalSpy sending(shown.get(), &SendSheet::isSendingChanged);
    shown->sendAction();
    ASSERT_TRUE(service.waitUntilHeld());
    harness.clock.advance(60s);
    while (shown->isSending())
        ASSERT_TRUE(sending.wait(testsupport::kWaitLimitMs));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->errorMessage(), QStringLiteral("Kunde inte nå mirvo. Försök igen."));
    EXPECT_TRUE(shown->sendButton()->isEnabled());
    EXPECT_TRUE(tab->isEditableDraft());

    // The service takes the held request 15 s later; the read-back 30 s after the failure sees it.
    harness.clock.advance(15s);
    service.releaseAll();
    ASSERT_TRUE(testsupport::runUntil([&] { return sends() == 1; }));
    EXPECT_TRUE(shown->isVisible());
    harness.clock.advance(15s);
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    EXPECT_EQ(storedDraft().status, QStringLiteral("PENDING"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !tab->isEditableDraft(); }));
    EXPECT_EQ(engine->status(tab->draft()->id), DraftSyncStatus::synced());
    EXPECT_EQ(sends(), 1);
}

// The send's sync could not save a field (its answer was lost twice): the sheet says so, beside a
// toolbar waiting to sync. Once a later sync saves it, the sheet's reason goes with it, so the
// sheet never contradicts "Sparat i mirvo"; the next press sends.
TEST_F(SendSheetTest, AReasonThatTheDraftWasNotSavedGoesOnceItIsSaved)
{
    restoreSignedIn();
    const QUuid id = makeDraft({{QStringLiteral("Anna")}});
    testsupport::await(engine->syncNow(id));
    PlacedField field;
    field.id = QStringLiteral("f-1");
    field.kind = PlacedFieldKind::input;
    field.inputType = PlacedFieldInputType::text;
    field.page = 1;
    field.rect = {10, 20, 100, 30};
    repository->upsertFields(field, std::nullopt, partyID(0), id);
    const QString placing = QStringLiteral("PATCH");
    const QString placed = QStringLiteral(".*/placed-fields");
    service.arm({FakeDocumentService::FaultKind::dropAfter}, placing, placed);
    service.arm({FakeDocumentService::FaultKind::dropAfter}, placing, placed);
    auto shown = sheet();
    sendAndWait(*shown);
    EXPECT_EQ(shown->errorMessage(), SyncEngine::notSavedMessage());
    EXPECT_EQ(engine->status(id), DraftSyncStatus::pending());
    EXPECT_EQ(sends(), 0);

    testsupport::await(engine->syncNow(id));
    EXPECT_EQ(engine->status(id), DraftSyncStatus::synced());
    EXPECT_FALSE(shown->errorMessage());
    EXPECT_FALSE(shown->errorLabel()->isVisibleTo(shown.get()));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(service.appliedWrites().filter(QStringLiteral("placed-fields")).size(), 1);

    shown->sendAction();
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(sends(), 1);
}

TEST_F(SendSheetTest, ASheetOpenedAgainWhileASendRunsStartsNoSecondSend)
{
    restoreSignedIn();
    makeDraft({{QStringLiteral("Anna")}});
    service.arm({FakeDocumentService::FaultKind::holdBefore}, QStringLiteral("POST"), kSendPath);
    auto first = sheet();
    first->sendAction();
    ASSERT_TRUE(service.waitUntilHeld());
    first->reject();
    first.reset();

    tab->setSendSheetPresented(true);
    auto second = sheet();
    EXPECT_TRUE(second->isSending());
    EXPECT_FALSE(second->sendButton()->isEnabled());
    EXPECT_TRUE(second->activityIndicator()->isVisibleTo(second.get()));
    second->sendAction();
    service.releaseAll();
    // The send of the closed sheet ends and the draft is sent: the new sheet closes.
    ASSERT_TRUE(waitForClose(*second));
    EXPECT_EQ(second->result(), QDialog::Accepted);
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(harness.service.count(QStringLiteral("POST"), api(QStringLiteral("documents"))), 1);
    EXPECT_NE(storedDraft().status, QStringLiteral("DRAFT"));
}

// While a send waits on the service, the sheet shows its activity indicator: drawn (its rectangle
// holds pixels other than the sheet's background) and moving (a later picture of it differs).
TEST_F(SendSheetTest, TheActivityIndicatorIsDrawnAndMovesWhileASendWaits)
{
    restoreSignedIn();
    makeDraft({{QStringLiteral("Anna")}});
    service.arm({FakeDocumentService::FaultKind::holdBefore}, QStringLiteral("POST"), kSendPath);
    auto shown = sheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    const QColor background = shown->palette().color(QPalette::Window);
    shown->sendAction();
    ASSERT_TRUE(service.waitUntilHeld());
    ASSERT_TRUE(shown->isSending());

    QWidget *indicator = shown->activityIndicator();
    ASSERT_TRUE(indicator->isVisibleTo(shown.get()));
    // The indicator's rectangle as the sheet's picture holds it, in device pixels.
    const auto picture = [&] {
        const QImage sheetPicture = shown->grab().toImage();
        const qreal ratio = sheetPicture.devicePixelRatio();
        const QRect logical(indicator->mapTo(shown.get(), QPoint(0, 0)), indicator->size());
        const QRect device((QPointF(logical.topLeft()) * ratio).toPoint(), logical.size() * ratio);
        return sheetPicture.copy(device).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage first = picture();
    ASSERT_FALSE(first.isNull());
    ASSERT_GE(indicator->width(), 12);
    ASSERT_GE(indicator->height(), 12);
    int drawn = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            drawn += first.pixelColor(x, y).rgb() != background.rgb() ? 1 : 0;
    }
    EXPECT_GT(drawn, first.width() * first.height() / 10);
    // The spokes turn at the animation's own pace, a step every 80 ms: waited for, never slept.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture() != first; }, testsupport::kWaitLimitMs));

    service.releaseAll();
    ASSERT_TRUE(waitForClose(*shown));
}

TEST_F(SendSheetTest, TheChosenWorkspaceBecomesActiveBeforeTheSend)
{
    harness.service.once(QStringLiteral("GET"), api(QStringLiteral("me")),
                         testsupport::FakeResponse::json(200, twoWorkspacesJSON(QStringLiteral("w-1"))));
    harness.service.on(QStringLiteral("GET"), api(QStringLiteral("me")),
                       testsupport::FakeResponse::json(200, twoWorkspacesJSON(QStringLiteral("w-2"))));
    testsupport::await(session->restore());
    ASSERT_EQ(session->me()->workspace.id, QStringLiteral("w-1"));
    makeDraft({{QStringLiteral("Anna")}});
    auto shown = sheet();
    ASSERT_TRUE(shown->workspaceBox()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->workspaceID(), QStringLiteral("w-1"));
    EXPECT_EQ(shown->workspaceBox()->count(), 2);
    EXPECT_EQ(shown->workspaceBox()->currentData().toString(), QStringLiteral("w-1"));
    shown->setWorkspaceID(QStringLiteral("w-2"));
    shown->sendAction();
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(session->me()->workspace.id, QStringLiteral("w-2"));
    EXPECT_EQ(sends(), 1);
    // The document was created in the chosen workspace.
    const auto creates = harness.service.requests(QStringLiteral("POST"), api(QStringLiteral("documents")));
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates.first().header("X-Workspace-Id"), QByteArray("w-2"));
}

TEST_F(SendSheetTest, AWorkspaceThatDidNotBecomeActiveSendsNothing)
{
    harness.service.on(QStringLiteral("GET"), api(QStringLiteral("me")),
                       testsupport::FakeResponse::json(200, twoWorkspacesJSON(QStringLiteral("w-1"))));
    testsupport::await(session->restore());
    makeDraft({{QStringLiteral("Anna")}});
    auto shown = sheet();
    shown->setWorkspaceID(QStringLiteral("w-2"));
    QSignalSpy sending(shown.get(), &SendSheet::isSendingChanged);
    shown->sendAction();
    while (shown->isSending())
        ASSERT_TRUE(sending.wait(testsupport::kWaitLimitMs));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->errorMessage());
    EXPECT_TRUE(service.documents().isEmpty());
    EXPECT_EQ(sends(), 0);
}

class SignedOutSendSheetTest : public SendSheetTest {
protected:
    void SetUp() override
    {
        SendSheetTest::SetUp();
        harness.auth.setAuthenticator(&browser);
        harness.service.on(
            QStringLiteral("POST"), api(QStringLiteral("auth/exchange")),
            testsupport::FakeResponse::json(200, R"({"accessToken":"a1","refreshToken":"r1"})"));
        harness.service.on(QStringLiteral("GET"), api(QStringLiteral("me")),
                           testsupport::FakeResponse::json(200, twoWorkspacesJSON(QStringLiteral("w-1"))));
        session->signOutLocally();
        ASSERT_EQ(session->state(), AppSession::State::signedOut);
        makeDraft({{QStringLiteral("Anna")}});
    }

    // Presses the send button and waits until the press has run its course.
    static void press(SendSheet &sheet)
    {
        QSignalSpy sending(&sheet, &SendSheet::isSendingChanged);
        sheet.sendButton()->click();
        while (sheet.isSending())
            ASSERT_TRUE(sending.wait(testsupport::kWaitLimitMs));
    }

    testsupport::FakeWebAuthenticator browser;
};

TEST_F(SignedOutSendSheetTest, TheFirstPressSignsInAndOffersTheWorkspacesTheSecondSends)
{
    auto shown = sheet();
    EXPECT_EQ(shown->sendButton()->text(), QStringLiteral("Logga in och skicka"));
    EXPECT_FALSE(shown->workspaceBox()->isVisibleTo(shown.get()));
    press(*shown);
    ASSERT_EQ(session->state(), AppSession::State::signedIn);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->sendButton()->text(), QStringLiteral("Skicka"));
    EXPECT_TRUE(shown->workspaceBox()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->workspaceID(), QStringLiteral("w-1"));
    EXPECT_TRUE(service.documents().isEmpty());

    shown->sendAction();
    ASSERT_TRUE(waitForClose(*shown));
    EXPECT_EQ(sends(), 1);
}

// "Logga in och skicka" and "Avbryt" keep the style's button margin clear on each side of their
// text, twice over, as the short buttons of the style do.
TEST_F(SignedOutSendSheetTest, TheButtonsKeepTheirPadding)
{
    auto shown = sheet();
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get(), testsupport::kWaitLimitMs));
    for (QPushButton *button : {shown->sendButton(), shown->cancelButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        EXPECT_GE(button->width(), text + 4 * margin);
    }
}

TEST_F(SignedOutSendSheetTest, ACancelledSignInLeavesTheSheetAsItWas)
{
    browser.error = std::make_exception_ptr(AuthError::cancelled());
    auto shown = sheet();
    press(*shown);
    EXPECT_EQ(session->state(), AppSession::State::signedOut);
    EXPECT_FALSE(shown->errorMessage());
    EXPECT_FALSE(shown->errorLabel()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->sendButton()->text(), QStringLiteral("Logga in och skicka"));
    EXPECT_TRUE(shown->sendButton()->isEnabled());
    EXPECT_TRUE(service.documents().isEmpty());
}
