// A draft store with its repository and a sync engine in a temporary folder, for tests of a tab
// whose page edits carry a linked draft's placed fields along: the test makes the tab, and
// attachDraft stores a draft and links it to the tab as the document window does.
#pragma once

#include "document/DocumentTab.h"
#include "document/DraftResolver.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"

#include "FakeWebAuthenticator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class DraftedTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
        repository = std::make_unique<DraftRepository>(*store, dir.filePath(QStringLiteral("Drafts")));
        engine = std::make_unique<SyncEngine>(session, *repository, false);
    }

    // A stored draft with the fields, attached to the tab as the document window attaches it.
    void attachDraft(const QList<DraftPlacedField> &fields)
    {
        DraftDocument draft =
            DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, "DRAFT", std::nullopt);
        draft.fields = fields;
        repository->insertDraft(draft);
        tab->setDraftID(draft.id);
        resolver = std::make_unique<DraftResolver>(*tab, *repository);
        ASSERT_TRUE(tab->draft().has_value());
    }

    QTemporaryDir dir;
    AppSession session{AppConfig::defaults(), std::make_unique<FakeWebAuthenticator>()};
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<DocumentTab> tab;
    std::unique_ptr<DraftResolver> resolver;
};

} // namespace testsupport
