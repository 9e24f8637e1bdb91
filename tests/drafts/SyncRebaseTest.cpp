// Keeping the local draft after a conflict: the three-way merge of the base, the local draft and
// the service's new state, on plain values.
#include "drafts/SyncEngine.h"

#include <gtest/gtest.h>

namespace {

// The local ids are fixed so that a test can find the same party again after a merge that changes
// its name or clears its serverID.
const QUuid kAnna = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000a"));
const QUuid kBo = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000b"));

DocumentSigner signer(const QString &id, const QString &name, std::optional<qint64> order = std::nullopt)
{
    DocumentSigner s;
    s.id = id;
    s.name = name;
    s.email = name.toLower() + QStringLiteral("@example.com");
    s.role = SignerRole::signer;
    s.signingOrder = order;
    s.deliveryMethod = DeliveryMethod(QStringLiteral("EMAIL"));
    return s;
}

// Page, kind and size are the same for every field, so two calls with the same id and party differ
// only in x. Tests pass another x, such as 50 or 300, to stand for a field that was moved.
PlacedField field(const QString &id, std::optional<QString> partyId, double x = 10)
{
    PlacedField f;
    f.id = id;
    f.kind = PlacedFieldKind::input;
    f.inputType = PlacedFieldInputType::signature;
    f.partyId = std::move(partyId);
    f.page = 1;
    f.rect = {x, 20, 100, 30};
    return f;
}

DraftParty party(const QUuid &id, const QString &serverID, const QString &name, qint64 position)
{
    DraftParty p =
        DraftParty::create(serverID, position, name, name.toLower() + QStringLiteral("@example.com"),
                           std::nullopt, QStringLiteral("SIGNER"));
    // The id is overwritten after create() so that partyWithID() can look the party up by kAnna or
    // kBo.
    p.id = id;
    return p;
}

// Anna (s-a) and Bo (s-b) with a field each (fa, fb) on block b-1.
DraftSnapshot baseSnapshot()
{
    // Each call builds a fresh value. A test can therefore alter one copy as the service's state
    // and still pass an unaltered one as the base.
    DraftSnapshot base;
    base.name = QStringLiteral("Avtal");
    base.status = DocumentStatus::draft;
    base.signers = {signer(QStringLiteral("s-a"), QStringLiteral("Anna")),
                    signer(QStringLiteral("s-b"), QStringLiteral("Bo"))};
    base.blocks = {PdfBlock{QStringLiteral("b-1"),
                            0,
                            std::nullopt,
                            {field(QStringLiteral("fa"), QStringLiteral("s-a")),
                             field(QStringLiteral("fb"), QStringLiteral("s-b"))}}};
    // A fixed time keeps the snapshots from separate calls equal.
    base.pulledAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    return base;
}

// The local draft in step with the base.
DraftDocument localDraft()
{
    DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("doc-1"),
                                                QStringLiteral("DRAFT"), std::nullopt);
    // The serverIDs s-a and s-b are the ids of the base's signers; they tie a local party to its
    // signer during the merge.
    draft.parties = {party(kAnna, QStringLiteral("s-a"), QStringLiteral("Anna"), 0),
                     party(kBo, QStringLiteral("s-b"), QStringLiteral("Bo"), 1)};
    // Tests reach these by index, so fa must stay first and fb second. Each field names its party
    // twice: by the service's signer id inside the field and by the local UUID beside it.
    draft.fields = {DraftPlacedField::create(field(QStringLiteral("fa"), QStringLiteral("s-a")),
                                             QStringLiteral("b-1"), kAnna),
                    DraftPlacedField::create(field(QStringLiteral("fb"), QStringLiteral("s-b")),
                                             QStringLiteral("b-1"), kBo)};
    return draft;
}

// Finds a party that the merge itself added, whose local id a test can't know beforehand. The
// pointer refers into draft.parties and holds only while that list is left alone.
const DraftParty *partyNamed(const DraftDocument &draft, const QString &name)
{
    for (const DraftParty &p : draft.parties) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// Null means that the draft has no such field, which is how the tests check that a field was
// removed.
const DraftPlacedField *fieldWithID(const DraftDocument &draft, const QString &id)
{
    for (const DraftPlacedField &f : draft.fields) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

// The writable lookup is used both to make local edits and to inspect the result. Tests call it
// again after rebaseLocalDraft() instead of keeping a pointer, since the merge may change the list
// that the pointer refers into.
DraftParty *partyWithID(DraftDocument &draft, const QUuid &id)
{
    for (DraftParty &p : draft.parties) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

} // namespace

// The base says "Avtal" and the service "Webbens namn". A local "Avtal" equals the base, so the
// service's name is taken; a local "Mitt namn" differs from the base, so it stays although the
// service changed the name as well.
TEST(SyncRebaseTest, TheNameFollowsTheServiceOnlyWhenNotChangedHere)
{
    DraftSnapshot service = baseSnapshot();
    service.name = QStringLiteral("Webbens namn");

    DraftDocument untouched = localDraft();
    SyncEngine::rebaseLocalDraft(untouched, baseSnapshot(), service);
    EXPECT_EQ(untouched.name, QStringLiteral("Webbens namn"));

    DraftDocument renamed = localDraft();
    renamed.name = QStringLiteral("Mitt namn");
    SyncEngine::rebaseLocalDraft(renamed, baseSnapshot(), service);
    EXPECT_EQ(renamed.name, QStringLiteral("Mitt namn"));
}

TEST(SyncRebaseTest, AnUnchangedPartyTakesTheServicesSignerButKeepsItsOrderAndPlace)
{
    DraftDocument draft = localDraft();
    partyWithID(draft, kAnna)->signingOrder = 1;
    DraftSnapshot base = baseSnapshot();
    // The base gets the same order as the draft, so the 1 that remains at the end can't be put
    // down to a local edit. The service's 3 is passed over while its name and phone are taken.
    base.signers[0].signingOrder = 1;
    DraftSnapshot service = base;
    service.signers[0].signingOrder = 3;
    service.signers[0].name = QStringLiteral("Anna Berg");
    service.signers[0].phone = QStringLiteral("+46701234567");
    SyncEngine::rebaseLocalDraft(draft, base, service);

    const DraftParty *anna = partyWithID(draft, kAnna);
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->name, QStringLiteral("Anna Berg"));
    EXPECT_EQ(anna->phone, QStringLiteral("+46701234567"));
    EXPECT_EQ(anna->signingOrder, 1);
    EXPECT_EQ(anna->position, 0);
}

// Both sides renamed the same signer: "Anna" became "Anna Lokal" here and "Anna Webb" on the
// service. The local name wins, and the party keeps s-a, so it is still tied to the existing
// signer.
TEST(SyncRebaseTest, AChangedPartyKeepsItsOwnData)
{
    DraftDocument draft = localDraft();
    partyWithID(draft, kAnna)->name = QStringLiteral("Anna Lokal");
    DraftSnapshot service = baseSnapshot();
    service.signers[0].name = QStringLiteral("Anna Webb");
    SyncEngine::rebaseLocalDraft(draft, baseSnapshot(), service);
    EXPECT_EQ(partyWithID(draft, kAnna)->name, QStringLiteral("Anna Lokal"));
    EXPECT_EQ(partyWithID(draft, kAnna)->serverID, QStringLiteral("s-a"));
}

TEST(SyncRebaseTest, ASignerDeletedOnTheServiceGoesWhenUnchangedAndIsAddedAgainWhenChanged)
{
    DraftSnapshot service = baseSnapshot();
    // Anna and her field fa are the first entries of their lists, so these two calls remove both
    // from the service's state.
    service.signers.removeFirst();
    service.blocks[0].placedFields.removeFirst();

    DraftDocument untouched = localDraft();
    // The time is copied first because the merge changes the draft in place. The later check
    // allows equality, as both times can fall within the same millisecond.
    const QDateTime editedBefore = untouched.updatedAt;
    SyncEngine::rebaseLocalDraft(untouched, baseSnapshot(), service);
    EXPECT_EQ(partyWithID(untouched, kAnna), nullptr);
    EXPECT_EQ(fieldWithID(untouched, QStringLiteral("fa")), nullptr);
    EXPECT_EQ(untouched.parties.size(), 1);
    EXPECT_GE(untouched.updatedAt, editedBefore);

    DraftDocument changed = localDraft();
    // One differing member is enough to make the party count as changed.
    partyWithID(changed, kAnna)->email = QStringLiteral("anna@annat.se");
    SyncEngine::rebaseLocalDraft(changed, baseSnapshot(), service);
    ASSERT_NE(partyWithID(changed, kAnna), nullptr);
    // The party survives without a serverID: s-a no longer exists on the service, so the party has
    // to look like one that was never added there.
    EXPECT_FALSE(partyWithID(changed, kAnna)->serverID.has_value());
    // The service deleted its field too, and that field was not touched here.
    EXPECT_EQ(fieldWithID(changed, QStringLiteral("fa")), nullptr);
}

TEST(SyncRebaseTest, ASignerAddedOnTheServiceBecomesTheLastParty)
{
    DraftDocument draft = localDraft();
    // The gap in the positions tells two rules apart. The new party gets the highest position plus
    // one, 5 + 1 = 6, and not the number of parties, which would give 2.
    partyWithID(draft, kBo)->position = 5;
    DraftSnapshot service = baseSnapshot();
    service.signers.append(signer(QStringLiteral("s-c"), QStringLiteral("Cecilia"), 2));
    SyncEngine::rebaseLocalDraft(draft, baseSnapshot(), service);

    const DraftParty *cecilia = partyNamed(draft, QStringLiteral("Cecilia"));
    ASSERT_NE(cecilia, nullptr);
    EXPECT_EQ(cecilia->serverID, QStringLiteral("s-c"));
    EXPECT_EQ(cecilia->position, 6);
    EXPECT_EQ(cecilia->email, QStringLiteral("cecilia@example.com"));
    EXPECT_EQ(cecilia->deliveryMethod, QStringLiteral("EMAIL"));
    // The service gave Cecilia order 2, but the merge doesn't take over a signing order, for an
    // added party just as for an existing one.
    EXPECT_FALSE(cecilia->signingOrder.has_value());
    EXPECT_EQ(cecilia->documentID, draft.id);
    EXPECT_EQ(partyWithID(draft, kBo)->position, 5);
}

// Bo is in the base and on the service but not in the draft, which the merge reads as a local
// deletion. Without the base he would look just like a signer newly added on the service.
TEST(SyncRebaseTest, ALocallyDeletedPartyIsNotRestored)
{
    DraftDocument draft = localDraft();
    draft.parties.removeIf([](const DraftParty &p) { return p.id == kBo; });
    draft.fields.removeIf([](const DraftPlacedField &f) { return f.id == QStringLiteral("fb"); });
    DraftSnapshot service = baseSnapshot();
    // The service differs from the base here, so the merge has a real change to take in while Bo
    // stays deleted.
    service.name = QStringLiteral("Webbens namn");
    SyncEngine::rebaseLocalDraft(draft, baseSnapshot(), service);
    EXPECT_EQ(draft.parties.size(), 1);
    EXPECT_EQ(fieldWithID(draft, QStringLiteral("fb")), nullptr);
}

TEST(SyncRebaseTest, FieldsFollowTheServiceUnlessChangedHere)
{
    DraftDocument draft = localDraft();
    // fa only moved to another block here: an equal field counts as unchanged.
    draft.fields[0].blockID = QStringLiteral("b-2");
    // fb moved on this page: changed.
    draft.fields[1].setPlacedField(field(QStringLiteral("fb"), QStringLiteral("s-b"), 300));

    DraftSnapshot service = baseSnapshot();
    // The new block has to be appended before blocks[1] is used below, since the base has just one
    // block.
    service.blocks.append(PdfBlock{QStringLiteral("b-3"), 1, std::nullopt, {}});
    // Assigning the whole list does two things: fa moves from x 10 to x 50, and fb, which isn't
    // listed, is deleted on the service.
    service.blocks[0].placedFields = {field(QStringLiteral("fa"), QStringLiteral("s-a"), 50)};
    service.blocks[1].placedFields = {field(QStringLiteral("fx"), QStringLiteral("s-unknown"))};
    SyncEngine::rebaseLocalDraft(draft, baseSnapshot(), service);

    const DraftPlacedField *fa = fieldWithID(draft, QStringLiteral("fa"));
    ASSERT_NE(fa, nullptr);
    // The local move to b-2 is undone, because the field itself still equalled the base and so
    // follows the service in both block and position.
    EXPECT_EQ(fa->blockID, QStringLiteral("b-1"));
    EXPECT_EQ(fa->placedField()->rect.x, 50);
    EXPECT_EQ(fa->partyID, kAnna);
    // Deleted on the service but moved here: it stays as it is.
    const DraftPlacedField *fb = fieldWithID(draft, QStringLiteral("fb"));
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->placedField()->rect.x, 300);
    // Added on the service for a signer no party carries: without a party.
    const DraftPlacedField *fx = fieldWithID(draft, QStringLiteral("fx"));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->blockID, QStringLiteral("b-3"));
    EXPECT_FALSE(fx->partyID.has_value());
    EXPECT_EQ(fx->documentID, draft.id);
}

// The two deletions come from opposite sides. fb is gone here but still on the service, and fa is
// gone on the service but unchanged here, so neither remains.
TEST(SyncRebaseTest, AnUnchangedFieldDeletedOnTheServiceGoesAndALocallyDeletedOneStaysGone)
{
    DraftDocument draft = localDraft();
    draft.fields.removeIf([](const DraftPlacedField &f) { return f.id == QStringLiteral("fb"); });
    DraftSnapshot service = baseSnapshot();
    service.blocks[0].placedFields.removeFirst(); // fa
    SyncEngine::rebaseLocalDraft(draft, baseSnapshot(), service);
    EXPECT_TRUE(draft.fields.isEmpty());
}

TEST(SyncRebaseTest, WithTheServiceAsItsOwnBaseTheLocalVersionWinsEverywhere)
{
    DraftDocument draft = localDraft();
    draft.name = QStringLiteral("Mitt namn");
    partyWithID(draft, kBo)->name = QStringLiteral("Bo Lokal");
    draft.fields.removeIf([](const DraftPlacedField &f) { return f.id == QStringLiteral("fa"); });
    DraftSnapshot service = baseSnapshot();
    // Cecilia is added to the value that serves as both base and service. Being in the base but
    // not in the draft, she counts as deleted here and is not added, unlike a signer that is on
    // the service alone.
    service.signers.append(signer(QStringLiteral("s-c"), QStringLiteral("Cecilia")));
    // A copy is needed to compare with, because the merge writes into draft.
    const DraftDocument before = draft;
    SyncEngine::rebaseLocalDraft(draft, service, service);
    EXPECT_EQ(draft.name, before.name);
    // The unchanged party takes the service's values, which match it; nothing is added or undone.
    ASSERT_EQ(draft.parties.size(), 2);
    EXPECT_EQ(partyWithID(draft, kAnna)->name, QStringLiteral("Anna"));
    EXPECT_EQ(partyWithID(draft, kAnna)->serverID, QStringLiteral("s-a"));
    EXPECT_EQ(partyWithID(draft, kBo)->name, QStringLiteral("Bo Lokal"));
    EXPECT_EQ(partyWithID(draft, kBo)->serverID, QStringLiteral("s-b"));
    // The whole lists are compared: fa, deleted here, must not come back, and fb must be left as
    // it was.
    EXPECT_EQ(draft.fields, before.fields);
}

TEST(SyncRebaseTest, AFieldThatDoesNotDecodeCountsAsChangedAndStays)
{
    DraftDocument draft = localDraft();
    // The bytes are set directly, past setPlacedField(), to get a field that can't be decoded and
    // so can't be shown to equal its base.
    draft.fields[0].wire = "not json";
    DraftSnapshot service = baseSnapshot();
    // The service deletes fa, which would remove an unchanged field. That it stays, with its bytes
    // intact, shows that unreadable content is treated as a local change.
    service.blocks[0].placedFields.removeFirst();
    SyncEngine::rebaseLocalDraft(draft, baseSnapshot(), service);
    ASSERT_NE(fieldWithID(draft, QStringLiteral("fa")), nullptr);
    EXPECT_EQ(fieldWithID(draft, QStringLiteral("fa"))->wire, QByteArray("not json"));
}
