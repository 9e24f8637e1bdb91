/*
 * Builds, sends and, after a 401, repeats requests to the service. In send(), makeRequest() builds
 * the request once, perform() puts the current token on a copy and hands it to the transport, and
 * a 401 passes through renewAfterUnauthorized() before the single repeat. uploadFile() stands
 * apart: it checks the address, reads the whole file into memory and calls the transport itself.
 * The client may be destroyed while a coroutine waits, so a QPointer is checked before members are
 * used again.
 */
#include "service/APIClient.h"

#include "service/AuthError.h"
#include "service/FileReadError.h"
#include "service/TaskCancelled.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QStringDecoder>

QByteArray methodText(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::Get:
        return "GET";
    case HTTPMethod::Post:
        return "POST";
    case HTTPMethod::Patch:
        return "PATCH";
    case HTTPMethod::Put:
        return "PUT";
    case HTTPMethod::Delete:
        break;
    }
    // Delete leaves the switch for this return, so every path yields a value without a default
    // case.
    return "DELETE";
}

APIClient::APIClient(AuthService *auth, std::shared_ptr<HTTPTransport> transport, QObject *parent)
    : QObject(parent), m_auth(auth), m_transport(std::move(transport))
{
}

HTTPRequest APIClient::makeRequest(HTTPMethod method, const QString &path, const APIQuery &query,
                                   const std::optional<QByteArray> &body,
                                   const std::optional<QString> &idempotencyKey) const
{
    HTTPRequest request;
    request.method = methodText(method);
    request.url = apiURL(m_auth->config().baseURL, path, query);
    request.timeout = kServiceRequestTimeout;
    request.setHeader("Accept", "application/json");
    // A body that is present but empty still gets its "Content-Type"; only an absent one leaves
    // the header out.
    if (body) {
        request.body = *body;
        request.setHeader("Content-Type", "application/json");
    }
    if (m_workspaceID)
        request.setHeader("x-workspace-id", m_workspaceID->toUtf8());
    if (idempotencyKey)
        request.setHeader("Idempotency-Key", idempotencyKey->toUtf8());
    return request;
}

QCoro::Task<HTTPResponse> APIClient::perform(HTTPRequest request)
{
    // The request is a by-value copy, so the caller's own never holds a token and can be sent
    // again with a newer one.
    if (const std::optional<QString> &token = m_auth->tokens()->accessToken())
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
    // The local copy keeps the transport alive during the wait even if the client is destroyed.
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    co_return co_await transport->send(request);
}

QCoro::Task<> APIClient::renewAfterUnauthorized(std::optional<QString> sentToken)
{
    QPointer<APIClient> self(this);
    AuthService *auth = m_auth;
    // Two requests sent with token A both get a 401: the first renews it to B, the second then
    // finds B instead of A and returns without another refresh.
    if (auth->tokens()->accessToken() != sentToken)
        co_return;
    bool rejected = false;
    try {
        co_await auth->refreshAccessToken();
    } catch (const AuthError &error) {
        if (error.kind() != AuthError::Kind::RefreshRejected)
            throw;
        // Only noted here, because the hook is a member and may be used only after the check that
        // the client still exists.
        rejected = true;
    }
    if (!self)
        throw TaskCancelled();
    if (rejected) {
        if (m_onSessionExpired)
            m_onSessionExpired();
        throw APIError::sessionExpired();
    }
}

QCoro::Task<QByteArray> APIClient::send(HTTPMethod method, QString path, APIQuery query,
                                        std::optional<QByteArray> body, std::optional<QString> idempotencyKey,
                                        RequestCancellationPtr cancellation)
{
    QPointer<APIClient> self(this);
    AuthService *auth = m_auth;
    // One request for both attempts: the repeat differs only in its "Authorization".
    HTTPRequest request = makeRequest(method, path, query, body, idempotencyKey);
    request.cancellation = std::move(cancellation);
    // Kept from before the send, so that after a 401 it can be told whether another request has
    // renewed the token meanwhile.
    const std::optional<QString> sentToken = auth->tokens()->accessToken();

    HTTPResponse response = co_await perform(request);
    if (!self)
        throw TaskCancelled();
    if (response.isSuccess())
        co_return response.body;

    if (response.status == 401) {
        co_await renewAfterUnauthorized(sentToken);
        // The client still exists here, as renewAfterUnauthorized() throws if it went away during
        // the refresh.
        response = co_await perform(request);
        if (!self)
            throw TaskCancelled();
        if (response.status == 401)
            throw APIError::sessionExpired();
        if (response.isSuccess())
            co_return response.body;
    }
    // Also reached after a repeat: a 401 followed by a 404 is reported as the 404.
    throw APIError::http(response.status, APIErrorBody::decode(response.body));
}

bool APIClient::isAllowedTransferURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    if (scheme != QStringLiteral("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
}

QCoro::Task<void> APIClient::uploadFile(QString localPath, QUrl uploadURL, QString contentType,
                                        RequestCancellationPtr cancellation)
{
    if (!isAllowedTransferURL(uploadURL))
        throw APIError::decoding(QStringLiteral("Bad upload URL"));
    HTTPRequest request;
    request.method = "PUT";
    request.url = uploadURL;
    request.timeout = kServiceRequestTimeout;
    request.setHeader("Content-Type", contentType.toUtf8());
    request.cancellation = std::move(cancellation);

    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(localPath, file.errorString());
    request.body = file.readAll();
    // readAll() returns what it got even on failure, so only this check tells a broken read from a
    // short or empty file.
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(localPath, file.errorString());
    file.close();

    // Not through perform(), which would add the bearer token to a request for a presigned
    // address.
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    const HTTPResponse response = co_await transport->send(request);
    if (response.isSuccess())
        co_return;

    APIErrorBody body;
    body.message = QCoreApplication::translate("APIClient", "Uppladdningen misslyckades.");
    // Stateless makes an incomplete character at the end an error, so a body cut inside one at 200
    // bytes leaves the code unset, as bytes that are not UTF-8 do.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString start = decoder.decode(response.body.left(200));
    if (!decoder.hasError())
        body.code = start;
    throw APIError::http(response.status, body);
}
