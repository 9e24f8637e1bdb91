// Every operation is one transaction: a write that fails half-way leaves the store as it was, the
// holders are not told of any change, and the same operation succeeds once the store works again.
#include "DraftStoreFixture.h"

#include "support/MinimalPdf.h"

#include <QDir>
#include <QSignalSpy>

#include <functional>

namespace {

// The switches failEvery() and stopFailing() come from the shared fixture; this class adds a
// sample in which A has a signature and a text field and B a signature field, one on each of pages
// 1 to 3.
class DraftRepositoryFailure : public DraftStoreFixture {
protected:
    DraftDocument storeSample()
    {
        DraftDocument draft = newDraft();
        a = party(QStringLiteral("A"), 0);
        b = party(QStringLiteral("B"), 1);
        draft.parties = {a, b};
        draft.fields = {DraftPlacedField::create(placed("a-sig", 1), std::nullopt, a.id),
                        DraftPlacedField::create(placed("a-text", 2, "TEXT"), std::nullopt, a.id),
                        DraftPlacedField::create(placed("b-sig", 3), std::nullopt, b.id)};
        repository->insertDraft(draft);
        return *repository->draft(draft.id);
    }

    DraftParty a;
    DraftParty b;
};

// The failing statement is the last one so that the earlier writes of the operation have already
// run when the error comes. Only a rollback of the whole transaction can then restore the old
// state; a failure at the first statement would prove nothing.
struct FailureCase {
    const char *name;
    const char *event; // the statement that fails: the last one the operation makes
    const char *table;
    std::function<void(DraftRepository &, const DraftDocument &)> operation;
};

} // namespace

TEST_F(DraftRepositoryFailure, AFailedWriteLeavesNothingHalfSaved)
{
    const QList<DraftPage> pages = {{1, 0}, {2, 0}, {3, 0}};
    const std::vector<FailureCase> cases = {
        {"setServerID", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) { r.setServerID(QStringLiteral("doc"), d.id); }},
        {"addParty", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) {
             r.addParty(d.id, QStringLiteral("C"), std::nullopt, std::nullopt, QStringLiteral("SIGNER"));
         }},
        {"updateParty", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) {
             r.updateParty(d.parties[0].id, [](DraftParty &p) {
                 p.name = QStringLiteral("changed");
                 // A role other than SIGNER makes the update also remove a-sig, so fields and
                 // party have both been written before the failing update of drafts.
                 p.role = QStringLiteral("REVIEWER");
             });
         }},
        {"removeSignatureFields", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) { r.removeSignatureFields(d.id, d.parties[0].id); }},
        {"removeParties", "DELETE", "draft_parties",
         [](DraftRepository &r, const DraftDocument &d) { r.removeParties(d.parties[0].id); }},
        {"upsertFields new", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) {
             r.upsertFields(placed("new", 1), std::nullopt, std::nullopt, d.id);
         }},
        {"upsertFields existing", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) {
             // The id of a stored field takes the update path, where the case above inserts.
             r.upsertFields(placed("a-sig", 2), std::nullopt, std::nullopt, d.id);
         }},
        {"removeFields", "UPDATE", "drafts",
         [](DraftRepository &r, const DraftDocument &d) { r.removeFields(QStringLiteral("a-text"), d.id); }},
        {"replaceFields moving and deleting", "DELETE", "draft_fields",
         [pages](DraftRepository &r, const DraftDocument &d) {
             // Page 3 is missing from the new list, so b-sig is deleted; a-sig moves from page 1
             // to 2 with a rotation of 90, and a-text from 2 to 1.
             r.replaceFields(d.id, pages, {{2, 0}, {1, 90}});
         }},
        {"replaceFields moving", "UPDATE", "drafts",
         [pages](DraftRepository &r, const DraftDocument &d) {
             // Pages reversed and none dropped: a-sig goes to 3 and b-sig to 1, a-text stays on 2.
             // No field is deleted, so the update of drafts is the last statement.
             r.replaceFields(d.id, pages, {{3, 0}, {2, 0}, {1, 0}});
         }},
    };
    for (const FailureCase &c : cases) {
        const DraftDocument draft = storeSample();
        // Drafts of earlier cases are still in the store, and comparing the full list shows that
        // they stay untouched as well.
        const QList<DraftDocument> before = repository->allDrafts();
        QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);

        failEvery(QString::fromLatin1(c.event), QString::fromLatin1(c.table));
        EXPECT_THROW(c.operation(*repository, draft), DraftStoreError) << c.name;
        EXPECT_EQ(repository->allDrafts(), before) << c.name;
        EXPECT_EQ(changed.count(), 0) << c.name;

        // Nothing of the failed attempt is left over to be saved by the next one.
        stopFailing();
        c.operation(*repository, draft);
        // A difference here proves that the operation really does something; otherwise the
        // equality above would pass for an operation without effect. The one signal counts both
        // attempts.
        EXPECT_NE(repository->allDrafts(), before) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
    }
}

TEST_F(DraftRepositoryFailure, AFailedInsertStoresNoPartOfTheDraft)
{
    DraftDocument draft = newDraft();
    draft.parties = {party(QStringLiteral("A"), 0)};
    draft.fields = {DraftPlacedField::create(placed("f", 1), std::nullopt, draft.parties[0].id)};
    failEvery(QStringLiteral("INSERT"), QStringLiteral("draft_fields"));
    EXPECT_THROW(repository->insertDraft(draft), DraftStoreError);
    stopFailing();
    EXPECT_TRUE(repository->allDrafts().isEmpty());
    // Party rows without a draft would not appear in allDrafts(), so the table is counted
    // directly.
    QSqlQuery query(store->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM draft_parties")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 0);
}

TEST_F(DraftRepositoryFailure, ADraftThatCannotBeStoredTakesItsPdfCopyAlong)
{
    const QString source = dataHome.filePath(QStringLiteral("Avtal.pdf"));
    ASSERT_TRUE(testsupport::writeMinimalPdf(source));
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    failEvery(QStringLiteral("INSERT"), QStringLiteral("drafts"));
    EXPECT_THROW(repository->createDraft(QStringLiteral("Avtal"), QUrl::fromLocalFile(source)),
                 DraftStoreError);
    EXPECT_TRUE(repository->allDrafts().isEmpty());
    // QDir::Files leaves out subfolders, so the repository's sync folder does not count as a
    // leftover.
    EXPECT_EQ(QDir(repository->filesDirectory()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(changed.count(), 0);

    stopFailing();
    const DraftDocument draft = repository->createDraft(QStringLiteral("Avtal"), QUrl::fromLocalFile(source));
    // Exactly one file, the one the draft names: a copy left by the failed attempt would be a
    // second entry.
    EXPECT_EQ(QDir(repository->filesDirectory()).entryList(QDir::Files), QStringList{*draft.localFileName});
}
