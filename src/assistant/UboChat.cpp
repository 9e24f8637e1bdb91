/*
 * Keeps the conversation's state and decides when a turn starts or ends. send and
 * respondToApproval edit the last messages in place and then call beginTurn, while stop drops the
 * run id and so cuts the turn off from the chat. Opening and deleting wait for the service, then
 * check that the chat still exists before touching it; the setters compare first and signal only
 * real changes.
 */
#include "assistant/UboChat.h"

#include "tasks/StartTask.h"
#include "service/AppSession.h"
#include "service/TaskCancelled.h"

#include <QPointer>
#include <QUuid>

namespace {

// An exception_ptr can only be examined by rethrowing it; the pointer must not be null.
bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Settled: nothing more is asked of the user and the tool is not still running.
bool isSettled(const UboToolCall &call)
{
    using State = UboToolCall::State;
    switch (call.state) {
    case State::approvalResponded:
    case State::outputError:
    case State::outputDenied:
        return true;
    case State::outputAvailable:
        // Output marked preliminary does not settle the call; an unset flag counts as final.
        return call.preliminary != true;
    case State::inputStreaming:
    case State::inputAvailable:
    case State::approvalRequested:
        break;
    }
    return false;
}

} // namespace

UboChat::UboChat(std::optional<QString> documentID, UboClient client, std::function<QString()> workspaceID,
                 QObject *parent)
    : QObject(parent), m_conversationID(makeIdentifier()), m_documentID(std::move(documentID)),
      m_client(std::move(client)), m_workspaceID(std::move(workspaceID))
{
}

UboChat::~UboChat()
{
    // The turn's task wakes later, finds the chat gone and touches nothing.
    if (m_turnCancellation)
        m_turnCancellation->cancel();
}

QString UboChat::makeIdentifier()
{
    return QUuid::createUuid().toString(QUuid::Id128).toLower();
}

void UboChat::setMessages(QList<UboMessage> messages)
{
    replaceMessages(std::move(messages));
}

void UboChat::replaceMessages(QList<UboMessage> messages)
{
    // Counted even when the new list equals the old one, so a turn begun earlier stops writing in
    // either case.
    ++m_listGeneration;
    if (m_messages == messages)
        return;
    m_messages = std::move(messages);
    emit messagesChanged();
}

void UboChat::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void UboChat::setConversationID(QString id)
{
    if (m_conversationID == id)
        return;
    m_conversationID = std::move(id);
    emit conversationIDChanged();
}

void UboChat::setHistory(QList<UboConversationSummary> history)
{
    if (m_history == history)
        return;
    m_history = std::move(history);
    emit historyChanged();
}

void UboChat::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void UboChat::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_status != Status::ready)
        return;
    // Appended directly, not through replaceMessages: the list generation stays the same. With a
    // user message last, beginTurn starts a new reply instead of continuing an old one.
    m_messages.append(
        UboMessage{makeIdentifier(), UboMessage::Role::user, {UboPart::text(UboText{trimmed, {}, {}})}});
    emit messagesChanged();
    beginTurn();
}

void UboChat::respondToApproval(const QString &approvalID, bool approved)
{
    using State = UboToolCall::State;
    if (m_status != Status::ready || m_messages.isEmpty() ||
        m_messages.constLast().role != UboMessage::Role::assistant)
        return;

    bool answered = false;
    QList<UboPart> &parts = m_messages.last().parts;
    for (UboPart &part : parts) {
        UboToolCall *call = part.asTool();
        if (call && call->state == State::approvalRequested && call->approval &&
            call->approval->id == approvalID) {
            call->state = State::approvalResponded;
            call->approval->approved = approved;
            answered = true;
        }
    }
    if (answered)
        emit messagesChanged();

    // The last step: the parts after the last step marker, or all of them.
    qsizetype stepStart = 0;
    // Searches backwards for the last marker. With parts marker, tool A, marker, text, tool B, it
    // stops at index 2, so stepStart is 3 and only tool B is checked below.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (parts.at(i).kind() == UboPart::Kind::stepStart) {
            stepStart = i + 1;
            break;
        }
    }
    bool anyTool = false;
    bool anyResponded = false;
    for (qsizetype i = stepStart; i < parts.size(); ++i) {
        const UboToolCall *call = parts.at(i).asTool();
        if (!call)
            continue;
        if (!isSettled(*call))
            return; // the user still has requests to answer, or a tool still runs
        anyTool = true;
        anyResponded = anyResponded || call->state == State::approvalResponded;
    }
    // A step whose tools all finished without an approval answer does not go out again.
    if (anyTool && anyResponded)
        beginTurn();
}

void UboChat::stop()
{
    if (m_status == Status::ready)
        return;
    if (const RequestCancellationPtr cancellation = std::exchange(m_turnCancellation, nullptr))
        cancellation->cancel();
    // With the run id gone, applyChunk, endTurn and failTurn return early for whatever still
    // arrives from this turn.
    if (const std::optional<QString> run = std::exchange(m_runID, std::nullopt))
        startTask(m_client.cancelRun(*run), ignoreTaskFailure); // nobody waits; a failure changes nothing
    setStatus(Status::ready);
}

QCoro::Task<> UboChat::openConversation(QString id)
{
    QPointer<UboChat> self(this);
    stop();
    // Two opens take, say, 1 and 2; when the first answer arrives it finds 2 here and is dropped,
    // whichever order the answers come in.
    const quint64 request = ++m_openRequest;
    const UboClient client = m_client;
    std::optional<UboConversation> conversation;
    std::exception_ptr failure;
    try {
        conversation = co_await client.fetchConversation(id);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is tested first because m_openRequest cannot be read once the chat is destroyed.
    if (!self || request != m_openRequest)
        co_return;
    if (conversation) {
        setConversationID(conversation->id);
        // This also moves the list generation on, so a turn started while the fetch was running
        // cannot write its reply into the opened conversation.
        replaceMessages(std::move(conversation->messages));
        setErrorMessage(std::nullopt);
    } else if (!isCancellation(failure)) {
        setErrorMessage(AppSession::message(failure));
    }
}

QCoro::Task<> UboChat::deleteConversation(QString id)
{
    QPointer<UboChat> self(this);
    // A copy in the coroutine's frame, usable even if the chat is destroyed during the wait.
    const UboClient client = m_client;
    std::exception_ptr failure;
    try {
        co_await client.deleteConversation(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!isCancellation(failure))
            setErrorMessage(AppSession::message(failure));
        co_return;
    }
    // Edited as a copy, so setHistory can compare it with the current list and stays silent when
    // the id was not listed.
    QList<UboConversationSummary> kept = m_history;
    kept.removeIf([&id](const UboConversationSummary &summary) { return summary.id == id; });
    setHistory(std::move(kept));
    // Compared after the wait, with the conversation open now: if the user has moved to another
    // one meanwhile, that one is left alone.
    if (id == m_conversationID) {
        stop();
        replaceMessages({});
        setErrorMessage(std::nullopt);
        // A fresh id keeps the next turn from being posted under the deleted conversation's id.
        setConversationID(makeIdentifier());
    }
}
