// The chat panel's scrolling message area: the empty state or one message view per message, the
// typing indicator and the chat's error. It follows the chat by its signals. While a reply streams,
// only messages that changed are drawn again (normally just the last one), at most every 50 ms, and
// the area stays scrolled to the bottom unless the user has scrolled up.
#pragma once

#include "assistant/UboChat.h"
#include "assistantpane/UboMessageView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

class BusyIndicator;
class QLabel;
class QVBoxLayout;

class UboMessageList : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kRedrawIntervalMs = 50;

    explicit UboMessageList(UboChat &chat, QWidget *parent = nullptr);

    // The message views in order.
    QList<UboMessageView *> messageViews() const { return m_views; }
    // Whether new content keeps the bottom in view (the user has not scrolled up).
    bool followsBottom() const { return m_followsBottom; }
    // Whether the chat waits for the first visible part of a reply.
    static bool showsTypingIndicator(const UboChat &chat);
    // How many times a message view was drawn since the list was made.
    int drawCount() const { return m_drawCount; }

    // Draws what changed at once, without waiting for the next redraw slot.
    void redrawNow();

private:
    void scheduleRedraw();

    QPointer<UboChat> m_chat;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QLabel *m_emptyState;
    QVBoxLayout *m_messageColumn;
    BusyIndicator *m_typing;
    QLabel *m_error;
    QList<UboMessageView *> m_views;
    QTimer m_redrawTimer;
    QElapsedTimer m_sinceRedraw;
    bool m_followsBottom = true;
    int m_drawCount = 0;
};
