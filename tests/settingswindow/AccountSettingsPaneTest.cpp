/*
 * Runs the account pane of the settings window over a session whose browser step, service replies
 * and token store the tests control. A test first sets up those replies, then opens the session,
 * and only then is the pane built on it and shown. From there it clicks a button or emits a picker
 * signal, runs the event loop until the session reaches the awaited state, and compares the
 * visible sections, texts and selection. The session is the shared state: the pane is expected to
 * follow what the session says, not what was last clicked.
 */
#include "settingswindow/AccountSettingsPane.h"
#include "service/AppSession.h"
#include "service/AuthError.h"
#include "settingswindow/WorkspacePicker.h"

#include "support/service/SessionHarness.h"
#include "widgets/Color.h"
#include "widgets/ContrastRatio.h"
#include "widgets/ToneLabel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeResponse;
using testsupport::ServiceHarness;

namespace {

// Used both to register replies and to look up recorded requests, so the two have to name the same
// endpoint.
const QString kMePath = ServiceHarness::api(QStringLiteral("me"));

struct Space {
    QString id;
    QString name;
    QString organizationId;
    QString organizationName;
};

// Builds the reply body that tells the session who is signed in. The active id fills the workspace
// object and marks the matching list entry as current; an id that is in no entry, such as "w-x"
// beside "w-1" and "w-2", leaves every entry not current. The organisation object is fixed and
// does not follow the organisation names given in the spaces.
QByteArray meJSON(const QString &active, const QList<Space> &spaces, std::optional<QString> name)
{
    QJsonArray workspaces;
    for (const Space &space : spaces) {
        workspaces.append(QJsonObject{{"id", space.id},
                                      {"name", space.name},
                                      {"slug", space.id},
                                      {"organizationId", space.organizationId},
                                      {"organizationName", space.organizationName},
                                      {"isCurrent", space.id == active},
                                      {"color", "#123456"},
                                      {"icon", "briefcase"}});
    }
    QJsonObject me{
        {"userId", "u-1"},
        {"email", "anna@example.se"},
        {"workspace", QJsonObject{{"id", active},
                                  {"slug", active},
                                  {"name", "Aktiv"},
                                  {"color", "#123456"},
                                  {"icon", "briefcase"},
                                  {"permissions", QJsonArray()}}},
        {"organization", QJsonObject{{"id", "o-a"}, {"name", "<b>Berg</b> Group"}, {"packageId", "p"}}},
        {"workspaces", workspaces}};
    // Without a name the key is left out altogether, rather than sent as null or as an empty
    // string.
    if (name)
        me.insert("name", *name);
    return ServiceJSON::encode(me);
}

// Adds the pane to the session harness. The pane refers to the session owned by the base, and as a
// member of the derived struct it is destroyed before the base's members, so it does not outlive
// that session.
struct PaneHarness : testsupport::SessionHarness {
    std::unique_ptr<AccountSettingsPane> pane;

    // Hides the base function of the same name. The base has to open first, since showPane()
    // dereferences the session.
    void open()
    {
        SessionHarness::open();
        showPane();
    }
    // Signed in as a user with these workspaces.
    void openSignedIn(const QString &active, const QList<Space> &spaces,
                      std::optional<QString> name = QStringLiteral("Anna Berg"))
    {
        SessionHarness::openSignedIn(meJSON(active, spaces, name));
        showPane();
    }
    void showPane()
    {
        pane = std::make_unique<AccountSettingsPane>(*session);
        // A widget reports isVisible() only once its window is shown, so without this call
        // sections() would be false in all four places.
        pane->show();
    }
    // Which groups of rows show: signed out, user, organisation, sign-out.
    QList<bool> sections() const
    {
        return {pane->signedOutSection()->isVisible(), pane->userSection()->isVisible(),
                pane->organizationSection()->isVisible(), pane->signOutSection()->isVisible()};
    }
    // Flattens the picker's rows into text. A row with no workspace behind it is a heading and
    // gets a "# " prefix, so a test can tell the heading "# A AB" from a selectable row "A AB".
    QStringList options() const
    {
        QStringList titles;
        WorkspacePicker *picker = pane->workspacePicker();
        for (int i = 0; i < picker->count(); ++i)
            titles.append((picker->workspaceAt(i) ? QString() : QStringLiteral("# ")) + picker->itemText(i));
        return titles;
    }
};

const QList<bool> kSignedOutLayout{true, false, false, false};
// Holds for a session that is still loading and also for one that is signed in without a known
// user.
const QList<bool> kSignOutOnlyLayout{false, false, false, true};
const QList<bool> kUserLayout{false, true, true, true};

} // namespace

TEST(AccountSettingsPane, SignedOutShowsSignInAndTheErrorTextInRed)
{
    PaneHarness h;
    // The error is set before opening but takes effect only when the click starts the browser
    // step, which is why the label is still hidden in the first checks.
    h.browser.error = std::make_exception_ptr(AuthError::stateMismatch());
    h.open();
    EXPECT_EQ(h.sections(), kSignedOutLayout);
    EXPECT_FALSE(h.pane->errorLabel()->isVisible());
    EXPECT_EQ(h.pane->signInButton()->text(), QStringLiteral("Logga in"));

    h.pane->signInButton()->click();
    // The failure arrives through the event loop. Without the message the label checks below would
    // mean nothing, so the test stops here if it never comes.
    ASSERT_TRUE(testsupport::runUntil([&] { return h.session->errorMessage().has_value(); }));
    EXPECT_EQ(h.sections(), kSignedOutLayout);
    EXPECT_TRUE(h.pane->errorLabel()->isVisible());
    EXPECT_EQ(h.pane->errorLabel()->text(), QStringLiteral("Inloggningen misslyckades. Försök igen."));
    // The red every error sentence shares: the system red, as dark as reads on the window.
    const QColor red = h.pane->errorLabel()->palette().color(QPalette::WindowText);
    EXPECT_EQ(red, textToneColor(TextTone::error));
    // Only the hue is compared, because the label's red may be darker than the system's. The
    // tolerance of 0.01 is on a scale of 0 to 1, about 3.6 degrees of the colour circle.
    EXPECT_NEAR(red.hslHueF(), Color::systemRed().hslHueF(), 0.01);
    const QPalette palette = h.pane->errorLabel()->palette();
    EXPECT_GE(contrastRatio(red, palette.color(QPalette::Window)), kReadableContrast);
}

TEST(AccountSettingsPane, SignInIsDisabledWhileItRunsAndTheUserAppearsAfterIt)
{
    PaneHarness h;
    // Holds the browser step open so the pane can be examined in the middle of a sign-in;
    // release() further down lets it go on.
    h.browser.hold = true;
    h.service.on("POST", ServiceHarness::api(QStringLiteral("auth/exchange")),
                 FakeResponse::json(200, R"({"accessToken":"a1","refreshToken":"r1"})"));
    h.service.on(
        "GET", kMePath,
        FakeResponse::json(200, meJSON("w-1", {{"w-1", "Berg AB", "o-a", "Berg Group"}}, "Anna Berg")));
    h.open();
    h.pane->signInButton()->click();
    EXPECT_FALSE(h.pane->signInButton()->isEnabled());
    h.pane->signInButton()->click(); // disabled: nothing more happens
    EXPECT_EQ(h.browser.opened.size(), 1);
    // What the browser step shows belongs to the pane's window.
    ASSERT_EQ(h.browser.origins.size(), 1);
    EXPECT_EQ(h.browser.origins[0].data(), static_cast<QObject *>(h.pane.get()));

    h.browser.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return h.session->state() == AppSession::State::signedIn; }));
    EXPECT_EQ(h.sections(), kUserLayout);
    EXPECT_EQ(h.pane->nameLabel()->text(), QStringLiteral("Anna Berg"));
}

TEST(AccountSettingsPane, WhileTheUserIsNotKnownOnlySignOutShows)
{
    PaneHarness h;
    // The tokens are in place before the session opens, so it starts by loading the user instead
    // of being signed out.
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.on("GET", kMePath, FakeResponse::empty(500));
    h.open();
    EXPECT_EQ(h.session->state(), AppSession::State::loading);
    EXPECT_EQ(h.sections(), kSignOutOnlyLayout);
    // The 500 reply ends the loading but not the sign-in: the state becomes signedIn while the
    // user stays unknown.
    await(h.session->restore());
    EXPECT_EQ(h.session->state(), AppSession::State::signedIn);
    // The loading failure is not this pane's to show while signed in.
    EXPECT_EQ(h.sections(), kSignOutOnlyLayout);
}

TEST(AccountSettingsPane, ShowsTheUserVerbatimAndTheEmailWhenThereIsNoName)
{
    PaneHarness h;
    h.openSignedIn("w-1", {{"w-1", "Berg AB", "o-a", "<b>Berg</b> Group"}}, std::nullopt);
    EXPECT_EQ(h.sections(), kUserLayout);
    EXPECT_EQ(h.pane->nameLabel()->text(), QStringLiteral("anna@example.se"));
    EXPECT_EQ(h.pane->emailLabel()->text(), QStringLiteral("anna@example.se"));
    EXPECT_EQ(h.pane->organizationLabel()->text(), QStringLiteral("<b>Berg</b> Group"));
    // The text() check alone is not enough: a QLabel returns its source string even when it
    // renders it as rich text. The plain format is what keeps the tags visible as typed.
    EXPECT_EQ(h.pane->organizationLabel()->textFormat(), Qt::PlainText);
    // One workspace: the organisation's name, and nothing to choose.
    EXPECT_EQ(h.options(), QStringList{"<b>Berg</b> Group"});
    EXPECT_FALSE(h.pane->workspacePicker()->isEnabled());
    EXPECT_EQ(h.pane->workspacePicker()->currentIndex(), 0);
}

TEST(AccountSettingsPane, WorkspacesAreGroupedByOrganisationInTheSessionsOrder)
{
    // Organisations come in the order they are first met, and a heading appears only above one
    // with several workspaces. In "A1 B1 A2" the third workspace therefore moves up beside the
    // first. An organisation with a single workspace is one row under its own name, so "Huvud"
    // does not appear in the first case.
    const struct {
        const char *name;
        QList<Space> spaces;
        QStringList options;
        int selected;
    } cases[] = {
        {"two organisations",
         {{"w-1", "Huvud", "o-a", "A AB"}, {"w-2", "Huvud", "o-b", "B AB"}},
         {"A AB", "B AB"},
         0},
        {"A1 B1 A2",
         {{"w-a1", "A1", "o-a", "A AB"}, {"w-b1", "B1", "o-b", "B AB"}, {"w-a2", "A2", "o-a", "A AB"}},
         {"# A AB", "A1", "A2", "B AB"},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaneHarness h;
        // The first workspace is the active one. Its row is 0 where no heading precedes it and 1
        // where the heading "# A AB" takes row 0.
        h.openSignedIn(c.spaces.first().id, c.spaces);
        EXPECT_EQ(h.options(), c.options);
        EXPECT_TRUE(h.pane->workspacePicker()->isEnabled());
        EXPECT_EQ(h.pane->workspacePicker()->currentIndex(), c.selected);
    }

    // The same grouping without a pane: entries 0 and 2 share "o-a" and keep their relative order,
    // entry 1 stands alone under "o-b".
    QList<WorkspaceSummary> workspaces;
    for (const auto &[id, org] : {std::pair{"w-a1", "o-a"}, {"w-b1", "o-b"}, {"w-a2", "o-a"}})
        workspaces.append(WorkspaceSummary{id, id, id, org, QStringLiteral("Org ") + org, {}, false, {}, {}});
    const auto organizations = WorkspacePicker::organizations(workspaces);
    ASSERT_EQ(organizations.size(), 2);
    EXPECT_EQ(organizations[0].id, QStringLiteral("o-a"));
    EXPECT_EQ(organizations[0].name, QStringLiteral("Org o-a"));
    EXPECT_EQ(organizations[0].workspaces, (QList<WorkspaceSummary>{workspaces[0], workspaces[2]}));
    EXPECT_EQ(organizations[1].workspaces, QList<WorkspaceSummary>{workspaces[1]});
}

TEST(AccountSettingsPane, ChoosingAWorkspaceAsksTheSessionAndThePickerFollowsItsUser)
{
    PaneHarness h;
    // The active workspace is not among the listed ones: nothing is selected.
    h.openSignedIn("w-x", {{"w-1", "Ett", "o-a", "A AB"}, {"w-2", "Två", "o-b", "B AB"}});
    WorkspacePicker *picker = h.pane->workspacePicker();
    EXPECT_EQ(picker->currentIndex(), -1);

    // Drops the user request made while signing in, so that the first one found below is the one
    // the choice caused.
    h.service.clearRequests();
    h.service.on(
        "GET", kMePath,
        FakeResponse::json(
            200, meJSON("w-2", {{"w-1", "Ett", "o-a", "A AB"}, {"w-2", "Två", "o-b", "B AB"}}, "Anna Berg")));
    // Setting the index from code does not emit activated(), which QComboBox reserves for a user's
    // choice, so the test emits it. The pane then puts the selection back to -1, and it moves to
    // row 1 only when the session has the new user.
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    EXPECT_EQ(picker->currentIndex(), -1); // still what the session names
    ASSERT_TRUE(testsupport::runUntil([&] { return picker->currentIndex() == 1; }));
    // The request for the user already carries the chosen workspace, before any reply has
    // confirmed it.
    EXPECT_EQ(h.service.requests("GET", kMePath).value(0).header("x-workspace-id"), QByteArray("w-2"));
    EXPECT_EQ(QSettings().value(AppSession::kWorkspaceKey).toString(), QStringLiteral("w-2"));
}

TEST(AccountSettingsPane, SignOutIsDisabledUntilItEndsThenTheSignedOutLayoutShows)
{
    PaneHarness h;
    h.openSignedIn("w-1", {{"w-1", "Berg AB", "o-a", "Berg Group"}});
    // The baseline has to be read before the click: a request still running shows as a further
    // owner of the transport, and the count falls back to this number when it has ended.
    const long idle = h.transport.use_count();
    h.pane->signOutButton()->click();
    // The layout changes within the click itself, before the sign-out has finished.
    EXPECT_EQ(h.sections(), kSignedOutLayout);
    ASSERT_TRUE(testsupport::runUntil([&] { return !h.pane->isSigningOut(); }));
    EXPECT_TRUE(h.pane->signOutButton()->isEnabled());
    EXPECT_EQ(h.session->state(), AppSession::State::signedOut);
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    EXPECT_FALSE(h.pane->errorLabel()->isVisible());
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return h.service.count("POST", ServiceHarness::api(QStringLiteral("auth/logout"))) == 1; }));
    // The service hears of the sign-out in the background; let that request end before the fake stops.
    EXPECT_TRUE(testsupport::runUntil([&] { return h.transport.use_count() == idle; }));
}

TEST(AccountSettingsPane, SaysWhenTheSignInWillNotOutlastTheApplication)
{
    // Each pass has a harness of its own, and the store's flag is set before the session opens.
    // The sign-in succeeds both times; only the note differs.
    for (bool persistent : {true, false}) {
        SCOPED_TRACE(persistent);
        PaneHarness h;
        h.store.persistent = persistent;
        h.openSignedIn("w-1", {{"w-1", "Berg AB", "o-a", "Berg Group"}});
        EXPECT_EQ(h.pane->persistenceNote()->isVisible(), !persistent);
    }
}
