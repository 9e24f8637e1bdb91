/*
 * Answers the HTTP requests of a test from an in-memory model of uploads, documents, signers and
 * PDF blocks. A request enters through the fallback the constructor installs, goes to
 * State::answer, which picks a due fault, and then through applyOnce and apply to the handler for
 * its route. The handlers in State take no lock themselves: answer holds the mutex around them,
 * while the public methods lock it before touching the same State. A held request waits on a
 * condition variable with the mutex free, until releaseAll or the destructor wakes it.
 */
#include "FakeDocumentService.h"

#include "service/DocumentWriteTypes.h"
#include "service/JSONCoding.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

const QString kApiPrefix = QStringLiteral("/api/mobile/v1/");
// Rules see an upload's path without the leading slash: answer turns "/upload/file-1" into
// "upload/file-1", then cuts size() - 1 characters to get the key "file-1".
const QString kUploadPrefix = QStringLiteral("/upload/");
// One fixed time for creation, update and status stamps, so answers are repeatable and a PATCH
// does not move updatedAt.
const QDateTime kStamp = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);

FakeResponse jsonAnswer(int status, const QJsonValue &value)
{
    FakeResponse response = FakeResponse::json(status, ServiceJSON::encode(value));
    // With a parameter the server sends the body as it is: compressing large answers would make
    // the fake, not the client, the cost of a benchmark.
    response.contentType = "application/json; charset=utf-8";
    return response;
}

FakeResponse errorAnswer(int status, const QString &message, const QString &code = {})
{
    QJsonObject body{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        body.insert(QStringLiteral("code"), code);
    return jsonAnswer(status, body);
}

QJsonArray signersJSON(const QList<DocumentSigner> &signers)
{
    QJsonArray list;
    for (const DocumentSigner &signer : signers)
        list.append(signer.toJSON());
    return list;
}

} // namespace

struct FakeDocumentService::State {
    // path counts only while anyPath is false; skip is the number of matching requests still to
    // let through before the fault is due.
    struct Rule {
        Fault fault;
        QString method;
        QRegularExpression path;
        bool anyPath = true;
        int skip = 0;
    };
    struct Stored {
        QByteArray fingerprint;
        FakeResponse answer;
    };

    // Not recursive: a State method that runs under this lock must not call hold() or a public
    // method of the service, which lock it again.
    mutable std::mutex mutex;
    std::condition_variable released;
    // A counter rather than a flag: a waiter leaves once the number differs from the one it saw on
    // entry, so a release frees the requests waiting then and a later hold blocks again without a
    // reset.
    quint64 releaseGeneration = 0;
    int held = 0;
    bool closing = false;

    QUrl baseURL;
    int blocksPerDocument = 1;
    bool echoExternalId = true;
    bool senderAdded = false;
    std::optional<QString> uploadURL;
    QList<Rule> rules;
    QList<FakeDocument> documents;
    int uploadTargets = 0;
    QHash<QString, QByteArray> uploads;
    // First answers by idempotency key, written and read by applyOnce.
    QHash<QString, Stored> idempotent;
    QStringList applied;
    // Shared by all prefixes: an upload followed by a document with one signer and one block gives
    // file-1, doc-2, sig-3 and blk-4.
    int nextID = 1;

    QString freshID(const QString &prefix) { return QStringLiteral("%1-%2").arg(prefix).arg(nextID++); }

    // The pointer goes into the documents list, so use it under the lock and before anything is
    // appended to that list.
    FakeDocument *find(const QString &id)
    {
        for (FakeDocument &document : documents) {
            if (document.id == id)
                return &document;
        }
        return nullptr;
    }

    DocumentSigner signerFrom(const SignerInput &input, const QString &id)
    {
        DocumentSigner signer;
        signer.id = id;
        copyInput(input, signer);
        signer.signingStatus = SigningStatus(QStringLiteral("PENDING"));
        signer.readStatus = ReadStatus(QStringLiteral("UNREAD"));
        return signer;
    }

    // Leaves id, signing status and read status alone, so a signer keeps them through a PATCH. The
    // other fields are overwritten as a whole: an input without a role or delivery method sets
    // them back to signer and email.
    static void copyInput(const SignerInput &input, DocumentSigner &signer)
    {
        signer.name = input.name;
        signer.email = input.email;
        signer.phone = input.phone;
        signer.role = input.role.value_or(SignerRole::signer);
        signer.signingOrder = input.signingOrder;
        signer.requiredSignature = input.requiredSignature;
        signer.deliveryMethod = input.deliveryMethod.value_or(DeliveryMethod::email);
    }

    static DocumentDetail detailOf(const FakeDocument &document)
    {
        DocumentDetail detail;
        detail.id = document.id;
        detail.name = document.name;
        detail.status = document.status;
        detail.externalId = document.externalId;
        detail.responsibleUserId = QStringLiteral("user-1");
        detail.meta.signingOrder = document.signingOrder;
        detail.meta.preferredLanguage = QStringLiteral("sv");
        detail.createdAt = kStamp;
        detail.updatedAt = kStamp;
        detail.signers = document.signers;
        detail.hasOriginal = true;
        return detail;
    }

    // The first rule the request matches and that is due, taken out; the others count it.
    std::optional<Fault> takeFault(const QString &method, const QString &path)
    {
        // Walks the rules in the order they were armed. A matching rule that is not yet due counts
        // the request and lets the walk go on. With two matching rules of skip 1 and 0, the first
        // request lowers the first rule to 0 and fires the second; the next request fires the
        // first.
        for (int i = 0; i < rules.size(); ++i) {
            Rule &rule = rules[i];
            if (!rule.method.isEmpty() && rule.method != method)
                continue;
            if (!rule.anyPath && !rule.path.match(path).hasMatch())
                continue;
            if (rule.skip > 0) {
                --rule.skip;
                continue;
            }
            // Copied out before removeAt(i), after which the reference no longer stands for this
            // rule. Index i then names the rule that followed, where the counting below starts.
            const Fault fault = rule.fault;
            rules.removeAt(i);
            // Later rules still count this request.
            for (int j = i; j < rules.size(); ++j) {
                // A later rule already at 0 is left as it is, due for the next matching request:
                // one request gets at most one fault.
                Rule &later = rules[j];
                if ((later.method.isEmpty() || later.method == method) &&
                    (later.anyPath || later.path.match(path).hasMatch()) && later.skip > 0)
                    --later.skip;
            }
            return fault;
        }
        return std::nullopt;
    }

    // Call without the mutex, which is locked here. The wait gives it up, so the test can edit the
    // state and other requests can be answered in the meantime.
    void hold()
    {
        std::unique_lock lock(mutex);
        if (closing)
            return;
        // Read under the same lock that releaseAll takes to raise it, so a release cannot slip in
        // between this line and the wait unnoticed.
        const quint64 generation = releaseGeneration;
        ++held;
        released.wait(lock, [&] { return releaseGeneration != generation || closing; });
        --held;
    }

    FakeResponse answer(const RecordedRequest &request)
    {
        const bool upload = request.path.startsWith(kUploadPrefix);
        const QString path = upload ? request.path.mid(1) : request.path.mid(kApiPrefix.size());
        // Comes before takeFault, so a request outside both prefixes uses up no rule and lowers no
        // skip count.
        if (!upload && !request.path.startsWith(kApiPrefix))
            return FakeResponse::empty(404);

        // The fault is taken in a lock scope of its own, which must end before hold() locks the
        // mutex again.
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            fault = takeFault(request.method, path);
        }
        // After the release the request goes on to be applied below, against the state as it is by
        // then, including edits made while it was held.
        if (fault && fault->kind == FaultKind::holdBefore)
            hold();
        // Returns before applyOnce: the state stays as it was and no idempotency key is recorded,
        // so a retry with the same key is applied as a first request.
        if (fault && fault->kind == FaultKind::refuse)
            return scripted(*fault);
        if (fault && fault->kind == FaultKind::dropBefore)
            return FakeResponse::dropped();

        FakeResponse response;
        {
            // Held for the whole application, so requests change the state one at a time. The
            // response is a copy, which the faults below can withhold or replace without the lock.
            std::lock_guard lock(mutex);
            response = upload ? receiveUpload(request, path.mid(kUploadPrefix.size() - 1))
                              : applyOnce(request, path);
        }
        if (!fault)
            return response;
        // The request has been applied by now, and applyOnce has stored the real answer under its
        // key. A retry with that key therefore gets the real answer, not the scripted, dropped or
        // garbage one.
        switch (fault->kind) {
        case FaultKind::holdAfter:
            hold();
            return response;
        case FaultKind::answerAfter:
            return scripted(*fault);
        case FaultKind::dropAfter:
            return FakeResponse::dropped();
        case FaultKind::garbageAfter:
            return FakeResponse::json(200, "<html>not json");
        // refuse and dropBefore have already returned above; holdBefore does get here and sends
        // its normal answer.
        case FaultKind::holdBefore:
        case FaultKind::refuse:
        case FaultKind::dropBefore:
            break;
        }
        return response;
    }

    // The answer a fault names.
    static FakeResponse scripted(const Fault &fault)
    {
        FakeResponse response = FakeResponse::json(fault.status, fault.body);
        response.headers = fault.headers;
        response.contentType = fault.contentType;
        return response;
    }

    // Takes a file under whatever key the path names, handed out by createUpload or not; a second
    // PUT to the key replaces the bytes. The log entry leaves the key out, so uploads all read
    // "PUT upload".
    FakeResponse receiveUpload(const RecordedRequest &request, const QString &key)
    {
        if (request.method != QStringLiteral("PUT"))
            return FakeResponse::empty(405);
        uploads.insert(key, request.body);
        applied.append(QStringLiteral("PUT upload"));
        return FakeResponse::empty(200);
    }

    // The idempotency rules around apply().
    FakeResponse applyOnce(const RecordedRequest &request, const QString &path)
    {
        const std::optional<QByteArray> key = request.header("Idempotency-Key");
        // Method, path and body decide whether a repeated key is the same request; other headers
        // play no part.
        const QByteArray fingerprint = request.method.toUtf8() + ' ' + path.toUtf8() + '\n' + request.body;
        if (key) {
            const auto stored = idempotent.constFind(QString::fromUtf8(*key));
            if (stored != idempotent.constEnd()) {
                if (stored->fingerprint == fingerprint)
                    return stored->answer;
                return errorAnswer(422, QStringLiteral("Idempotency key reused with another request"),
                                   QStringLiteral("IDEMPOTENCY_KEY_REUSED"));
            }
        }
        FakeResponse response = apply(request, path);
        // Replays have returned above, so a write is logged once however often it is retried. GETs
        // and refused requests are left out.
        if (response.status >= 200 && response.status < 300 && request.method != QStringLiteral("GET"))
            applied.append(request.method + QLatin1Char(' ') + path);
        // Refusals below 500 are stored too: a retry with the same key after a 409 gets that 409
        // again, even if the state has changed since. After a 5xx the key stays free.
        if (key && response.status < 500)
            idempotent.insert(QString::fromUtf8(*key), {fingerprint, response});
        return response;
    }

    // Routes by the number of path segments: "documents/doc-2/signers/sig-3" has four, with the
    // document id in parts[1] and the signer id in parts[3]. A DecodingError from reading the body
    // ends as a 400, with the stored documents unchanged.
    FakeResponse apply(const RecordedRequest &request, const QString &path)
    {
        const QStringList parts = path.split(QLatin1Char('/'));
        const QString &method = request.method;
        try {
            if (parts.size() == 1 && parts[0] == QStringLiteral("uploads") &&
                method == QStringLiteral("POST"))
                return createUpload();
            if (parts.size() == 1 && parts[0] == QStringLiteral("documents")) {
                if (method == QStringLiteral("POST"))
                    return createDocument(ServiceJSON::decode(request.body).toObject());
                if (method == QStringLiteral("GET"))
                    return listDocuments(request);
            }
            if (parts.size() < 2 || parts[0] != QStringLiteral("documents"))
                return errorAnswer(404, QStringLiteral("Not found"));
            FakeDocument *document = find(parts[1]);
            if (!document)
                return errorAnswer(404, QStringLiteral("No such document"), QStringLiteral("NOT_FOUND"));
            if (parts.size() == 2 && method == QStringLiteral("GET"))
                return jsonAnswer(200, detailOf(*document).toJSON());
            if (parts.size() == 2 && method == QStringLiteral("PATCH"))
                return updateDocument(*document, ServiceJSON::decode(request.body).toObject());
            if (parts.size() == 3 && parts[2] == QStringLiteral("pdf-blocks") &&
                method == QStringLiteral("GET"))
                return blocksOf(*document);
            // A gate for the routes below, which need a draft. Reading and PATCH stand above it,
            // since reads work in any status and updateDocument makes its own check. A second send
            // stops here, because the first one moved the document to pending.
            if (document->status != DocumentStatus::draft)
                return errorAnswer(409, QStringLiteral("The document is not a draft"),
                                   QStringLiteral("NOT_DRAFT"));
            if (parts.size() == 3 && parts[2] == QStringLiteral("send") && method == QStringLiteral("POST"))
                return sendDocument(*document, ServiceJSON::decode(request.body).toObject());
            if (parts.size() == 3 && parts[2] == QStringLiteral("signers") &&
                method == QStringLiteral("POST")) {
                document->signers.append(
                    signerFrom(SignerInput::fromJSON(ServiceJSON::decode(request.body)), freshID("sig")));
                return jsonAnswer(200,
                                  QJsonObject{{QStringLiteral("signers"), signersJSON(document->signers)}});
            }
            if (parts.size() == 4 && parts[2] == QStringLiteral("signers"))
                return changeSigner(*document, parts[3], method, request.body);
            if (parts.size() == 5 && parts[2] == QStringLiteral("pdf-blocks") &&
                parts[4] == QStringLiteral("placed-fields") && method == QStringLiteral("PATCH"))
                return placeFields(*document, parts[3],
                                   PlacedFieldsUpdate::fromJSON(ServiceJSON::decode(request.body)));
        } catch (const DecodingError &) {
            return errorAnswer(400, QStringLiteral("Bad request body"), QStringLiteral("BAD_REQUEST"));
        }
        return errorAnswer(404, QStringLiteral("Not found"));
    }

    // The key is handed out even when uploadURL replaces the address. A PUT sent elsewhere does
    // not reach uploads, so createDocument then refuses that key.
    FakeResponse createUpload()
    {
        ++uploadTargets;
        const QString key = freshID(QStringLiteral("file"));
        const QString url = uploadURL ? *uploadURL : baseURL.toString() + kUploadPrefix + key;
        return jsonAnswer(200, QJsonObject{{QStringLiteral("uploadUrl"), url}, {QStringLiteral("key"), key}});
    }

    FakeResponse createDocument(const QJsonObject &body)
    {
        const QString fileKey = body.value(QStringLiteral("fileKey")).toString();
        // Having been given a key is not enough: the PUT must have arrived. The file stays in
        // uploads, so its key can serve for another document.
        if (!uploads.contains(fileKey))
            return errorAnswer(400, QStringLiteral("No file under that key"), QStringLiteral("UNKNOWN_FILE"));
        const QJsonValue externalId = body.value(QStringLiteral("externalId"));
        if (externalId.isString()) {
            // Compares with stored documents in whatever status, including those put in by
            // addDocument.
            for (const FakeDocument &other : std::as_const(documents)) {
                if (other.externalId == externalId.toString())
                    return errorAnswer(409, QStringLiteral("A document with that external id exists"),
                                       QStringLiteral("DUPLICATE_EXTERNAL_ID"));
            }
        }
        // Built as a local and appended after its signers are decoded, so a malformed signer
        // leaves no half-made document behind; the ids drawn by then are simply skipped.
        FakeDocument document;
        document.id = freshID(QStringLiteral("doc"));
        document.name = body.value(QStringLiteral("name")).toString();
        if (externalId.isString())
            document.externalId = externalId.toString();
        document.fileKey = fileKey;
        if (senderAdded) {
            SignerInput sender;
            sender.name = QStringLiteral("Avsändare");
            sender.email = QStringLiteral("sender@example.com");
            document.signers.append(signerFrom(sender, freshID(QStringLiteral("sig"))));
        }
        for (const QJsonValue &signer : body.value(QStringLiteral("signers")).toArray())
            document.signers.append(
                signerFrom(SignerInput::fromJSON(signer), freshID(QStringLiteral("sig"))));
        // Block i gets position i, one page and no placed fields.
        for (int i = 0; i < blocksPerDocument; ++i)
            document.blocks.append(PdfBlock{freshID(QStringLiteral("blk")), i, 1, {}});
        documents.append(document);

        // Same order as the stored list. With the sender added, the first signer of the request
        // comes back at index 1, not 0.
        QJsonArray signers;
        for (const DocumentSigner &signer : std::as_const(document.signers)) {
            CreatedDocument::Signer created{signer.id,   signer.name,          signer.email,
                                            signer.role, signer.signingStatus, signer.requiredSignature};
            signers.append(created.toJSON());
        }
        QJsonObject answer{{QStringLiteral("id"), document.id},
                           {QStringLiteral("status"), document.status.rawValue()},
                           {QStringLiteral("signers"), signers},
                           {QStringLiteral("pendingSenderInputs"), 0}};
        // Without the echo the external id is still stored, and still blocks a second document
        // with the same one.
        if (echoExternalId && document.externalId)
            answer.insert(QStringLiteral("externalId"), *document.externalId);
        return jsonAnswer(201, answer);
    }

    FakeResponse listDocuments(const RecordedRequest &request)
    {
        const QUrlQuery query(QUrl(request.target).query());
        const QString text = query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
        QJsonArray items;
        for (const FakeDocument &document : std::as_const(documents)) {
            // Matches a case-sensitive part of the name or the whole external id: "vta" finds
            // "Avtal", "avta" does not. An empty query lists everything.
            if (!text.isEmpty() && !document.name.contains(text) && document.externalId != text)
                continue;
            DocumentListItem item;
            item.id = document.id;
            item.name = document.name;
            item.status = document.status;
            item.signerCount = document.signers.size();
            item.createdAt = kStamp;
            item.updatedAt = kStamp;
            items.append(item.toJSON());
        }
        // The page values are constants: no paging is read from the query, and the matches come
        // back in one answer.
        const Pagination pagination{items.size(), 1, 20, 1};
        return jsonAnswer(200, QJsonObject{{QStringLiteral("data"), items},
                                           {QStringLiteral("pagination"), pagination.toJSON()}});
    }

    FakeResponse updateDocument(FakeDocument &document, const QJsonObject &body)
    {
        // Checked before anything is written, so a refused PATCH changes nothing. A body with just
        // meta.signingOrder passes in any status.
        if (body.contains(QStringLiteral("name")) || body.contains(QStringLiteral("externalId"))) {
            if (document.status != DocumentStatus::draft)
                return errorAnswer(409, QStringLiteral("The document is not a draft"),
                                   QStringLiteral("NOT_DRAFT"));
        }
        if (body.contains(QStringLiteral("name")))
            document.name = body.value(QStringLiteral("name")).toString();
        const QJsonValue signingOrder =
            body.value(QStringLiteral("meta")).toObject().value(QStringLiteral("signingOrder"));
        if (signingOrder.isString())
            document.signingOrder = signingOrder.toString();
        // A missing key leaves the external id alone, while a present one that is no string, such
        // as null, clears it.
        if (body.contains(QStringLiteral("externalId"))) {
            const QJsonValue externalId = body.value(QStringLiteral("externalId"));
            document.externalId = externalId.isString() ? std::optional(externalId.toString()) : std::nullopt;
        }
        return jsonAnswer(200, detailOf(document).toJSON());
    }

    // Relies on the draft check in apply(); called on its own it would send a document again.
    FakeResponse sendDocument(FakeDocument &document, const QJsonObject &body)
    {
        document.status = DocumentStatus::pending;
        const QJsonValue message = body.value(QStringLiteral("customMessage"));
        if (message.isString())
            document.sentMessage = message.toString();
        const DocumentStatusChange change{document.id, document.status, kStamp};
        return jsonAnswer(200, change.toJSON());
    }

    FakeResponse blocksOf(const FakeDocument &document)
    {
        QJsonArray blocks;
        for (const PdfBlock &block : document.blocks)
            blocks.append(block.toJSON());
        return jsonAnswer(200, QJsonObject{{QStringLiteral("data"), blocks}});
    }

    // Both changes answer with the full list as it now stands. Removing inside the loop is fine
    // because the method returns without another step.
    FakeResponse changeSigner(FakeDocument &document, const QString &signerID, const QString &method,
                              const QByteArray &body)
    {
        for (int i = 0; i < document.signers.size(); ++i) {
            if (document.signers[i].id != signerID)
                continue;
            if (method == QStringLiteral("DELETE"))
                document.signers.removeAt(i);
            else if (method == QStringLiteral("PATCH"))
                copyInput(SignerInput::fromJSON(ServiceJSON::decode(body)), document.signers[i]);
            else
                return errorAnswer(405, QStringLiteral("Method not allowed"));
            return jsonAnswer(200, QJsonObject{{QStringLiteral("signers"), signersJSON(document.signers)}});
        }
        return errorAnswer(404, QStringLiteral("No such signer"), QStringLiteral("NOT_FOUND"));
    }

    // Removals come first, so an id in both lists ends up placed. From fields a, b, removing a and
    // upserting a, c gives b, a, c. A known id is replaced where it stands and a new one goes to
    // the end; the field ids are the client's.
    FakeResponse placeFields(FakeDocument &document, const QString &blockID, const PlacedFieldsUpdate &update)
    {
        for (PdfBlock &block : document.blocks) {
            if (block.id != blockID)
                continue;
            block.placedFields.removeIf(
                [&](const PlacedField &field) { return update.remove.contains(field.id); });
            for (const PlacedField &field : update.upsert) {
                // Searched afresh for each field, since an append can invalidate iterators; it
                // also lets a repeated id in the update overwrite the earlier one.
                const auto same =
                    std::find_if(block.placedFields.begin(), block.placedFields.end(),
                                 [&](const PlacedField &placed) { return placed.id == field.id; });
                if (same != block.placedFields.end())
                    *same = field;
                else
                    block.placedFields.append(field);
            }
            return jsonAnswer(200, block.toJSON());
        }
        return errorAnswer(404, QStringLiteral("No such block"), QStringLiteral("NOT_FOUND"));
    }
};

FakeDocumentService::FakeDocumentService(FakeService &service)
    : m_state(std::make_shared<State>()), m_service(service)
{
    m_state->baseURL = service.baseURL();
    // The handler captures this pointer, not the service object, so a request still being answered
    // during destruction keeps the State alive.
    std::shared_ptr<State> state = m_state;
    service.setFallback([state](const RecordedRequest &request) { return state->answer(request); });
}

// Takes the handler off first, then sets closing and wakes the held requests, which would
// otherwise wait for a release that can no longer come. They finish with their usual answers.
FakeDocumentService::~FakeDocumentService()
{
    m_service.setFallback({});
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closing = true;
    }
    m_state->released.notify_all();
}

// Read when createDocument runs, so documents that exist already keep their blocks and addDocument
// is unaffected.
void FakeDocumentService::setBlocksPerDocument(int blocks)
{
    std::lock_guard lock(m_state->mutex);
    m_state->blocksPerDocument = blocks;
}

void FakeDocumentService::setEchoExternalId(bool echo)
{
    std::lock_guard lock(m_state->mutex);
    m_state->echoExternalId = echo;
}

void FakeDocumentService::setSenderAddedOnCreate(bool added)
{
    std::lock_guard lock(m_state->mutex);
    m_state->senderAdded = added;
}

void FakeDocumentService::setUploadURL(std::optional<QString> url)
{
    std::lock_guard lock(m_state->mutex);
    m_state->uploadURL = std::move(url);
}

void FakeDocumentService::arm(Fault fault, QString method, QString pathPattern, int skip)
{
    State::Rule rule;
    rule.fault = std::move(fault);
    rule.method = std::move(method);
    rule.anyPath = pathPattern.isEmpty();
    // Anchored at both ends: "documents/[^/]+" matches "documents/doc-2" but not
    // "documents/doc-2/send".
    rule.path = QRegularExpression(QRegularExpression::anchoredPattern(pathPattern));
    rule.skip = skip;
    std::lock_guard lock(m_state->mutex);
    m_state->rules.append(rule);
}

// Drops rules that have not fired; a request already held stays held until releaseAll.
void FakeDocumentService::disarmAll()
{
    std::lock_guard lock(m_state->mutex);
    m_state->rules.clear();
}

bool FakeDocumentService::waitUntilHeld(std::chrono::milliseconds timeout) const
{
    return runUntil([this] { return heldCount() > 0; }, timeout);
}

// Falls as each released request wakes up, not at the moment of releaseAll, so it can stay above
// zero briefly after a release.
int FakeDocumentService::heldCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->held;
}

// Frees the requests waiting now; one held later needs another call. The counter changes under the
// lock so that no waiter misses it between its check and its sleep.
void FakeDocumentService::releaseAll()
{
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->releaseGeneration;
    }
    m_state->released.notify_all();
}

QList<FakeDocument> FakeDocumentService::documents() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->documents;
}

std::optional<FakeDocument> FakeDocumentService::document(const QString &id) const
{
    std::lock_guard lock(m_state->mutex);
    if (const FakeDocument *found = m_state->find(id))
        return *found;
    return std::nullopt;
}

int FakeDocumentService::uploadTargetsCreated() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->uploadTargets;
}

QHash<QString, QByteArray> FakeDocumentService::uploadedFiles() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->uploads;
}

QStringList FakeDocumentService::appliedWrites() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->applied;
}

// Runs the change with the mutex locked, so it must not call this service's methods. It passes by
// the draft check and the write log, and an unknown id means the change is not called.
void FakeDocumentService::edit(const QString &documentID, const std::function<void(FakeDocument &)> &change)
{
    std::lock_guard lock(m_state->mutex);
    if (FakeDocument *document = m_state->find(documentID))
        change(*document);
}

// The signer is returned, not stored. Make it before calling edit and append it there, since both
// take the lock.
DocumentSigner FakeDocumentService::newSigner(const SignerInput &input)
{
    std::lock_guard lock(m_state->mutex);
    return m_state->signerFrom(input, m_state->freshID(QStringLiteral("sig")));
}

// A given id is kept without a check for duplicates, and lookups return the first match.
QString FakeDocumentService::addDocument(FakeDocument document)
{
    std::lock_guard lock(m_state->mutex);
    if (document.id.isEmpty())
        document.id = m_state->freshID(QStringLiteral("doc"));
    m_state->documents.append(document);
    return document.id;
}

} // namespace testsupport
