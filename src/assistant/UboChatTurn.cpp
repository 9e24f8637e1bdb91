// One assistant turn of UboChat: the request, the stream it reads and the reply it writes.
#include "assistant/UboChat.h"

#include "assistant/UboMessageBuilder.h"
#include "tasks/StartTask.h"
#include "service/AppSession.h"
#include "service/TaskCancelled.h"

#include <QPointer>

struct UboChat::Turn {
    QString runID;
    RequestCancellationPtr cancellation;
    UboMessageBuilder builder;
    // The reply while it has no part yet and is not in the list.
    UboMessage pending;
    // The reply's id in the list once it is there.
    std::optional<QString> placedID;
    // The list the turn writes into; a list replaced since is not written.
    quint64 listGeneration = 0;
};

void UboChat::beginTurn()
{
    const QString runID = makeIdentifier();
    m_runID = runID;
    setErrorMessage(std::nullopt);
    setStatus(Status::submitted);

    UboChatRequest request;
    request.messages = m_messages;
    request.context.payload.scope = m_documentID ? QStringLiteral("document") : QStringLiteral("workspace");
    request.context.payload.documentId = m_documentID;
    request.context.workspaceId = m_workspaceID ? m_workspaceID() : QString();
    request.context.workspaceSlug = QString();
    request.conversationId = m_conversationID;
    request.runId = runID;

    Turn turn;
    turn.runID = runID;
    turn.cancellation = std::make_shared<RequestCancellation>();
    turn.listGeneration = m_listGeneration;
    // After an approval the reply continues the last assistant message; otherwise it is a new one.
    if (!m_messages.isEmpty() && m_messages.constLast().role == UboMessage::Role::assistant)
        turn.placedID = m_messages.constLast().id;
    else
        turn.pending = UboMessage{makeIdentifier(), UboMessage::Role::assistant, {}};
    // A turn still running is not cancelled: its run id is no longer current, so it writes nothing.
    m_turnCancellation = turn.cancellation;

    QPointer<UboChat> self(this);
    startTask(consumeStream(std::move(turn), std::move(request)), [self, runID](std::exception_ptr error) {
        if (self)
            self->failTurn(runID, error);
    });
}

QCoro::Task<> UboChat::consumeStream(Turn turn, UboChatRequest request)
{
    QPointer<UboChat> self(this);
    const UboClient client = m_client;
    const std::unique_ptr<UboChunkStream> stream =
        co_await client.stream(std::move(request), turn.cancellation);
    if (!self)
        co_return;
    for (;;) {
        const std::optional<UboChunk> chunk = co_await stream->next();
        if (!self)
            co_return;
        if (!chunk)
            break;
        if (!applyChunk(turn, *chunk))
            co_return;
    }
    endTurn(turn.runID);
}

bool UboChat::applyChunk(Turn &turn, const UboChunk &chunk)
{
    if (m_runID != turn.runID)
        return false;
    setStatus(Status::streaming);
    if (turn.listGeneration != m_listGeneration)
        return true;

    if (!turn.placedID) {
        turn.builder.apply(turn.pending, chunk);
        if (!turn.pending.parts.isEmpty()) {
            turn.placedID = turn.pending.id;
            m_messages.append(std::move(turn.pending));
            emit messagesChanged();
        }
    } else {
        qsizetype index = m_messages.size() - 1;
        while (index >= 0 && m_messages.at(index).id != *turn.placedID)
            --index;
        if (index < 0) {
            turn.listGeneration = ~m_listGeneration; // the reply was taken out: write no more
            return true;
        }
        // In place: the list's message is the builder's, so a long reply is never copied per chunk.
        UboMessage &reply = m_messages[index];
        const bool changed = turn.builder.apply(reply, chunk);
        turn.placedID = reply.id;
        if (changed)
            emit messagesChanged();
    }
    if (turn.builder.errorMessage())
        setErrorMessage(turn.builder.errorMessage());
    return true;
}

void UboChat::endTurn(const QString &runID)
{
    if (m_runID != runID)
        return;
    m_runID.reset();
    m_turnCancellation.reset();
    setStatus(Status::ready);
}

void UboChat::failTurn(const QString &runID, std::exception_ptr error)
{
    if (m_runID != runID)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled &) {
        return;
    } catch (...) {
    }
    setErrorMessage(AppSession::message(error));
    m_runID.reset();
    m_turnCancellation.reset();
    setStatus(Status::ready);
}
