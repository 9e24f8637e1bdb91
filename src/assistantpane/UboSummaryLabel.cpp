/*
 * Paints a single line whose end survives shortening: setSummary() stores the length of that end,
 * and paintEvent() draws whatever shownText() makes of it at the current width.
 */
#include "assistantpane/UboSummaryLabel.h"

#include <QPainter>

UboSummaryLabel::UboSummaryLabel(QWidget *parent) : ToneLabel(QString(), TextTone::secondary, parent)
{
    setTextFormat(Qt::PlainText);
    // The row gives the label what is left; the label never widens the column.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void UboSummaryLabel::setSummary(const QString &text, qsizetype keptTail)
{
    m_keptTail = std::clamp<qsizetype>(keptTail, 0, text.size());
    // The same text can come with another tail length, which changes the drawing, so a repaint is
    // asked for either way.
    if (text != this->text())
        setText(text);
    else
        update();
}

QString UboSummaryLabel::shownText() const
{
    const QFontMetrics metrics(font());
    const int width = contentsRect().width();
    const QString whole = text();
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    const QString tail = whole.right(m_keptTail);
    const int tailWidth = metrics.horizontalAdvance(tail);
    // With no room beside the tail, the tail itself is cut.
    if (tailWidth >= width)
        return metrics.elidedText(whole, Qt::ElideRight, width);
    // At width 200 with a tail of 40, the head is elided to 160.
    return metrics.elidedText(whole.left(whole.size() - m_keptTail), Qt::ElideRight, width - tailWidth) +
           tail;
}

void UboSummaryLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
