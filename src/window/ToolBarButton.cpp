/*
 * Draws a flat button with a tinted symbol and an optional title, and sizes it to fit both.
 * sizeHint and paintEvent add up the same symbol, spacing and title widths, so they must change
 * together or the title is cut. Painting and hit testing share one rounded shape.
 */
#include "window/ToolBarButton.h"

#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int symbolSize = 16; // 14 pt of the symbol font, in pixels
constexpr int spacing = 5;
constexpr int titlePadding = 8;
constexpr double cornerRadius = 6;

QPainterPath roundedShape(const QRect &rect)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    return path;
}

} // namespace

ToolBarButton::ToolBarButton(const QString &title, const QString &systemImage, bool showsTitle,
                             QWidget *parent)
    : QAbstractButton(parent), m_title(title), m_systemImage(systemImage), m_showsTitle(showsTitle)
{
    // setChecked() has no effect on a button that is not checkable, so the selected look depends
    // on this.
    setCheckable(true);
    setText(showsTitle ? title : QString());
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToolBarButton::sizeHint() const
{
    // A title 40 pixels wide gives 16 + 5 + 40 + 2 * 8 = 77; without one the floor of 28 applies.
    int width = symbolSize;
    if (m_showsTitle)
        width += spacing + fontMetrics().horizontalAdvance(m_title) + 2 * titlePadding;
    return QSize(std::max(width, 28), std::max(fontMetrics().height(), 26));
}

void ToolBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    if (isSelected()) {
        QColor fill = primary;
        fill.setAlphaF(0.1f);
        painter.fillPath(roundedShape(rect()), fill);
    }
    QColor foreground = isSelected() ? primary : textToneColor(TextTone::secondary, palette());
    if (!isEnabled())
        foreground = palette().color(QPalette::Disabled, QPalette::WindowText);

    const int content = symbolSize + (m_showsTitle ? spacing + fontMetrics().horizontalAdvance(m_title) : 0);
    // Symbol and title are centred as one block: a lone symbol in 28 pixels starts at 6.
    const int left = (width() - content) / 2;
    const QPixmap icon = tintedSystemSymbol(m_systemImage, symbolSize, foreground, devicePixelRatioF());
    painter.drawPixmap(QPoint(left, (height() - symbolSize) / 2), icon);
    if (m_showsTitle) {
        painter.setPen(foreground);
        painter.drawText(QRect(left + symbolSize + spacing, 0, width(), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, m_title);
    }
}

bool ToolBarButton::hitButton(const QPoint &pos) const
{
    // Tests the pixel's centre: (0, 0) becomes (0.5, 0.5), which lies outside the rounded corner
    // and is no hit.
    return roundedShape(rect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}
