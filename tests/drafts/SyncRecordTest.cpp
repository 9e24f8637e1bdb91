// The sync record's JSON, byte for byte: compact, keys sorted at every depth, absent members left
// out, UUIDs upper-case, dates in the service's form.
#include "drafts/SyncRecord.h"

#include "service/JSONCoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Both ids are given in lower case while the expected JSON has them in upper case, so the case
// must come from the encoder.
const QUuid kParty = QUuid::fromString(QStringLiteral("0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162"));
const QUuid kOther = QUuid::fromString(QStringLiteral("a1b2c3d4-0000-4000-8000-00000000000f"));
// The 250 milliseconds make the fraction visible in the expected text, as ".250Z".
const QDateTime kAt(QDate(2026, 3, 1), QTime(10, 0, 0, 250), Qt::UTC);

PlacedField field(const QString &id)
{
    PlacedField placed;
    placed.id = id;
    placed.kind = PlacedFieldKind::input;
    placed.page = 2;
    // The order is x, y, width, height. Three whole numbers and 4.5 show that a whole double is
    // written without a decimal point, 3 and not 3.0.
    placed.rect = {1, 2, 3, 4.5};
    return placed;
}

// Just three members are set, and exactly these three appear in annaJSON; the ones left unset must
// not be written.
SignerInput anna()
{
    SignerInput input;
    input.name = QStringLiteral("Anna");
    input.email = QStringLiteral("anna@example.se");
    input.role = SignerRole::signer;
    return input;
}

// Wraps an operation in a push with a single write. Its key k-1, its done value and kAt are
// repeated as text in pushJSON(), so the two must be changed together.
SyncRecord pushOf(const SyncOperation &operation)
{
    SyncRecord record;
    record.push = SyncRecord::Push{{SyncRecord::PlannedWrite{operation, QStringLiteral("k-1"), false}}, kAt};
    return record;
}

// Builds the expected text around an operation's JSON. The keys stand in sorted order, as in
// createdAt before writes and done before idempotencyKey, because the comparison is byte for byte.
QByteArray pushJSON(const QByteArray &operation)
{
    return R"({"push":{"createdAt":"2026-03-01T10:00:00.250Z","writes":[{"done":false,"idempotencyKey":"k-1","operation":)" +
           operation + "}]}}";
}

// One record with its exact JSON, used in both directions: encoding the record must give the text,
// and reading the text must give the record. The name appears in the failure message.
struct Case {
    const char *name;
    SyncRecord record;
    QByteArray json;
};

std::vector<Case> cases()
{
    // Shared by several cases, so a change in how a signer is written is made here once.
    const QByteArray annaJSON = R"({"email":"anna@example.se","name":"Anna","role":"SIGNER"})";
    const QByteArray fieldJSON =
        R"({"id":"f-1","kind":"INPUT","page":2,"rect":{"height":4.5,"width":3,"x":1,"y":2}})";

    SyncRecord fullCreate;
    fullCreate.create = SyncRecord::CreateIntent{QStringLiteral("k"),
                                                 QStringLiteral("e"),
                                                 QStringLiteral("Avtal"),
                                                 QStringLiteral("uploads/1"),
                                                 kAt,
                                                 QList<QUuid>{kParty, kOther},
                                                 QList<SignerInput>{anna()},
                                                 std::nullopt};
    SyncRecord bareCreate;
    // The optional members are all unset and must vanish from the JSON altogether, not appear as
    // null.
    bareCreate.create = SyncRecord::CreateIntent{
        QStringLiteral("k"), QStringLiteral("e"), QStringLiteral("Avtal"), std::nullopt, kAt, std::nullopt,
        std::nullopt,        std::nullopt};
    SyncRecord sendWithout;
    sendWithout.send = SyncRecord::SendIntent{QStringLiteral("s"), std::nullopt};
    SyncRecord sendWith;
    sendWith.send = SyncRecord::SendIntent{QStringLiteral("s"), QStringLiteral("Hej!")};
    SyncRecord sendRefused;
    // The third member is the refused flag. The two sends before it leave it out, and their
    // expected JSON has no "refused" key, so the flag is written only when it is true.
    sendRefused.send = SyncRecord::SendIntent{QStringLiteral("s"), std::nullopt, true};
    SyncRecord keptLocal;
    keptLocal.keptLocal = true;
    SyncRecord conflict;
    conflict.conflict = DraftSnapshot{QStringLiteral("Avtal"), DocumentStatus::draft, {}, {}, kAt};
    // Starts from a copy of the full create and adds the other parts, to check the order of the
    // top-level keys: conflict, create, push, send.
    SyncRecord all = fullCreate;
    all.push = pushOf(SyncOperation::RemoveSigner{QStringLiteral("s-1")}).push;
    // This is the one write in the table that is already done; those made by pushOf() have false.
    all.push->writes[0].done = true;
    all.conflict = conflict.conflict;
    all.send = sendWith.send;

    // An empty list and an absent member are told apart: placeFields without fields still writes
    // "remove":[] and "upsert":[], while an unset party leaves partyID out. The placeFields case
    // holds the same field twice, once with a party and once without, to show both forms next to
    // each other.
    return {
        {"empty", SyncRecord(), "{}"},
        {"rename", pushOf(SyncOperation::Rename{QStringLiteral("Nytt namn")}),
         pushJSON(R"({"rename":{"_0":"Nytt namn"}})")},
        {"addSigner", pushOf(SyncOperation::AddSigner{kParty, anna()}),
         pushJSON(R"({"addSigner":{"input":)" + annaJSON +
                  R"(,"party":"0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162"}})")},
        {"updateSigner", pushOf(SyncOperation::UpdateSigner{kParty, QStringLiteral("s-1"), anna()}),
         pushJSON(R"({"updateSigner":{"input":)" + annaJSON +
                  R"(,"party":"0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162","signerID":"s-1"}})")},
        {"placeFields",
         pushOf(SyncOperation::PlaceFields{QStringLiteral("b-1"),
                                           {PlannedField{field(QStringLiteral("f-1")), kParty},
                                            PlannedField{field(QStringLiteral("f-1")), std::nullopt}},
                                           {QStringLiteral("f-8"), QStringLiteral("f-9")}}),
         pushJSON(R"({"placeFields":{"blockID":"b-1","remove":["f-8","f-9"],"upsert":[{"field":)" +
                  fieldJSON + R"(,"partyID":"0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162"},{"field":)" + fieldJSON +
                  "}]}}")},
        {"placeFields without fields", pushOf(SyncOperation::PlaceFields{QStringLiteral("b-1"), {}, {}}),
         pushJSON(R"({"placeFields":{"blockID":"b-1","remove":[],"upsert":[]}})")},
        {"removeSigner", pushOf(SyncOperation::RemoveSigner{QStringLiteral("s-1")}),
         pushJSON(R"({"removeSigner":{"signerID":"s-1"}})")},
        {"create without the optional members", bareCreate,
         R"({"create":{"externalIDKey":"e","key":"k","name":"Avtal","startedAt":"2026-03-01T10:00:00.250Z"}})"},
        {"create with every member", fullCreate,
         R"({"create":{"externalIDKey":"e","fileKey":"uploads/1","key":"k","name":"Avtal","partyIDs":)"
         R"(["0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162","A1B2C3D4-0000-4000-8000-00000000000F"],"signers":[)" +
             annaJSON + R"(],"startedAt":"2026-03-01T10:00:00.250Z"}})"},
        {"send without message", sendWithout, R"({"send":{"key":"s"}})"},
        {"send with message", sendWith, R"({"send":{"key":"s","message":"Hej!"}})"},
        {"send the service refused", sendRefused, R"({"send":{"key":"s","refused":true}})"},
        {"local changes kept on a sent document", keptLocal, R"({"keptLocal":true})"},
        {"conflict", conflict,
         R"({"conflict":{"blocks":[],"name":"Avtal","pulledAt":"2026-03-01T10:00:00.250Z","signers":[],)"
         R"("status":"DRAFT"}})"},
        {"every member", all,
         R"({"conflict":{"blocks":[],"name":"Avtal","pulledAt":"2026-03-01T10:00:00.250Z","signers":[],)"
         R"("status":"DRAFT"},"create":{"externalIDKey":"e","fileKey":"uploads/1","key":"k","name":"Avtal",)"
         R"("partyIDs":["0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162","A1B2C3D4-0000-4000-8000-00000000000F"],)"
         R"("signers":[)" +
             annaJSON +
             R"(],"startedAt":"2026-03-01T10:00:00.250Z"},"push":{"createdAt":"2026-03-01T10:00:00.250Z",)"
             R"("writes":[{"done":true,"idempotencyKey":"k-1","operation":{"removeSigner":{"signerID":"s-1"}}}]},)"
             R"("send":{"key":"s","message":"Hej!"}})"},
    };
}

// Decoding the text and building the record are one step here, so a test for a DecodingError
// covers faults in either.
SyncRecord read(const QByteArray &json)
{
    return SyncRecord::fromJSON(ServiceJSON::decode(json));
}

} // namespace

TEST(SyncRecordTest, EachMemberAndOperationIsWrittenExactly)
{
    for (const Case &c : cases()) {
        // The bytes are compared, so a change in key order, spacing or number format fails here
        // even if the JSON would still mean the same.
        EXPECT_EQ(ServiceJSON::encode(c.record.toJSON()), c.json) << c.name;
        EXPECT_EQ(read(c.json), c.record) << c.name;
        // Ties isEmpty() to the written form: it must be true for the record that encodes to "{}"
        // and false for every other one in the table.
        EXPECT_EQ(c.record.isEmpty(), c.json == "{}") << c.name;
    }
}

TEST(SyncRecordTest, ReadsWhatOthersMayWrite)
{
    // Lower-case UUIDs, dates without fractions, keys it does not know, null for absent members.
    const SyncRecord record = read(
        R"({"later":1,"send":null,"push":{"createdAt":"2026-03-01T10:00:00Z","writes":[{"done":false,)"
        R"("idempotencyKey":"k","operation":{"addSigner":{"party":"0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162",)"
        R"("input":{"name":"Anna"},"note":"x"}},"extra":true}]}})");
    // The check is fatal because the lines below dereference push, which would be undefined if it
    // held nothing.
    ASSERT_TRUE(record.push.has_value());
    // A date without a fraction reads as zero milliseconds.
    EXPECT_EQ(record.push->createdAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    // get_if gives null when the variant holds another operation, so the next check also proves
    // which case was read.
    const auto *add = std::get_if<SyncOperation::AddSigner>(&record.push->writes[0].operation.value);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->party, kParty);
    EXPECT_EQ(add->input.name, QStringLiteral("Anna"));
    // "send":null counts as absent, the same as create, which the input doesn't mention.
    EXPECT_FALSE(record.send.has_value());
    EXPECT_FALSE(record.create.has_value());
}

TEST(SyncRecordTest, AnOperationReadsOnlyWithExactlyOneCaseMember)
{
    // "comment" is not a known case, so it is skipped and doesn't count towards the one that is
    // required.
    const SyncOperation one = SyncOperation::fromJSON(
        ServiceJSON::decode(R"({"comment":"kept out","removeSigner":{"signerID":"s-1"}})"));
    EXPECT_EQ(one, SyncOperation(SyncOperation::RemoveSigner{QStringLiteral("s-1")}));

    // The inputs cover both sides of the rule: no member at all, a single unknown one, which
    // leaves zero cases, and two known ones.
    for (const QByteArray &bad : {QByteArray("{}"), QByteArray(R"({"comment":1})"),
                                  QByteArray(R"({"rename":{"_0":"a"},"removeSigner":{"signerID":"s"}})")}) {
        try {
            SyncOperation::fromJSON(ServiceJSON::decode(bad), QStringLiteral("push.writes[0].operation"));
            ADD_FAILURE() << bad.toStdString();
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::TypeMismatch);
            // The path that the caller passes in comes back unchanged in the error, so the message
            // points at the write within the whole record and not just at the operation.
            EXPECT_EQ(error.codingPath(), QStringLiteral("push.writes[0].operation"));
            EXPECT_EQ(error.description(), QStringLiteral("Invalid number of keys found, expected one."));
        }
    }
}

TEST(SyncRecordTest, AnyFaultFailsTheWholeRecord)
{
    // Each entry breaks the record in one place, from the wrong top-level type down to a single
    // id. Two are easy to miss: placeFields without "remove" is refused although an empty list
    // would do, and a UUID in braces is refused although QUuid itself can parse that form.
    const std::vector<QByteArray> bad = {
        "",
        "[]",
        R"({"send":{"message":"no key"}})",
        R"({"push":{"createdAt":"yesterday","writes":[]}})",
        R"({"push":{"createdAt":"2026-03-01T10:00:00Z","writes":[{"done":false,"idempotencyKey":"k",)"
        R"("operation":{"addSigner":{"party":"not-a-uuid","input":{"name":"A"}}}}]}})",
        R"({"push":{"createdAt":"2026-03-01T10:00:00Z","writes":[{"done":false,"idempotencyKey":"k",)"
        R"("operation":{"placeFields":{"blockID":"b","upsert":[]}}}]}})",
        R"({"push":{"createdAt":"2026-03-01T10:00:00Z","writes":[{"done":false,"idempotencyKey":"k",)"
        R"("operation":{}}]}})",
        R"({"create":{"key":"k","externalIDKey":"e","name":"n","startedAt":"2026-03-01T10:00:00Z",)"
        R"("partyIDs":["{0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162}"]}})",
        R"({"conflict":{"name":"Avtal"}})",
    };
    // The read must throw and not return the parts that were still readable, so a caller never
    // gets half a record.
    for (const QByteArray &json : bad)
        EXPECT_THROW(read(json), DecodingError) << json.toStdString();
}

TEST(SyncRecordTest, DatesAndUuidsComeBackEqual)
{
    SyncRecord record;
    // Adding 1 ms to kAt gives 251, which would be lost if the time were rounded to seconds or
    // hundredths of a second.
    record.create = SyncRecord::CreateIntent{QStringLiteral("k"), QStringLiteral("e"), QStringLiteral("n"),
                                             std::nullopt,        kAt.addMSecs(1),     QList<QUuid>{kParty},
                                             std::nullopt,        std::nullopt};
    const QByteArray json = ServiceJSON::encode(record.toJSON());
    EXPECT_TRUE(json.contains("0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162"));
    EXPECT_TRUE(json.contains("2026-03-01T10:00:00.251Z"));
    // Equality after the round trip shows that writing the UUID in upper case and the date as text
    // loses nothing.
    EXPECT_EQ(read(json), record);
}

TEST(SyncRecordTest, ARecordThatCannotBeEncodedIsRefused)
{
    PlacedField notFinite = field(QStringLiteral("f"));
    // JSON has no form for infinity, so the value must be refused and not replaced by null or
    // zero, which would read back as a different field.
    notFinite.rect.x = std::numeric_limits<double>::infinity();
    const SyncRecord record =
        pushOf(SyncOperation::PlaceFields{QStringLiteral("b"), {PlannedField{notFinite, {}}}, {}});
    // toJSON() and encode() run inside the same check, so it holds whichever of them detects the
    // value.
    EXPECT_THROW(ServiceJSON::encode(record.toJSON()), EncodingError);
}
