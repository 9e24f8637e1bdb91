/*
 * Shows that a split view links open tabs to their stored drafts when it is given a sync engine,
 * and that its inspector offers the assistant pane. Each test builds its own temporary store,
 * repository and session and hands the engine to the view before a PDF is opened through AppState,
 * so the view has to react to tabs that arrive later. Results are read from the active tab or from
 * widgets found inside the view.
 */
#include "app/DocumentSplitView.h"
#include "assistantpane/UboPanelView.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"
#include "settings/SettingsStore.h"
#include "signing/DocumentInspector.h"
#include "support/TabTestPdfs.h"
#include "support/service/FakeWebAuthenticator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

TEST(DocumentSplitViewDraftTest, TheDocumentWindowResolvesEveryOpenTabWithAnEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
    DraftRepository repository(*store, dir.filePath(QStringLiteral("Drafts")));
    const QUrl url = tabtest::writeFile(dir.filePath(QStringLiteral("doc.pdf")), tabtest::textPdf({"Ett"}));
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    repository.insertDraft(draft);
    // Read back from the repository, so the comparison below is with the draft as stored and not
    // with the value built here.
    draft = *repository.draft(draft.id);

    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    AppSession session{AppConfig::defaults(), std::make_unique<testsupport::FakeWebAuthenticator>()};
    SyncEngine engine(session, repository, false);
    DocumentSplitView view(state, settings, &engine);
    state.open(url, draft.id);
    ASSERT_NE(state.activeTab(), nullptr);
    EXPECT_EQ(state.activeTab()->draft(), draft);

    // The party goes in through the repository and nothing is called on the tab, so the count of 1
    // below shows that a later change reaches a tab that is already resolved.
    repository.addParty(draft.id, QStringLiteral("Anna"), std::nullopt, std::nullopt,
                        QStringLiteral("SIGNER"));
    EXPECT_EQ(state.activeTab()->draft()->parties.size(), 1);

    // Without an engine nothing is resolved.
    AppState bare;
    // The URL and draft id are the same as above; the null engine is the only difference, so the
    // empty draft below comes from that.
    DocumentSplitView withoutEngine(bare, settings, nullptr);
    bare.open(url, draft.id);
    ASSERT_NE(bare.activeTab(), nullptr);
    EXPECT_EQ(bare.activeTab()->draft(), std::nullopt);
}

TEST(DocumentSplitViewDraftTest, TheInspectorsAssistantPaneIsTheUboPane)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
    DraftRepository repository(*store, dir.filePath(QStringLiteral("Drafts")));
    const QUrl url = tabtest::writeFile(dir.filePath(QStringLiteral("doc.pdf")), tabtest::textPdf({"Ett"}));
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    AppSession session{AppConfig::defaults(), std::make_unique<testsupport::FakeWebAuthenticator>()};
    SyncEngine engine(session, repository, false);
    DocumentSplitView view(state, settings, &engine);
    state.open(url);
    ASSERT_NE(state.activeTab(), nullptr);
    // The pane is chosen on the tab, and the inspector inside the view has to follow it.
    state.activeTab()->setInspectorPane(InspectorPane::ubo);
    const auto *inspector = view.findChild<DocumentInspector *>();
    ASSERT_NE(inspector, nullptr);
    const auto *pane = qobject_cast<UboPanelView *>(inspector->pane());
    ASSERT_NE(pane, nullptr);
    // Nobody is signed in yet: the pane asks for a sign-in.
    EXPECT_NE(pane->signedOutView(), nullptr);
}
