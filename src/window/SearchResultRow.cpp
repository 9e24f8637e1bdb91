#include "window/SearchResultRow.h"

#include "window/SidebarFonts.h"
#include "window/TabStripPainting.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaddingX = 8;
constexpr int kPaddingY = 5;
constexpr int kMaxLines = 2;
constexpr double kRadius = 6;

} // namespace

SearchResultRow::SearchResultRow(const DocumentSearch::Match &match, QWidget *parent)
    : QWidget(parent), m_match(match)
{
    setAttribute(Qt::WA_Hover);
    // The height follows the width the column gives (one or two lines); a fixed policy would keep
    // the height of the width guessed before layout and cut the second line.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SearchResultRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

int SearchResultRow::layOut(QTextLayout &layout, int textWidth) const
{
    const SearchSnippet &snippet = m_match.snippet;
    layout.setText(snippet.text());
    layout.setFont(sidebar::calloutFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QFont bold = sidebar::calloutFont();
    bold.setBold(true);
    QTextCharFormat hitFormat;
    hitFormat.setFont(bold);
    layout.setFormats({{int(snippet.before.size()), int(snippet.hit.size()), hitFormat}});

    layout.beginLayout();
    double y = 0;
    for (int i = 0; i < kMaxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, textWidth));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
}

int SearchResultRow::heightForWidth(int width) const
{
    QTextLayout layout;
    return layOut(layout, width - 2 * kPaddingX) + 2 * kPaddingY;
}

QSize SearchResultRow::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize SearchResultRow::minimumSizeHint() const
{
    return {2 * kPaddingX + 20, heightForWidth(width() > 0 ? width() : 200)};
}

void SearchResultRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = tabstrip::roundedShape(QRectF(rect()), kRadius);
    if (m_selected)
        painter.fillPath(shape, tabstrip::accent(palette()));
    else if (m_hovered)
        painter.fillPath(shape, tabstrip::withAlpha(tabstrip::primary(palette()), 0.06));

    QTextLayout layout;
    layOut(layout, width() - 2 * kPaddingX);
    painter.setPen(m_selected ? QColor(Qt::white) : tabstrip::primary(palette()));
    // Only the laid-out lines are drawn, so a long snippet ends after its second line.
    for (int i = 0; i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, QPointF(kPaddingX, kPaddingY));
}

void SearchResultRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit selected(m_match.id);
}

void SearchResultRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void SearchResultRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}
