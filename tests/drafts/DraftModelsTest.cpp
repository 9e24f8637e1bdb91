/*
 * Checks the stored draft records: how documents, parties and placed fields are created, and how
 * fields and base snapshots are kept as JSON bytes and read back. The JSON builders give one valid
 * sample of each shape, and the tests change or remove single keys to reach the edge cases. Bytes
 * that do not decode read as absent. A number that JSON cannot hold makes creating a field or
 * setting a snapshot throw EncodingError, while writing to an existing field leaves it unchanged.
 */
#include "drafts/DraftModels.h"

#include "service/DocumentWireTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Contains a key that PlacedField has no member for and a fractional coordinate, so that a round
// trip shows whether either gets lost. The order of keys here does not matter, since QJsonObject
// keeps them sorted.
QJsonObject sampleFieldJSON(const QString &id = QStringLiteral("f-1"), int page = 2)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("kind"), QStringLiteral("INPUT")},
        {QStringLiteral("inputType"), QStringLiteral("TEXT")},
        {QStringLiteral("page"), page},
        {QStringLiteral("rect"), QJsonObject{{QStringLiteral("y"), 20.5},
                                             {QStringLiteral("x"), 10},
                                             {QStringLiteral("width"), 100},
                                             {QStringLiteral("height"), 30}}},
        {QStringLiteral("zUnknownKey"), QJsonArray{1, QStringLiteral("kept")}},
    };
}

// Goes through fromJSON rather than setting members, so the unknown key is part of the field and
// of each comparison with it.
PlacedField sampleField(const QString &id = QStringLiteral("f-1"), int page = 2)
{
    return PlacedField::fromJSON(sampleFieldJSON(id, page));
}

DraftParty partyAt(qint64 position, const QString &name)
{
    return DraftParty::create(std::nullopt, position, name, std::nullopt, std::nullopt,
                              QStringLiteral("SIGNER"));
}

// Leaves out e-mail, phone and signing order; the snapshot test below shows that a signer still
// decodes without them.
QJsonObject signerJSON()
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("s-1")},
                       {QStringLiteral("name"), QStringLiteral("Anna")},
                       {QStringLiteral("role"), QStringLiteral("SIGNER")},
                       {QStringLiteral("signingStatus"), QStringLiteral("NOT_SIGNED")},
                       {QStringLiteral("readStatus"), QStringLiteral("NOT_READ")},
                       {QStringLiteral("deliveryMethod"), QStringLiteral("EMAIL")},
                       {QStringLiteral("isMe"), false}};
}

// All five top-level keys are required for the snapshot to be read. The time has 250 milliseconds,
// which later tests compare and replace.
QJsonObject snapshotJSON()
{
    return QJsonObject{
        {QStringLiteral("name"), QStringLiteral("Avtal")},
        {QStringLiteral("status"), QStringLiteral("DRAFT")},
        {QStringLiteral("signers"), QJsonArray{signerJSON()}},
        {QStringLiteral("blocks"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("b-1")},
                                {QStringLiteral("position"), 0},
                                {QStringLiteral("placedFields"), QJsonArray{sampleFieldJSON()}}}}},
        {QStringLiteral("pulledAt"), QStringLiteral("2026-03-01T10:00:00.250Z")},
    };
}

// The same form that a draft stores, so the result can be assigned as stored data or compared with
// it byte by byte.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(DraftDocumentTest, NewDraftHasOwnIdentitiesAndEmptyState)
{
    // Taken before the draft is created to give createdAt a lower bound. The checks use
    // less-or-equal because the clock may not advance between the calls.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), std::nullopt,
                                                      QStringLiteral("DRAFT"), QStringLiteral("copy.pdf"));
    EXPECT_FALSE(draft.id.isNull());
    // The prefix "mac-" has 4 characters and a UUID with hyphens has 36, which makes 40. The
    // pattern below also requires lower-case digits.
    EXPECT_EQ(draft.externalID.size(), 40);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^mac-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(draft.externalID)
                    .hasMatch())
        << draft.externalID.toStdString();
    // The external id has a UUID of its own and does not reveal or repeat the local one. Both
    // sides are lower case, so a difference in case cannot hide a match.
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

    // Positions are 2, 0, 1, 1. b1 and b2 tie and must come out in list order, which requires a
    // stable sort.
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
    // The phone is passed as QString(), which fills the optional with an empty string; only
    // std::nullopt would leave it absent.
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

TEST(DraftPartyTest, SignerInputCarriesTheStoredValuesAsTheyAre)
{
    // The spaces around the name, the empty e-mail and the lower-case role are deliberate:
    // signerInput must neither trim, drop nor normalise them. Trimming belongs to the comparison
    // in DraftDiff::inputMatches.
    DraftParty party = DraftParty::create(std::nullopt, 0, QStringLiteral(" Anna "), QString(), std::nullopt,
                                          QStringLiteral("reviewer"));
    SignerInput input = party.signerInput();
    EXPECT_EQ(input.name, QStringLiteral(" Anna "));
    EXPECT_EQ(input.email, QString());
    EXPECT_TRUE(input.email.has_value());
    EXPECT_EQ(input.phone, std::nullopt);
    EXPECT_EQ(input.role, SignerRole(QStringLiteral("reviewer")));
    EXPECT_EQ(input.signingOrder, std::nullopt);
    EXPECT_EQ(input.requiredSignature, std::nullopt);
    EXPECT_EQ(input.deliveryMethod, std::nullopt);
    EXPECT_EQ(input.twoStepVerification, std::nullopt);
    EXPECT_EQ(input.ssn, std::nullopt);

    // Filling the three optional values shows that they are carried over, while two-step
    // verification and personal number stay unset in the input.
    party.signingOrder = 3;
    party.requiredSignature = QStringLiteral("BANKID");
    party.deliveryMethod = QStringLiteral("SMS");
    input = party.signerInput();
    EXPECT_EQ(input.signingOrder, 3);
    EXPECT_EQ(input.requiredSignature, SignatureType(QStringLiteral("BANKID")));
    EXPECT_EQ(input.deliveryMethod, DeliveryMethod(QStringLiteral("SMS")));
    EXPECT_EQ(input.twoStepVerification, std::nullopt);
    EXPECT_EQ(input.ssn, std::nullopt);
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
    // Keys are sorted at both levels, as in height, width, x, y, although the sample lists y
    // first. Whole numbers are written without a fraction, 20.5 keeps its own, and the unknown key
    // survives with its array.
    EXPECT_EQ(field.wire,
              QByteArray(R"({"id":"f-1","inputType":"TEXT","kind":"INPUT","page":2,)"
                         R"("rect":{"height":30,"width":100,"x":10,"y":20.5},"zUnknownKey":[1,"kept"]})"));
    EXPECT_EQ(field.placedField(), sampleField());
}

TEST(DraftPlacedFieldTest, FieldThatCannotBeEncodedIsRefused)
{
    // JSON has no notation for NaN or infinity, so storing such a field would lose the value. Both
    // the rectangle and the optional page height are tried, since either can carry one.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        PlacedField unencodable = sampleField();
        unencodable.rect.x = bad;
        EXPECT_THROW(DraftPlacedField::create(unencodable, std::nullopt, std::nullopt), EncodingError);
        // Starts again from a valid field so that the page height is the only bad value.
        unencodable = sampleField();
        unencodable.pageHeight = bad;
        EXPECT_THROW(DraftPlacedField::create(unencodable, std::nullopt, std::nullopt), EncodingError);
    }
}

TEST(DraftPlacedFieldTest, WireThatDoesNotDecodeReadsAsAbsent)
{
    QJsonObject noRect = sampleFieldJSON();
    // The result is valid JSON that still lacks a required member, which is a different failure
    // from the malformed bytes tried with it.
    noRect.remove(QStringLiteral("rect"));
    DraftPlacedField field = DraftPlacedField::create(sampleField(), std::nullopt, std::nullopt);
    for (const QByteArray &wire : {QByteArray(), QByteArray("not json"), QByteArray("[1,2]"),
                                   QByteArray("{\"id\":"), compact(noRect)}) {
        // Set directly because create encodes a proper field and could not produce these bytes.
        // Reading must give an empty result for each of them and not throw.
        field.wire = wire;
        EXPECT_EQ(field.placedField(), std::nullopt) << wire.toStdString();
    }
}

TEST(DraftPlacedFieldTest, WritingTheFieldMovesPageButKeepsIdBlockAndParty)
{
    const QUuid party = QUuid::createUuid();
    const DraftPlacedField original = DraftPlacedField::create(sampleField(), QStringLiteral("b"), party);

    DraftPlacedField field = original;
    // An absent value is ignored and does not clear the field, so the whole record remains equal
    // to the original.
    field.setPlacedField(std::nullopt);
    EXPECT_EQ(field, original);

    // The page follows the written field from 2 to 5, but the record keeps its id f-1 while the
    // stored wire form now says other-id. Code that needs the identity of the record has to use id
    // and not the decoded field.
    field.setPlacedField(sampleField(QStringLiteral("other-id"), 5));
    EXPECT_EQ(field.page, 5);
    EXPECT_EQ(field.id, QStringLiteral("f-1"));
    EXPECT_EQ(field.blockID, QStringLiteral("b"));
    EXPECT_EQ(field.partyID, party);
    EXPECT_EQ(field.placedField(), sampleField(QStringLiteral("other-id"), 5));
}

TEST(DraftPlacedFieldTest, WritingAFieldThatCannotBeEncodedChangesNothing)
{
    const DraftPlacedField original = DraftPlacedField::create(sampleField(), std::nullopt, std::nullopt);
    // Page 7 differs from the stored page 2, so updating the page before the encoding fails would
    // show up in the comparison.
    PlacedField notFinite = sampleField(QStringLiteral("f-1"), 7);
    notFinite.pageWidth = std::numeric_limits<double>::infinity();
    DraftPlacedField field = original;
    // Unlike create, this does not throw for a value that cannot be encoded; the caller can only
    // notice it by the unchanged field.
    field.setPlacedField(notFinite);
    EXPECT_EQ(field, original);
}

TEST(DraftPlacedFieldTest, SignatureOrInitialsByInputType)
{
    // The match is exact and case-sensitive, so "signature" does not count, and neither does a
    // missing type.
    const std::vector<std::pair<std::optional<QString>, bool>> cases = {{QStringLiteral("SIGNATURE"), true},
                                                                        {QStringLiteral("INITIALS"), true},
                                                                        {QStringLiteral("TEXT"), false},
                                                                        {QStringLiteral("signature"), false},
                                                                        {std::nullopt, false}};
    for (const auto &[inputType, expected] : cases) {
        PlacedField placed = sampleField();
        // Wrapping the value in std::optional gives both branches of the conditional a common
        // type.
        placed.inputType = inputType ? std::optional(PlacedFieldInputType(*inputType)) : std::nullopt;
        const DraftPlacedField field = DraftPlacedField::create(placed, std::nullopt, std::nullopt);
        EXPECT_EQ(field.isSignatureOrInitials(), expected)
            << inputType.value_or(QStringLiteral("none")).toStdString();
    }
    DraftPlacedField undecodable = DraftPlacedField::create(sampleField(), std::nullopt, std::nullopt);
    // The text names a signature type but lacks the other required members, so the field does not
    // decode and the answer is false. The type is taken from the decoded field, not searched for
    // in the bytes.
    undecodable.wire = R"({"inputType":"SIGNATURE"})";
    EXPECT_FALSE(undecodable.isSignatureOrInitials());
}

TEST(DraftDocumentTest, BaseSnapshotReadsOnlyCompleteSnapshots)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("d"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    EXPECT_EQ(draft.baseSnapshot(), std::nullopt);

    // The raw bytes are assigned directly here and below. Each call to baseSnapshot decodes what
    // is stored at that moment, so one draft can serve for all the variants.
    draft.baseSnapshotData = compact(snapshotJSON());
    const std::optional<DraftSnapshot> snapshot = draft.baseSnapshot();
    // Stops the test if nothing was decoded, because the lines below dereference the optional.
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->name, QStringLiteral("Avtal"));
    EXPECT_EQ(snapshot->status, DocumentStatus::draft);
    ASSERT_EQ(snapshot->signers.size(), 1);
    EXPECT_EQ(snapshot->signers[0].id, QStringLiteral("s-1"));
    ASSERT_EQ(snapshot->blocks.size(), 1);
    EXPECT_EQ(snapshot->blocks[0].placedFields, QList<PlacedField>{sampleField()});
    EXPECT_EQ(snapshot->pulledAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 250), Qt::UTC));

    QJsonObject extra = snapshotJSON();
    // An unknown top-level key is ignored, so the result equals the earlier snapshot instead of
    // being refused.
    extra.insert(QStringLiteral("somethingNew"), 1);
    draft.baseSnapshotData = compact(extra);
    EXPECT_EQ(draft.baseSnapshot(), snapshot);

    QJsonObject withoutFraction = snapshotJSON();
    // The fraction of a second is optional when reading, although writing produces one.
    withoutFraction.insert(QStringLiteral("pulledAt"), QStringLiteral("2026-03-01T10:00:00Z"));
    draft.baseSnapshotData = compact(withoutFraction);
    ASSERT_TRUE(draft.baseSnapshot().has_value());
    EXPECT_EQ(draft.baseSnapshot()->pulledAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));

    for (const QString &key : {QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("signers"),
                               QStringLiteral("blocks"), QStringLiteral("pulledAt")}) {
        // Starts from a complete snapshot in each round, so exactly one key is missing. The result
        // is then absent as a whole, not a snapshot with a default value in the gap.
        QJsonObject missing = snapshotJSON();
        missing.remove(key);
        draft.baseSnapshotData = compact(missing);
        EXPECT_EQ(draft.baseSnapshot(), std::nullopt) << key.toStdString();
    }
    QJsonObject badDate = snapshotJSON();
    // A date in free text makes the complete snapshot unreadable, just like empty or truncated
    // bytes.
    badDate.insert(QStringLiteral("pulledAt"), QStringLiteral("1 March 2026"));
    for (const QByteArray &bad : {compact(badDate), QByteArray(), QByteArray("{")}) {
        draft.baseSnapshotData = bad;
        EXPECT_EQ(draft.baseSnapshot(), std::nullopt) << bad.toStdString();
    }
}

TEST(DraftDocumentTest, BaseSnapshotWrittenReadsBackUpToMilliseconds)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("d"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    DraftSnapshot snapshot = DraftSnapshot::fromJSON(snapshotJSON());
    // The time is changed from 250 to 123 milliseconds, so the written text must come from this
    // value and not from the sample.
    snapshot.pulledAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 123), Qt::UTC);

    draft.setBaseSnapshot(snapshot);
    ASSERT_TRUE(draft.baseSnapshotData.has_value());
    EXPECT_TRUE(draft.baseSnapshotData->contains("\"pulledAt\":\"2026-03-01T10:00:00.123Z\""))
        << draft.baseSnapshotData->toStdString();
    EXPECT_EQ(draft.baseSnapshot(), snapshot);
    // Apart from the time, the stored bytes equal the compact form of the sample's own encoding.
    // Replacing .250Z with .123Z removes that one difference.
    EXPECT_EQ(*draft.baseSnapshotData,
              compact(DraftSnapshot::fromJSON(snapshotJSON()).toJSON()).replace(".250Z", ".123Z"));

    // Here an absent value does clear the stored data, in contrast to setPlacedField, which
    // ignores it.
    draft.setBaseSnapshot(std::nullopt);
    EXPECT_EQ(draft.baseSnapshotData, std::nullopt);

    // A snapshot that cannot be encoded is refused and the old base stays.
    draft.setBaseSnapshot(snapshot);
    const std::optional<QByteArray> kept = draft.baseSnapshotData;
    DraftSnapshot unencodable = snapshot;
    // The bad number sits deep inside a field of a block, so the check has to cover the nested
    // values as well.
    unencodable.blocks[0].placedFields[0].rect.width = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(draft.setBaseSnapshot(unencodable), EncodingError);
    // Comparing the bytes and not just the decoded snapshot shows that the stored data was not
    // touched before the exception was thrown.
    EXPECT_EQ(draft.baseSnapshotData, kept);
    EXPECT_EQ(draft.baseSnapshot(), snapshot);
}
