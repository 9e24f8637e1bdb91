/*
 * Drives APIClient against a fake HTTP service and checks both directions: the request that
 * arrives and what the caller gets back. A shared table of calls feeds two tests, one answering
 * each call properly and one answering it with a range of broken responses. The later tests cover
 * rules the table does not reach, such as query building, ids in paths, download addresses and
 * bodies that cannot be written. Expected targets and bodies are compared as exact text, so member
 * order, escaping and omitted values are all part of what is tested.
 */
#include "service/APIClient.h"

#include "support/service/ServiceHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using testsupport::await;
using testsupport::awaitError;
using testsupport::FakeResponse;
using testsupport::ServiceHarness;

namespace {

// Answers both addSigner and updateSigner, so the update case sends "Bo" and still gets "Anna"
// back.
const QByteArray kSignerList =
    R"({"signers":[{"id":"p-1","name":"Anna","role":"SIGNER","signingStatus":"NONE","readStatus":"UNREAD",)"
    R"("deliveryMethod":"EMAIL","isMe":false}]})";

// Besides answering the document calls, this text is edited by
// AnAnswerThatDoesNotReadIsAnUnreadableAnswer, which cuts out the exact bytes "tags":[], and so
// depends on that spelling.
const QByteArray kDocument =
    R"({"id":"d-1","name":"Avtal","status":"DRAFT","responsibleUserId":"u-1","externalId":"ext-1",)"
    R"("meta":{"signingOrder":"PARALLEL","forceReadFullDocument":false,"signableAfterExpired":false,)"
    R"("showChatToSigners":false,"preferredLanguage":"sv"},"createdAt":"2024-05-01T08:00:00Z",)"
    R"("updatedAt":"2024-05-01T08:00:00Z","signers":[],"tags":[],"hasOriginal":true,"hasSealed":false,)"
    R"("hasJournal":false})";

const QByteArray kMe =
    R"({"userId":"u-1","email":"anna@example.se","workspace":{"id":"w-1","slug":"berg","name":"Berg",)"
    R"("color":"#fff","icon":"i","permissions":[]},"organization":{"id":"o-1","name":"O","packageId":"p"},)"
    R"("workspaces":[]})";

// Sets name and role only. The expected bodies contain just these two members, which also shows
// that unset members of a SignerInput are left out of the JSON.
SignerInput signerNamed(const QString &name)
{
    SignerInput input;
    input.name = name;
    input.role = SignerRole::signer;
    return input;
}

// The rectangle uses four different numbers so that a swap shows: x 1, y 2, width 3, height 4 must
// arrive as "height":4,"width":3,"x":1,"y":2. The page width stays unset here; the test of
// unwritable bodies fills it in.
PlacedField fieldOnPageOne()
{
    PlacedField field;
    field.id = QStringLiteral("f-1");
    field.kind = PlacedFieldKind::input;
    field.page = 1;
    field.rect = PlacedField::Rect{1, 2, 3, 4};
    return field;
}

// One endpoint call: what the fake answers, what must arrive there, and a check of the decoded answer.
struct Case {
    const char *name;
    QString method;
    QString path; // as the fake matches it, without the query
    QByteArray answer;
    // Awaits the call itself and checks the decoded value. An APIError has to escape from it,
    // because the broken-answer test catches it outside.
    std::function<void(APIClient &)> call;
    // The address as it must arrive, query included and already percent-encoded.
    QString target;
    // No value means that neither a body nor a Content-Type may be sent. An empty object is still
    // a body and is written as "{}".
    std::optional<QByteArray> body;
    // No value means that the Idempotency-Key header must be absent, not merely empty.
    std::optional<QByteArray> key;
};

} // namespace

namespace {

// Built on the first call, inside a running test, when the constants above already exist. The
// lambdas capture nothing, so a row can be run repeatedly, each time with another client. A new
// row is picked up by both tests that walk the table, so its call must also fail on all the broken
// answers listed there.
const QList<Case> &endpointCases()
{
    static const QList<Case> cases = {
        {"me", "GET", "me", kMe,
         [](APIClient &c) { EXPECT_EQ(await(c.me()).workspace.slug, QStringLiteral("berg")); }, "me",
         std::nullopt, std::nullopt},
        {"document", "GET", "documents/d-1", kDocument,
         [](APIClient &c) { EXPECT_EQ(await(c.document(QStringLiteral("d-1"))).externalId, "ext-1"); },
         "documents/d-1", std::nullopt, std::nullopt},
        {"createUpload", "POST", "uploads", R"({"uploadUrl":"https://files.example.se/u","key":"k-9"})",
         [](APIClient &c) {
             // The expected body has its members in alphabetical order (contentType, fileName,
             // fileSize), not in the order of the arguments.
             EXPECT_EQ(
                 await(c.createUpload(QStringLiteral("avtal.pdf"), 1234, QStringLiteral("application/pdf")))
                     .key,
                 QStringLiteral("k-9"));
         },
         "uploads", R"({"contentType":"application/pdf","fileName":"avtal.pdf","fileSize":1234})",
         std::nullopt},
        {"createDocument", "POST", "documents",
         R"({"id":"d-1","status":"DRAFT","signers":[],"pendingSenderInputs":0})",
         [](APIClient &c) {
             // Only the members set here may appear in the body; anything else the request type
             // can hold must be left out instead of being sent as null.
             CreateDocumentRequest request;
             request.name = QStringLiteral("Avtal");
             request.fileKey = QStringLiteral("k-9");
             request.externalId = QStringLiteral("ext-1");
             request.signers = QList<SignerInput>{signerNamed(QStringLiteral("Anna"))};
             EXPECT_EQ(await(c.createDocument(request, QStringLiteral("idem-create"))).id,
                       QStringLiteral("d-1"));
         },
         "documents",
         R"({"externalId":"ext-1","fileKey":"k-9","name":"Avtal","signers":[{"name":"Anna","role":"SIGNER"}]})",
         "idem-create"},
        {"updateDocument with a key", "PATCH", "documents/d-1", kDocument,
         [](APIClient &c) {
             // A patch carries just what was set, so the body is the name alone and the document's
             // other values are not mentioned.
             DocumentUpdate update;
             update.name = QStringLiteral("Nytt");
             EXPECT_EQ(
                 await(c.updateDocument(QStringLiteral("d-1"), update, QStringLiteral("idem-rename"))).id,
                 QStringLiteral("d-1"));
         },
         "documents/d-1", R"({"name":"Nytt"})", "idem-rename"},
        {"updateDocument without a key", "PATCH", "documents/d-1", kDocument,
         [](APIClient &c) {
             // The meta part is optional and has to be created before one of its members can be
             // set. Only signingOrder then appears inside "meta". The canned answer still says
             // PARALLEL, so the proof lies in the body that was sent.
             DocumentUpdate update;
             update.meta = DocumentUpdate::Meta{};
             update.meta->signingOrder = QStringLiteral("SEQUENTIAL");
             await(c.updateDocument(QStringLiteral("d-1"), update, std::nullopt));
         },
         "documents/d-1", R"({"meta":{"signingOrder":"SEQUENTIAL"}})", std::nullopt},
        {"addSigner", "POST", "documents/d-1/signers", kSignerList,
         [](APIClient &c) {
             const SignerList list = await(c.addSigner(
                 QStringLiteral("d-1"), signerNamed(QStringLiteral("Anna")), QStringLiteral("idem-add")));
             EXPECT_EQ(list.signers.at(0).id, QStringLiteral("p-1"));
         },
         "documents/d-1/signers", R"({"name":"Anna","role":"SIGNER"})", "idem-add"},
        {"updateSigner", "PATCH", "documents/d-1/signers/p-1", kSignerList,
         [](APIClient &c) {
             // The decoded list is dropped because it does not reflect the change; the row checks
             // the path with both ids, the body and the key.
             await(c.updateSigner(QStringLiteral("d-1"), QStringLiteral("p-1"),
                                  signerNamed(QStringLiteral("Bo")), QStringLiteral("idem-upd")));
         },
         "documents/d-1/signers/p-1", R"({"name":"Bo","role":"SIGNER"})", "idem-upd"},
        {"removeSigner", "DELETE", "documents/d-1/signers/p-1", R"({"signers":[]})",
         [](APIClient &c) {
             // A DELETE carries a key but no body, and its answer is a signer list, here an empty
             // one.
             EXPECT_TRUE(await(c.removeSigner(QStringLiteral("d-1"), QStringLiteral("p-1"),
                                              QStringLiteral("idem-del")))
                             .signers.isEmpty());
         },
         "documents/d-1/signers/p-1", std::nullopt, "idem-del"},
        {"pdfBlocks", "GET", "documents/d-1/pdf-blocks",
         R"({"data":[{"id":"b-1","position":0,"placedFields":[{"id":"f-1","kind":"INPUT","page":1,)"
         R"("rect":{"x":1,"y":2,"width":3,"height":4},"tint":"red"}]}]})",
         [](APIClient &c) {
             // "tint" is not one of the field's named members, so it must turn up in extra as a
             // JSON value instead of being lost or failing the decode.
             const PdfBlockList blocks = await(c.pdfBlocks(QStringLiteral("d-1")));
             EXPECT_EQ(blocks.data.at(0).placedFields.at(0).extra.at(QStringLiteral("tint")),
                       JSONValue::string(QStringLiteral("red")));
         },
         "documents/d-1/pdf-blocks", std::nullopt, std::nullopt},
        {"updatePlacedFields", "PATCH", "documents/d-1/pdf-blocks/b-1/placed-fields",
         R"({"id":"b-1","position":0,"numPages":2,"placedFields":[]})",
         [](APIClient &c) {
             // The first list holds the fields to upsert, the second the ids to remove. In the
             // body "remove" comes first, since members are sorted by name.
             const PdfBlock block =
                 await(c.updatePlacedFields(QStringLiteral("d-1"), QStringLiteral("b-1"),
                                            PlacedFieldsUpdate{{fieldOnPageOne()}, {QStringLiteral("f-0")}},
                                            QStringLiteral("idem-fields")));
             EXPECT_EQ(block.numPages, 2);
         },
         "documents/d-1/pdf-blocks/b-1/placed-fields",
         R"({"remove":["f-0"],"upsert":[{"id":"f-1","kind":"INPUT","page":1,"rect":{"height":4,"width":3,"x":1,"y":2}}]})",
         "idem-fields"},
        {"sendDocument without a message", "POST", "documents/d-1/send", R"({"id":"d-1","status":"PENDING"})",
         [](APIClient &c) {
             // Without a message the body is "{}", not nothing, so a Content-Type is expected too.
             // The answer has no sentAt and must decode all the same.
             EXPECT_EQ(await(c.sendDocument(QStringLiteral("d-1"), std::nullopt, QStringLiteral("idem-send")))
                           .status,
                       DocumentStatus::pending);
         },
         "documents/d-1/send", "{}", "idem-send"},
        {"sendDocument with a message", "POST", "documents/d-1/send",
         R"({"id":"d-1","status":"PENDING","sentAt":"2024-05-01T09:30:00.000Z"})",
         [](APIClient &c) {
             // Here the answer does have a sentAt, written with milliseconds, and it must end up
             // as a value.
             EXPECT_TRUE(await(c.sendDocument(QStringLiteral("d-1"), QStringLiteral("Hej!"),
                                              QStringLiteral("idem-send")))
                             .sentAt.has_value());
         },
         "documents/d-1/send", R"({"customMessage":"Hej!"})", "idem-send"},
        {"downloadURL", "GET", "documents/d-1/download",
         R"({"downloadUrl":"https://files.example.se/d-1.pdf?sig=a%2Bb"})",
         [](APIClient &c) {
             // The escape %2B has to survive: turned into a bare plus sign it would be a different
             // query, and an address signed with it would no longer match.
             EXPECT_EQ(await(c.downloadURL(QStringLiteral("d-1"), DownloadFileType::Signed)),
                       QUrl(QStringLiteral("https://files.example.se/d-1.pdf?sig=a%2Bb")));
         },
         "documents/d-1/download?type=SIGNED", std::nullopt, std::nullopt},
        {"downloadURL of the journal", "GET", "documents/d-1/download",
         R"({"downloadUrl":"https://f.example.se/j"})",
         [](APIClient &c) { await(c.downloadURL(QStringLiteral("d-1"), DownloadFileType::Journal)); },
         "documents/d-1/download?type=JOURNAL", std::nullopt, std::nullopt},
        {"contacts", "GET", "contacts",
         R"({"data":[{"id":"c-1","firstName":"Anna","lastName":"Berg","color":"#fff"}],)"
         R"("pagination":{"count":1,"currentPage":1,"perPage":20,"totalPages":1}})",
         [](APIClient &c) {
             // The search text is escaped as a value: "+46 70" becomes %2B46%2070. A bare plus
             // could be read as a space by the receiver.
             EXPECT_EQ(await(c.contacts(QStringLiteral("+46 70"), 1, 20)).data.at(0).firstName,
                       QStringLiteral("Anna"));
         },
         "contacts?page=1&perPage=20&search=%2B46%2070", std::nullopt, std::nullopt},
        {"signatureMethods", "GET", "helpers/signature-methods",
         R"({"items":[{"code":"SE_BANKID","label":"BankID"}]})",
         [](APIClient &c) {
             // The code arrives as the text SE_BANKID and must compare equal to the named
             // constant.
             EXPECT_EQ(await(c.signatureMethods()).items.at(0).code, SignatureType::seBankid);
         },
         "helpers/signature-methods", std::nullopt, std::nullopt},
    };
    return cases;
}

} // namespace

// Registers the answer under the path without its query, runs the call, then compares what arrived
// with the full target. The expectations on the decoded answer run inside the row's own call.
TEST(Endpoints, EachSendsItsMethodPathBodyAndKeyAndDecodesItsAnswer)
{
    for (const Case &c : endpointCases()) {
        SCOPED_TRACE(c.name);
        // A new harness for each row keeps the request list and the registered answers apart, so
        // exactly one request can be demanded below.
        ServiceHarness h;
        h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        h.client.setWorkspaceID(QStringLiteral("w-1"));
        h.service.on(c.method, ServiceHarness::api(c.path), FakeResponse::json(200, c.answer));
        c.call(h.client);

        const auto sent = h.service.requests();
        // Must stop the test on failure, because the lines below index the first request. More
        // than one would mean that the call was repeated or the session renewed without need.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, c.method);
        EXPECT_EQ(sent[0].target, ServiceHarness::api(c.target));
        // The token is the first argument given to signIn above.
        EXPECT_EQ(sent[0].header("Authorization"), QByteArray("Bearer a0"));
        EXPECT_EQ(sent[0].header("x-workspace-id"), QByteArray("w-1"));
        // Compares optionals, so a row without a key fails if any key is sent, even an empty one.
        EXPECT_EQ(sent[0].header("Idempotency-Key"), c.key);
        if (c.body) {
            EXPECT_EQ(sent[0].body, *c.body);
            EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
        } else {
            EXPECT_TRUE(sent[0].body.isEmpty());
            EXPECT_FALSE(sent[0].hasHeader("Content-Type"));
        }
    }
}

// Every endpoint answered as a broken service, or a proxy in front of it, may answer: always an
// APIError, whose user text is one of the service's Swedish texts, never a success.
TEST(Endpoints, EveryBrokenAnswerIsAnAPIErrorWithItsText)
{
    // Stands for another origin and serves only as the target of the redirect row. A client that
    // followed the redirect would leave a request here, which the last line of the test rules out.
    testsupport::FakeService elsewhere;
    FakeResponse page = FakeResponse::json(200, "<html><body>Proxy</body></html>");
    page.contentType = "text/html";
    // A type the fake does not compress on its own, so the body goes out as it stands.
    FakeResponse falseGzip = FakeResponse::json(200, "not gzip at all");
    falseGzip.contentType = "application/octet-stream";
    // The header promises gzip but the bytes are plain text, so unpacking fails before there is
    // any JSON to read. That is why the row expects Transport and not Decoding.
    falseGzip.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    // An HTML body has no message to show, so the expected text is built from the status, 503. The
    // 429 answer below does have a message, and that text is shown unchanged.
    FakeResponse busy = FakeResponse::json(503, "<html>busy</html>");
    busy.contentType = "text/html";
    busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("30")));
    FakeResponse tooMany = FakeResponse::json(429, R"({"message":"För många förfrågningar"})");
    tooMany.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("30")));
    const QString unreadable = QStringLiteral("Svaret från mirvo gick inte att läsa.");
    // Each row pairs an answer with the error kind and the user text it must lead to. The object
    // of another shape gives id, data and items wrong types, and lacks what the remaining calls
    // need, such as downloadUrl; so one answer fails them all.
    const struct {
        const char *name;
        FakeResponse answer;
        APIError::Kind kind;
        QString shown;
    } answers[] = {
        {"a page with 200", page, APIError::Kind::Decoding, unreadable},
        {"an empty 200", FakeResponse::empty(200), APIError::Kind::Decoding, unreadable},
        {"204", FakeResponse::empty(204), APIError::Kind::Decoding, unreadable},
        {"an array for an object", FakeResponse::json(200, "[]"), APIError::Kind::Decoding, unreadable},
        {"an object of another shape", FakeResponse::json(200, R"({"id":5,"data":{},"items":null})"),
         APIError::Kind::Decoding, unreadable},
        {"a false gzip", falseGzip, APIError::Kind::Transport,
         QStringLiteral("Kunde inte nå mirvo. Försök igen.")},
        // Kind Offline, so a write keeps its key; but the network is there.
        {"dropped after the head", FakeResponse::dropped(), APIError::Kind::Offline, unreadable},
        {"503 with Retry-After", busy, APIError::Kind::Http,
         QStringLiteral("Något gick fel (503). Försök igen.")},
        {"429 with Retry-After", tooMany, APIError::Kind::Http, QStringLiteral("För många förfrågningar")},
        {"a redirect to another origin", FakeResponse::redirect(302, elsewhere.baseURL()),
         APIError::Kind::Transport, QStringLiteral("Kunde inte nå mirvo. Försök igen.")},
        {"401 after a renewal", FakeResponse::empty(401), APIError::Kind::SessionExpired,
         QStringLiteral("Du har loggats ut. Logga in igen.")},
    };
    for (const Case &c : endpointCases()) {
        for (const auto &answer : answers) {
            SCOPED_TRACE(std::string(c.name) + ": " + answer.name);
            // A new harness for each pair, so that a session ended by the 401 row cannot affect
            // the next one.
            ServiceHarness h;
            h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
            // Lets the renewal succeed. In the 401 row the endpoint then refuses the new token as
            // well, and only that may end as SessionExpired.
            h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));
            h.service.on(c.method, ServiceHarness::api(c.path), answer.answer);
            std::optional<APIError> error;
            // Caught by hand because the row's call does its own waiting and returns nothing.
            // Another exception type is not caught here and fails the test.
            try {
                c.call(h.client);
                // Reached only if the broken answer was accepted. It records the failure and goes
                // on; the assertion after the block then ends the test.
                ADD_FAILURE() << "answered";
            } catch (const APIError &caught) {
                error = caught;
            }
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->kind(), answer.kind);
            EXPECT_EQ(error->description(), answer.shown);
        }
    }
    // Checked after all pairs, since the second service is shared by them.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// Parameters are expected in alphabetical order: page, perPage, query, status. One registered
// answer serves all cases, as the fake matches the path without its query.
TEST(Endpoints, DocumentListQuery)
{
    struct QueryCase {
        // Joined with plain commas in the order given, so completed before NEW stays that way. An
        // empty list leaves the parameter out. A status built from free text is passed on as it
        // is.
        QList<DocumentStatus> statuses;
        // An empty text and no value both leave the parameter out, unlike the contact search,
        // where an empty text is sent.
        std::optional<QString> query;
        qint64 page;
        qint64 perPage;
        const char *target;
    };
    // In the last case "ext 1+2&x" must become ext%201%2B2%26x. Unescaped, the ampersand would end
    // the value and start a parameter named x.
    const QueryCase cases[] = {
        {{}, QString(), 2, 50, "documents?page=2&perPage=50"},
        {{}, std::nullopt, 1, 20, "documents?page=1&perPage=20"},
        {{DocumentStatus::draft, DocumentStatus::completed},
         std::nullopt,
         1,
         20,
         "documents?page=1&perPage=20&status=DRAFT,COMPLETED"},
        {{DocumentStatus::completed, DocumentStatus("NEW")},
         QStringLiteral("ext 1+2&x"),
         1,
         20,
         "documents?page=1&perPage=20&query=ext%201%2B2%26x&status=COMPLETED,NEW"},
    };
    ServiceHarness h;
    // The answer lists d-2 before d-1, so a client that sorted by id would be noticed.
    h.service.on(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("documents")),
                 FakeResponse::json(
                     200, R"({"data":[{"id":"d-2","name":"B","status":"DRAFT","signerCount":0,)"
                          R"("signedCount":0,"tags":[],"parties":[],"createdAt":"2024-05-01T08:00:00Z",)"
                          R"("updatedAt":"2024-05-01T08:00:00Z"},{"id":"d-1","name":"A","status":"DRAFT",)"
                          R"("signerCount":0,"signedCount":0,"tags":[],"parties":[],)"
                          R"("createdAt":"2024-05-01T08:00:00Z","updatedAt":"2024-05-01T08:00:00Z"}],)"
                          R"("pagination":{"count":2,"currentPage":1,"perPage":20,"totalPages":1}})"));
    for (const QueryCase &c : cases) {
        SCOPED_TRACE(c.target);
        // The harness is shared by the cases, so earlier requests are dropped to let the count
        // below be one. The registered answer stays in place.
        h.service.clearRequests();
        const DocumentList list = await(h.client.listDocuments(c.statuses, c.query, c.page, c.perPage));
        ASSERT_EQ(list.data.size(), 2);
        EXPECT_EQ(list.data[0].id, QStringLiteral("d-2")); // the service's order
        ASSERT_EQ(h.service.requests().size(), 1);
        EXPECT_EQ(h.service.requests()[0].target, ServiceHarness::api(QString::fromUtf8(c.target)));
    }
}

// An empty search and no search are different requests: the first sends "search=" with nothing
// after it, the second has no such parameter.
TEST(Endpoints, ContactSearchIsSentEvenWhenEmpty)
{
    ServiceHarness h;
    h.service.on(
        QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("contacts")),
        FakeResponse::json(
            200, R"({"data":[],"pagination":{"count":0,"currentPage":1,"perPage":20,"totalPages":0}})"));
    EXPECT_TRUE(await(h.client.contacts(QString(), 1, 20)).data.isEmpty());
    await(h.client.contacts(std::nullopt, 3, 10));
    const auto sent = h.service.requests();
    // Both calls are kept in order of arrival, so index 0 is the empty search and index 1 the call
    // without one.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].target, ServiceHarness::api(QStringLiteral("contacts?page=1&perPage=20&search=")));
    EXPECT_EQ(sent[1].target, ServiceHarness::api(QStringLiteral("contacts?page=3&perPage=10")));
}

// Characters with a meaning in an address must be escaped inside an id. "a/b c" becomes a%2Fb%20c,
// where a bare slash would make two segments; "p?1" becomes p%3F1, where a bare question mark
// would start the query.
TEST(Endpoints, IdsStayOneSegmentOfThePath)
{
    ServiceHarness h;
    // Whatever the fake answers: only the target that arrived matters.
    awaitError<APIError>(
        h.client.removeSigner(QStringLiteral("a/b c"), QStringLiteral("p?1"), QStringLiteral("k")));
    ASSERT_EQ(h.service.requests().size(), 1);
    EXPECT_EQ(h.service.requests()[0].target,
              ServiceHarness::api(QStringLiteral("documents/a%2Fb%20c/signers/p%3F1")));
}

TEST(Endpoints, IdsThatWouldNameAnotherResourceAreNotSent)
{
    // A dot segment survives no encoding: the address is normalised and ".." of a party would be
    // the document itself.
    ServiceHarness h;
    // An answer lies ready at the document's own address, so a call that ended up there could look
    // like a successful removal instead of an error.
    h.service.on(QStringLiteral("DELETE"), ServiceHarness::api(QStringLiteral("documents/d-1")),
                 FakeResponse::json(200, R"({"signers":[]})"));
    // Pairs of document and signer id. An empty id is refused like the dot segments, because it
    // would leave the address of the whole signer collection. The last pair shows that the
    // document id is held to the same rule.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("d-1"), QStringLiteral("..")},
        {QStringLiteral("d-1"), QStringLiteral(".")},
        {QStringLiteral("d-1"), QString()},
        {QStringLiteral(".."), QStringLiteral("p-1")},
    };
    for (const auto &[document, signer] : cases) {
        SCOPED_TRACE((document + QLatin1Char('|') + signer).toStdString());
        const auto error = awaitError<APIError>(h.client.removeSigner(document, signer, QStringLiteral("k")));
        ASSERT_TRUE(error.has_value());
        // The refusal arrives as an ordinary Transport error although nothing went out, so callers
        // handle it like any other failed call.
        EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    }
    // The same rule seen through other methods: a block id of "..", then an empty document id,
    // which would otherwise address the document list.
    const auto blockError = awaitError<APIError>(h.client.updatePlacedFields(
        QStringLiteral("d-1"), QStringLiteral(".."), PlacedFieldsUpdate{}, QStringLiteral("k")));
    EXPECT_TRUE(blockError.has_value());
    EXPECT_TRUE(awaitError<APIError>(h.client.document(QString())).has_value());
    // Covers all the calls above at once, since the harness is shared and its request list is
    // never cleared.
    EXPECT_TRUE(h.service.requests().isEmpty());
}

// An answer can decode well and still be refused for its address. Both failures have the kind
// Decoding, so only the detail text tells them apart.
TEST(Endpoints, DownloadAddressMustBeAWebAddress)
{
    struct LinkCase {
        QByteArray answer;
        bool badURL; // else the decoder's own failure
    };
    const LinkCase cases[] = {
        {R"({"downloadUrl":""})", true},
        {R"({"downloadUrl":"file:///home/anna/.ssh/id_rsa"})", true},
        {R"({"downloadUrl":"http://files.example.se/d-1.pdf"})", true},
        {R"({"downloadUrl":"data:application/pdf;base64,JVBERi0="})", true},
        {R"({"downloadUrl":"/relative/d-1.pdf"})", true},
        {R"({"downloadUrl":"https://"})", true},
        {R"({"url":"https://files.example.se/d-1.pdf"})", false},
        {R"({"downloadUrl":7})", false},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ServiceHarness h;
        h.service.on(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("documents/d-1/download")),
                     FakeResponse::json(200, c.answer));
        const auto error =
            awaitError<APIError>(h.client.downloadURL(QStringLiteral("d-1"), DownloadFileType::Original));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), APIError::Kind::Decoding);
        if (c.badURL)
            EXPECT_EQ(error->detail(), QStringLiteral("Bad download URL"));
        else
            EXPECT_NE(error->detail(), QStringLiteral("Bad download URL"));
    }
}

TEST(Endpoints, AnAnswerThatDoesNotReadIsAnUnreadableAnswer)
{
    ServiceHarness h;
    QByteArray withoutTags = kDocument;
    // Removes the whole member. An empty list reads well in the untouched document, whereas a
    // missing one must fail the decode.
    withoutTags.replace(R"("tags":[],)", "");
    h.service.on(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("documents/d-1")),
                 FakeResponse::json(200, withoutTags));
    const auto error = awaitError<APIError>(h.client.document(QStringLiteral("d-1")));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), APIError::Kind::Decoding);
    // The detail names the member that failed, for whoever looks into it, while the description
    // stays the general text for users.
    EXPECT_TRUE(error->detail().contains(QStringLiteral("tags")));
    EXPECT_EQ(error->description(), QStringLiteral("Svaret från mirvo gick inte att läsa."));

    // The second half uses bytes that are not JSON at all; they must end in the same kind as JSON
    // with a member missing.
    h.service.on(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("me")),
                 FakeResponse::json(200, "not json"));
    const auto meError = awaitError<APIError>(h.client.me());
    ASSERT_TRUE(meError.has_value());
    EXPECT_EQ(meError->kind(), APIError::Kind::Decoding);
}

// A refusal with a JSON body keeps its status and its code, so a caller can tell a duplicate
// external id from other conflicts.
TEST(Endpoints, ErrorsOfTheServicePassThrough)
{
    ServiceHarness h;
    h.service.on(
        QStringLiteral("POST"), ServiceHarness::api(QStringLiteral("documents")),
        FakeResponse::json(409, R"({"message":"Dokumentet finns redan","code":"DUPLICATE_EXTERNAL_ID"})"));
    CreateDocumentRequest request;
    request.name = QStringLiteral("Avtal");
    const auto error = awaitError<APIError>(h.client.createDocument(request, QStringLiteral("k")));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), APIError::Kind::Http);
    EXPECT_EQ(error->status(), 409);
    EXPECT_EQ(error->body()->code, QStringLiteral("DUPLICATE_EXTERNAL_ID"));
}

// JSON has no way to write NaN, so encoding has to fail before a request exists. The expected type
// is EncodingError, not APIError: the fault lies in the caller's data and not in the service or
// the network.
TEST(Endpoints, ABodyThatCannotBeWrittenSendsNothing)
{
    ServiceHarness h;
    PlacedField field = fieldOnPageOne();
    // The field is otherwise the same one that the table sends successfully, so this single value
    // causes the failure.
    field.pageWidth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(await(h.client.updatePlacedFields(QStringLiteral("d-1"), QStringLiteral("b-1"),
                                                   PlacedFieldsUpdate{{field}, {}}, QStringLiteral("k"))),
                 EncodingError);
    EXPECT_TRUE(h.service.requests().isEmpty());
}
