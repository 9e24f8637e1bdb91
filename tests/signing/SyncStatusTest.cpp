/*
 * Checks how a draft's sync status reaches the user, first as plain data and then through live
 * widgets. The table test feeds statuses and status words to SyncStatusPresentation::of and
 * compares every part of the result. The fixture tests put a SyncStatusButton over a tab, a draft
 * and the engine, open its popover, press the action buttons and then look at the engine, the
 * stored draft and the fake service. Work that runs on after a click is waited for before its
 * results are checked, while a status published by the test must show at once.
 */
#include "FieldDraftFixture.h"

#include "service/AuthError.h"
#include "signing/SyncStatusButton.h"
#include "signing/SyncStatusPopover.h"
#include "signing/SyncStatusPresentation.h"
#include "support/StartedTask.h"
#include "support/WaitLimit.h"
#include "support/service/FakeWebAuthenticator.h"

#include <QLabel>
#include <QPushButton>

using testsupport::FakeDocumentService;
using Action = SyncStatusAction;

// One row is one combination of inputs. The same synced status gives different sentences and
// actions depending on the status word and on whether there is a web page, so it takes several
// rows.
TEST(SyncStatusPresentationTest, EveryStatusHasItsSymbolTitleSentenceAndActions)
{
    const QString explained = QStringLiteral("Ändringar i parter och fält skickas till mirvo.");
    const QString both = QStringLiteral("Ändringar här och på webben synkas åt båda hållen.");
    const std::optional<QString> none;
    const struct {
        DraftSyncStatus status;
        // "DRAFT" gets a sentence about syncing, while a sent document gets its signing label:
        // synced with "PENDING" reads "Väntar på signering".
        QString draftWord;
        // When set it wins over draftWord, so "PENDING" here with "COMPLETED" from the service
        // reads "Signerat". When empty, draftWord decides.
        std::optional<QString> serviceWord;
        // True adds openWeb to the synced, pending and syncing rows, but not to conflict or
        // failed, which offer only the ways out of the problem.
        bool web;
        QString symbol;
        QString title;
        bool warning;
        bool pulses;
        QString detail;
        // Compared as a list, so the order of the actions counts as well as their presence.
        QList<Action> actions;
        // False only while syncing, where the action stays in the list but cannot be pressed. It
        // is true even in rows that do not offer syncNow.
        bool syncNowEnabled;
    } cases[] = {
        {DraftSyncStatus::localOnly(),
         QStringLiteral("DRAFT"),
         none,
         false,
         QStringLiteral("icloud.slash"),
         QStringLiteral("Bara på den här datorn"),
         false,
         false,
         QStringLiteral(
             "Parterna och fälten sparas här tills du laddar upp eller skickar. Efter uppladdningen går "
             "PDF:en inte att ändra, bara parter och fält."),
         {Action::upload},
         true},
        {DraftSyncStatus::synced(),
         QStringLiteral("DRAFT"),
         none,
         true,
         QStringLiteral("checkmark.icloud"),
         QStringLiteral("Sparat i mirvo"),
         false,
         false,
         both,
         {Action::syncNow, Action::openWeb},
         true},
        // Signed out: no web page.
        {DraftSyncStatus::synced(),
         QStringLiteral("DRAFT"),
         none,
         false,
         QStringLiteral("checkmark.icloud"),
         QStringLiteral("Sparat i mirvo"),
         false,
         false,
         both,
         {Action::syncNow},
         true},
        // Sent: the status label, the service's word first; no "Synka nu".
        {DraftSyncStatus::synced(),
         QStringLiteral("PENDING"),
         none,
         true,
         QStringLiteral("checkmark.icloud"),
         QStringLiteral("Sparat i mirvo"),
         false,
         false,
         QStringLiteral("Väntar på signering"),
         {Action::openWeb},
         true},
        {DraftSyncStatus::synced(),
         QStringLiteral("PENDING"),
         QStringLiteral("COMPLETED"),
         false,
         QStringLiteral("checkmark.icloud"),
         QStringLiteral("Sparat i mirvo"),
         false,
         false,
         QStringLiteral("Signerat"),
         {},
         true},
        {DraftSyncStatus::pending(),
         QStringLiteral("DRAFT"),
         none,
         true,
         QStringLiteral("icloud"),
         QStringLiteral("Väntar på att synka"),
         false,
         false,
         explained,
         {Action::syncNow, Action::openWeb},
         true},
        {DraftSyncStatus::syncing(),
         QStringLiteral("DRAFT"),
         none,
         true,
         QStringLiteral("arrow.triangle.2.circlepath.icloud"),
         QStringLiteral("Synkar med mirvo…"),
         false,
         true,
         explained,
         {Action::syncNow, Action::openWeb},
         false},
        {DraftSyncStatus::conflict(),
         QStringLiteral("DRAFT"),
         none,
         true,
         QStringLiteral("exclamationmark.icloud"),
         QStringLiteral("Ändrat på två ställen"),
         true,
         false,
         QStringLiteral("Utkastet har ändrats både här och på webben. Välj vilken version som ska gälla."),
         {Action::keepMine, Action::useWeb},
         true},
        {DraftSyncStatus::failed(QStringLiteral("Ingen anslutning <b>")),
         QStringLiteral("DRAFT"),
         none,
         true,
         QStringLiteral("exclamationmark.icloud"),
         QStringLiteral("Kunde inte synka"),
         true,
         false,
         QStringLiteral("Ingen anslutning <b>"),
         {Action::retry},
         true},
    };
    for (const auto &c : cases) {
        const SyncStatusPresentation shown =
            SyncStatusPresentation::of(c.status, c.draftWord, c.serviceWord, c.web);
        EXPECT_EQ(shown.symbol, c.symbol);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.isWarning, c.warning) << c.title.toStdString();
        EXPECT_EQ(shown.pulses, c.pulses) << c.title.toStdString();
        // The failed row carries "<b>" in its message and expects it back unchanged: the
        // presentation neither strips nor escapes markup.
        EXPECT_EQ(shown.detail, c.detail);
        EXPECT_EQ(shown.actions, c.actions) << c.title.toStdString();
        EXPECT_EQ(shown.syncNowEnabled, c.syncNowEnabled);
    }
    // Covers each action that the rows above offer, so an action added there needs its label here
    // too.
    const QList<QPair<Action, QString>> labels = {
        {Action::upload, QStringLiteral("Ladda upp till mirvo")},
        {Action::retry, QStringLiteral("Försök igen")},
        {Action::syncNow, QStringLiteral("Synka nu")},
        {Action::openWeb, QStringLiteral("Öppna i mirvo")},
        {Action::keepMine, QStringLiteral("Behåll mina")},
        {Action::useWeb, QStringLiteral("Använd webbens")},
    };
    for (const auto &[action, label] : labels)
        EXPECT_EQ(SyncStatusPresentation::label(action), label);
}

// Gives each test a signed-in session, an open PDF and a draft that has not been uploaded, which
// is why the button starts at "Bara på den här datorn".
class SyncStatusTest : public FieldDraftFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand.
        FieldDraftFixture::SetUp();
        restoreSignedIn();
        openPdf(pages({QByteArray()}));
        draftID = makeDraft({{QStringLiteral("Anna")}});
    }

    // Set afresh for each test, since GoogleTest builds a new fixture object every time.
    QUuid draftID;
};

TEST_F(SyncStatusTest, TheButtonAndItsOpenPopoverFollowThePublishedStatus)
{
    SyncStatusButton button(*tab, draftID, *engine);
    button.show();
    EXPECT_EQ(button.symbol(), QStringLiteral("icloud.slash"));
    EXPECT_EQ(button.text(), QStringLiteral("Bara på den här datorn"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Bara på den här datorn"));
    EXPECT_FALSE(button.isPulsing());

    // The popover is opened once and the same pointer is used through all the status changes
    // below, so it must be updated in place and not replaced.
    button.click();
    SyncStatusPopover *popover = button.popover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->titleLabel()->text(), QStringLiteral("Bara på den här datorn"));
    ASSERT_TRUE(popover->actionButton(Action::upload));
    // actionButton gives null for an action that the current status does not offer.
    EXPECT_FALSE(popover->actionButton(Action::syncNow));

    // The test publishes the status itself instead of waiting for a sync to get there. No event
    // loop is turned before the checks, so button and popover must both have changed by the time
    // the call returns.
    engine->publishStatus(draftID, DraftSyncStatus::syncing());
    EXPECT_EQ(button.symbol(), QStringLiteral("arrow.triangle.2.circlepath.icloud"));
    EXPECT_TRUE(button.isPulsing());
    EXPECT_EQ(popover->titleLabel()->text(), QStringLiteral("Synkar med mirvo…"));
    ASSERT_TRUE(popover->actionButton(Action::syncNow));
    EXPECT_FALSE(popover->actionButton(Action::syncNow)->isEnabled());
    EXPECT_FALSE(popover->actionButton(Action::upload));

    engine->publishStatus(draftID, DraftSyncStatus::failed(QStringLiteral("Servern svarade inte.")));
    EXPECT_FALSE(button.isPulsing());
    EXPECT_TRUE(button.isWarning());
    EXPECT_EQ(popover->detailLabel()->text(), QStringLiteral("Servern svarade inte."));
    EXPECT_TRUE(popover->actionButton(Action::retry));

    button.togglePopover();
    // Closing may either delete the popover or just hide it; both pass.
    EXPECT_FALSE(button.popover() && button.popover()->isVisible());
}

TEST_F(SyncStatusTest, UploadCreatesTheDocumentOnTheServiceAndTheLinkAppears)
{
    SyncStatusButton button(*tab, draftID, *engine);
    button.show();
    button.togglePopover();
    // A QPointer turns null if the popover is deleted, so the check after the upload can tell
    // whether the same popover lived through it.
    QPointer<SyncStatusPopover> popover = button.popover();
    ASSERT_TRUE(popover);
    popover->actionButton(Action::upload)->click();
    // The click only starts the upload; the service and the popover can be checked once the engine
    // reports synced.
    ASSERT_TRUE(waitForStatus(draftID, DraftSyncStatus::synced()));
    ASSERT_EQ(service.documents().size(), 1);
    EXPECT_EQ(button.symbol(), QStringLiteral("checkmark.icloud"));
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    ASSERT_TRUE(popover->webURL());
    // The link is the service's base address, the path "/berg-ab/documents/" and the id that the
    // service gave the new document, so it cannot exist before the upload.
    EXPECT_EQ(*popover->webURL(),
              QUrl(harness.service.baseURL().toString() + QStringLiteral("/berg-ab/documents/") +
                   service.documents().first().id));
    EXPECT_TRUE(popover->actionButton(Action::openWeb));
    EXPECT_TRUE(popover->actionButton(Action::syncNow));
}

TEST_F(SyncStatusTest, TheConflictChoicesGoToTheEngine)
{
    // Uploaded, then changed on both sides.
    testsupport::await(engine->syncNow(draftID));
    ASSERT_EQ(engine->status(draftID), DraftSyncStatus::synced());
    // The id exists only after the first sync, so the status check above has to come before this
    // dereference.
    const QString documentID = *storedDraft().serverID;
    // Both names change after the last successful sync, so neither side can simply take the
    // other's version and the next sync ends in a conflict.
    service.edit(documentID, [](testsupport::FakeDocument &d) { d.name = QStringLiteral("Webbens namn"); });
    repository->modifyDraft(draftID, [](DraftDocument &d) { d.name = QStringLiteral("Mitt namn"); });
    testsupport::await(engine->syncNow(draftID));
    ASSERT_EQ(engine->status(draftID), DraftSyncStatus::conflict());

    // Made after the conflict arose, so the button has to read the engine's current status and not
    // only listen for later changes.
    SyncStatusButton button(*tab, draftID, *engine);
    button.togglePopover();
    ASSERT_TRUE(button.popover()->actionButton(Action::useWeb));
    button.popover()->actionButton(Action::useWeb)->click();
    ASSERT_TRUE(waitForStatus(draftID, DraftSyncStatus::synced()));
    // Choosing the web's version replaces the local "Mitt namn" in the stored draft as well.
    EXPECT_EQ(storedDraft().name, QStringLiteral("Webbens namn"));
}

// A send left unknown (the service held it past the time-out and took it later): signed out, the
// toolbar says the outcome is unknown rather than "Sparat i mirvo"; signed in again, the read-back
// learns the document sent and the window follows.
TEST_F(SyncStatusTest, ASendOfUnknownOutcomeSaysSoUntilTheServiceCanBeRead)
{
    using namespace std::chrono_literals;
    // The draft must be on the service first, as the fault below matches a send to an existing
    // document.
    testsupport::await(engine->syncNow(draftID));
    service.arm({FakeDocumentService::FaultKind::holdBefore}, QStringLiteral("POST"),
                QStringLiteral("documents/[^/]+/send"));
    // Started without waiting for its end: the answer is held back, so await would sit here until
    // its own time limit.
    testsupport::StartedTask<SyncEngine::SendOutcome> sending(engine->send(draftID, std::nullopt));
    // The request must have reached the service before the clock moves, or the time-out would not
    // hit a send under way.
    ASSERT_TRUE(service.waitUntilHeld());
    harness.clock.advance(60s);
    ASSERT_TRUE(sending.finish());
    ASSERT_TRUE(engine->isSendOutcomeUnknown(draftID));
    service.releaseAll();
    // Exactly one applied send: the service took the held request after the engine had given up on
    // it, and nothing was sent twice.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return service.appliedWrites().filter(QStringLiteral("/send")).size() == 1; }));

    SyncStatusButton button(*tab, draftID, *engine);
    // While signed in, the unknown outcome does not change the title; the sign-out below does,
    // with no status published by the test.
    EXPECT_EQ(button.text(), QStringLiteral("Sparat i mirvo"));
    harness.tokens.clear();
    session->signOutLocally();
    EXPECT_EQ(button.text(), QStringLiteral("Kunde inte synka"));
    EXPECT_TRUE(button.isWarning());
    button.togglePopover();
    ASSERT_TRUE(button.popover());
    EXPECT_EQ(button.popover()->detailLabel()->text(),
              QStringLiteral("Okänt om dokumentet skickades. Logga in för att se."));
    EXPECT_TRUE(button.popover()->actionButton(Action::retry));
    // Nothing here has learned yet that the document was sent, so the tab still treats it as a
    // draft.
    EXPECT_TRUE(tab->isEditableDraft());

    harness.signIn(QStringLiteral("a1"), QStringLiteral("r1"));
    restoreSignedIn();
    // Signing in again is enough to start the read-back; the test asks for no sync. "PENDING" in
    // the stored draft is what that read brought home.
    ASSERT_TRUE(testsupport::runUntil([&] { return !engine->isSendOutcomeUnknown(draftID); }));
    EXPECT_EQ(storedDraft().status, QStringLiteral("PENDING"));
    EXPECT_EQ(button.text(), QStringLiteral("Sparat i mirvo"));
    // Waited for separately, because the tab may lock a little later than the engine learns the
    // outcome.
    ASSERT_TRUE(testsupport::runUntil([&] { return !tab->isEditableDraft(); }));
}

TEST_F(SyncStatusTest, ACancelledSignInBeforeTheUploadSendsNothing)
{
    testsupport::FakeWebAuthenticator browser;
    // Every sign-in through this browser ends as if the user had closed it.
    browser.error = std::make_exception_ptr(AuthError::cancelled());
    harness.auth.setAuthenticator(&browser);
    session->signOutLocally();
    SyncStatusButton button(*tab, draftID, *engine);
    button.togglePopover();
    // Set up before the click so that the start of the sign-in is counted too.
    QSignalSpy signingIn(session.get(), &AppSession::isSigningInChanged);
    button.popover()->actionButton(Action::upload)->click();
    // Two changes are expected, on and off again. Testing isSigningIn alone could pass straight
    // after the click, before the sign-in has begun: the count is then 0 and the loop goes on.
    while (session->isSigningIn() || signingIn.count() < 2)
        ASSERT_TRUE(signingIn.wait(testsupport::kWaitLimitMs));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(session->state(), AppSession::State::signedOut);
    // The draft falls back to local only, not to failed: a cancelled sign-in is no sync error, and
    // the upload can be chosen again.
    EXPECT_EQ(engine->status(draftID), DraftSyncStatus::localOnly());
    EXPECT_TRUE(service.documents().isEmpty());
    EXPECT_EQ(service.uploadTargetsCreated(), 0);
    // The authenticator is a local of this test while the harness outlives it, so the pointer is
    // taken back before the object goes.
    harness.auth.setAuthenticator(nullptr);
}
