// The saved chats, as the history popover of the chat panel lists them: one row per conversation
// (its title, or "Namnlös chatt", over its context and how long ago it was used), fetched anew each
// time the list is made. Picking a row calls onPick (the popover closes) and then opens the
// conversation; the "xmark" of the hovered row, or "Radera" in its menu, deletes it without asking.
// A listing that fails while the list is shown puts its message in the chat's error; one that ends
// after the list has gone changes nothing but the saved list.
#pragma once

#include "assistant/UboChat.h"
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class UboHistoryRow;

class UboHistoryList : public QWidget {
    Q_OBJECT

public:
    UboHistoryList(UboChat &chat, std::function<void()> onPick, QWidget *parent = nullptr);

    bool isLoaded() const { return m_isLoaded; }
    // The id of the row under the pointer.
    const std::optional<QString> &hovered() const { return m_hovered; }
    QList<UboHistoryRow *> rows() const;

    // A row's subtitle: the context label and the relative date, joined with " · ".
    static QString subtitle(const std::optional<QString> &contextLabel, const QDateTime &lastMessageAt,
                            const QDateTime &now);

    // Called by the rows.
    void pick(const QString &id);
    void remove(const QString &id);
    void setHovered(const QString &id, bool inside);

signals:
    void loaded();

private:
    void loadHistory();
    void showRows();

    QPointer<UboChat> m_chat;
    std::function<void()> m_onPick;
    bool m_isLoaded = false;
    std::optional<QString> m_hovered;
    QVBoxLayout *m_rows;
    QLabel *m_empty;
};
