/*
 * Keeps the scroll area in step with a chat by holding one view per message, in the chat's order.
 * Message changes pass through scheduleRedraw, which spaces them out, while status and error
 * changes go straight to redrawNow. That method walks the messages and m_views side by side, using
 * ids to decide which views to keep and comparisons to skip those that would look the same. Two
 * scroll bar signals share m_followsBottom to hold the bottom in view.
 */
#include "assistantpane/UboMessageList.h"

#include "assistant/UboChat.h"
#include "widgets/BusyIndicator.h"
#include "widgets/ToneLabel.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

UboMessageList::UboMessageList(UboChat &chat, QWidget *parent)
    : QScrollArea(parent), m_chat(&chat), m_content(new QWidget), m_column(new QVBoxLayout(m_content)),
      m_emptyState(new ToneLabel(QString(), TextTone::secondary)), m_messageColumn(new QVBoxLayout),
      m_typing(new BusyIndicator(14)), m_error(new QLabel)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setBackgroundRole(QPalette::Base);
    setBackgroundRole(QPalette::Base);

    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(16);
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    static_cast<ToneLabel *>(m_emptyState)->setRelativeFont(1.25);
    m_emptyState->setContentsMargins(0, 8, 0, 0);
    m_emptyState->setText(chat.documentID() ? tr("Fråga om dokumentet") : tr("Vad kan jag hjälpa dig med?"));
    m_column->addWidget(m_emptyState);
    m_messageColumn->setContentsMargins(0, 0, 0, 0);
    m_messageColumn->setSpacing(16);
    m_column->addLayout(m_messageColumn);
    m_column->addWidget(m_typing);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    followTextTone(*m_error, TextTone::error);
    m_column->addWidget(m_error);
    m_column->addStretch(1);
    // The area takes ownership of m_content here, and with it the widgets placed in its layouts.
    setWidget(m_content);

    m_redrawTimer.setSingleShot(true);
    connect(&m_redrawTimer, &QTimer::timeout, this, &UboMessageList::redrawNow);
    connect(&chat, &UboChat::messagesChanged, this, &UboMessageList::scheduleRedraw);
    // A change of status changes which message streams and which takes approvals: drawn at once.
    connect(&chat, &UboChat::statusChanged, this, &UboMessageList::redrawNow);
    connect(&chat, &UboChat::errorMessageChanged, this, &UboMessageList::redrawNow);

    // New content keeps the bottom in view while the user stays there.
    QScrollBar *bar = verticalScrollBar();
    // At value 480 of 500 following stops; back at 500 it starts again.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_followsBottom = value >= bar->maximum(); });
    // Growing content raises the maximum before the value moves, so m_followsBottom still tells
    // where the user was. At 500 of 500, growth to 620 scrolls to 620; at 480 the view stays put.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followsBottom)
            bar->setValue(maximum);
    });
    // The signals only report later changes, so messages the chat already holds are drawn here.
    redrawNow();
}

bool UboMessageList::showsTypingIndicator(const UboChat &chat)
{
    if (chat.status() == UboChat::Status::ready)
        return false;
    if (chat.messages().isEmpty())
        return true;
    const UboMessage &last = chat.messages().constLast();
    if (last.role != UboMessage::Role::assistant)
        return true;
    // A reply that has begun but holds nothing visible yet still counts as waiting.
    return last.visibleTexts().isEmpty() && last.visibleToolCalls().isEmpty();
}

void UboMessageList::scheduleRedraw()
{
    // The pending redraw reads the chat when it fires, so it covers this change too.
    if (m_redrawTimer.isActive())
        return;
    // With 20 ms since the last drawing the timer waits 30 ms; after 70 ms the drawing happens at
    // once. A clock never started counts as a full interval.
    const qint64 since = m_sinceRedraw.isValid() ? m_sinceRedraw.elapsed() : kRedrawIntervalMs;
    if (since >= kRedrawIntervalMs)
        redrawNow();
    else
        m_redrawTimer.start(int(kRedrawIntervalMs - since));
}

void UboMessageList::redrawNow()
{
    // This drawing covers whatever a pending one would have shown.
    m_redrawTimer.stop();
    // Counted from the end of the drawing: however long it took, the event loop gets the interval.
    const auto restartClock = qScopeGuard([this] { m_sinceRedraw.start(); });
    if (!m_chat)
        return;
    UboChat &chat = *m_chat;
    const QList<UboMessage> &messages = chat.messages();
    const bool ready = chat.status() == UboChat::Status::ready;

    for (qsizetype i = 0; i < messages.size(); ++i) {
        const bool last = i == messages.size() - 1;
        const bool streaming = !ready && last;
        const bool takesApprovals = ready && last;
        if (i < m_views.size() && m_views[i]->message().id != messages[i].id) {
            // Another list (a conversation opened): the views from here on go.
            for (qsizetype j = i; j < m_views.size(); ++j) {
                // Deletion waits for the event loop, so the view is hidden first, or it would show
                // beside its replacement.
                m_views[j]->hide();
                m_views[j]->deleteLater();
            }
            // Now i equals the size, so the next test makes a fresh view at this index.
            m_views.resize(i);
        }
        if (i == m_views.size()) {
            auto *view = new UboMessageView;
            m_messageColumn->addWidget(view);
            m_views.append(view);
        } else if (m_views[i]->isStreaming() == streaming && m_views[i]->takesApprovals() == takesApprovals &&
                   m_views[i]->message() == messages[i]) {
            // When a message is appended, the former last one loses its flags and is drawn once
            // more; after that it ends up here.
            continue;
        }
        UboMessageView::OnApproval onApproval;
        if (takesApprovals) {
            // The lambda holds a guarded pointer, so an answer given after the chat is gone does
            // nothing.
            onApproval = [chat = m_chat](const QString &approvalID, bool approved) {
                if (chat)
                    chat->respondToApproval(approvalID, approved);
            };
        }
        m_views[i]->setMessage(messages[i], streaming, std::move(onApproval));
        ++m_drawCount;
    }
    // With five views and three messages, the last two views go.
    for (qsizetype j = messages.size(); j < m_views.size(); ++j) {
        m_views[j]->hide();
        m_views[j]->deleteLater();
    }
    m_views.resize(messages.size());

    m_emptyState->setVisible(messages.isEmpty());
    m_typing->setVisible(showsTypingIndicator(chat));
    m_error->setText(chat.errorMessage().value_or(QString()));
    m_error->setVisible(chat.errorMessage().has_value());
}
