// One row of the saved chats list: a title over a subtitle, clickable as a whole, with a delete
// button and a light fill that show only while the row is hovered, and a menu with "Radera".
#pragma once

#include "widgets/RoundedFill.h"

#include <QString>

class QToolButton;
class UboHistoryList;

class UboHistoryRow : public RoundedFill {
    Q_OBJECT

public:
    UboHistoryRow(UboHistoryList &list, const QString &id, const QString &title, const QString &subtitle);

    const QString &id() const { return m_id; }
    QString title() const;
    QString subtitle() const;
    QToolButton *deleteButton() const { return m_delete; }
    // Shows or hides the fill and the delete button.
    void setHighlighted(bool highlighted);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    UboHistoryList &m_list;
    QString m_id;
    QWidget *m_text;
    QToolButton *m_delete;
};
