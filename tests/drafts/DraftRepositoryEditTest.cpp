/*
 * Exercises edits on stored drafts and checks the rows read back, the edit time, and how often
 * draftChanged fired. A typical test stores a sample draft, attaches a signal spy, calls one
 * repository method by id, and then reads the draft again instead of relying on the object it
 * already holds. Edits that find nothing to do must leave both the edit time and the spy count
 * alone. Attaching the spy after the sample is stored keeps the setup out of the counts.
 */
#include "DraftStoreFixture.h"

#include "support/MinimalPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include <limits>
#include <map>

namespace {

// Adds a known sample and two read-back helpers to the shared draft fixture. The members a and b
// are set by storeSample(), so a test must call it before using their ids, and a test that calls
// it repeatedly works with the parties of the draft stored last.
class DraftRepositoryEdit : public DraftStoreFixture {
protected:
    // A stored draft with a signer A (a signature, an initials and a text field), a reviewer B at
    // position 5 (a signature field) and a field without a party.
    DraftDocument storeSample()
    {
        DraftDocument draft = newDraft();
        // A fixed time well in the past lets tests require a strictly later updatedAt after an
        // edit, without depending on the clock moving between two calls.
        draft.updatedAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        a = party(QStringLiteral("A"), 0);
        // The gap between positions 0 and 5 separates the highest position from the number of
        // parties: the next position is 6, whereas counting would give 2.
        b = party(QStringLiteral("B"), 5, QStringLiteral("REVIEWER"));
        draft.parties = {a, b};
        // The order matters, because tests compare the ids as an ordered list. B holds a signature
        // field although its role is REVIEWER, so an edit of A that swept up signature fields
        // across the draft would show.
        draft.fields = {DraftPlacedField::create(placed("a-sig", 1), std::nullopt, a.id),
                        DraftPlacedField::create(placed("a-ini", 1, "INITIALS"), std::nullopt, a.id),
                        DraftPlacedField::create(placed("a-text", 2, "TEXT"), std::nullopt, a.id),
                        DraftPlacedField::create(placed("b-sig", 3), std::nullopt, b.id),
                        DraftPlacedField::create(placed("free", 3, "DATE"), std::nullopt, std::nullopt)};
        repository->insertDraft(draft);
        return *repository->draft(draft.id);
    }

    QStringList fieldIDs(const QUuid &draftID) const
    {
        QStringList ids;
        // The draft gets a name of its own because a range-for over fields reached through the
        // temporary optional would run on a destroyed object.
        const DraftDocument draft = *repository->draft(draftID);
        for (const DraftPlacedField &field : draft.fields)
            ids << field.id;
        return ids;
    }

    DraftParty partyIn(const QUuid &draftID, const QUuid &partyID) const
    {
        const DraftDocument draft = *repository->draft(draftID);
        for (const DraftParty &stored : draft.parties) {
            if (stored.id == partyID)
                return stored;
        }
        // ASSERT macros need a function returning void, so a missing party is recorded as a
        // non-fatal failure and an empty party goes back; the caller's own comparisons then run
        // against that.
        ADD_FAILURE() << "no such party";
        return {};
    }

    DraftParty a;
    DraftParty b;
};

} // namespace

TEST_F(DraftRepositoryEdit, LivesInTheApplicationDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Guards the redirection: if the data folder were not below the fixture's own data home, the
    // tests would work on the real drafts of whoever runs them.
    EXPECT_TRUE(data.startsWith(dataHome.path()));
    EXPECT_EQ(store->path(), QDir(data).filePath(QStringLiteral("drafts.sqlite")));
    EXPECT_EQ(repository->filesDirectory(), QDir(data).filePath(QStringLiteral("Drafts")));
}

TEST_F(DraftRepositoryEdit, AllDraftsListsTheLastEditedFirstWithTheirOwnPartiesAndFields)
{
    EXPECT_TRUE(repository->allDrafts().isEmpty());
    const QDateTime day(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    QList<QUuid> ids;
    // Insertion order 10, 12, 11 differs from the expected 12, 11, 10 and so does its reverse, 11,
    // 12, 10, so only sorting by edit time passes.
    for (const int hour : {10, 12, 11}) {
        DraftDocument draft = newDraft(QString::number(hour));
        draft.updatedAt = day.addSecs(hour * 3600);
        draft.parties = {party(QStringLiteral("p%1").arg(hour), 0)};
        draft.fields = {DraftPlacedField::create(placed(QStringLiteral("f%1").arg(hour), 1), std::nullopt,
                                                 draft.parties[0].id)};
        repository->insertDraft(draft);
        ids << draft.id;
    }
    const QList<DraftDocument> all = repository->allDrafts();
    ASSERT_EQ(all.size(), 3);
    QStringList names;
    for (const DraftDocument &draft : all) {
        names << draft.name;
        ASSERT_EQ(draft.parties.size(), 1);
        ASSERT_EQ(draft.fields.size(), 1);
        EXPECT_EQ(draft.parties[0].name, QStringLiteral("p") + draft.name);
        EXPECT_EQ(draft.fields[0].id, QStringLiteral("f") + draft.name);
        EXPECT_EQ(draft.parties[0].documentID, draft.id);
        EXPECT_EQ(draft.fields[0].documentID, draft.id);
        EXPECT_EQ(draft, *repository->draft(draft.id));
    }
    EXPECT_EQ(names, (QStringList{"12", "11", "10"}));
}

TEST_F(DraftRepositoryEdit, SetServerIDRecordsTheIdAndTheEditTime)
{
    const DraftDocument draft = storeSample();
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    repository->setServerID(QStringLiteral("doc-1"), draft.id);
    const DraftDocument stored = *repository->draft(draft.id);
    EXPECT_EQ(stored.serverID, QStringLiteral("doc-1"));
    EXPECT_GT(stored.updatedAt, draft.updatedAt);
    // The expected draft is the old one with just the two changed values taken over, so a change
    // to anything else in the draft fails the comparison.
    DraftDocument expected = draft;
    expected.serverID = stored.serverID;
    expected.updatedAt = stored.updatedAt;
    EXPECT_EQ(stored, expected);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QUuid>(), draft.id);

    EXPECT_THROW(repository->setServerID(QStringLiteral("doc-2"), QUuid::createUuid()), DraftStoreError);
    EXPECT_EQ(changed.count(), 1);
}

// A new party gets the highest stored position plus one, or 0 in a draft without parties; values
// the caller does not pass, such as the signing order, stay unset.
TEST_F(DraftRepositoryEdit, AddPartyGoesAfterTheHighestPosition)
{
    DraftDocument empty = newDraft();
    repository->insertDraft(empty);
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    const DraftParty first = repository->addParty(empty.id, QStringLiteral("Anna"), QStringLiteral("a@x.se"),
                                                  std::nullopt, QStringLiteral("SIGNER"));
    EXPECT_EQ(first.position, 0);
    EXPECT_EQ(first.documentID, empty.id);
    EXPECT_EQ(first.serverID, std::nullopt);
    EXPECT_EQ(first.signingOrder, std::nullopt);
    EXPECT_EQ(first.requiredSignature, std::nullopt);
    EXPECT_EQ(first.deliveryMethod, std::nullopt);
    EXPECT_EQ(first.email, QStringLiteral("a@x.se"));
    EXPECT_EQ(repository->draft(empty.id)->parties, QList<DraftParty>{first});
    EXPECT_EQ(changed.count(), 1);

    const DraftDocument sample = storeSample(); // positions 0 and 5
    const DraftParty next = repository->addParty(sample.id, QStringLiteral("C"), std::nullopt,
                                                 QStringLiteral("070"), QStringLiteral("SIGNER"));
    EXPECT_EQ(next.position, 6);
    EXPECT_EQ(partyIn(sample.id, next.id), next);
    EXPECT_GT(repository->draft(sample.id)->updatedAt, sample.updatedAt);
    EXPECT_EQ(partyIn(sample.id, b.id).position, 5);

    EXPECT_THROW(repository->addParty(QUuid::createUuid(), QStringLiteral("X"), std::nullopt, std::nullopt,
                                      QStringLiteral("SIGNER")),
                 DraftStoreError);
}

// updateParty() hands the stored party to a callback, and the role it leaves there decides about
// the fields. With the three roles below that are not exactly SIGNER, a-sig and a-ini go, while
// a-text, B's b-sig and the unassigned field stay.
TEST_F(DraftRepositoryEdit, UpdatePartyWithAnotherRoleDropsOnlyItsSignatureAndInitialsFields)
{
    struct Case {
        const char *role;
        QStringList remaining;
    };
    const std::vector<Case> cases = {
        {"SIGNER", {"a-sig", "a-ini", "a-text", "b-sig", "free"}},
        {"REVIEWER", {"a-text", "b-sig", "free"}},
        {"signer", {"a-text", "b-sig", "free"}}, // the role word is exact
        {"", {"a-text", "b-sig", "free"}},
    };
    for (const Case &c : cases) {
        const DraftDocument draft = storeSample();
        QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
        repository->updateParty(a.id, [&](DraftParty &stored) {
            stored.name = QStringLiteral("Anna");
            stored.role = QString::fromLatin1(c.role);
        });
        EXPECT_EQ(fieldIDs(draft.id), c.remaining) << c.role;
        const DraftParty updated = partyIn(draft.id, a.id);
        EXPECT_EQ(updated.name, QStringLiteral("Anna"));
        EXPECT_EQ(updated.role, QString::fromLatin1(c.role));
        EXPECT_GT(repository->draft(draft.id)->updatedAt, draft.updatedAt);
        EXPECT_EQ(changed.count(), 1);
    }
}

// The callback is given the party as read from the store at that moment, so a caller with an
// outdated copy does not write old values over newer ones.
TEST_F(DraftRepositoryEdit, UpdatePartyChangesTheStoredPartyNotTheCallersCopy)
{
    const DraftDocument draft = storeSample();
    // Another writer links the party to its signer on the service after the caller read it.
    repository->updateParty(a.id, [](DraftParty &stored) { stored.serverID = QStringLiteral("s-1"); });

    repository->updateParty(a.id, [](DraftParty &stored) {
        EXPECT_EQ(stored.serverID, QStringLiteral("s-1"));
        stored.email = QStringLiteral("anna@example.se");
        stored.signingOrder = 2;
        // Neither the identity nor the draft can be changed this way.
        stored.id = QUuid::createUuid();
        // The lookup by a.id and the draft id check below pass only if both assignments are
        // discarded; the count of two parties shows that no extra row was created under the new
        // id.
        stored.documentID = QUuid::createUuid();
    });
    const DraftParty updated = partyIn(draft.id, a.id);
    EXPECT_EQ(updated.serverID, QStringLiteral("s-1"));
    EXPECT_EQ(updated.email, QStringLiteral("anna@example.se"));
    EXPECT_EQ(updated.signingOrder, 2);
    EXPECT_EQ(updated.documentID, draft.id);
    EXPECT_EQ(repository->draft(draft.id)->parties.size(), 2);

    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    bool ran = false;
    // An unknown party is quietly skipped, unlike an unknown draft in setServerID() or addParty(),
    // which throws: the callback does not run and no signal follows.
    repository->updateParty(QUuid::createUuid(), [&](DraftParty &) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(changed.count(), 0);
}

// Initials count as signature fields here: both a-sig and a-ini go in one call with one signal.
// The text field and B's field stay.
TEST_F(DraftRepositoryEdit, RemoveSignatureFieldsTakesOnlyThatPartysSignatureFields)
{
    const DraftDocument draft = storeSample();
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    repository->removeSignatureFields(draft.id, a.id);
    EXPECT_EQ(fieldIDs(draft.id), (QStringList{"a-text", "b-sig", "free"}));
    EXPECT_EQ(changed.count(), 1);

    // Nothing left to remove: nothing is written.
    const QDateTime stamped = repository->draft(draft.id)->updatedAt;
    repository->removeSignatureFields(draft.id, a.id);
    EXPECT_EQ(repository->draft(draft.id)->updatedAt, stamped);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DraftRepositoryEdit, RemovePartiesDeletesThePartyAndAllItsFields)
{
    const DraftDocument draft = storeSample();
    // C gets position 6 after B's 5, so removing A tests that the remaining positions are kept as
    // 5 and 6 and not closed up to 0 and 1.
    const DraftParty c = repository->addParty(draft.id, QStringLiteral("C"), std::nullopt, std::nullopt,
                                              QStringLiteral("SIGNER"));
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    repository->removeParties(a.id);
    const DraftDocument stored = *repository->draft(draft.id);
    EXPECT_EQ(fieldIDs(draft.id), (QStringList{"b-sig", "free"}));
    ASSERT_EQ(stored.parties.size(), 2);
    EXPECT_EQ(stored.parties[0].id, b.id);
    EXPECT_EQ(stored.parties[0].position, 5);
    EXPECT_EQ(stored.parties[1].position, c.position); // no renumbering
    EXPECT_EQ(changed.count(), 1);

    repository->removeParties(a.id);
    repository->removeParties(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 1);
}

// The draft and the field id together decide between insert and update. The first call inserts,
// although another draft already has the id shared; the second finds that row and changes it in
// place.
TEST_F(DraftRepositoryEdit, UpsertFieldsKeepsOneFieldPerIdWithinTheDraft)
{
    const DraftDocument draft = storeSample();
    DraftDocument other = newDraft(QStringLiteral("other"));
    other.fields = {DraftPlacedField::create(placed("shared", 1), std::nullopt, std::nullopt)};
    repository->insertDraft(other);

    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    const DraftPlacedField added =
        repository->upsertFields(placed("shared", 2), QStringLiteral("block-1"), a.id, draft.id);
    EXPECT_EQ(added.documentID, draft.id);
    EXPECT_EQ(added.blockID, QStringLiteral("block-1"));
    EXPECT_EQ(added.partyID, a.id);
    EXPECT_EQ(added.page, 2);

    PlacedField moved = placed("shared", 4);
    moved.rect.x = 300;
    // Passing no block and no party clears both; it does not mean keeping the earlier block-1 and
    // a.id.
    const DraftPlacedField again = repository->upsertFields(moved, std::nullopt, std::nullopt, draft.id);
    const DraftDocument stored = *repository->draft(draft.id);
    EXPECT_EQ(fieldIDs(draft.id), (QStringList{"a-sig", "a-ini", "a-text", "b-sig", "free", "shared"}));
    EXPECT_EQ(stored.fields.last(), again);
    EXPECT_EQ(again.placedField(), moved);
    EXPECT_EQ(again.page, 4);
    EXPECT_EQ(again.blockID, std::nullopt);
    EXPECT_EQ(again.partyID, std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    // The other draft's field of the same id is untouched.
    EXPECT_EQ(repository->draft(other.id)->fields[0].page, 1);
}

// insertDraft() accepts a list with the same field id twice. An upsert then touches just the first
// in list order: pages 1 and 2 become 7 and 2.
TEST_F(DraftRepositoryEdit, UpsertFieldsChangesTheFirstOfRepeatedIds)
{
    DraftDocument draft = newDraft();
    draft.fields = {DraftPlacedField::create(placed("twice", 1), std::nullopt, std::nullopt),
                    DraftPlacedField::create(placed("twice", 2), std::nullopt, std::nullopt)};
    repository->insertDraft(draft);
    repository->upsertFields(placed("twice", 7), std::nullopt, std::nullopt, draft.id);
    const DraftDocument stored = *repository->draft(draft.id);
    ASSERT_EQ(stored.fields.size(), 2);
    EXPECT_EQ(stored.fields[0].page, 7);
    EXPECT_EQ(stored.fields[1].page, 2);
}

TEST_F(DraftRepositoryEdit, UpsertFieldsRefusesAFieldThatCannotBeEncoded)
{
    const DraftDocument draft = storeSample();
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    // JSON has no number for NaN or infinity, so encoding the field fails. The id a-sig takes the
    // update path and new the insert path, which gives four refused calls in all.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        for (const QString &id : {QStringLiteral("a-sig"), QStringLiteral("new")}) {
            PlacedField unencodable = placed(id, 1);
            unencodable.rect.width = bad;
            EXPECT_THROW(repository->upsertFields(unencodable, std::nullopt, a.id, draft.id), EncodingError);
        }
    }
    EXPECT_EQ(*repository->draft(draft.id), draft);
    EXPECT_EQ(changed.count(), 0);

    EXPECT_THROW(repository->upsertFields(placed("x", 1), std::nullopt, std::nullopt, QUuid::createUuid()),
                 DraftStoreError);
}

// Unlike upsertFields(), which changes the first match, removal takes all fields with the id.
TEST_F(DraftRepositoryEdit, RemoveFieldsRemovesEveryFieldOfTheIdOrNothing)
{
    DraftDocument draft = newDraft();
    draft.updatedAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    draft.fields = {DraftPlacedField::create(placed("twice", 1), std::nullopt, std::nullopt),
                    DraftPlacedField::create(placed("keep", 1), std::nullopt, std::nullopt),
                    DraftPlacedField::create(placed("twice", 2), std::nullopt, std::nullopt)};
    repository->insertDraft(draft);
    const DraftDocument before = *repository->draft(draft.id);
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);

    repository->removeFields(QStringLiteral("missing"), draft.id);
    EXPECT_EQ(*repository->draft(draft.id), before);
    EXPECT_EQ(changed.count(), 0);

    repository->removeFields(QStringLiteral("twice"), draft.id);
    EXPECT_EQ(fieldIDs(draft.id), QStringList{"keep"});
    EXPECT_GT(repository->draft(draft.id)->updatedAt, draft.updatedAt);
    EXPECT_EQ(changed.count(), 1);
}

// A field's page number is a 1-based index into the page list before the edit. The identity found
// there is looked up in the list after the edit, and its index plus one is the new page; a page
// that is gone takes its fields along. With page 12 deleted, p3 goes from page 3 (identity 13) to
// page 2.
TEST_F(DraftRepositoryEdit, ReplaceFieldsFollowsPagesThroughMovesDeletesAndRotations)
{
    // Pages are given by identity: 11, 12, 13 are the three pages before the edit.
    const QList<DraftPage> three = {{11, 0}, {12, 0}, {13, 0}};
    struct Case {
        const char *name;
        QList<DraftPage> after;
        // page and rotation of fields "p1", "p2", "p3" afterwards; page 0 = removed
        std::map<QString, std::pair<qint64, qint64>> expected;
    };
    // A removed field is simply absent from expected. Rotations are reduced to less than a full
    // turn: -90 gives 270, and 450 gives 450 - 360 = 90. Identity 99 is a new page that only
    // shifts the others, and 42 matches none of the old pages, so p1 to p3 all go.
    const std::vector<Case> cases = {
        {"delete page 2", {{11, 0}, {13, 0}}, {{"p1", {1, 0}}, {"p3", {2, 0}}}},
        {"last page first", {{13, 0}, {11, 0}, {12, 0}}, {{"p1", {2, 0}}, {"p2", {3, 0}}, {"p3", {1, 0}}}},
        {"move and delete", {{13, 0}, {12, 0}}, {{"p2", {2, 0}}, {"p3", {1, 0}}}},
        {"insert in front",
         {{99, 0}, {11, 0}, {12, 0}, {13, 0}},
         {{"p1", {2, 0}}, {"p2", {3, 0}}, {"p3", {4, 0}}}},
        {"rotate -90", {{11, -90}, {12, 0}, {13, 0}}, {{"p1", {1, 270}}, {"p2", {2, 0}}, {"p3", {3, 0}}}},
        {"rotate 450", {{11, 450}, {12, 0}, {13, 0}}, {{"p1", {1, 90}}, {"p2", {2, 0}}, {"p3", {3, 0}}}},
        {"all deleted but a copy", {{42, 0}}, {}},
    };
    for (const Case &c : cases) {
        DraftDocument draft = newDraft(QString::fromLatin1(c.name));
        for (const int page : {1, 2, 3}) {
            PlacedField field = placed(QStringLiteral("p%1").arg(page), page);
            field.pageRotation = 0;
            draft.fields.append(DraftPlacedField::create(field, std::nullopt, std::nullopt));
        }
        // Left alone: pages outside the document before the edit, and a wire form that does not decode.
        draft.fields.append(DraftPlacedField::create(placed("zero", 0), std::nullopt, std::nullopt));
        draft.fields.append(DraftPlacedField::create(placed("beyond", 4), std::nullopt, std::nullopt));
        DraftPlacedField broken = DraftPlacedField::create(placed("broken", 2), std::nullopt, std::nullopt);
        // The page column says 2, which is valid, but the cut-off JSON cannot be rewritten with a
        // new page, so the field is kept as it is even when page 2 is deleted.
        broken.wire = "{";
        draft.fields.append(broken);
        repository->insertDraft(draft);

        QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
        EXPECT_TRUE(repository->replaceFields(draft.id, three, c.after)) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
        std::map<QString, std::pair<qint64, qint64>> found;
        const DraftDocument stored = *repository->draft(draft.id);
        for (const DraftPlacedField &field : stored.fields) {
            // The prefix also keeps the broken field out of this block, where placedField() is
            // dereferenced without a check.
            if (field.id.startsWith(QLatin1Char('p'))) {
                // The page is held twice, in the field itself and in its wire form, and an edit
                // has to change both.
                EXPECT_EQ(field.page, field.placedField()->page);
                found[field.id] = {field.page, *field.placedField()->pageRotation};
            }
        }
        EXPECT_EQ(found, c.expected) << c.name;
        const QStringList ids = fieldIDs(draft.id);
        for (const char *kept : {"zero", "beyond", "broken"})
            EXPECT_TRUE(ids.contains(QString::fromLatin1(kept))) << c.name << " " << kept;
        EXPECT_EQ(stored.fields.last().wire, QByteArray("{"));
        EXPECT_GT(stored.updatedAt, draft.updatedAt);
    }
}

TEST_F(DraftRepositoryEdit, ReplaceFieldsThatMovesNothingWritesNothing)
{
    DraftDocument draft = newDraft();
    draft.updatedAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    PlacedField field = placed("p1", 1);
    field.pageRotation = 0;
    draft.fields = {DraftPlacedField::create(field, std::nullopt, std::nullopt)};
    repository->insertDraft(draft);
    const DraftDocument before = *repository->draft(draft.id);
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    // Page 1 stays first and its turn of 360 degrees equals 0. Page 2 is replaced by 3, but no
    // field sits on it, so there is nothing to save and the result is false.
    EXPECT_FALSE(repository->replaceFields(draft.id, {{1, 0}, {2, 0}}, {{1, 360}, {3, 0}}));
    EXPECT_EQ(*repository->draft(draft.id), before);
    EXPECT_EQ(changed.count(), 0);

    // Without a recorded rotation the first edit of any kind records one.
    DraftDocument unrotated = newDraft();
    unrotated.fields = {DraftPlacedField::create(placed("p1", 1), std::nullopt, std::nullopt)};
    repository->insertDraft(unrotated);
    // The page list is the same before and after, yet the result is true, because the missing
    // rotation is written as 0.
    EXPECT_TRUE(repository->replaceFields(unrotated.id, {{1, 0}}, {{1, 0}}));
    EXPECT_EQ(repository->draft(unrotated.id)->fields[0].placedField()->pageRotation, 0);
}

TEST_F(DraftRepositoryEdit, AnotherWritersChangeSurvivesALaterEditFromAnOldCopy)
{
    // A second connection to the same file stands for another writer whose signal nobody here sees.
    std::unique_ptr<DraftStore> otherStore = DraftStore::open(store->path());
    DraftRepository other(*otherStore, repository->filesDirectory());
    const DraftDocument copy = storeSample();

    other.updateParty(a.id, [](DraftParty &stored) { stored.serverID = QStringLiteral("s-1"); });
    other.setServerID(QStringLiteral("doc-1"), copy.id);

    // Edits made by someone still holding `copy`, which knows neither id.
    ASSERT_EQ(copy.parties[0].serverID, std::nullopt);
    // None of these calls passes the old draft; each names an id and its own change, which is why
    // the values written through the other connection survive.
    repository->updateParty(a.id, [](DraftParty &stored) { stored.name = QStringLiteral("Anna"); });
    repository->upsertFields(placed("new", 1), std::nullopt, a.id, copy.id);
    repository->removeFields(QStringLiteral("free"), copy.id);
    repository->replaceFields(copy.id, {{1, 0}, {2, 0}, {3, 0}}, {{2, 0}, {1, 0}, {3, 0}});

    const DraftDocument stored = *repository->draft(copy.id);
    EXPECT_EQ(stored.serverID, QStringLiteral("doc-1"));
    EXPECT_EQ(partyIn(copy.id, a.id).serverID, QStringLiteral("s-1"));
    EXPECT_EQ(partyIn(copy.id, a.id).name, QStringLiteral("Anna"));
}

TEST_F(DraftRepositoryEdit, CreateDraftAnnouncesTheNewDraft)
{
    const QString source = dataHome.filePath(QStringLiteral("in.pdf"));
    ASSERT_TRUE(testsupport::writeMinimalPdf(source));
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    const DraftDocument draft = repository->createDraft(QStringLiteral("in"), QUrl::fromLocalFile(source));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QUuid>(), draft.id);
    // Comparing the optional with the draft also covers a draft that was not stored, since an
    // empty optional equals no value.
    EXPECT_EQ(repository->draft(draft.id), draft);
}
