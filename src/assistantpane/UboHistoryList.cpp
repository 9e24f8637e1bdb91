/*
 * Lists the chat's saved conversations as rows and forwards what the user does with them. On
 * creation it shows what the chat already holds and starts a fetch; the result goes into the chat,
 * and its historyChanged signal rebuilds the rows. The hovered id lives here rather than in the
 * rows, because rows are thrown away at each rebuild.
 */
#include "assistantpane/UboHistoryList.h"

#include "assistant/UboChat.h"
#include "assistantpane/RelativeDateFormatter.h"
#include "assistantpane/UboHistoryRow.h"
#include "service/AppSession.h"
#include "tasks/StartTask.h"
#include "widgets/ToneLabel.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The list or the chat may be destroyed during the wait, so both are passed as guarded pointers
// and checked again afterwards.
QCoro::Task<> listInto(QPointer<UboHistoryList> list, QPointer<UboChat> chat, UboClient client,
                       std::function<void(bool)> done)
{
    std::exception_ptr failure;
    try {
        QList<UboConversationSummary> history = co_await client.listConversations();
        // Stored before the check for the list, so a fetch that outlives the popover still updates
        // the chat.
        if (chat)
            chat->setHistory(std::move(history));
    } catch (...) {
        failure = std::current_exception();
    }
    // A listing that ends after the list has gone (the popover closed) reports nothing.
    if (!list)
        co_return;
    if (failure && chat)
        chat->setErrorMessage(AppSession::message(failure));
    // Called after a failure too, so the list then counts as loaded. The callback holds a plain
    // pointer to the list and may only run after the check above.
    done(true);
}

} // namespace

UboHistoryList::UboHistoryList(UboChat &chat, std::function<void()> onPick, QWidget *parent)
    : QWidget(parent), m_chat(&chat), m_onPick(std::move(onPick)), m_rows(new QVBoxLayout),
      m_empty(new ToneLabel(tr("Inga sparade chattar"), TextTone::secondary))
{
    setFixedSize(300, 360);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    m_empty->setObjectName(QStringLiteral("empty"));
    m_empty->setContentsMargins(12, 12, 12, 12);
    m_empty->setVisible(false);
    column->addWidget(m_empty);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    connect(&chat, &UboChat::historyChanged, this, &UboHistoryList::showRows);
    showRows();
    loadHistory();
}

QList<UboHistoryRow *> UboHistoryList::rows() const
{
    QList<UboHistoryRow *> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto *row = qobject_cast<UboHistoryRow *>(m_rows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

QString UboHistoryList::subtitle(const std::optional<QString> &contextLabel, const QDateTime &lastMessageAt,
                                 const QDateTime &now)
{
    const QString when = RelativeDateFormatter::format(lastMessageAt, now);
    return contextLabel ? *contextLabel + QStringLiteral(" · ") + when : when;
}

void UboHistoryList::loadHistory()
{
    if (!m_chat)
        return;
    startTask(listInto(QPointer<UboHistoryList>(this), m_chat, m_chat->client(), [this](bool) {
        // Set before showRows, which reads it: until the fetch ends, an empty history must not be
        // announced as having no chats.
        m_isLoaded = true;
        showRows();
        emit loaded();
    }));
}

void UboHistoryList::showRows()
{
    // The rebuild may be started from a click inside one of these rows, so a row is hidden at once
    // but deleted later. Deleting the layout item does not delete its widget.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!m_chat)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const UboConversationSummary &summary : m_chat->history()) {
        auto *row = new UboHistoryRow(*this, summary.id, summary.title.value_or(tr("Namnlös chatt")),
                                      subtitle(summary.contextLabel, summary.lastMessageAt, now));
        // Carries the highlight over to the new row with the same id.
        row->setHighlighted(m_hovered == summary.id);
        m_rows->addWidget(row);
    }
    m_empty->setVisible(m_isLoaded && m_chat->history().isEmpty());
}

void UboHistoryList::pick(const QString &id)
{
    // Copied to a local first, because the callback closes the popover that holds this list.
    QPointer<UboChat> chat = m_chat;
    if (m_onPick)
        m_onPick();
    if (chat)
        startTask(chat->openConversation(id));
}

void UboHistoryList::remove(const QString &id)
{
    if (m_chat)
        startTask(m_chat->deleteConversation(id));
}

void UboHistoryList::setHovered(const QString &id, bool inside)
{
    if (inside)
        m_hovered = id;
    else if (m_hovered == id)
        m_hovered.reset();
    for (UboHistoryRow *row : rows())
        row->setHighlighted(m_hovered == row->id());
}
