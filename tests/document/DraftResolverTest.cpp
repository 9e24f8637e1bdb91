#include "document/DraftResolver.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "support/TabTestPdfs.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DraftResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
        repository = std::make_unique<DraftRepository>(*store, dir.filePath(QStringLiteral("Drafts")));
        url = tabtest::writeFile(dir.filePath(QStringLiteral("doc.pdf")), tabtest::textPdf({"Ett"}));
    }

    DraftDocument stored(const QString &name)
    {
        DraftDocument draft =
            DraftDocument::create(name, std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
        repository->insertDraft(draft);
        return *repository->draft(draft.id);
    }

    std::unique_ptr<DocumentTab> tabWith(std::optional<QUuid> draftID)
    {
        return std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url, false,
                                             draftID);
    }

    QTemporaryDir dir;
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
    QUrl url;
};

} // namespace

TEST_F(DraftResolverTest, ATabWithOnlyADraftIdGetsItsDraftOnce)
{
    const DraftDocument draft = stored(QStringLiteral("Avtal"));
    const auto tab = tabWith(draft.id);
    QSignalSpy changed(tab.get(), &DocumentTab::draftChanged);
    DraftResolver::resolve(*tab, *repository);
    EXPECT_EQ(tab->draft(), draft);
    EXPECT_EQ(changed.count(), 1);
    DraftResolver::resolve(*tab, *repository);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DraftResolverTest, ADraftInHandStaysWhateverTheIdSaysNow)
{
    const DraftDocument first = stored(QStringLiteral("Första"));
    const DraftDocument second = stored(QStringLiteral("Andra"));
    const auto tab = tabWith(first.id);
    DraftResolver resolver(*tab, *repository);
    ASSERT_EQ(tab->draft(), first);
    tab->setDraftID(second.id);
    EXPECT_EQ(tab->draft(), first);
}

TEST_F(DraftResolverTest, NoIdOrNoSuchDraftLeavesTheTabWithoutADraft)
{
    const auto withoutID = tabWith(std::nullopt);
    QSignalSpy untouched(withoutID.get(), &DocumentTab::draftChanged);
    DraftResolver::resolve(*withoutID, *repository);
    EXPECT_EQ(withoutID->draft(), std::nullopt);

    const auto unknown = tabWith(QUuid::createUuid());
    QSignalSpy silent(unknown.get(), &DocumentTab::draftChanged);
    DraftResolver::resolve(*unknown, *repository);
    EXPECT_EQ(unknown->draft(), std::nullopt);
    EXPECT_EQ(untouched.count(), 0);
    EXPECT_EQ(silent.count(), 0);
}

TEST_F(DraftResolverTest, AStoreThatCannotBeReadCountsAsNoDraft)
{
    const DraftDocument draft = stored(QStringLiteral("Avtal"));
    {
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE draft_fields")));
    }
    const auto tab = tabWith(draft.id);
    DraftResolver::resolve(*tab, *repository);
    EXPECT_EQ(tab->draft(), std::nullopt);
}

TEST_F(DraftResolverTest, ADraftIdGivenLaterIsResolvedAndTheDraftFollowedAfterwards)
{
    const auto tab = tabWith(std::nullopt);
    DraftResolver resolver(*tab, *repository);
    const DraftDocument draft = stored(QStringLiteral("Avtal"));
    EXPECT_EQ(tab->draft(), std::nullopt);
    tab->setDraftID(draft.id);
    EXPECT_EQ(tab->draft(), draft);

    repository->setServerID(QStringLiteral("doc-1"), draft.id);
    ASSERT_TRUE(tab->draft().has_value());
    EXPECT_EQ(tab->draft()->serverID, QStringLiteral("doc-1"));
}

TEST_F(DraftResolverTest, ADraftStoredAfterTheIdWasGivenIsPickedUp)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    const auto tab = tabWith(draft.id);
    DraftResolver resolver(*tab, *repository);
    EXPECT_EQ(tab->draft(), std::nullopt);
    repository->insertDraft(draft);
    EXPECT_EQ(tab->draft(), repository->draft(draft.id));
}
