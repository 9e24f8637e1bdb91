#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfPage.h"
#include "support/DroppedPdfs.h"
#include "support/TabTestPdfs.h"
#include "support/service/DraftedTabTest.h"

#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

DraftPlacedField fieldOn(const QString &id, qint64 page, std::optional<qint64> rotation = std::nullopt)
{
    PlacedField placed;
    placed.id = id;
    placed.kind = PlacedFieldKind::input;
    placed.inputType = PlacedFieldInputType::signature;
    placed.page = page;
    placed.pageRotation = rotation;
    return DraftPlacedField::create(placed, std::nullopt, std::nullopt);
}

class PageEdit : public testsupport::DraftedTabTest {
protected:
    void SetUp() override
    {
        DraftedTabTest::SetUp();
        const QUrl url = tabtest::writeFile(dir.filePath("doc.pdf"), tabtest::textPdf({"Ett", "Tva", "Tre"}));
        tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
    }

    // Page and rotation of every field, from the store.
    std::map<QString, std::pair<qint64, std::optional<qint64>>> storedFields() const
    {
        std::map<QString, std::pair<qint64, std::optional<qint64>>> result;
        const std::optional<DraftDocument> stored = repository->draft(tab->draft()->id);
        for (const DraftPlacedField &field : stored->fields)
            result[field.id] = {field.page, field.placedField()->pageRotation};
        return result;
    }

    // The tab's document: a handle, so edits through it change the tab's PDF.
    platform::PdfDocument doc() const { return tab->document(); }
};

using Fields = std::map<QString, std::pair<qint64, std::optional<qint64>>>;

} // namespace

TEST_F(PageEdit, AnEditThatChangesNothingLeavesTheTabAndDraftAlone)
{
    attachDraft({fieldOn("a", 1)});
    const DraftDocument before = *tab->draft();
    QSignalSpy revision(tab.get(), &DocumentTab::pageRevisionChanged);
    tab->edits().applyPageEdit(engine.get(), [](platform::PdfDocument &) { return false; });
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 0);
    EXPECT_EQ(revision.count(), 0);
    EXPECT_EQ(tab->draft(), before);
}

TEST_F(PageEdit, DeletingPageTwoOfThreeDropsItsFieldsAndRenumbersTheRest)
{
    attachDraft(
        {fieldOn("p1", 1), fieldOn("p2", 2), fieldOn("p3", 3), fieldOn("zero", 0), fieldOn("beyond", 7)});
    const QDateTime updatedBefore = tab->draft()->updatedAt;
    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        doc().removePage(1);
        return true;
    });
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 1);
    const Fields expected = {
        {"p1", {1, 0}}, {"p3", {2, 0}}, {"zero", {0, std::nullopt}}, {"beyond", {7, std::nullopt}}};
    EXPECT_EQ(storedFields(), expected);
    EXPECT_GE(tab->draft()->updatedAt, updatedBefore);
    EXPECT_EQ(tab->draft()->fields.size(), 4);
}

TEST_F(PageEdit, MovingTheLastPageFirstRenumbersByPageNotByNumber)
{
    attachDraft({fieldOn("p1", 1, 0), fieldOn("p2", 2, 0), fieldOn("p3", 3, 0)});
    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        doc().exchangePages(2, 1);
        doc().exchangePages(1, 0);
        return true;
    });
    const Fields expected = {{"p1", {2, 0}}, {"p2", {3, 0}}, {"p3", {1, 0}}};
    EXPECT_EQ(storedFields(), expected);
    EXPECT_EQ(tab->pageRevision(), 1);
}

TEST_F(PageEdit, RotationIsRecordedBetweenZeroAnd359)
{
    attachDraft({fieldOn("p2", 2, 0), fieldOn("p1", 1, 0)});
    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        doc().page(1).setRotation(-90);
        return true;
    });
    EXPECT_EQ(storedFields(), (Fields{{"p1", {1, 0}}, {"p2", {2, 270}}}));

    const QDateTime stamped = tab->draft()->updatedAt;
    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        doc().page(1).setRotation(0);
        return true;
    });
    EXPECT_EQ(storedFields(), (Fields{{"p1", {1, 0}}, {"p2", {2, 0}}}));
    EXPECT_GE(tab->draft()->updatedAt, stamped);
}

TEST_F(PageEdit, AFieldWithoutRotationGetsItsPagesRotationAtTheFirstEdit)
{
    attachDraft({fieldOn("p1", 1)});
    tab->edits().applyPageEdit(engine.get(), [](platform::PdfDocument &) { return true; });
    EXPECT_EQ(storedFields(), (Fields{{"p1", {1, 0}}}));
}

TEST_F(PageEdit, AnEditThatMovesNoFieldSavesNothing)
{
    attachDraft({fieldOn("p1", 1, 0)});
    const DraftDocument before = *tab->draft();
    const DraftDocument storedBefore = *repository->draft(before.id);
    tab->edits().applyPageEdit(engine.get(), [](platform::PdfDocument &) { return true; });
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->draft(), before);
    EXPECT_EQ(*repository->draft(before.id), storedBefore);
}

TEST_F(PageEdit, ACopyOfAPageIsAnotherPageAndLosesTheFields)
{
    attachDraft({fieldOn("p1", 1, 0), fieldOn("p2", 2, 0)});
    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        platform::PdfDocument document = doc();
        document.insertPageCopy(1, document, 0);
        document.removePage(0);
        return true;
    });
    EXPECT_EQ(storedFields(), (Fields{{"p2", {2, 0}}}));
}

TEST_F(PageEdit, WithoutEngineOrDraftOnlyTheTabChanges)
{
    attachDraft({fieldOn("p2", 2, 0)});
    const DraftDocument before = *tab->draft();
    tab->edits().applyPageEdit(nullptr, [&](platform::PdfDocument &) {
        doc().removePage(1);
        return true;
    });
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 1);
    EXPECT_EQ(tab->draft(), before);

    tab->setDraft(std::nullopt);
    QSignalSpy revision(tab.get(), &DocumentTab::pageRevisionChanged);
    tab->edits().applyPageEdit(engine.get(), [](platform::PdfDocument &) { return true; });
    EXPECT_EQ(tab->pageRevision(), 2);
    EXPECT_EQ(revision.count(), 1);
}

TEST_F(PageEdit, FieldsThatCannotFollowTheirPagesAreToldAndLeftAsStored)
{
    attachDraft({fieldOn("p1", 1, 0), fieldOn("p2", 2, 0), fieldOn("p3", 3, 0)});
    const DraftDocument before = *tab->draft();
    QStringList told;
    tab->edits().setDraftEditFailureReporter([&told](const QString &reason) { told << reason; });
    {
        QSqlQuery query(store->database());
        ASSERT_TRUE(
            query.exec(QStringLiteral("CREATE TEMP TRIGGER test_failure BEFORE DELETE ON draft_fields "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        doc().exchangePages(0, 2);
        doc().removePage(1);
        return true;
    });
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->document().pageCount(), 2);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("disk full"))) << told[0].toStdString();
    // Neither the moves nor the removal reached the store, and the tab still shows what is stored.
    EXPECT_EQ(*repository->draft(before.id), before);
    EXPECT_EQ(tab->draft(), before);
}

TEST_F(PageEdit, AServerIdLinkedByAnotherWriterSurvivesAnEditThroughTheTab)
{
    const DraftParty signer = DraftParty::create(std::nullopt, 0, QStringLiteral("Anna"), std::nullopt,
                                                 std::nullopt, QStringLiteral("SIGNER"));
    DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, "DRAFT", std::nullopt);
    draft.parties = {signer};
    PlacedField placed;
    placed.id = QStringLiteral("sig");
    placed.kind = PlacedFieldKind::input;
    placed.inputType = PlacedFieldInputType::signature;
    placed.page = 3;
    placed.pageRotation = 0;
    draft.fields = {DraftPlacedField::create(placed, std::nullopt, signer.id)};
    repository->insertDraft(draft);
    tab->setDraftID(draft.id);
    resolver = std::make_unique<DraftResolver>(*tab, *repository);

    // Another writer, on its own connection: the tab is not told and keeps its old copy.
    std::unique_ptr<DraftStore> otherStore = DraftStore::open(store->path());
    DraftRepository other(*otherStore, repository->filesDirectory());
    other.updateParty(signer.id, [](DraftParty &party) { party.serverID = QStringLiteral("s-1"); });
    ASSERT_EQ(tab->draft()->parties[0].serverID, std::nullopt);

    tab->edits().applyPageEdit(engine.get(), [&](platform::PdfDocument &) {
        doc().removePage(0);
        return true;
    });
    const DraftDocument stored = *repository->draft(draft.id);
    EXPECT_EQ(stored.parties[0].serverID, QStringLiteral("s-1"));
    EXPECT_EQ(stored.fields[0].page, 2);
    // The tab reads the draft again after the edit and now holds the link too.
    EXPECT_EQ(tab->draft(), stored);
}

TEST_F(PageEdit, TheTabFollowsEveryChangeOfItsDraft)
{
    attachDraft({fieldOn("p1", 1, 0)});
    const QUuid id = tab->draft()->id;
    QSignalSpy draftChanged(tab.get(), &DocumentTab::draftChanged);
    const DraftParty added =
        repository->addParty(id, QStringLiteral("Bo"), std::nullopt, std::nullopt, QStringLiteral("SIGNER"));
    EXPECT_EQ(draftChanged.count(), 1);
    EXPECT_EQ(tab->draft()->parties, QList<DraftParty>{added});

    // A change of another draft leaves the tab alone.
    DraftDocument otherDraft =
        DraftDocument::create(QStringLiteral("Annat"), std::nullopt, "DRAFT", std::nullopt);
    repository->insertDraft(otherDraft);
    repository->setServerID(QStringLiteral("doc-9"), otherDraft.id);
    EXPECT_EQ(draftChanged.count(), 1);
    EXPECT_EQ(tab->draft(), repository->draft(id));
}

// Each edit of the edit layer in turn, and whether it announced new field places to the sync.
TEST_F(PageEdit, FieldsFollowTheirPagesThroughEveryEdit)
{
    attachDraft({fieldOn("p1", 1, 0), fieldOn("p2", 2, 0), fieldOn("p3", 3, 0)});
    const QUuid draftID = tab->draft()->id;
    DocumentEdits &edits = tab->edits();
    QSignalSpy announced(&edits, &DocumentEdits::draftFieldsChanged);
    const QUrl dropped = tabtest::writeFile(dir.filePath("mer.pdf"), tabtest::textPdf({"Fyra"}));
    struct Step {
        const char *name;
        std::function<bool()> edit;
        Fields fields;
        bool announced;
    };
    const std::vector<Step> steps = {
        {"move the first page last",
         [&] { return edits.movePage(engine.get(), 0, 2); },
         {{"p1", {3, 0}}, {"p2", {1, 0}}, {"p3", {2, 0}}},
         true},
        {"rotate the first page",
         [&] { return edits.rotatePage(engine.get(), 0, 90); },
         {{"p1", {3, 0}}, {"p2", {1, 90}}, {"p3", {2, 0}}},
         true},
        {"a copy of page two in front",
         [&] { return edits.insertPageCopy(engine.get(), 0, doc(), 1); },
         {{"p1", {4, 0}}, {"p2", {2, 90}}, {"p3", {3, 0}}},
         true},
        {"dropped pages at the end",
         [&] { return testsupport::appendDroppedPDFs(edits, engine.get(), {dropped}) == 1; },
         {{"p1", {4, 0}}, {"p2", {2, 90}}, {"p3", {3, 0}}},
         false},
        {"delete page three",
         [&] { return edits.deletePage(engine.get(), 2); },
         {{"p1", {3, 0}}, {"p2", {2, 90}}},
         true},
        {"a replaced line",
         [&] {
             edits.replaceLine(0, CorePDFDocument::extractTextLines(doc().page(0))[0], QStringLiteral("Ny"));
             return true;
         },
         {{"p1", {3, 0}}, {"p2", {2, 90}}},
         false},
    };
    for (const Step &step : steps) {
        const int before = announced.count();
        ASSERT_TRUE(step.edit()) << step.name;
        EXPECT_EQ(storedFields(), step.fields) << step.name;
        EXPECT_EQ(announced.count() - before, step.announced ? 1 : 0) << step.name;
        if (announced.count() > before) {
            EXPECT_EQ(announced.last().at(0).toUuid(), draftID) << step.name;
        }
        EXPECT_EQ(tab->draft(), repository->draft(draftID)) << step.name;
    }
    EXPECT_EQ(tab->pageRevision(), int(steps.size()));
}

TEST_F(PageEdit, AnEditThatMovesAFieldOfAnUploadedDraftSchedulesItsSync)
{
    attachDraft({fieldOn("p1", 1, 0), fieldOn("p2", 2, 0)});
    repository->setServerID(QStringLiteral("doc-1"), tab->draft()->id);
    // Offline, so that the schedule waits for the network instead of pushing.
    engine->networkChanged(false);
    QSignalSpy published(engine.get(), &SyncEngine::statusChanged);

    tab->edits().applyPageEdit(engine.get(), [](platform::PdfDocument &) { return true; });
    EXPECT_EQ(published.count(), 0) << "no field moved";

    tab->edits().movePage(engine.get(), 0, 1);
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(engine->status(tab->draft()->id), DraftSyncStatus::pending());
}

TEST_F(PageEdit, AnEditThatMovesAFieldOfALocalDraftLeavesItLocal)
{
    attachDraft({fieldOn("p1", 1, 0), fieldOn("p2", 2, 0)});
    QSignalSpy published(engine.get(), &SyncEngine::statusChanged);
    tab->edits().deletePage(engine.get(), 0);
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(engine->status(tab->draft()->id), DraftSyncStatus::localOnly());
    EXPECT_FALSE(engine->isSyncScheduled(tab->draft()->id));
}
