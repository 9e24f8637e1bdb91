// The assistant's only link to the service. Cancelling a run and the saved conversations go
// through the REST client with its token, refresh and error rules. The chat request is sent by the
// client itself through its stream transport, so that the reply is read while it streams: it
// carries the same base URL, workspace header and bearer token, repeats once after a 401 (at once
// when the token has changed meanwhile, otherwise after the shared refresh), and reports a refused
// request with the service's "error" text before its "message". A copy of the client is as good as
// the original; the REST client must outlive every call (a call whose REST client is gone ends
// in TaskCancelled).
#pragma once

#include "assistant/UboChatRequest.h"
#include "assistant/UboChunkStream.h"
#include "assistant/UboConversation.h"
#include "assistant/UboConversationSummary.h"
#include "assistant/UboStreamTransport.h"
#include "service/APIClient.h"

#include <QPointer>

#include <memory>

class UboClient {
public:
    // An error answer to the chat request is read up to this size; a longer one is a transport failure.
    static constexpr qsizetype kMaxErrorBodyBytes = 1024 * 1024;

    UboClient(APIClient *api, std::shared_ptr<UboStreamTransport> stream);

    APIClient *api() const { return m_api; }
    const std::shared_ptr<UboStreamTransport> &streamTransport() const { return m_stream; }

    // The REST calls. Each throws what APIClient::send throws, and APIError::decoding when the
    // answer does not read as its record; an id that cannot stand as one path segment is
    // APIError::transport and nothing is sent. The delete succeeds on any 2xx answer.
    QCoro::Task<> cancelRun(QString runID) const;
    QCoro::Task<UboConversation> fetchConversation(QString id) const;
    QCoro::Task<QList<UboConversationSummary>> listConversations() const;
    QCoro::Task<> deleteConversation(QString id) const;

    // Sends the chat request and returns as soon as a 2xx head has arrived; the chunks are read
    // while the caller iterates. Throws the encoder's error, APIError (offline, transport,
    // sessionExpired after a rejected refresh, http as httpError builds it), the refresh's other
    // errors, or TaskCancelled when `cancellation` fires (it also ends the stream later).
    QCoro::Task<std::unique_ptr<UboChunkStream>> stream(UboChatRequest request,
                                                        RequestCancellationPtr cancellation = {}) const;

    // POST to the "ai/chat" endpoint with "Content-Type" and the workspace header when a workspace
    // is chosen; no token. Throws EncodingError when the body cannot be written.
    HTTPRequest makeChatRequest(const UboChatRequest &request) const;

    // APIError::http of a refused chat request: the body's "error" string, else its "message"
    // string, with its "code" string; no error body when it has neither or is not JSON.
    static APIError httpError(int status, const QByteArray &body);

private:
    QPointer<APIClient> m_api;
    std::shared_ptr<UboStreamTransport> m_stream;
};
