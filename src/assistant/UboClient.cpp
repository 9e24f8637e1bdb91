/*
 * Carries the assistant's calls to the service. The REST methods build a path, send it through the
 * API client and decode the answer. stream() instead sends the chat request through its own
 * transport, renews the token and repeats once after a 401, then either wraps the open body in a
 * UboChunkStream or reads it to build an error. Each coroutine copies the members it needs into
 * locals before its first await and does not touch the client object afterwards.
 */
#include "assistant/UboClient.h"

#include "service/JSONReader.h"
#include "service/ServiceAnswer.h"
#include "service/TaskCancelled.h"

namespace {

const QString kConversations = QStringLiteral("ai/conversations");

// QPointer turns null when its object is destroyed, so a vanished REST client ends the call as
// cancelled. The check holds only for that moment: after another co_await the reference must be
// fetched anew.
APIClient &liveClient(const QPointer<APIClient> &api)
{
    if (!api)
        throw TaskCancelled();
    return *api;
}

QString conversationPath(const QString &id)
{
    return kConversations + QLatin1Char('/') + APIClient::idSegment(id);
}

// Works on its own copy, so the caller's request stays without a token and can be sent again with
// a newer one. With no token the request goes out without the header.
HTTPRequest authorized(HTTPRequest request, const std::optional<QString> &token)
{
    if (token)
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
    return request;
}

} // namespace

UboClient::UboClient(APIClient *api, std::shared_ptr<UboStreamTransport> stream)
    : m_api(api), m_stream(std::move(stream))
{
}

QCoro::Task<> UboClient::cancelRun(QString runID) const
{
    const QPointer<APIClient> api = m_api;
    const QString path = QStringLiteral("ai/runs/") + APIClient::idSegment(runID) + QStringLiteral("/cancel");
    const QByteArray answer = co_await liveClient(api).send(HTTPMethod::Post, path);
    // Read but never looked at: any answer that reads is a cancelled run.
    ServiceAnswer::decode(
        answer, [](const QJsonValue &json) { return JSONReader(json).boolean(QStringLiteral("success")); });
}

QCoro::Task<UboConversation> UboClient::fetchConversation(QString id) const
{
    const QPointer<APIClient> api = m_api;
    const QString path = conversationPath(id);
    const QByteArray answer = co_await liveClient(api).send(HTTPMethod::Get, path);
    co_return ServiceAnswer::decode(answer,
                                    [](const QJsonValue &json) { return UboConversation::fromJSON(json); });
}

QCoro::Task<QList<UboConversationSummary>> UboClient::listConversations() const
{
    const QPointer<APIClient> api = m_api;
    const QByteArray answer = co_await liveClient(api).send(HTTPMethod::Get, kConversations);
    co_return ServiceAnswer::decode(answer, [](const QJsonValue &json) {
        return JSONReader(json).list(QStringLiteral("conversations"), &UboConversationSummary::fromJSON);
    });
}

QCoro::Task<> UboClient::deleteConversation(QString id) const
{
    const QPointer<APIClient> api = m_api;
    const QString path = conversationPath(id);
    // The answer's body is not decoded, so an empty one is fine.
    co_await liveClient(api).send(HTTPMethod::Delete, path);
}

HTTPRequest UboClient::makeChatRequest(const UboChatRequest &request) const
{
    // A plain reference is enough because nothing is awaited in this method.
    const APIClient &api = liveClient(m_api);
    HTTPRequest http;
    http.method = "POST";
    http.url = apiURL(api.auth()->config().baseURL, QStringLiteral("ai/chat"));
    http.timeout = kServiceRequestTimeout; // idle time: the answer streams for as long as bytes come
    http.body = request.encode();
    http.setHeader("Content-Type", "application/json");
    if (api.workspaceID())
        http.setHeader("x-workspace-id", api.workspaceID()->toUtf8());
    return http;
}

QCoro::Task<std::unique_ptr<UboChunkStream>> UboClient::stream(UboChatRequest chat,
                                                               RequestCancellationPtr cancellation) const
{
    // Copies: the client may be gone when the answer comes.
    const QPointer<APIClient> api = m_api;
    const std::shared_ptr<UboStreamTransport> transport = m_stream;
    // Built before anything is sent, so an encoding error surfaces without network traffic. The
    // cancellation is set on this one request, and both sends copy it, so it covers the repeat
    // too.
    HTTPRequest request = makeChatRequest(chat);
    request.cancellation = cancellation;
    const QPointer<AuthService> auth = liveClient(api).auth();
    // Kept for the 401 case: the renewal is told which token was refused. Reading the token only
    // then could name a newer one that another call had already fetched.
    const std::optional<QString> sentToken = auth->tokens()->accessToken();

    std::unique_ptr<UboBodyStream> answer = co_await transport->lines(authorized(request, sentToken));
    // Either object may have been destroyed while this call was suspended, so both are checked
    // after each await that is followed by their use.
    if (!api || !auth)
        throw TaskCancelled();

    if (answer->status() == 401) {
        answer.reset(); // unread: the repeat's answer replaces it
        co_await liveClient(api).renewAfterUnauthorized(sentToken);
        if (!api || !auth)
            throw TaskCancelled();
        // Reads the token afresh, since sentToken is the refused one. A second 401 is not
        // repeated; it goes on to the error path below.
        answer = co_await transport->lines(authorized(request, auth->tokens()->accessToken()));
        if (!api || !auth)
            throw TaskCancelled();
    }

    // Only the head has arrived at this point. The body moves into the chunk stream, which reads
    // it as the caller asks for chunks.
    if (answer->isSuccess())
        co_return std::make_unique<UboChunkStream>(std::move(answer));
    const int status = answer->status();
    const QByteArray body = co_await answer->readAll(kMaxErrorBodyBytes);
    throw httpError(status, body);
}

APIError UboClient::httpError(int status, const QByteArray &body)
{
    JSONValue json;
    try {
        json = JSONValue::fromJSON(ServiceJSON::decode(body));
    } catch (const DecodingError &) {
        // A body that is not JSON, such as a proxy's HTML page, leaves just the status to report.
        return APIError::http(status);
    }
    std::optional<QString> message = json.stringMember(QStringLiteral("error"));
    if (!message)
        message = json.stringMember(QStringLiteral("message"));
    // A code alone is not enough: {"code":"busy"} gives the bare status, while
    // {"message":"Wait","code":"busy"} keeps both.
    if (!message)
        return APIError::http(status);
    APIErrorBody errorBody;
    errorBody.message = *message;
    errorBody.code = json.stringMember(QStringLiteral("code"));
    return APIError::http(status, errorBody);
}
