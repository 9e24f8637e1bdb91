// A service with state behind the scripted fake: uploads (a PUT target on the fake itself),
// documents with unique external ids, signers and PDF blocks with placed fields, all with ids of
// its own. A repeated idempotency key with the same request replays the first answer; with another
// request it is refused with 422. Sending a document that is no longer a draft, like every other
// write of its content, is refused with 409 NOT_DRAFT. Scripted answers of the FakeService still
// come first.
//
// Faults are armed for the n-th matching request from now on: hold it before it is applied, or
// after it was applied with its answer withheld, until the test releases it; answer with a chosen
// status, body and headers without applying it, or after applying it; apply it, or not, and drop
// the connection in the middle of the answer; apply it and answer 200 with a body that is no JSON.
// "Web" edits change the state from the test. Safe to use from the test's thread while the server
// answers on its own.
#pragma once

#include "service/DocumentWireTypes.h"
#include "service/DocumentWriteTypes.h"
#include "service/PdfBlock.h"
#include "support/FakeService.h"
#include "support/WaitLimit.h"

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

struct FakeDocument {
    QString id;
    QString name;
    DocumentStatus status = DocumentStatus::draft;
    std::optional<QString> externalId;
    QString fileKey;
    QList<DocumentSigner> signers;
    QList<PdfBlock> blocks;
    QString signingOrder = QStringLiteral("PARALLEL");
    // Sending makes the document PENDING; the message of the send, when it had one.
    std::optional<QString> sentMessage;
};

class FakeDocumentService {
public:
    enum class FaultKind { holdBefore, holdAfter, refuse, answerAfter, dropBefore, dropAfter, garbageAfter };

    struct Fault {
        FaultKind kind = FaultKind::holdBefore;
        int status = 500;     // refuse, answerAfter: the answer's status
        QByteArray body = {}; // refuse, answerAfter: the answer's body
        QList<QPair<QByteArray, QByteArray>> headers = {}; // refuse, answerAfter: headers added
        // refuse, answerAfter: the body's type; the server compresses some types on its own.
        QByteArray contentType = "application/json";
    };

    // Answers the service's requests for `service` from now on; `service` must outlive this.
    explicit FakeDocumentService(FakeService &service);
    ~FakeDocumentService();
    FakeDocumentService(const FakeDocumentService &) = delete;
    FakeDocumentService &operator=(const FakeDocumentService &) = delete;

    // --- How new documents come out.
    // PDF blocks of a new document (ids of their own, positions 0, 1, …), one page each.
    void setBlocksPerDocument(int blocks);
    // Whether the create answer carries the external id (true unless told otherwise).
    void setEchoExternalId(bool echo);
    // The service adds the sender as the first signer of every new document.
    void setSenderAddedOnCreate(bool added);
    // The upload address handed out instead of the fake's own PUT target.
    void setUploadURL(std::optional<QString> url);

    // --- Faults. `method` empty matches every method; `pathPattern` empty matches every path, else
    // it must match the whole API path (after "/api/mobile/v1/", e.g. "documents/[^/]+/signers")
    // or, for the upload's PUT, the whole "upload/<key>". The fault fires on the (skip+1)-th
    // matching request from now on, once.
    void arm(Fault fault, QString method = {}, QString pathPattern = {}, int skip = 0);
    void disarmAll();
    // Turns the Qt event loop until a request is held, or the time is up.
    bool waitUntilHeld(std::chrono::milliseconds timeout = kWaitLimit) const;
    int heldCount() const;
    // Lets every held request go on.
    void releaseAll();

    // --- The state.
    QList<FakeDocument> documents() const;
    std::optional<FakeDocument> document(const QString &id) const;
    // Upload targets handed out, and files received by PUT (by key).
    int uploadTargetsCreated() const;
    QHash<QString, QByteArray> uploadedFiles() const;
    // Requests applied (replays and refusals not counted), by "METHOD api-path".
    QStringList appliedWrites() const;

    // A "web" edit: changes the document as someone working on the service's own pages would.
    void edit(const QString &documentID, const std::function<void(FakeDocument &)> &change);
    // A signer as the service makes it from a party body, with a fresh id.
    DocumentSigner newSigner(const SignerInput &input);
    // A document made directly on the service (not through the API).
    QString addDocument(FakeDocument document);

private:
    struct State;
    std::shared_ptr<State> m_state;
    FakeService &m_service;
};

} // namespace testsupport
