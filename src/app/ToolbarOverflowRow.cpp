#include "app/ToolbarOverflowRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QScreen>

#include <algorithm>

ToolbarOverflowRow::ToolbarOverflowRow(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("toolbarOverflowRow"));
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    // The press on "››" that closes the row must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
}

void ToolbarOverflowRow::setItems(const QList<QWidget *> &items)
{
    for (QWidget *item : items) {
        layout()->addWidget(item);
        // After the item's own handlers: the pick runs first, then the row goes.
        QList<QAbstractButton *> buttons = item->findChildren<QAbstractButton *>();
        if (auto *button = qobject_cast<QAbstractButton *>(item))
            buttons.append(button);
        for (QAbstractButton *button : std::as_const(buttons))
            connect(button, &QAbstractButton::clicked, this, &QWidget::close, Qt::QueuedConnection);
    }
}

void ToolbarOverflowRow::showBelow(QWidget *anchor)
{
    adjustSize();
    const QRect at(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect available = anchor->screen()->availableGeometry();
    // Its right edge under the button's, as a row that comes out of the toolbar's end; above the
    // button when there is no room below, and never off the screen's sides.
    int x = at.right() + 1 - width();
    x = std::max(available.left(), std::min(x, available.right() + 1 - width()));
    int y = at.bottom() + 1;
    if (y + height() > available.bottom() + 1)
        y = std::max(available.top(), at.top() - height());
    move(x, y);
    show();
}
