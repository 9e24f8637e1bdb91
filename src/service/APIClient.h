// The one client of the service's REST API. Every request goes to base URL + "/api/mobile/v1/"
// + path with "Accept", the bearer token held at the moment of sending, the chosen workspace and
// an idempotency key when one is given. A 401 is repeated at most once: at once when the token has
// changed meanwhile, otherwise after the shared refresh. Every failure is an APIError, the shared
// refresh's own errors and TaskCancelled aside. The presigned upload carries none of these headers.
#pragma once

#include "service/APIError.h"
#include "service/APIURL.h"
#include "service/AccountWireTypes.h"
#include "service/AuthService.h"
#include "service/ContactWireTypes.h"
#include "service/DocumentListWireTypes.h"
#include "service/DocumentWireTypes.h"
#include "service/DocumentWriteTypes.h"
#include "service/EndpointBodies.h"
#include "service/HTTPTransport.h"
#include "service/JSONCoding.h"
#include "service/PdfBlock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

enum class HTTPMethod { Get, Post, Patch, Put, Delete };
QByteArray methodText(HTTPMethod method);

class APIClient : public QObject {
    Q_OBJECT
public:
    // The sign-in service must outlive the client.
    APIClient(AuthService *auth, std::shared_ptr<HTTPTransport> transport, QObject *parent = nullptr);

    AuthService *auth() const { return m_auth; }
    const std::shared_ptr<HTTPTransport> &transport() const { return m_transport; }

    // Sent as "x-workspace-id" with every request built while it is set.
    const std::optional<QString> &workspaceID() const { return m_workspaceID; }
    void setWorkspaceID(std::optional<QString> workspaceID) { m_workspaceID = std::move(workspaceID); }

    // Called when a refresh after a 401 is rejected, before the request fails with sessionExpired.
    const std::function<void()> &onSessionExpired() const { return m_onSessionExpired; }
    void setOnSessionExpired(std::function<void()> hook) { m_onSessionExpired = std::move(hook); }

    // The request without "Authorization". `body` is JSON already encoded.
    HTTPRequest makeRequest(HTTPMethod method, const QString &path, const APIQuery &query = {},
                            const std::optional<QByteArray> &body = std::nullopt,
                            const std::optional<QString> &idempotencyKey = std::nullopt) const;

    // Sends the request with the token held now; returns any answer.
    QCoro::Task<HTTPResponse> perform(HTTPRequest request);

    // After a 401 to a request sent with `sentToken` (absent: none): returns at once when the held
    // token has changed meanwhile, otherwise once the shared refresh has renewed it. A rejected
    // refresh calls onSessionExpired and throws APIError::sessionExpired; its other errors pass
    // unchanged; TaskCancelled when the client is destroyed meanwhile.
    QCoro::Task<> renewAfterUnauthorized(std::optional<QString> sentToken);

    // Returns the body of a 2xx answer. Throws APIError (http, transport, offline, sessionExpired),
    // TaskCancelled, or an error of the shared refresh other than its rejection. Cancelling
    // `cancellation` aborts the request (and its repeat) and ends it in TaskCancelled; a shared
    // refresh it waits for runs on for the others.
    QCoro::Task<QByteArray> send(HTTPMethod method, QString path, APIQuery query = {},
                                 std::optional<QByteArray> body = std::nullopt,
                                 std::optional<QString> idempotencyKey = std::nullopt,
                                 RequestCancellationPtr cancellation = {});

    // PUT of a local file to a presigned address with only "Content-Type". The address must be
    // https (http only for a loopback host), else APIError::decoding("Bad upload URL") and nothing
    // is sent. Throws FileReadError when the file cannot be read, APIError::http for a refusal.
    QCoro::Task<void> uploadFile(QString localPath, QUrl uploadURL, QString contentType,
                                 RequestCancellationPtr cancellation = {});

    // https, or http on a loopback host.
    static bool isAllowedTransferURL(const QUrl &url);

    // An id as one encoded path segment. An empty id, "." or ".." would name another resource once
    // the address is normalised, so it is APIError::transport and the request is not sent.
    static QString idSegment(const QString &id);

    // The service's endpoints. Each throws what send() throws, EncodingError when its body cannot
    // be written (nothing is sent) and APIError::decoding when the answer does not read as its
    // type. Ids are inserted into paths as single encoded segments; an id that cannot be one (empty,
    // "." or "..") is APIError::transport and nothing is sent. Keys are passed on unchanged. Each
    // takes the cancellation handle of send().

    QCoro::Task<Me> me(RequestCancellationPtr cancellation = {});
    // "status" only for a non-empty list (words joined by ","), "query" only when not empty.
    QCoro::Task<DocumentList> listDocuments(QList<DocumentStatus> statuses, std::optional<QString> query,
                                            qint64 page, qint64 perPage,
                                            RequestCancellationPtr cancellation = {});
    QCoro::Task<DocumentDetail> document(QString id, RequestCancellationPtr cancellation = {});
    QCoro::Task<UploadTarget> createUpload(QString fileName, qint64 fileSize, QString contentType,
                                           RequestCancellationPtr cancellation = {});
    QCoro::Task<CreatedDocument> createDocument(CreateDocumentRequest request, QString idempotencyKey,
                                                RequestCancellationPtr cancellation = {});
    QCoro::Task<DocumentDetail> updateDocument(QString id, DocumentUpdate update,
                                               std::optional<QString> idempotencyKey,
                                               RequestCancellationPtr cancellation = {});
    QCoro::Task<SignerList> addSigner(QString id, SignerInput input, QString idempotencyKey,
                                      RequestCancellationPtr cancellation = {});
    QCoro::Task<SignerList> updateSigner(QString id, QString signerId, SignerInput input,
                                         QString idempotencyKey, RequestCancellationPtr cancellation = {});
    QCoro::Task<SignerList> removeSigner(QString id, QString signerId, QString idempotencyKey,
                                         RequestCancellationPtr cancellation = {});
    QCoro::Task<PdfBlockList> pdfBlocks(QString id, RequestCancellationPtr cancellation = {});
    QCoro::Task<PdfBlock> updatePlacedFields(QString id, QString blockId, PlacedFieldsUpdate update,
                                             QString idempotencyKey,
                                             RequestCancellationPtr cancellation = {});
    QCoro::Task<DocumentStatusChange> sendDocument(QString id, std::optional<QString> customMessage,
                                                   QString idempotencyKey,
                                                   RequestCancellationPtr cancellation = {});
    // The address of the file, not the file. An address that is not https (http only on a
    // loopback host) is APIError::decoding("Bad download URL").
    QCoro::Task<QUrl> downloadURL(QString id, DownloadFileType type,
                                  RequestCancellationPtr cancellation = {});
    // "search" is sent whenever given, also empty.
    QCoro::Task<ContactList> contacts(std::optional<QString> search, qint64 page, qint64 perPage,
                                      RequestCancellationPtr cancellation = {});
    QCoro::Task<SignatureMethodList> signatureMethods(RequestCancellationPtr cancellation = {});

private:
    AuthService *m_auth;
    std::shared_ptr<HTTPTransport> m_transport;
    std::optional<QString> m_workspaceID;
    std::function<void()> m_onSessionExpired;
};
