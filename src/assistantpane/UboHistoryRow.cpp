/*
 * Shows one conversation and reports pointer actions to its list by id. Hovering takes a round
 * trip: the row tells the list, which remembers the id and calls setHighlighted on its rows, so
 * that one highlight moves between them. The row holds the list by reference and must not be used
 * after it is gone.
 */
#include "assistantpane/UboHistoryRow.h"

#include "assistantpane/UboHistoryList.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

UboHistoryRow::UboHistoryRow(UboHistoryList &list, const QString &id, const QString &title,
                             const QString &subtitle)
    : RoundedFill(6), m_list(list), m_id(id), m_text(new QWidget), m_delete(new QToolButton)
{
    setObjectName(QStringLiteral("historyRow"));
    setFilled(false);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);

    auto *column = new QVBoxLayout(m_text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *titleLabel = new ToneLabel(title, TextTone::primary);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setTextFormat(Qt::PlainText);
    // Ignoring the width hint keeps a long title from widening the row beyond the list.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *subtitleLabel = new ToneLabel(subtitle, TextTone::secondary);
    subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setRelativeFont(0.85);
    subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
    layout->addWidget(m_text, 1);

    m_delete->setIcon(systemSymbol(QStringLiteral("xmark")));
    if (m_delete->icon().isNull())
        m_delete->setText(QStringLiteral("×"));
    m_delete->setToolTip(tr("Radera chatten"));
    m_delete->setAccessibleName(tr("Radera chatten"));
    m_delete->setAutoRaise(true);
    QSizePolicy keepSpace = m_delete->sizePolicy();
    // The hidden button keeps its place, so the text does not change width when the pointer enters
    // and the button appears.
    keepSpace.setRetainSizeWhenHidden(true);
    m_delete->setSizePolicy(keepSpace);
    m_delete->setVisible(false);
    layout->addWidget(m_delete);
    connect(m_delete, &QToolButton::clicked, this, [this] { m_list.remove(m_id); });
}

QString UboHistoryRow::title() const
{
    // Found by the object name given in the constructor. The two names must stay the same, since
    // the result is used without a null check.
    return findChild<QLabel *>(QStringLiteral("title"))->text();
}

QString UboHistoryRow::subtitle() const
{
    return findChild<QLabel *>(QStringLiteral("subtitle"))->text();
}

void UboHistoryRow::setHighlighted(bool highlighted)
{
    // The fill and the delete button change together, so the button shows only on a highlighted
    // row.
    setFilled(highlighted);
    m_delete->setVisible(highlighted);
}

void UboHistoryRow::enterEvent(QEnterEvent *event)
{
    RoundedFill::enterEvent(event);
    m_list.setHovered(m_id, true);
}

void UboHistoryRow::leaveEvent(QEvent *event)
{
    RoundedFill::leaveEvent(event);
    m_list.setHovered(m_id, false);
}

void UboHistoryRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The click counts on release, and only inside the row, so dragging off before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_list.pick(m_id);
}

void UboHistoryRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The menu runs its own event loop, during which a finished fetch can replace the rows. The
    // action therefore works from a copy of the id and a guarded pointer to the list, not from the
    // row's members.
    const QString id = m_id;
    QPointer<UboHistoryList> list(&m_list);
    menu.addAction(tr("Radera"), this, [list, id] {
        if (list)
            list->remove(id);
    });
    menu.exec(event->globalPos());
}
