/*
 * Paints a cell from the model's roles, an image asked for by row, and a layout derived from the
 * cell size and gap. sizeHint, boxRect and paint share the values given to setCellSize, where the
 * column width is the cell width less the gap. The static size functions let the same measures be
 * worked out for a column width before a cell size is set. Painting goes from back to front:
 * shadow, background, image or spinner, border, caption.
 */
#include "pagetools/PageThumbnailDelegate.h"

#include "pagetools/PageOrganizerListModel.h"
#include "widgets/BusyIndicator.h"
#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kRadius = 6;
constexpr double kBusySide = 19;

QPainterPath rounded(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kRadius, kRadius);
    return path;
}

// A soft shadow: layers of the shape, each a little larger and fainter, offset downwards.
void paintShadow(QPainter &painter, const QRectF &box, double opacity, double blur, double offsetY)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int layers = 4;
    // Drawn from the largest to the smallest: a blur of 4 gives spreads of 4, 3, 2 and 1. Each
    // layer has a quarter of the opacity, and they add up where they overlap: 0.2 gives four
    // layers of 0.05, together about 0.19. The radius grows with the spread so the corners stay
    // concentric.
    for (int i = layers; i >= 1; --i) {
        const double spread = blur * i / layers;
        QColor color(0, 0, 0);
        color.setAlphaF(float(opacity / layers));
        painter.setBrush(color);
        painter.drawRoundedRect(box.translated(0, offsetY).adjusted(-spread, -spread, spread, spread),
                                kRadius + spread, kRadius + spread);
    }
    painter.restore();
}

} // namespace

PageThumbnailDelegate::PageThumbnailDelegate(ImageSource images, QObject *parent)
    : QStyledItemDelegate(parent), m_images(std::move(images))
{
}

QFont PageThumbnailDelegate::captionFont()
{
    // Built from the application font at each call; contentHeight and paint both use it, so the
    // reserved height fits the drawn caption.
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QSizeF PageThumbnailDelegate::boxSize(int columnWidth)
{
    // The height is rounded to a whole pixel, so contentHeight loses nothing when it converts it
    // to int. A column of 136 gives 136 / 0.77 = 176.6, hence 177.
    return {double(columnWidth), std::round(columnWidth / kBoxAspect)};
}

int PageThumbnailDelegate::contentHeight(int columnWidth)
{
    return int(boxSize(columnWidth).height()) + kCaptionSpacing + QFontMetrics(captionFont()).height();
}

void PageThumbnailDelegate::setCellSize(const QSize &cell, int gap)
{
    m_cell = cell;
    m_gap = gap;
}

QRectF PageThumbnailDelegate::boxRect(const QRect &rect) const
{
    // Half the gap falls on each side: a cell 152 wide with a gap of 16 has a box 136 wide, 8 in
    // from the left and 8 down from the top.
    const QSizeF box = boxSize(m_cell.width() - m_gap);
    return {rect.left() + (rect.width() - box.width()) / 2.0, double(rect.top() + m_gap / 2), box.width(),
            box.height()};
}

QSize PageThumbnailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cell;
}

void PageThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const bool selected = index.data(PageOrganizerListModel::SelectedRole).toBool();
    const bool dropTarget = index.data(PageOrganizerListModel::DropTargetRole).toBool();
    const QPalette &palette = option.palette;
    const QColor accent = palette.color(QPalette::Highlight);
    const QRectF box = boxRect(option.rect);
    const QPainterPath shape = rounded(box);

    // The view uses one painter for many cells, so the pen, font and render hints set here must be
    // undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    paintShadow(*painter, box, selected ? 0.2 : 0.07, 4, 2);
    QColor fill = palette.color(QPalette::Text);
    fill.setAlphaF(0.08f);
    // The base colour covers the shadow inside the box, and the faint text colour over it gives a
    // tone that follows the palette, light or dark.
    painter->fillPath(shape, palette.color(QPalette::Base));
    painter->fillPath(shape, fill);

    // Calling an empty std::function throws, so a missing source counts as having no image and
    // shows the spinner.
    const QImage image = m_images ? m_images(index.row()) : QImage();
    if (!image.isNull()) {
        // Fits the whole page into the box without distortion: a page of 595 by 842 in a box of
        // 136 by 177 is shown about 125 by 177, with some 5.5 of background on either side.
        const QSizeF shown = image.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        // The clip needs its own save and restore; left in place, it would cut away the caption,
        // which lies outside the box.
        painter->save();
        painter->setClipPath(shape);
        painter->drawImage(target, image);
        painter->restore();
    } else {
        QColor spokes = palette.color(QPalette::Text);
        spokes.setAlphaF(0.6f);
        paintBusyIndicator(*painter, box.center(), kBusySide, m_busyPhase, spokes);
    }

    // A stroke is centred on its path, so the path is inset by half the pen width, 1.5 here and 1
    // for the drop mark, to keep the border inside the box. Selection wins when a cell is both.
    if (selected) {
        painter->setPen(QPen(accent, 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(rounded(box.adjusted(1.5, 1.5, -1.5, -1.5)));
    } else if (dropTarget) {
        QColor tint = accent;
        tint.setAlphaF(0.08f);
        painter->fillPath(shape, tint);
        QColor border = accent;
        border.setAlphaF(0.55f);
        painter->setPen(QPen(border, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(rounded(box.adjusted(1, 1, -1, -1)));
    }

    painter->setPen(textToneColor(selected ? TextTone::accent : TextTone::secondary, palette));
    painter->setFont(captionFont());
    // As wide as the whole cell, so the caption may run wider than the box; its height is the one
    // contentHeight counts.
    const QRectF captionRect(option.rect.left(), box.bottom() + kCaptionSpacing, option.rect.width(),
                             QFontMetrics(captionFont()).height());
    painter->drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
