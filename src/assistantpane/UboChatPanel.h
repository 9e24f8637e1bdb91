// The conversation of the assistant pane: a header with "Historik" (the saved chats popover) and
// "Ny chatt", the message area, the suggestion rows and the composer. It holds no conversation
// state of its own beyond the draft: everything goes through its chat, which the panel only
// observes (whoever made the chat owns it and keeps it at least as long as the panel).
#pragma once

#include "assistant/UboChat.h"
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QFrame;
class QToolButton;
class UboComposerField;
class UboHistoryList;
class UboMessageList;
class UboSuggestionRows;

class UboChatPanel : public QWidget {
    Q_OBJECT

public:
    explicit UboChatPanel(UboChat &chat, QWidget *parent = nullptr);

    UboChat &chat() const { return *m_chat; }
    UboMessageList *messageList() const { return m_messages; }
    UboSuggestionRows *suggestionRows() const { return m_suggestions; }
    UboComposerField *composer() const { return m_composer; }
    QToolButton *sendButton() const { return m_send; }
    QToolButton *stopButton() const { return m_stop; }
    QToolButton *historyButton() const { return m_historyButton; }
    QToolButton *newChatButton() const { return m_newChat; }
    // The open saved chats list; none while the popover is closed.
    UboHistoryList *historyList() const;
    bool showsHistory() const;

    static const QStringList &documentPrompts();
    static const QStringList &workspacePrompts();
    // The rows to offer now: starter prompts for an empty chat, the last reply's follow-ups, or none.
    static QStringList suggestions(const UboChat &chat);

    // Sends the draft unless a turn runs or it is blank; the field is then emptied.
    void sendDraft();
    // Stops the turn and starts an empty conversation under a new id; the saved list stays.
    void startNewChat();
    void showHistory();
    void closeHistory();

private:
    void followStatus();

    QPointer<UboChat> m_chat;
    UboMessageList *m_messages;
    UboSuggestionRows *m_suggestions;
    UboComposerField *m_composer;
    QToolButton *m_send;
    QToolButton *m_stop;
    QToolButton *m_historyButton;
    QToolButton *m_newChat;
    QPointer<QFrame> m_popover;
};
