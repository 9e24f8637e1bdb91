#include "window/PaletteFlowLayout.h"

#include "window/PaletteSeparator.h"

#include <QLabel>

#include <algorithm>
#include <climits>

namespace {

PaletteSeparator *separatorOf(QLayoutItem *item)
{
    return qobject_cast<PaletteSeparator *>(item->widget());
}

} // namespace

PaletteFlowLayout::PaletteFlowLayout(QWidget *parent) : QLayout(parent) {}

PaletteFlowLayout::~PaletteFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void PaletteFlowLayout::addLayout(QLayout *layout)
{
    addChildLayout(layout);
    addItem(layout);
}

void PaletteFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *PaletteFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *PaletteFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int PaletteFlowLayout::itemSpacing() const
{
    return std::max(0, spacing());
}

PaletteFlowLayout::Arrangement PaletteFlowLayout::arrange(int width) const
{
    const int gap = itemSpacing();
    Arrangement result;
    QList<Placed> line;
    int shownInLine = 0;
    int right = 0;
    int top = 0;
    const auto finishLine = [&] {
        if (line.isEmpty())
            return;
        int height = 0;
        for (const Placed &placed : line)
            height = std::max(height, placed.geometry.height());
        for (Placed &placed : line)
            placed.geometry.moveTop(top + (height - placed.geometry.height()) / 2);
        result.placed += line;
        result.width = std::max(result.width, right);
        top += height + m_lineSpacing;
        ++result.lines;
        line.clear();
        shownInLine = 0;
        right = 0;
    };
    // An item as wide as it asks, or as the line where it asks more; never under its least width.
    const auto sizeOf = [width](QLayoutItem *item) {
        QSize size = item->sizeHint().boundedTo(item->maximumSize());
        size.setWidth(std::max(std::min(size.width(), width), item->minimumSize().width()));
        return size;
    };

    QList<QList<QLayoutItem *>> sections;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        if (sections.isEmpty() || separatorOf(item))
            sections.append(QList<QLayoutItem *>());
        sections.last().append(item);
    }
    for (const QList<QLayoutItem *> &section : sections) {
        int whole = 0;
        for (QLayoutItem *item : section)
            whole += (whole > 0 ? gap : 0) + sizeOf(item).width();
        // A section moves to the next line as a whole where the rest of this line is too short.
        if (shownInLine > 0 && right + gap + whole > width)
            finishLine();
        for (qsizetype i = 0; i < section.size(); ++i) {
            QLayoutItem *item = section[i];
            const QSize size = sizeOf(item);
            if (shownInLine == 0 && separatorOf(item)) {
                line.append({item, QRect(QPoint(0, 0), size), true});
                continue;
            }
            // A caption keeps to the control after it.
            int needed = size.width();
            if (qobject_cast<QLabel *>(item->widget()) && i + 1 < section.size())
                needed += gap + sizeOf(section[i + 1]).width();
            if (shownInLine > 0 && right + gap + needed > width)
                finishLine();
            const int left = shownInLine > 0 ? right + gap : 0;
            line.append({item, QRect(QPoint(left, 0), size), false});
            right = left + size.width();
            ++shownInLine;
        }
    }
    finishLine();
    result.height = result.lines > 0 ? top - m_lineSpacing : 0;
    return result;
}

int PaletteFlowLayout::lineCount(int width) const
{
    const QMargins margins = contentsMargins();
    return arrange(width - margins.left() - margins.right()).lines;
}

QSize PaletteFlowLayout::sizeHint() const
{
    const Arrangement one = arrange(INT_MAX / 2);
    const QMargins margins = contentsMargins();
    return {one.width + margins.left() + margins.right(), one.height + margins.top() + margins.bottom()};
}

QSize PaletteFlowLayout::minimumSize() const
{
    QSize least;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            least = least.expandedTo(
                QSize(item->minimumSize().width(), item->sizeHint().boundedTo(item->maximumSize()).height()));
    const QMargins margins = contentsMargins();
    return least.grownBy(margins);
}

int PaletteFlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return arrange(width - margins.left() - margins.right()).height + margins.top() + margins.bottom();
}

void PaletteFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Arrangement arrangement = arrange(inner.width());
    const QPoint origin(inner.left(), inner.top() + std::max(0, (inner.height() - arrangement.height) / 2));
    for (const Placed &placed : arrangement.placed) {
        placed.item->setGeometry(placed.geometry.translated(origin));
        if (PaletteSeparator *separator = separatorOf(placed.item))
            separator->setLeadsLine(placed.leadsLine);
    }
}
