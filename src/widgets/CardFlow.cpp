/*
 * Places cards row by row and fixes the widget's own height to the rows they fill. A new list of
 * cards and a resize both lead to fitHeight, which moves the cards; the size hints run the same
 * layoutCards without moving anything, so measured and applied heights agree.
 */
#include "widgets/CardFlow.h"

#include <algorithm>

CardFlow::CardFlow(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CardFlow::setCards(const QList<QWidget *> &cards)
{
    for (QWidget *card : std::as_const(m_cards)) {
        // A card that has since been given another parent is left alone.
        if (!cards.contains(card) && card->parent() == this) {
            card->hide();
            card->setParent(nullptr);
        }
    }
    m_cards = cards;
    for (QWidget *card : std::as_const(m_cards)) {
        if (card->parent() != this)
            card->setParent(this);
        card->show();
    }
    fitHeight();
}

int CardFlow::columnCount(int width)
{
    // The last column has no gap after it, so one gap is added to the width: 360 gives 366 / 122 =
    // 3 columns, 359 only 2. A narrower widget than one card still gets a column, which also keeps
    // the division in layoutCards valid.
    return std::max(1, (width + columnSpacing) / (columnWidth + columnSpacing));
}

int CardFlow::layoutCards(int width, bool apply) const
{
    const int columns = columnCount(width);
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int column = i % columns;
        if (column == 0 && i > 0) {
            y += rowHeight + rowSpacing;
            rowHeight = 0;
        }
        QWidget *card = m_cards[i];
        const QSize size = card->sizeHint();
        if (apply)
            card->setGeometry(column * (columnWidth + columnSpacing), y, columnWidth, size.height());
        rowHeight = std::max(rowHeight, size.height());
    }
    return m_cards.isEmpty() ? 0 : y + rowHeight;
}

int CardFlow::heightForWidth(int width) const
{
    return layoutCards(width, false);
}

QSize CardFlow::sizeHint() const
{
    return {columnWidth, layoutCards(width(), false)};
}

QSize CardFlow::minimumSizeHint() const
{
    return sizeHint();
}

void CardFlow::fitHeight()
{
    // The rows depend on the width the parent layout gives; the height follows it, as a flow must.
    const int height = layoutCards(width(), true);
    // Fixing the height resizes the widget and so comes back here through resizeEvent; the
    // comparison ends that round.
    if (height != minimumHeight()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

void CardFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}
