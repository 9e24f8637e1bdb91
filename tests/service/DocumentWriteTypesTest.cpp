/*
 * Checks the JSON written for creating, updating, uploading and sending documents, and the reading
 * of the answers to such requests. Request values are built in code and compared with exact text,
 * which pins down both the key order and which members are left out. Answers are parsed from
 * literals, decoded and, for several types, encoded and decoded again to show nothing is lost. The
 * central rule is that leaving a member out, writing null and writing an empty value are three
 * different requests.
 */
#include "service/DocumentWriteTypes.h"
#include "service/EndpointBodies.h"

#include "WireTestHelpers.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wiretest;

namespace {

// The name is the one member a signer input needs, so this gives the smallest valid one.
SignerInput signerNamed(const QString &name)
{
    SignerInput input;
    input.name = name;
    return input;
}

} // namespace

TEST(DocumentUpdateWire, WritesOnlyWhatIsPresentAndNullOnlyForAClear)
{
    const QDateTime expires(QDate(2024, 6, 1), QTime(12, 0, 0, 250), QTimeZone::utc());
    // An untouched member is left out of the JSON, whereas Nullable::null() is written as null and
    // asks for the stored value to be cleared. Confusing the two would wipe fields the caller
    // never meant to change.
    DocumentUpdate cleared;
    cleared.externalId = Nullable<QString>::null();
    cleared.expiresAt = Nullable<QDateTime>::null();
    cleared.folderId = Nullable<QString>::null();
    DocumentUpdate::Meta clearedMeta;
    clearedMeta.reminderIntervalDays = Nullable<QString>::null();
    clearedMeta.value = Nullable<QString>::null();
    cleared.meta = clearedMeta;

    DocumentUpdate renamed;
    renamed.name = QStringLiteral("Nytt namn");
    renamed.externalId = Nullable<QString>(QStringLiteral("ext-1"));

    DocumentUpdate set;
    set.expiresAt = Nullable<QDateTime>(expires);
    // An empty list is still a present one and is written as "tagIds":[], unlike the untouched
    // tagIds of the other updates.
    set.tagIds = QStringList();
    set.responsibleUserId = QStringLiteral("u-2");

    DocumentUpdate sequential;
    // meta starts out unset, so it needs a value before the arrow can reach a member of it.
    sequential.meta = DocumentUpdate::Meta{};
    sequential.meta->signingOrder = QStringLiteral("SEQUENTIAL");

    // A meta that is set but has no members is written as {}, which differs from leaving meta out.
    DocumentUpdate emptyMeta;
    emptyMeta.meta = DocumentUpdate::Meta{};

    // The values are matched by position, so reordering the members of Meta would change what this
    // means. The three booleans land in different keys; the false in the middle is
    // signableAfterExpired.
    DocumentUpdate::Meta fullMeta{QStringLiteral("PARALLEL"),
                                  true,
                                  false,
                                  true,
                                  QStringLiteral("en"),
                                  Nullable<QString>(QStringLiteral("7")),
                                  Nullable<QString>(QStringLiteral("v"))};
    DocumentUpdate withFullMeta;
    withFullMeta.meta = fullMeta;

    // Keys are expected in sorted order at each level, not in the order the members were set:
    // "externalId" comes before "name" although renamed sets name first.
    const std::pair<DocumentUpdate, const char *> cases[] = {
        {DocumentUpdate{}, "{}"},
        {emptyMeta, R"({"meta":{}})"},
        {sequential, R"({"meta":{"signingOrder":"SEQUENTIAL"}})"},
        {renamed, R"({"externalId":"ext-1","name":"Nytt namn"})"},
        {cleared, R"({"expiresAt":null,"externalId":null,"folderId":null,)"
                  R"("meta":{"reminderIntervalDays":null,"value":null}})"},
        {set, R"({"expiresAt":"2024-06-01T12:00:00.250Z","responsibleUserId":"u-2","tagIds":[]})"},
        {withFullMeta, R"({"meta":{"forceReadFullDocument":true,"preferredLanguage":"en",)"
                       R"("reminderIntervalDays":"7","showChatToSigners":true,"signableAfterExpired":false,)"
                       R"("signingOrder":"PARALLEL","value":"v"}})"},
    };
    for (const auto &[update, expected] : cases) {
        // The cases have no names, so the expected text identifies the one that failed.
        SCOPED_TRACE(expected);
        EXPECT_EQ(encoded(update), QByteArray(expected));
    }
    // Clearing fields and changing nothing must stay apart in comparison and hash, not just in the
    // JSON.
    EXPECT_NE(cleared, DocumentUpdate{});
    EXPECT_NE(qHash(cleared), qHash(DocumentUpdate{}));
}

TEST(SignerInputWire, LeavesOutAbsentMembersAndReadsBack)
{
    const SignerInput bare = signerNamed(QStringLiteral("Anna"));
    EXPECT_EQ(encoded(bare), QByteArray(R"({"name":"Anna"})"));

    // Filled by position, with a signingOrder of 0 on purpose: zero is a real value and must be
    // written, not taken for absent.
    SignerInput full{QStringLiteral("Anna"),
                     QStringLiteral("anna@example.se"),
                     QStringLiteral("+46701"),
                     SignerRole::signer,
                     0,
                     SignatureType::seBankid,
                     DeliveryMethod::emailAndSms,
                     QStringLiteral("SMS"),
                     QStringLiteral("19800101-0000")};
    EXPECT_EQ(encoded(full), QByteArray(R"({"deliveryMethod":"EMAIL_AND_SMS","email":"anna@example.se",)"
                                        R"("name":"Anna","phone":"+46701","requiredSignature":"SE_BANKID",)"
                                        R"("role":"SIGNER","signingOrder":0,"ssn":"19800101-0000",)"
                                        R"("twoStepVerification":"SMS"})"));
    EXPECT_EQ(SignerInput::fromJSON(ServiceJSON::decode(encoded(full))), full);
    EXPECT_EQ(SignerInput::fromJSON(ServiceJSON::decode(encoded(bare))), bare);
    EXPECT_EQ(qHash(SignerInput::fromJSON(ServiceJSON::decode(encoded(full)))), qHash(full));

    // The name is required, and an optional member that is present must still have the right type:
    // the text "1" is no signing order.
    EXPECT_TRUE(fails<SignerInput>(object(R"({"email":"anna@example.se"})")));
    EXPECT_TRUE(fails<SignerInput>(object(R"({"name":"Anna","signingOrder":"1"})")));
    // Null for an optional member reads as absent even for role, which is a code and not plain
    // text, so the result equals the signer with just a name.
    const SignerInput nulls = decoded<SignerInput>(object(R"({"name":"Anna","email":null,"role":null})"));
    EXPECT_EQ(nulls, bare);
}

TEST(CreateDocumentRequestWire, SignersWrittenAsGivenOrLeftOut)
{
    CreateDocumentRequest request;
    request.name = QStringLiteral("Avtal");
    EXPECT_EQ(encoded(request), QByteArray(R"({"name":"Avtal"})"));
    // Setting an empty list adds "signers":[] to the request, while the unset list above wrote no
    // key.
    request.signers = QList<SignerInput>();
    EXPECT_EQ(encoded(request), QByteArray(R"({"name":"Avtal","signers":[]})"));
    request.fileKey = QStringLiteral("uploads/abc.pdf");
    request.externalId = QStringLiteral("ext-1");
    request.expiresAt = QDateTime(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc());
    // B stands before A to show that signers are written in the given order and not sorted by
    // name.
    request.signers = QList<SignerInput>{signerNamed(QStringLiteral("B")), signerNamed(QStringLiteral("A"))};
    EXPECT_EQ(encoded(request), QByteArray(R"({"expiresAt":"2024-06-01T00:00:00.000Z","externalId":"ext-1",)"
                                           R"("fileKey":"uploads/abc.pdf","name":"Avtal",)"
                                           R"("signers":[{"name":"B"},{"name":"A"}]})"));
}

TEST(CreatedDocumentWire, ReadsTheAnswerStrictly)
{
    // The two signers differ in their optional members: p-1 has an email and a required signature,
    // p-2 has neither. externalId is null, and url is an extra member that must not disturb the
    // reading.
    const QJsonObject answer =
        object(R"({"id":"d-1","status":"DRAFT","externalId":null,"pendingSenderInputs":0,
        "signers":[{"id":"p-1","name":"Anna","email":"anna@example.se","role":"SIGNER","signingStatus":"NONE",
                    "requiredSignature":"FREJA"},
                   {"id":"p-2","name":"Bo","role":"OBSERVER","signingStatus":"WAITING"}],"url":"x"})");
    const CreatedDocument created = decoded<CreatedDocument>(answer);
    EXPECT_EQ(created.id, QStringLiteral("d-1"));
    EXPECT_EQ(created.status, DocumentStatus::draft);
    EXPECT_FALSE(created.externalId.has_value());
    ASSERT_EQ(created.signers.size(), 2);
    // A signature code is compared by its text, so a value the test builds from "FREJA" equals the
    // one read.
    EXPECT_EQ(created.signers[0].requiredSignature, SignatureType(QStringLiteral("FREJA")));
    EXPECT_EQ(created.signers[1].role.rawValue(), QStringLiteral("OBSERVER"));
    EXPECT_FALSE(created.signers[1].email.has_value());
    EXPECT_EQ(CreatedDocument::fromJSON(ServiceJSON::decode(encoded(created))), created);

    // p-2 has only the required members, so removing one from it leaves no doubt about the cause
    // of a refusal.
    const QJsonObject signer = answer.value(QStringLiteral("signers")).toArray()[1].toObject();
    // pendingSenderInputs is required even though 0 is a normal value, so a missing count can't
    // pass for zero. It must also be a whole number: 0.5 is refused and not cut down to 0.
    const std::pair<const char *, QJsonObject> cases[] = {
        {"no pendingSenderInputs", without(answer, QStringLiteral("pendingSenderInputs"))},
        {"pendingSenderInputs a string",
         with(answer, QStringLiteral("pendingSenderInputs"), QStringLiteral("0"))},
        {"pendingSenderInputs a fraction", with(answer, QStringLiteral("pendingSenderInputs"), 0.5)},
        {"signer without role",
         with(answer, QStringLiteral("signers"), QJsonArray{without(signer, QStringLiteral("role"))})},
        {"signer without signingStatus", with(answer, QStringLiteral("signers"),
                                              QJsonArray{without(signer, QStringLiteral("signingStatus"))})},
        {"no signers", without(answer, QStringLiteral("signers"))},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails<CreatedDocument>(json));
    }
}

TEST(DocumentAnswersWire, StatusChangeSignerListAndLinks)
{
    const DocumentStatusChange change = decoded<DocumentStatusChange>(
        object(R"({"id":"d-1","status":"PENDING","sentAt":"2024-05-01T09:30:00Z"})"));
    EXPECT_EQ(change.sentAt, QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc()));
    // sentAt may be absent, but a text that is no time fails the answer and is not treated as
    // absent.
    EXPECT_FALSE(decoded<DocumentStatusChange>(object(R"({"id":"d-1","status":"PENDING"})")).sentAt);
    EXPECT_TRUE(fails<DocumentStatusChange>(object(R"({"id":"d-1","status":"PENDING","sentAt":"nu"})")));
    EXPECT_EQ(DocumentStatusChange::fromJSON(ServiceJSON::decode(encoded(change))), change);

    EXPECT_TRUE(decoded<SignerList>(object(R"({"signers":[]})")).signers.isEmpty());
    // An empty signers list is a valid answer and null is not, so "no signers" has to be said
    // outright.
    EXPECT_TRUE(fails<SignerList>(object(R"({"signers":null})")));

    // expires is an extra member: the target equals one built from just the address and the key,
    // and the text written holds only those two.
    const UploadTarget target = decoded<UploadTarget>(
        object(R"({"uploadUrl":"https://files.example.se/u/1","key":"k-1","expires":60})"));
    EXPECT_EQ(target, (UploadTarget{QStringLiteral("https://files.example.se/u/1"), QStringLiteral("k-1")}));
    EXPECT_EQ(encoded(target), QByteArray(R"({"key":"k-1","uploadUrl":"https://files.example.se/u/1"})"));
    // An upload address without its key is refused. A download link likewise needs more than its
    // url.
    EXPECT_TRUE(fails<UploadTarget>(object(R"({"uploadUrl":"https://files.example.se/u/1"})")));
    EXPECT_TRUE(fails<DownloadLink>(object(R"({"url":"https://files.example.se/d/1"})")));
}

TEST(EndpointBodies, UploadRequestSendBodyAndFileTypes)
{
    EXPECT_EQ(encoded(UploadRequest{QStringLiteral("avtal.pdf"), QStringLiteral("application/pdf"), 2048}),
              QByteArray(R"({"contentType":"application/pdf","fileName":"avtal.pdf","fileSize":2048})"));
    // Without a message the body is an empty object, with no customMessage key at all.
    EXPECT_EQ(encoded(SendBody{}), QByteArray("{}"));
    EXPECT_EQ(encoded(SendBody{QStringLiteral("Hej!")}), QByteArray(R"({"customMessage":"Hej!"})"));
    EXPECT_EQ(downloadFileTypeText(DownloadFileType::Signed), QStringLiteral("SIGNED"));
    EXPECT_EQ(downloadFileTypeText(DownloadFileType::Original), QStringLiteral("ORIGINAL"));
    EXPECT_EQ(downloadFileTypeText(DownloadFileType::Journal), QStringLiteral("JOURNAL"));
}
