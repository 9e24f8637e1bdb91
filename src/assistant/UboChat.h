// One assistant conversation of the "Ubo" pane: its messages, the turn in progress, the last
// error and the saved conversations as last listed. Lives on the GUI thread; a change signal fires
// only when its value really changes. A turn posts the whole conversation, folds the streamed
// chunks into the reply and writes it into messages after every chunk. A turn is known by its run
// id: once stopped or replaced it changes nothing more, whatever still reaches it. Its reply is
// found by message id, and only in the list the turn began on: a list replaced meanwhile (another
// conversation opened) is never written by it. Destroying the chat aborts the turn's download.
#pragma once

#include "assistant/UboClient.h"
#include "assistant/UboMessage.h"

#include <QObject>

#include <functional>
#include <optional>

class UboChat : public QObject {
    Q_OBJECT
public:
    enum class Status { ready, submitted, streaming };

    // `workspaceID` is asked once at the start of every turn.
    UboChat(std::optional<QString> documentID, UboClient client, std::function<QString()> workspaceID,
            QObject *parent = nullptr);
    ~UboChat() override;

    const QList<UboMessage> &messages() const { return m_messages; }
    Status status() const { return m_status; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &conversationID() const { return m_conversationID; }
    const QList<UboConversationSummary> &history() const { return m_history; }
    const std::optional<QString> &documentID() const { return m_documentID; }
    const UboClient &client() const { return m_client; }
    // The run in progress; not observed.
    const std::optional<QString> &runID() const { return m_runID; }

    // Written by the panel (a new chat, after stop()) and the saved chats list.
    void setMessages(QList<UboMessage> messages);
    void setErrorMessage(std::optional<QString> message);
    void setConversationID(QString id);
    void setHistory(QList<UboConversationSummary> history);

    // Sends the text trimmed, unless it is blank or a turn is running.
    void send(const QString &text);
    // Answers the approval request with this id in the last assistant message; once every tool call
    // of its last step is settled and one of them was answered, the conversation goes out again
    // and the reply continues that message. Ignored while a turn runs.
    void respondToApproval(const QString &approvalID, bool approved);
    // Ends the running turn at once: its download is aborted, the service is asked to cancel the
    // run without waiting for it, and what the reply had reached stays.
    void stop();
    // Stops, then shows the saved conversation; a failure leaves everything but errorMessage as it
    // was. Of two opens running at once only the later one's answer counts. Never throws.
    QCoro::Task<> openConversation(QString id);
    // Deletes a saved conversation; deleting the open one leaves an empty chat under a new id.
    // Never throws.
    QCoro::Task<> deleteConversation(QString id);

    // A new message, run or conversation id: a random UUID's 32 hexadecimal digits in lower case.
    static QString makeIdentifier();

signals:
    void messagesChanged();
    void statusChanged();
    void errorMessageChanged();
    void conversationIDChanged();
    void historyChanged();

private:
    struct Turn;

    void setStatus(Status status);
    void replaceMessages(QList<UboMessage> messages);
    void beginTurn();
    QCoro::Task<> consumeStream(Turn turn, UboChatRequest request);
    // False when the turn is no longer current.
    bool applyChunk(Turn &turn, const UboChunk &chunk);
    void endTurn(const QString &runID);
    void failTurn(const QString &runID, std::exception_ptr error);

    QList<UboMessage> m_messages;
    Status m_status = Status::ready;
    std::optional<QString> m_errorMessage;
    QString m_conversationID;
    QList<UboConversationSummary> m_history;
    const std::optional<QString> m_documentID;
    const UboClient m_client;
    const std::function<QString()> m_workspaceID;

    std::optional<QString> m_runID;
    RequestCancellationPtr m_turnCancellation; // aborts the current turn's request and download
    quint64 m_listGeneration = 0;              // changes whenever the whole list is replaced
    quint64 m_openRequest = 0;                 // changes with every openConversation
};
