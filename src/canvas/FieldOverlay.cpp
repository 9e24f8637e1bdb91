/*
 * Paints the field boxes over the page view and turns presses and drags into select, background
 * and place callbacks. A press comes in through press, which asks hitTest first; mousePress then
 * either reports the box found by boxAt or, while placing, stores the start point, the current
 * point and the page, and mouseMove and mouseRelease work from those until the release clears
 * them. Painting goes from paintEvent through paintBoxes to drawBox and converts page rectangles
 * to view ones each time, so a scroll or zoom needs just a repaint. Frames, laid-out texts, cut
 * labels and label colours are kept in one cache shared between boxes.
 */
#include "canvas/FieldOverlay.h"

#include "document/SystemColor.h"
#include "platform/view/PdfView.h"
#include "widgets/ContrastRatio.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCornerRadius = 3;
// Frames larger than this many pixels, or more kinds than the count, are drawn each time.
constexpr int kMaximumCachedFrameArea = 512 * 512;
// For frames the check comes after the new key is in, so the 257th kind empties the whole cache
// and starts it again with that one kind. Cut labels are likewise emptied in one go, not trimmed
// entry by entry.
constexpr qsizetype kMaximumCachedFrames = 256;

// An invalid colour comes back as it is. Otherwise each channel moves by the fraction and alpha
// stays: red 0.2 toward white at 0.85 gives 0.2 + 0.8 × 0.85 = 0.88.
QColor blended(const QColor &color, const QColor &toward, double fraction)
{
    if (!color.isValid())
        return color;
    const QColor c = color.toRgb();
    const auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return QColor::fromRgbF(float(mix(c.redF(), toward.redF())), float(mix(c.greenF(), toward.greenF())),
                            float(mix(c.blueF(), toward.blueF())), c.alphaF());
}

// Sizes are view points, which are the device's logical pixels.
int labelPixelSize(double boxHeight)
{
    // A box 20 high gives 0.45 × 20 = 9 pixels; one 30 high would give 13.5 and is held at 11.
    return std::max(1, int(std::lround(FieldOverlay::labelFontSize(boxHeight))));
}

QFont labelFont(const QFont &base, int pixelSize)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

// The room for a label inside its box.
QRectF labelArea(const QRectF &viewRect)
{
    return viewRect.adjusted(5, 0, -5, 0);
}

QRectF spanning(QPointF a, QPointF b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

FieldOverlay::FieldOverlay(platform::PdfView &view)
    : QWidget(view.viewport()), m_view(&view), m_placingColor(SystemColor::blue())
{
    // The viewport below must keep getting the mouse, so the overlay is transparent to it;
    // tooltips and resizes are picked up by filtering the viewport's events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(view.viewport()->rect());
    view.viewport()->installEventFilter(this);
    // Scrolling, zooming and new layouts move the pages under the boxes.
    connect(&view, &platform::PdfView::scaleChanged, this, qOverload<>(&QWidget::update));
    connect(&view, &platform::PdfView::laidOut, this, qOverload<>(&QWidget::update));
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    // A child added to a parent that is already visible stays hidden until it is shown.
    show();
}

void FieldOverlay::setBoxes(const QList<FieldBox> &boxes)
{
    if (boxes == m_boxes)
        return;
    m_boxes = boxes;
    update();
}

void FieldOverlay::updateBox(const QString &id, const QRectF &rect)
{
    const auto box =
        std::find_if(m_boxes.begin(), m_boxes.end(), [&id](const FieldBox &b) { return b.id == id; });
    if (box == m_boxes.end() || box->rect == rect)
        return;
    box->rect = rect;
    update();
}

// A drag under way goes on when placing ends: mouseMove and mouseRelease look at m_dragStart, not
// at this flag.
void FieldOverlay::setPlacing(bool placing)
{
    m_placing = placing;
}

void FieldOverlay::setEditingID(const std::optional<QString> &id)
{
    if (id == m_editingID)
        return;
    m_editingID = id;
    update();
}

bool FieldOverlay::hitTest(QPointF viewPoint) const
{
    return m_active && m_view && m_view->pageAt(viewPoint) >= 0;
}

// Walks backward so that the topmost of overlapping boxes wins. The margin is in page points, so
// on screen it grows with the zoom; normalizing first keeps a rectangle of negative width from
// being shrunk by it.
std::optional<FieldBox> FieldOverlay::boxAt(int pageIndex, QPointF pagePoint) const
{
    for (auto box = m_boxes.crbegin(); box != m_boxes.crend(); ++box) {
        if (box->pageIndex == pageIndex && box->rect.normalized()
                                               .adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin)
                                               .contains(pagePoint))
            return *box;
    }
    return std::nullopt;
}

void FieldOverlay::mousePress(QPointF viewPoint)
{
    if (!m_view)
        return;
    const int page = m_view->pageAt(viewPoint);
    if (page < 0)
        return;
    if (const std::optional<FieldBox> box = boxAt(page, m_view->convertToPage(viewPoint, page))) {
        // A box under the press wins over placing: no drag starts.
        if (onSelect)
            onSelect(*box);
        return;
    }
    // The handler runs before m_placing is read, so a handler that ends placing also keeps this
    // press from starting a drag.
    if (onBackgroundClick)
        onBackgroundClick();
    if (m_placing) {
        m_dragStart = viewPoint;
        m_dragCurrent = viewPoint;
        m_dragPage = page;
    }
}

bool FieldOverlay::press(const CanvasMouse &mouse)
{
    if (!hitTest(mouse.point))
        return false;
    mousePress(mouse.point);
    return true;
}

std::optional<Qt::CursorShape> FieldOverlay::cursorAt(QPointF) const
{
    return m_active && m_placing ? std::optional<Qt::CursorShape>(Qt::CrossCursor) : std::nullopt;
}

void FieldOverlay::mouseMove(QPointF viewPoint)
{
    if (!m_dragStart)
        return;
    m_dragCurrent = viewPoint;
    update();
}

void FieldOverlay::mouseRelease(QPointF viewPoint)
{
    // The document may have changed during the drag, so the page is checked again; if it is gone
    // nothing is placed, yet the drag state below is still cleared.
    if (m_view && m_dragStart && m_dragPage >= 0 && m_dragPage < m_view->pageCount()) {
        const QPointF start = *m_dragStart;
        // Moving by (3, 4) is a distance of 5 and counts as a click; moving by (6, 0) is 6, not
        // less than the limit, and gives a rectangle.
        const double distance = std::hypot(viewPoint.x() - start.x(), viewPoint.y() - start.y());
        if (onPlace) {
            // The whole rectangle belongs to the page pressed on, wherever the mouse went up.
            if (distance < kDragDistance)
                onPlace(m_dragPage, QRectF(m_view->convertToPage(start, m_dragPage), QSizeF(0, 0)));
            else
                onPlace(m_dragPage,
                        m_view->convertToPage(spanning(start, viewPoint), m_dragPage).normalized());
        }
    }
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_dragPage = -1;
    update();
}

double FieldOverlay::labelFontSize(double boxHeight)
{
    return std::clamp(0.45 * boxHeight, 7.0, 11.0);
}

// Draws the frame, from a cached picture where it can, and then the label. Without a cache the
// frame is drawn directly and a temporary label cache serves this one call. Once a label is drawn,
// the painter keeps the label's font and pen.
void FieldOverlay::drawBox(QPainter &painter, const QRectF &viewRect, const QColor &color,
                           const QString &label, bool isEditing, LabelCache *cache)
{
    QColor fill = blended(color, Qt::white, isEditing ? 0.75 : 0.85);
    fill.setAlphaF(0.94f);
    const auto drawFrame = [&](QPainter &on, const QRectF &rect) {
        on.setRenderHint(QPainter::Antialiasing);
        on.setPen(QPen(color, 1));
        on.setBrush(fill);
        on.drawRoundedRect(rect, kCornerRadius, kCornerRadius);
    };
    // An antialiased rounded frame costs far more than copying its picture.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The pen is 1 wide and straddles the edge, so the picture has a margin of 1 on each side: a
    // box of 100 × 20 at ratio 2 takes 204 × 44 pixels.
    const QSize pixels(int(std::ceil((viewRect.width() + 2) * ratio)),
                       int(std::ceil((viewRect.height() + 2) * ratio)));
    if (cache && pixels.width() * pixels.height() <= kMaximumCachedFrameArea) {
        // Rounding to hundredths lets sizes that differ by conversion noise share a picture:
        // 100.001 and 100.004 both give 10000.
        const FrameKey key{int(std::lround(viewRect.width() * 100)),
                           int(std::lround(viewRect.height() * 100)), color.rgba(), isEditing,
                           int(std::lround(ratio * 100))};
        QPixmap &frame = cache->frames[key];
        if (frame.isNull()) {
            if (cache->frames.size() > kMaximumCachedFrames) {
                // Clearing also drops the entry that frame refers to, so from here on the entry is
                // reached by its key and not through that reference.
                cache->frames.clear();
                cache->frames[key] = QPixmap();
            }
            QPixmap drawn(pixels);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter on(&drawn);
            drawFrame(on, QRectF(1, 1, viewRect.width(), viewRect.height()));
            on.end();
            cache->frames[key] = drawn;
        }
        painter.drawPixmap(viewRect.topLeft() - QPointF(1, 1), cache->frames[key]);
    } else {
        painter.save();
        drawFrame(painter, viewRect);
        painter.restore();
    }

    if (!hasLabelRoom(viewRect) || label.isEmpty())
        return;
    const int pixelSize = labelPixelSize(viewRect.height());
    const QFont font = labelFont(painter.font(), pixelSize);
    LabelCache local;
    LabelCache &labels = cache ? *cache : local;
    const auto prepared = [&](const QString &shown) -> QStaticText & {
        QStaticText &text = labels.texts[qMakePair(shown, pixelSize)];
        // An empty text marks an entry that was just created. It is prepared with the same font
        // the painter gets below; with another one drawStaticText would have to lay it out again.
        if (text.text().isEmpty()) {
            text.setText(shown);
            text.setTextFormat(Qt::PlainText);
            text.setPerformanceHint(QStaticText::AggressiveCaching);
            text.prepare(QTransform(), font);
        }
        return text;
    };
    const QRectF area = labelArea(viewRect);
    // A label too wide for its box is cut with "…", never in the middle of a letter.
    QStaticText *text = &prepared(label);
    if (text->size().width() > area.width()) {
        const auto key = qMakePair(label, qMakePair(pixelSize, int(std::lround(area.width() * 100))));
        auto cut = labels.cut.find(key);
        if (cut == labels.cut.end()) {
            if (labels.cut.size() > kMaximumCachedFrames)
                labels.cut.clear();
            cut = labels.cut.insert(key, QFontMetricsF(font).elidedText(label, Qt::ElideRight, area.width()));
        }
        // This second lookup may insert and so move the hash's entries; the earlier pointer is
        // replaced here and not used again.
        text = &prepared(*cut);
    }
    painter.setFont(font);
    painter.setPen(labelColor(color, fill, labels));
    painter.drawStaticText(QPointF(area.left(), viewRect.center().y() - text->size().height() / 2), *text);
}

// Works the colour out once for each pair of box colour and fill. The edited state changes the
// fill, so an edited box gets an entry of its own.
QColor FieldOverlay::labelColor(const QColor &color, const QColor &fill, LabelCache &cache)
{
    const QPair<QRgb, QRgb> key(color.rgba(), fill.rgba());
    auto found = cache.labelColors.find(key);
    if (found == cache.labelColors.end()) {
        // The party's colour a shade darker, and darker still where it would not read on its fill
        // (on a white page, or on any other, as the fill lets a little of it through).
        const QColor shade = blended(color, Qt::black, 0.35);
        found = cache.labelColors.insert(
            key, withContrast(shade, {blendedOver(fill, Qt::white), blendedOver(fill, Qt::black)},
                              kReadableContrastAim));
    }
    return *found;
}

// A box 7 high is refused, since its font size is held at 7 and the height must be more than that.
// A width over 12 leaves more than 2 for the text after the 10 that labelArea takes.
bool FieldOverlay::hasLabelRoom(const QRectF &viewRect)
{
    return viewRect.width() > 12 && viewRect.height() > labelFontSize(viewRect.height());
}

// Takes the same font, pixel size and room as drawBox, because eventFilter relies on the answer to
// tell whether the painted label is cut. A change to the label's layout there belongs here too.
QString FieldOverlay::shownLabel(const QString &label, const QRectF &viewRect, const QFont &base)
{
    if (!hasLabelRoom(viewRect) || label.isEmpty())
        return {};
    const QFontMetricsF metrics(labelFont(base, labelPixelSize(viewRect.height())));
    const double room = labelArea(viewRect).width();
    return metrics.horizontalAdvance(label) > room ? metrics.elidedText(label, Qt::ElideRight, room) : label;
}

QString FieldOverlay::shownLabel(const FieldBox &box) const
{
    if (!m_view || box.pageIndex < 0 || box.pageIndex >= m_view->pageCount())
        return {};
    return shownLabel(box.label, m_view->convertToView(box.rect, box.pageIndex).normalized(), font());
}

// Unlike boxAt, this compares in view space and without the hit margin, so a tooltip belongs to
// the box seen under the mouse and not to one beside it.
std::optional<FieldBox> FieldOverlay::boxShownAt(QPointF viewPoint) const
{
    if (!m_view)
        return std::nullopt;
    const int page = m_view->pageAt(viewPoint);
    for (auto box = m_boxes.crbegin(); box != m_boxes.crend(); ++box) {
        if (box->pageIndex == page && m_view->convertToView(box->rect, page).normalized().contains(viewPoint))
            return *box;
    }
    return std::nullopt;
}

void FieldOverlay::paintBoxes(QPainter &painter, const QRectF &dirty) const
{
    if (!m_view || !m_view->hasDocument())
        return;
    const std::vector<int> visible = m_view->visiblePages();
    const int pageCount = m_view->pageCount();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const FieldBox &box : m_boxes) {
        // The search relies on visiblePages being in ascending order; otherwise boxes on visible
        // pages could be skipped. The range check comes first, so no stale page index reaches
        // convertToView.
        if (box.pageIndex < 0 || box.pageIndex >= pageCount ||
            !std::binary_search(visible.begin(), visible.end(), box.pageIndex))
            continue;
        const QRectF viewRect = m_view->convertToView(box.rect, box.pageIndex).normalized();
        if (!viewRect.intersects(dirty))
            continue;
        drawBox(painter, viewRect, box.color, box.label, m_editingID && *m_editingID == box.id, &m_labels);
    }
    // Drawn after the boxes, so the preview lies on top of them.
    if (m_dragStart && m_dragCurrent) {
        QPainterPath preview;
        preview.addRoundedRect(spanning(*m_dragStart, *m_dragCurrent), kCornerRadius, kCornerRadius);
        QColor fill = m_placingColor;
        fill.setAlphaF(0.12f);
        painter.fillPath(preview, fill);
        QPen dashed(m_placingColor, 1);
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.drawPath(preview);
    }
}

bool FieldOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize)
        setGeometry(m_view->viewport()->rect());
    // A label cut short shows whole where the mouse rests on its box.
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<FieldBox> box = boxShownAt(help->pos());
        // A box with no room for its label shows an empty one, which also differs from the full
        // text and so gets the tooltip. A box with an empty label gets none.
        if (box && shownLabel(*box) != box->label) {
            QToolTip::showText(help->globalPos(), box->label, m_view->viewport());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FieldOverlay::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintBoxes(painter, event->rect());
}
