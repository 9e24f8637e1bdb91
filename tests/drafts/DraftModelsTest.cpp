#include "drafts/draft-models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace {

QJsonObject sampleField(const QString &id = QStringLiteral("f-1"), int page = 2)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("kind"), QStringLiteral("INPUT")},
        {QStringLiteral("page"), page},
        {QStringLiteral("rect"), QJsonObject{{QStringLiteral("y"), 20.5},
                                             {QStringLiteral("x"), 10},
                                             {QStringLiteral("width"), 100},
                                             {QStringLiteral("height"), 30}}},
        {QStringLiteral("zUnknownKey"), QJsonArray{1, QStringLiteral("kept")}},
    };
}

DraftParty partyAt(qint64 position, const QString &name)
{
    return DraftParty::create(std::nullopt, position, name, std::nullopt, std::nullopt,
                              QStringLiteral("SIGNER"));
}

} // namespace

TEST(DraftDocumentTest, NewDraftHasOwnIdentitiesAndEmptyState)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), std::nullopt,
                                                      QStringLiteral("DRAFT"), QStringLiteral("copy.pdf"));
    EXPECT_FALSE(draft.id.isNull());
    EXPECT_EQ(draft.externalID.size(), 40);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^mac-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(draft.externalID)
                    .hasMatch())
        << draft.externalID.toStdString();
    EXPECT_FALSE(draft.externalID.contains(draft.id.toString(QUuid::WithoutBraces).toLower()));
    EXPECT_EQ(draft.name, QStringLiteral("Avtal"));
    EXPECT_EQ(draft.status, QStringLiteral("DRAFT"));
    EXPECT_EQ(draft.serverID, std::nullopt);
    EXPECT_EQ(draft.localFileName, QStringLiteral("copy.pdf"));
    EXPECT_EQ(draft.sourcePath, std::nullopt);
    EXPECT_EQ(draft.baseSnapshotData, std::nullopt);
    EXPECT_TRUE(draft.parties.isEmpty());
    EXPECT_TRUE(draft.fields.isEmpty());
    EXPECT_LE(before, draft.createdAt);
    EXPECT_LE(draft.createdAt, draft.updatedAt);

    const DraftDocument other = DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("doc-9"),
                                                      QStringLiteral("DRAFT"), std::nullopt);
    EXPECT_NE(other.id, draft.id);
    EXPECT_NE(other.externalID, draft.externalID);
    EXPECT_EQ(other.serverID, QStringLiteral("doc-9"));
}

TEST(DraftDocumentTest, SortedPartiesOrderByPositionAndKeepTiesStable)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("d"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    EXPECT_TRUE(draft.sortedParties().isEmpty());

    draft.parties = {partyAt(2, QStringLiteral("c")), partyAt(0, QStringLiteral("a")),
                     partyAt(1, QStringLiteral("b1")), partyAt(1, QStringLiteral("b2"))};
    QStringList names;
    for (const DraftParty &party : draft.sortedParties())
        names << party.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b1"), QStringLiteral("b2"),
                                  QStringLiteral("c")}));
    EXPECT_EQ(draft.parties.first().name, QStringLiteral("c")) << "the stored list is not reordered";
}

TEST(DraftPartyTest, NewPartyHasGivenValuesAndNothingElse)
{
    const DraftParty party =
        DraftParty::create(QStringLiteral("s-1"), 3, QStringLiteral("Anna"),
                           QStringLiteral("anna@example.se"), QString(), QStringLiteral("VIEWER"));
    EXPECT_FALSE(party.id.isNull());
    EXPECT_EQ(party.serverID, QStringLiteral("s-1"));
    EXPECT_EQ(party.position, 3);
    EXPECT_EQ(party.name, QStringLiteral("Anna"));
    EXPECT_EQ(party.email, QStringLiteral("anna@example.se"));
    EXPECT_TRUE(party.phone.has_value()) << "an empty phone stays present";
    EXPECT_EQ(party.role, QStringLiteral("VIEWER"));
    EXPECT_EQ(party.signingOrder, std::nullopt);
    EXPECT_EQ(party.requiredSignature, std::nullopt);
    EXPECT_EQ(party.deliveryMethod, std::nullopt);
    EXPECT_EQ(party.documentID, std::nullopt);
    EXPECT_NE(DraftParty::create(std::nullopt, 0, QString(), std::nullopt, std::nullopt, QString()).id,
              party.id);
}

TEST(DraftPlacedFieldTest, CreationKeepsTheWholeWireFormCompactWithSortedKeys)
{
    const QUuid party = QUuid::createUuid();
    const DraftPlacedField field = DraftPlacedField::create(sampleField(), QStringLiteral("block-1"), party);
    EXPECT_EQ(field.id, QStringLiteral("f-1"));
    EXPECT_EQ(field.page, 2);
    EXPECT_EQ(field.blockID, QStringLiteral("block-1"));
    EXPECT_EQ(field.partyID, party);
    EXPECT_EQ(field.documentID, std::nullopt);
    EXPECT_EQ(field.wire,
              QByteArray(R"({"id":"f-1","kind":"INPUT","page":2,)"
                         R"("rect":{"height":30,"width":100,"x":10,"y":20.5},"zUnknownKey":[1,"kept"]})"));
    EXPECT_EQ(field.placedFieldJSON(), sampleField());
}

TEST(DraftPlacedFieldTest, FieldThatCannotBeEncodedGetsEmptyWireAndReadsAsAbsent)
{
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QJsonObject json = sampleField();
        QJsonObject rect = json.value(QStringLiteral("rect")).toObject();
        rect.insert(QStringLiteral("x"), bad);
        json.insert(QStringLiteral("rect"), rect);
        const DraftPlacedField field = DraftPlacedField::create(json, std::nullopt, std::nullopt);
        EXPECT_TRUE(field.wire.isEmpty());
        EXPECT_EQ(field.placedFieldJSON(), std::nullopt);
        EXPECT_EQ(field.id, QStringLiteral("f-1"));
        EXPECT_EQ(field.page, 2);
    }
}

TEST(DraftPlacedFieldTest, WireThatIsNoJsonObjectReadsAsAbsent)
{
    DraftPlacedField field = DraftPlacedField::create(sampleField(), std::nullopt, std::nullopt);
    for (const QByteArray &wire :
         {QByteArray(), QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"id\":")}) {
        field.wire = wire;
        EXPECT_EQ(field.placedFieldJSON(), std::nullopt) << wire.toStdString();
    }
}

TEST(DraftPlacedFieldTest, WritingTheWireFormMovesPageButKeepsIdBlockAndParty)
{
    const QUuid party = QUuid::createUuid();
    const DraftPlacedField original = DraftPlacedField::create(sampleField(), QStringLiteral("b"), party);

    DraftPlacedField field = original;
    field.setPlacedFieldJSON(std::nullopt);
    EXPECT_EQ(field, original);

    field.setPlacedFieldJSON(sampleField(QStringLiteral("other-id"), 5));
    EXPECT_EQ(field.page, 5);
    EXPECT_EQ(field.id, QStringLiteral("f-1"));
    EXPECT_EQ(field.blockID, QStringLiteral("b"));
    EXPECT_EQ(field.partyID, party);
    EXPECT_EQ(field.placedFieldJSON(), sampleField(QStringLiteral("other-id"), 5));
}

TEST(DraftPlacedFieldTest, WritingAFieldThatCannotBeEncodedChangesNothing)
{
    const DraftPlacedField original = DraftPlacedField::create(sampleField(), std::nullopt, std::nullopt);

    QJsonObject notFinite = sampleField(QStringLiteral("f-1"), 7);
    notFinite.insert(QStringLiteral("pageWidth"), std::numeric_limits<double>::infinity());
    QJsonObject noPage = sampleField(QStringLiteral("f-1"), 7);
    noPage.remove(QStringLiteral("page"));
    QJsonObject fractionalPage = sampleField(QStringLiteral("f-1"), 7);
    fractionalPage.insert(QStringLiteral("page"), 1.5);

    for (const QJsonObject &bad : {notFinite, noPage, fractionalPage}) {
        DraftPlacedField field = original;
        field.setPlacedFieldJSON(bad);
        EXPECT_EQ(field, original) << QJsonDocument(bad).toJson(QJsonDocument::Compact).toStdString();
    }
}
