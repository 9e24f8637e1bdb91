// A tab on a one-page PDF in a folder of the test's own, beside a draft store, the sync engine and
// the stateful fake service on 127.0.0.1, with the user signed in: what the parties pane needs.
// The tab keeps its draft current as the window does.
#pragma once

#include "document/DocumentTab.h"
#include "document/DraftResolver.h"
#include "document/PdfFileOpening.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppSession.h"
#include "support/AwaitTask.h"
#include "support/MinimalPdf.h"
#include "support/service/FakeDocumentService.h"
#include "support/service/ServiceHarness.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        ASSERT_TRUE(files.isValid());
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        store = DraftStore::open(DraftStore::defaultPath());
        repository = std::make_unique<DraftRepository>(*store);
        harness.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        session = std::make_unique<AppSession>(&harness.client);
        engine = std::make_unique<SyncEngine>(*session, *repository, false);
        engine->setClock(harness.clock);
        engine->setDebounce(std::chrono::milliseconds(20));
    }

    void TearDown() override
    {
        service.releaseAll();
        tab.reset();
        engine.reset();
        session.reset();
        repository.reset();
        store.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // A tab on "<folder>/<name>.pdf", not yet a draft.
    DocumentTab &openTab(const QString &name = QStringLiteral("Hyresavtal"),
                         const QString &folder = QString())
    {
        QDir dir(files.path());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(dir.mkpath(folder));
            dir.cd(folder);
        }
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(testsupport::writeMinimalPdf(path));
        return openTabOn(path);
    }

    // A tab on the PDF file at path, its draft kept current; a locked file asks the prompt.
    DocumentTab &openTabOn(const QString &path, const PdfPasswordPrompt &prompt = {})
    {
        const QUrl url = QUrl::fromLocalFile(path);
        PdfOpenResult opened = openPdfFile(url, prompt);
        EXPECT_TRUE(std::holds_alternative<OpenedPdfFile>(opened));
        tab = std::make_unique<DocumentTab>(std::get<OpenedPdfFile>(std::move(opened)), url);
        resolver = new DraftResolver(*tab, *repository, tab.get());
        return *tab;
    }

    // Signs the session in as the window's restore does.
    void restoreSignedIn()
    {
        harness.service.on(QStringLiteral("GET"), api(QStringLiteral("me")),
                           testsupport::FakeResponse::json(200, meJSON()));
        testsupport::await(session->restore());
        ASSERT_EQ(session->state(), AppSession::State::signedIn);
    }

    static QByteArray meJSON()
    {
        return R"({"userId": "u-1", "email": "anna@example.se", "name": "Anna Berg", "locale": "sv",
  "workspace": {"id": "w-1", "slug": "berg-ab", "name": "Berg AB", "color": "#336699", "icon": "briefcase",
                "permissions": []},
  "organization": {"id": "o-1", "name": "Berg Group", "logo": null, "packageId": "pkg-9"},
  "workspaces": [{"id": "w-1", "name": "Berg AB", "slug": "berg-ab", "organizationId": "o-1",
     "organizationName": "Berg Group", "organizationLogo": null, "isCurrent": true,
     "color": "#336699", "icon": "briefcase"}]})";
    }

    DraftDocument storedDraft() const { return *repository->draft(tab->draft()->id); }

    // Runs the event loop until the engine publishes the status for the draft.
    bool waitForStatus(const QUuid &id, const DraftSyncStatus &status)
    {
        return testsupport::runUntil([&] { return engine->status(id) == status; });
    }

    static QString api(const QString &path) { return testsupport::ServiceHarness::api(path); }

    QTemporaryDir dataHome;
    QTemporaryDir files;
    QByteArray previousDataHome;
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
    testsupport::ServiceHarness harness;
    testsupport::FakeDocumentService service{harness.service};
    std::unique_ptr<AppSession> session;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<DocumentTab> tab;
    DraftResolver *resolver = nullptr;
};
