// A draft store, the sync engine and the stateful fake service over real HTTP on 127.0.0.1, for
// the tests of pushing drafts. Drafts are made from a small PDF as the application makes them.
#pragma once

#include "DraftStoreFixture.h"

#include "drafts/SyncEngine.h"
#include "service/AppSession.h"
#include "support/MinimalPdf.h"
#include "support/StartedTask.h"
#include "support/service/FakeDocumentService.h"
#include "support/service/ServiceHarness.h"

#include <QDir>

#include <memory>

class SyncFixture : public DraftStoreFixture {
protected:
    void SetUp() override
    {
        DraftStoreFixture::SetUp();
        harness.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        session = std::make_unique<AppSession>(&harness.client);
        engine = std::make_unique<SyncEngine>(*session, *repository, false);
        engine->setClock(harness.clock);
    }

    void TearDown() override
    {
        service.releaseAll();
        engine.reset();
        session.reset();
        DraftStoreFixture::TearDown();
    }

    // A new local draft of a one-page PDF, with parties of the given names (SIGNER, e-mail
    // "<name>@example.com").
    QUuid newDraft(const QStringList &parties = {}, const QString &name = QStringLiteral("Avtal"))
    {
        const QString pdf = QDir(dataHome.path()).filePath(QStringLiteral("source.pdf"));
        EXPECT_TRUE(testsupport::writeMinimalPdf(pdf));
        const DraftDocument draft = repository->createDraft(name, QUrl::fromLocalFile(pdf));
        for (const QString &party : parties)
            addParty(draft.id, party);
        return draft.id;
    }

    DraftParty addParty(const QUuid &draftID, const QString &name)
    {
        return repository->addParty(draftID, name, name.toLower() + QStringLiteral("@example.com"),
                                    std::nullopt, QStringLiteral("SIGNER"));
    }

    // A draft with the parties, created on the service and synced; the requests are forgotten.
    QUuid syncedDraft(const QStringList &parties = {QStringLiteral("Anna")})
    {
        const QUuid id = newDraft(parties);
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
        harness.service.clearRequests();
        return id;
    }

    QString documentID(const QUuid &id) const { return *draft(id).serverID; }

    // A text field on page 1 at x.
    static PlacedField fieldFor(const QString &id, double x = 10)
    {
        PlacedField field;
        field.id = id;
        field.kind = PlacedFieldKind::input;
        field.inputType = PlacedFieldInputType::text;
        field.page = 1;
        field.rect = {x, 20, 100, 30};
        return field;
    }

    DraftDocument draft(const QUuid &id) const { return *repository->draft(id); }

    std::optional<DraftParty> partyNamed(const QUuid &draftID, const QString &name) const
    {
        const DraftDocument stored = draft(draftID);
        for (const DraftParty &party : stored.parties) {
            if (party.name == name)
                return party;
        }
        return std::nullopt;
    }

    void push(const QUuid &id) { testsupport::await(engine->push(id)); }

    DraftSyncStatus status(const QUuid &id) { return engine->status(id); }

    // The record as it is on disk now, read by a store of its own.
    SyncRecord recordOnDisk(const QUuid &id) const
    {
        SyncRecordStore fresh(QDir(repository->filesDirectory()).filePath(QStringLiteral("sync")));
        return fresh.record(id);
    }

    // The one document on the service.
    testsupport::FakeDocument onlyDocument() const
    {
        const QList<testsupport::FakeDocument> documents = service.documents();
        EXPECT_EQ(documents.size(), 1);
        return documents.isEmpty() ? testsupport::FakeDocument() : documents.first();
    }

    // Requests sent, as "METHOD path" with the API prefix left out.
    QStringList sent() const
    {
        QStringList lines;
        for (const testsupport::RecordedRequest &request : harness.service.requests()) {
            QString path = request.path;
            path.remove(QStringLiteral("/api/mobile/v1/"));
            lines.append(request.method + QLatin1Char(' ') + path);
        }
        return lines;
    }

    static QString api(const QString &path) { return testsupport::ServiceHarness::api(path); }

    testsupport::ServiceHarness harness;
    testsupport::FakeDocumentService service{harness.service};
    std::unique_ptr<AppSession> session;
    std::unique_ptr<SyncEngine> engine;
};
