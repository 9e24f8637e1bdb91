/*
 * These tests cover the steps between a stored draft and its server counterpart, using values
 * built in memory with no database. A draft becomes a LocalDraftState for comparison, its parties'
 * server ids go into a map, and a planned field is resolved against such a map. In the other
 * direction, a signer is copied onto a party. Parties have a local QUuid and, once known to the
 * server, a string id; much of what is checked is that the two are not mixed up.
 */
#include "drafts/SyncEngine.h"

#include <gtest/gtest.h>

namespace {

// The partyId here is the one inside the wire form, separate from the local party passed to
// DraftPlacedField::create. Members not set keep their defaults, so two calls with equal arguments
// compare equal.
PlacedField field(const QString &id, std::optional<QString> partyId = std::nullopt)
{
    PlacedField f;
    f.id = id;
    f.kind = PlacedFieldKind::input;
    f.page = 1;
    f.partyId = std::move(partyId);
    return f;
}

DraftParty party(const QString &name, qint64 position, std::optional<QString> serverID = std::nullopt)
{
    return DraftParty::create(std::move(serverID), position, name, std::nullopt, std::nullopt,
                              QStringLiteral("SIGNER"));
}

} // namespace

TEST(LocalDraftStateTest, HoldsTheDraftAsTheDiffComparesIt)
{
    DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("doc"),
                                                QStringLiteral("DRAFT"), std::nullopt);
    DraftParty second = party(QStringLiteral("Bo"), 1, QStringLiteral("s-b"));
    second.deliveryMethod = QStringLiteral("SMS");
    const DraftParty first = party(QStringLiteral("Anna"), 0);
    // Stored against their positions, 1 before 0, so the expected order shows that the state sorts
    // by position.
    draft.parties = {second, first};
    DraftPlacedField broken =
        DraftPlacedField::create(field(QStringLiteral("m")), std::nullopt, std::nullopt);
    // The field is created valid and its wire data then spoiled, so the id "m" is still known. It
    // must be reported as unreadable and left out of the fields, which is why four stored fields
    // give three.
    broken.wire = "not json";
    draft.fields = {DraftPlacedField::create(field(QStringLiteral("z"), QStringLiteral("kept")),
                                             QStringLiteral("b-1"), first.id),
                    broken, DraftPlacedField::create(field(QStringLiteral("a")), std::nullopt, std::nullopt),
                    DraftPlacedField::create(field(QStringLiteral("a"), QStringLiteral("second")),
                                             std::nullopt, second.id)};

    const LocalDraftState state = SyncEngine::makeLocalDraftState(draft);
    EXPECT_EQ(state.name, QStringLiteral("Avtal"));
    ASSERT_EQ(state.parties.size(), 2);
    EXPECT_EQ(state.parties[0], (LocalDraftState::Party{first.id, std::nullopt, first.signerInput()}));
    EXPECT_EQ(state.parties[1],
              (LocalDraftState::Party{second.id, QStringLiteral("s-b"), second.signerInput()}));
    // By field id, store order among equal ids; the wire form's own partyId as it is.
    ASSERT_EQ(state.fields.size(), 3);
    EXPECT_EQ(state.fields[0],
              (LocalDraftState::Field{PlannedField{field(QStringLiteral("a")), std::nullopt}, std::nullopt}));
    EXPECT_EQ(state.fields[1].planned,
              (PlannedField{field(QStringLiteral("a"), QStringLiteral("second")), second.id}));
    EXPECT_EQ(state.fields[2], (LocalDraftState::Field{
                                   PlannedField{field(QStringLiteral("z"), QStringLiteral("kept")), first.id},
                                   QStringLiteral("b-1")}));
    EXPECT_EQ(state.unreadableFieldIDs, QSet<QString>{QStringLiteral("m")});

    // Anna has no server id and is therefore absent from the map.
    EXPECT_EQ(SyncEngine::partyServerIDs(draft), (QHash<QUuid, QString>{{second.id, QStringLiteral("s-b")}}));
}

TEST(LocalDraftStateTest, ResolvingAPlannedFieldPutsInItsPartysSignerId)
{
    const QUuid local = QUuid::createUuid();
    const PlannedField free{field(QStringLiteral("f"), QStringLiteral("stale")), std::nullopt};
    const PlannedField owned{field(QStringLiteral("f"), QStringLiteral("stale")), local};
    // Without a local party the field comes back unchanged, even with a partyId already in it.
    EXPECT_EQ(free.resolvingParty({}), free.field);
    // A party with no server id gives no field at all, so the stale id cannot slip through. The
    // next check shows that another party's entry does not help.
    EXPECT_EQ(owned.resolvingParty({}), std::nullopt);
    EXPECT_EQ(owned.resolvingParty({{QUuid::createUuid(), QStringLiteral("s-x")}}), std::nullopt);
    // The party's server id replaces the old one: "stale" becomes "s-1".
    EXPECT_EQ(owned.resolvingParty({{local, QStringLiteral("s-1")}}),
              field(QStringLiteral("f"), QStringLiteral("s-1")));
}

TEST(LocalDraftStateTest, ApplyingASignerCopiesItsDataButNotPositionOrOrder)
{
    DraftParty target = party(QStringLiteral("Old"), 4);
    target.email = QStringLiteral("old@x.se");
    target.signingOrder = 2;
    target.requiredSignature = QStringLiteral("BANKID");
    DocumentSigner signer;
    signer.id = QStringLiteral("s-9");
    signer.name = QStringLiteral(" Anna ");
    signer.phone = QStringLiteral("070");
    signer.role = SignerRole::reviewer;
    signer.deliveryMethod = DeliveryMethod(QStringLiteral("SMS"));
    signer.signingOrder = 7;

    // Values the signer lacks clear the party's own, so the old email and BANKID must go, and the
    // name keeps its spaces. Position 4 and signing order 2 stay, although the signer says 7.
    SyncEngine::applySigner(signer, target);
    EXPECT_EQ(target.serverID, QStringLiteral("s-9"));
    EXPECT_EQ(target.name, QStringLiteral(" Anna "));
    EXPECT_EQ(target.email, std::nullopt);
    EXPECT_EQ(target.phone, QStringLiteral("070"));
    EXPECT_EQ(target.role, QStringLiteral("REVIEWER"));
    EXPECT_EQ(target.requiredSignature, std::nullopt);
    EXPECT_EQ(target.deliveryMethod, QStringLiteral("SMS"));
    EXPECT_EQ(target.position, 4);
    EXPECT_EQ(target.signingOrder, 2);
}
