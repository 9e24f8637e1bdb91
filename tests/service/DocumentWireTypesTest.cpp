/*
 * Reads single documents and document pages from service JSON and checks values, refusals, round
 * trips, equality and hashing. Shared literals give one signer, one document and one page; the
 * tests derive variants by replacing or removing members of the parsed copy, so the literals stay
 * valid starting points. Decoding is all or nothing: a bad member at any tested depth, such as a
 * tag colour or a party's status, fails the outermost object. Optional members may be absent or
 * null, while required lists must be present even when empty.
 */
#include "service/DocumentWireTypes.h"
#include "service/DocumentListWireTypes.h"

#include "WireTestHelpers.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wiretest;

namespace {

// All the optional signer members are present here, so tests for absence start by removing them.
// avatarUrl is extra: it must be read past and not written again.
const char *kSigner = R"({"id": "p-1", "name": "Anna Berg", "email": "anna@example.se", "role": "SIGNER",
  "signingStatus": "SIGNED", "readStatus": "READ", "sendStatus": "DELIVERED", "requiredSignature": "SE_BANKID",
  "deliveryMethod": "EMAIL", "phone": "+46701234567", "isMe": true, "signedAt": "2024-05-02T10:00:00.500Z",
  "sentAt": "2024-05-01T09:30:00Z", "signingOrder": 2, "avatarUrl": "https://cdn.example.se/a.png"})";

// subject and completedAt are null to cover that form of absence, and meta has no value key to
// cover the other. theme and pageCount are extra members at two depths. signers is empty, so a
// test that needs one adds it through documentWith.
const char *kDocument = R"({
  "id": "d-1", "name": "Hyresavtal", "status": "PENDING", "subject": null, "message": "Var god signera",
  "externalId": "ext-1", "expiresAt": "2024-06-01T00:00:00Z", "responsibleUserId": "u-1",
  "meta": {"signingOrder": "SEQUENTIAL", "forceReadFullDocument": false, "signableAfterExpired": true,
           "showChatToSigners": false, "preferredLanguage": "sv", "reminderIntervalDays": "3",
           "theme": "dark"},
  "createdAt": "2024-05-01T08:00:00.123Z", "updatedAt": "2024-05-01T09:30:00.000Z",
  "sentAt": "2024-05-01T09:30:00Z", "completedAt": null,
  "signers": [], "folderId": "f-1", "tags": [{"id": "t-1", "name": "Hyra", "color": "#ff0000"}],
  "hasOriginal": true, "hasSealed": false, "hasJournal": false, "pageCount": 4
})";

// Replaces the empty signers list with exactly this one, so a refusal in a signer case comes from
// the signer passed in.
QJsonObject documentWith(const QJsonObject &signer)
{
    return with(object(kDocument), QStringLiteral("signers"), QJsonArray{signer});
}

// Milliseconds are an argument of their own, so expected times can state the fraction:
// "08:00:00.123Z" is compared with 8, 0, 0, 123.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// The rows complement each other: d-2 has a party but no tags or optional dates, d-1 has a tag and
// dates but no parties. d-2 comes first although its id sorts last, which lets a test notice
// reordering. The zero for ARCHIVED has to survive as a count.
const char *kList = R"({
  "data": [
    {"id": "d-2", "name": "B", "status": "DRAFT", "signerCount": 2, "signedCount": 0, "tags": [],
     "parties": [{"id": "p-1", "name": "Anna", "signingStatus": "NOT_SIGNED", "readStatus": "UNREAD"}],
     "createdAt": "2024-05-01T08:00:00Z", "updatedAt": "2024-05-01T08:00:00Z", "thumbnail": "x"},
    {"id": "d-1", "name": "A", "status": "COMPLETED", "signerCount": 1, "signedCount": 1, "folderId": "f-1",
     "tags": [{"id": "t-1", "name": "Hyra", "color": "#ff0000"}], "parties": [],
     "createdAt": "2024-04-01T08:00:00Z", "updatedAt": "2024-04-02T08:00:00Z", "sentAt": "2024-04-01T09:00:00Z",
     "completedAt": "2024-04-02T08:00:00.5Z", "expiresAt": null}
  ],
  "pagination": {"count": 2, "currentPage": 1, "perPage": 20, "totalPages": 1},
  "statusCounts": {"DRAFT": 1, "COMPLETED": 1, "ARCHIVED": 0}
})";

} // namespace

TEST(DocumentWire, ReadsADocumentWithEveryField)
{
    const DocumentDetail d = decoded<DocumentDetail>(documentWith(object(kSigner)));
    EXPECT_EQ(d.id, QStringLiteral("d-1"));
    EXPECT_EQ(d.status.rawValue(), QStringLiteral("PENDING"));
    // The key is there with null, which must read the same as no key at all.
    EXPECT_FALSE(d.subject.has_value());
    EXPECT_EQ(d.message, QStringLiteral("Var god signera"));
    EXPECT_EQ(d.externalId, QStringLiteral("ext-1"));
    EXPECT_EQ(d.expiresAt, utc(2024, 6, 1, 0, 0, 0, 0));
    EXPECT_EQ(d.meta.signingOrder, QStringLiteral("SEQUENTIAL"));
    EXPECT_TRUE(d.meta.signableAfterExpired);
    // The interval is text on the wire and stays text; the number 3 is refused in the bad-member
    // cases.
    EXPECT_EQ(d.meta.reminderIntervalDays, QStringLiteral("3"));
    // The literal's meta has no value key, so this covers absence inside the nested object.
    EXPECT_FALSE(d.meta.value.has_value());
    EXPECT_EQ(d.createdAt, utc(2024, 5, 1, 8, 0, 0, 123));
    EXPECT_FALSE(d.completedAt.has_value());
    EXPECT_EQ(d.folderId, QStringLiteral("f-1"));
    ASSERT_EQ(d.tags.size(), 1);
    EXPECT_EQ(d.tags[0], (Tag{QStringLiteral("t-1"), QStringLiteral("Hyra"), QStringLiteral("#ff0000")}));
    EXPECT_TRUE(d.hasOriginal);

    ASSERT_EQ(d.signers.size(), 1);
    const DocumentSigner &s = d.signers[0];
    EXPECT_EQ(s.email, QStringLiteral("anna@example.se"));
    EXPECT_EQ(s.role, SignerRole::signer);
    EXPECT_EQ(s.signingStatus, SigningStatus::signed_);
    EXPECT_EQ(s.readStatus, ReadStatus::read);
    // Compared through a status built from the same text, so the test needs no named constant for
    // it.
    EXPECT_EQ(s.sendStatus, SendStatus(QStringLiteral("DELIVERED")));
    EXPECT_EQ(s.requiredSignature, SignatureType::seBankid);
    EXPECT_EQ(s.deliveryMethod, DeliveryMethod::email);
    EXPECT_TRUE(s.isMe);
    EXPECT_EQ(s.signedAt, utc(2024, 5, 2, 10, 0, 0, 500));
    EXPECT_EQ(s.signingOrder, 2);

    // Re-encoding writes only the listed keys and no nulls.
    const QByteArray written = encoded(d);
    // This is a plain search through the written bytes, so none of these words may occur in a
    // fixture value that is written. The last entry, "null", covers all members at once: an unset
    // optional must leave out its key.
    for (const char *unknown : {"theme", "pageCount", "avatarUrl", "subject", "completedAt", "null"})
        EXPECT_FALSE(written.contains(unknown)) << unknown;
    // Equality still holds after the extra members are gone, because they never became part of the
    // decoded value.
    EXPECT_EQ(decoded<DocumentDetail>(ServiceJSON::decode(written).toObject()), d);
}

TEST(DocumentWire, SignerRoundTripKeepsEveryFieldAndAbsence)
{
    const DocumentSigner full = decoded<DocumentSigner>(object(kSigner));
    EXPECT_EQ(DocumentSigner::fromJSON(ServiceJSON::decode(encoded(full))), full);
    // The literal gives "09:30:00Z" without a fraction, but times are written with three digits,
    // hence ".000Z". A round trip therefore keeps the value and not the original text.
    EXPECT_TRUE(encoded(full).contains(R"("sentAt":"2024-05-01T09:30:00.000Z")"));

    // Removing these seven keys leaves just the members a signer can't do without, which the exact
    // output below then lists.
    QJsonObject bare = object(kSigner);
    for (const char *key :
         {"email", "phone", "sendStatus", "requiredSignature", "signedAt", "sentAt", "signingOrder"})
        bare.remove(QString::fromLatin1(key));
    const DocumentSigner minimal = decoded<DocumentSigner>(bare);
    EXPECT_FALSE(minimal.email || minimal.phone || minimal.sendStatus || minimal.requiredSignature ||
                 minimal.signedAt || minimal.sentAt || minimal.signingOrder);
    // Comparing the whole text also proves that nothing is written for the unset members, neither
    // null nor an empty string.
    EXPECT_EQ(encoded(minimal),
              QByteArray(R"({"deliveryMethod":"EMAIL","id":"p-1","isMe":true,"name":"Anna Berg",)"
                         R"("readStatus":"READ","role":"SIGNER","signingStatus":"SIGNED"})"));
    EXPECT_EQ(DocumentSigner::fromJSON(ServiceJSON::decode(encoded(minimal))), minimal);
}

// Here the optional keys are removed, while the full document test has some of them as null. The
// lists are emptied but kept, since a missing list is an error.
TEST(DocumentWire, MissingOptionalsAndEmptyLists)
{
    QJsonObject json = without(object(kDocument), QStringLiteral("subject"));
    for (const char *key : {"message", "externalId", "expiresAt", "sentAt", "completedAt", "folderId"})
        json.remove(QString::fromLatin1(key));
    json.insert(QStringLiteral("tags"), QJsonArray());
    // toObject() returns a copy, so the edited meta has to be inserted again below; without that
    // the document would keep its reminderIntervalDays.
    QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    meta.remove(QStringLiteral("reminderIntervalDays"));
    json.insert(QStringLiteral("meta"), meta);
    const DocumentDetail d = decoded<DocumentDetail>(json);
    EXPECT_TRUE(d.signers.isEmpty());
    EXPECT_TRUE(d.tags.isEmpty());
    EXPECT_FALSE(d.subject || d.message || d.externalId || d.expiresAt || d.sentAt || d.completedAt ||
                 d.folderId);
    EXPECT_FALSE(d.meta.reminderIntervalDays.has_value());
    // Looks at the JSON object itself, where a key with a null value would still count as
    // contained.
    EXPECT_FALSE(d.toJSON().contains(QStringLiteral("subject")));
}

TEST(DocumentWire, BadMembersFailTheWholeDocument)
{
    const QJsonObject doc = object(kDocument);
    const QJsonObject signer = object(kSigner);
    const QJsonObject meta = doc.value(QStringLiteral("meta")).toObject();
    // Each entry breaks one member of an otherwise valid document. Values are not converted: the
    // text "false" is no boolean, 1714550400 is no time, and 2.5 is not rounded to a signing
    // order. A date without a time of day, "2024-05-01", is refused even though completedAt is
    // optional, so a malformed optional fails and does not read as absent.
    const std::pair<const char *, QJsonObject> cases[] = {
        {"no tags", without(doc, QStringLiteral("tags"))},
        {"null tags", with(doc, QStringLiteral("tags"), null())},
        {"no signers", without(doc, QStringLiteral("signers"))},
        {"no meta", without(doc, QStringLiteral("meta"))},
        {"hasJournal a string", with(doc, QStringLiteral("hasJournal"), QStringLiteral("false"))},
        {"reminderIntervalDays a number",
         with(doc, QStringLiteral("meta"), with(meta, QStringLiteral("reminderIntervalDays"), 3))},
        {"meta without preferredLanguage",
         with(doc, QStringLiteral("meta"), without(meta, QStringLiteral("preferredLanguage")))},
        {"subject a number", with(doc, QStringLiteral("subject"), 1)},
        {"completedAt not a date", with(doc, QStringLiteral("completedAt"), QStringLiteral("2024-05-01"))},
        {"updatedAt a number", with(doc, QStringLiteral("updatedAt"), 1714550400)},
        {"tag color a number",
         with(doc, QStringLiteral("tags"), QJsonArray{object(R"({"id":"t","name":"n","color":1})")})},
        {"signer without isMe", documentWith(without(signer, QStringLiteral("isMe")))},
        {"signer order a string",
         documentWith(with(signer, QStringLiteral("signingOrder"), QStringLiteral("2")))},
        {"signer order a fraction", documentWith(with(signer, QStringLiteral("signingOrder"), 2.5))},
        {"signer status null", documentWith(with(signer, QStringLiteral("signingStatus"), null()))},
        {"signer email an object", documentWith(with(signer, QStringLiteral("email"), QJsonObject{}))},
    };
    // The trace adds the case name to a failure message, since the expectation itself is the same
    // for each entry.
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails<DocumentDetail>(json));
    }
}

// Ids go into the addresses of later requests: one that names nothing there fails the answer.
TEST(DocumentWire, AnIdThatNamesNothingFailsTheWholeAnswer)
{
    const QJsonObject doc = object(kDocument);
    const QJsonObject signer = object(kSigner);
    const QJsonObject list = object(kList);
    QJsonArray items = list.value(QStringLiteral("data")).toArray();
    // In a URL path "." and ".." are resolved as the current and the parent segment, and an empty
    // text leaves no segment, so none of the three can point at a document.
    for (const QString &unusable : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(unusable.toStdString());
        EXPECT_TRUE(fails<DocumentDetail>(with(doc, QStringLiteral("id"), unusable)));
        EXPECT_TRUE(fails<DocumentDetail>(documentWith(with(signer, QStringLiteral("id"), unusable))));
        // A fresh copy per round keeps the valid rows in items unchanged for the next one.
        QJsonArray changed = items;
        // Only the second row is spoiled, so this also shows that a good first row does not save
        // the page.
        changed[1] = with(items[1].toObject(), QStringLiteral("id"), unusable);
        EXPECT_TRUE(fails<DocumentList>(with(list, QStringLiteral("data"), changed)));
    }
    // Any other text is an id, as the service wrote it.
    for (const QString &usable :
         {QStringLiteral(" "), QStringLiteral("a/b"), QStringLiteral("..."), QStringLiteral("0")})
        EXPECT_EQ(decoded<DocumentDetail>(with(doc, QStringLiteral("id"), usable)).id, usable);
}

TEST(DocumentWire, EqualityAndHashCoverEveryField)
{
    const DocumentDetail d = decoded<DocumentDetail>(documentWith(object(kSigner)));
    DocumentDetail other = d;
    EXPECT_EQ(qHash(other), qHash(d));
    // One millisecond must be enough to tell two documents apart, so times may not be compared or
    // hashed by whole seconds.
    other.updatedAt = other.updatedAt.addMSecs(1);
    EXPECT_NE(other, d);
    EXPECT_NE(qHash(other), qHash(d));
    // Starting again from d before each change keeps the differences from adding up; otherwise a
    // later check would pass because of an earlier change.
    other = d;
    other.tags[0].color = QStringLiteral("#00ff00");
    EXPECT_NE(other, d);
    other = d;
    // The fixture's signer has order 2, so this compares a set optional with an unset one two
    // levels down.
    other.signers[0].signingOrder.reset();
    EXPECT_NE(other, d);
    other = d;
    other.meta.value = QString();
    EXPECT_NE(other, d); // an empty text is not an absent one
}

TEST(DocumentListWire, ReadsAPageInOrderWithItsCounts)
{
    const DocumentList list = decoded<DocumentList>(object(kList));
    ASSERT_EQ(list.data.size(), 2);
    // Rows keep the order the service sent, d-2 before d-1, and are not sorted by id.
    EXPECT_EQ(list.data[0].id, QStringLiteral("d-2"));
    EXPECT_EQ(list.data[1].id, QStringLiteral("d-1"));
    EXPECT_FALSE(list.data[0].folderId || list.data[0].sentAt || list.data[0].completedAt ||
                 list.data[0].expiresAt);
    EXPECT_EQ(list.data[0].parties[0].signingStatus.rawValue(), QStringLiteral("NOT_SIGNED"));
    // The literal ends in ".5Z": one digit is a fraction of a second, so it means 500 milliseconds
    // and not 5.
    EXPECT_EQ(list.data[1].completedAt, utc(2024, 4, 2, 8, 0, 0, 500));
    EXPECT_EQ(list.pagination, (Pagination{2, 1, 20, 1}));
    ASSERT_TRUE(list.statusCounts.has_value());
    // A std::map orders its keys, so the expected pairs are alphabetical whatever their order in
    // the JSON. ARCHIVED must be present with 0 and not be dropped as empty.
    EXPECT_EQ(*list.statusCounts,
              (std::map<QString, qint64>{{"ARCHIVED", 0}, {"COMPLETED", 1}, {"DRAFT", 1}}));
    EXPECT_EQ(decoded<DocumentList>(ServiceJSON::decode(encoded(list)).toObject()), list);
    EXPECT_FALSE(encoded(list).contains("thumbnail"));
}

TEST(DocumentListWire, OptionalCountsAndEmptyData)
{
    // pagination and statusCounts still speak of two documents. The page is accepted all the same,
    // since the counts are not checked against the rows.
    QJsonObject json = with(object(kList), QStringLiteral("data"), QJsonArray());
    EXPECT_TRUE(decoded<DocumentList>(json).data.isEmpty());
    EXPECT_FALSE(
        decoded<DocumentList>(without(json, QStringLiteral("statusCounts"))).statusCounts.has_value());
    // Null counts read as unset, the same as a missing key.
    EXPECT_FALSE(
        decoded<DocumentList>(with(json, QStringLiteral("statusCounts"), null())).statusCounts.has_value());
    const DocumentList emptyCounts =
        decoded<DocumentList>(with(json, QStringLiteral("statusCounts"), QJsonObject{}));
    // An empty object is a value of its own: the optional is set and holds an empty map, and it is
    // written back as {} where unset counts would be left out.
    ASSERT_TRUE(emptyCounts.statusCounts.has_value());
    EXPECT_TRUE(emptyCounts.statusCounts->empty());
    EXPECT_TRUE(encoded(emptyCounts).contains(R"("statusCounts":{})"));
}

TEST(DocumentListWire, BadMembersFailTheWholePage)
{
    const QJsonObject list = object(kList);
    const QJsonArray data = list.value(QStringLiteral("data")).toArray();
    const QJsonObject item = data[0].toObject();
    // The party has to come from the first row, because the second row's parties list is empty.
    const QJsonObject party = item.value(QStringLiteral("parties")).toArray()[0].toObject();
    // Swaps the first row and leaves the valid second one in place, so the refusal has to come
    // from the changed row and spread to the page.
    const auto withItem = [&](const QJsonObject &changed) {
        QJsonArray items = data;
        items[0] = changed;
        return with(list, QStringLiteral("data"), items);
    };
    // The faults sit at different depths: the page, its pagination, a single count, a row and a
    // party within a row. A count must be a whole JSON number, so both 1.5 and the text "1" fail.
    const std::pair<const char *, QJsonObject> cases[] = {
        {"no pagination", without(list, QStringLiteral("pagination"))},
        {"pagination without totalPages",
         with(list, QStringLiteral("pagination"), object(R"({"count":1,"currentPage":1,"perPage":20})"))},
        {"count a fraction", with(list, QStringLiteral("pagination"),
                                  object(R"({"count":1.5,"currentPage":1,"perPage":20,"totalPages":1})"))},
        {"a count not an integer", with(list, QStringLiteral("statusCounts"), object(R"({"DRAFT":"1"})"))},
        {"no data", without(list, QStringLiteral("data"))},
        {"item without tags", withItem(without(item, QStringLiteral("tags")))},
        {"item without parties", withItem(without(item, QStringLiteral("parties")))},
        {"signerCount a string", withItem(with(item, QStringLiteral("signerCount"), QStringLiteral("2")))},
        {"sentAt not a date", withItem(with(item, QStringLiteral("sentAt"), QStringLiteral("igår")))},
        {"party without readStatus",
         withItem(with(item, QStringLiteral("parties"),
                       QJsonArray{without(party, QStringLiteral("readStatus"))}))},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails<DocumentList>(json));
    }
}

TEST(DocumentListWire, CountsCompareAsMapsAndHashAlike)
{
    // Both pages hold the same three counts, listed in a different order in their JSON. Equal
    // values must also have equal hashes, or lookups in a QHash or QSet would miss them.
    DocumentList a = decoded<DocumentList>(object(kList));
    DocumentList b = decoded<DocumentList>(with(object(kList), QStringLiteral("statusCounts"),
                                                object(R"({"ARCHIVED":0,"DRAFT":1,"COMPLETED":1})")));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Pages that differ only in whether counts were given must not compare equal.
    b.statusCounts.reset();
    EXPECT_NE(a, b);
}
