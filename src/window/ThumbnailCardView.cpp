#include "window/ThumbnailCardView.h"

#include "pdf/PageThumbnail.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderClient.h"
#include "widgets/BandedImage.h"
#include "widgets/BusyAnimation.h"
#include "widgets/BusyIndicator.h"
#include "widgets/ToneLabel.h"
#include "window/SidebarFonts.h"
#include "window/TabStripPainting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int kLabelSpacing = 6;
constexpr double kBoxRadius = 4;
constexpr double kRingRadius = 7;
constexpr double kRingOutset = 4;
constexpr double kRingWidth = 2.5;
constexpr double kBusySide = 19; // a regular spinner at 0.6

QFont labelFont(bool active)
{
    QFont font = sidebar::captionFont();
    font.setWeight(active ? QFont::DemiBold : QFont::Normal);
    return font;
}

} // namespace

// Stroking and uniting the shadow's rings costs more than the rest of the card: each look and size
// is drawn once and shared by the cards (most pages of a document have one size). The last card
// to go keeps only the newest two looks at rest (a page and the active page of the last shape), so
// the next document's first cards draw no shadow anew (about 4 ms of page one) while a day of
// documents of many shapes, or the looks an animation passed through, leave nothing more behind.
struct ThumbnailCardView::Shadows {
    struct Look {
        double thumbWidth, aspect, activeness, ratio;
        bool operator==(const Look &) const = default;
        bool atRest() const { return activeness == 0 || activeness == 1; }
    };
    using Drawn = std::vector<std::pair<Look, QImage>>; // most recent last
    static constexpr size_t kKept = 16;
    static constexpr size_t kKeptAfterLastCard = 2;
    Drawn drawn;

    ~Shadows()
    {
        Drawn &kept = keptAfterLastCard();
        kept.clear();
        for (auto entry = drawn.rbegin(); entry != drawn.rend() && kept.size() < kKeptAfterLastCard;
             ++entry) {
            if (entry->first.atRest())
                kept.insert(kept.begin(), std::move(*entry));
        }
    }

    // What the last card left for the next ones (GUI thread only).
    static Drawn &keptAfterLastCard()
    {
        static Drawn kept;
        return kept;
    }
    // The cards' shadows while any card lives (GUI thread only).
    static std::weak_ptr<Shadows> &current()
    {
        static std::weak_ptr<Shadows> shadows;
        return shadows;
    }
    static std::shared_ptr<Shadows> shared()
    {
        std::shared_ptr<Shadows> shadows = current().lock();
        if (!shadows) {
            shadows = std::make_shared<Shadows>();
            shadows->drawn = std::exchange(keptAfterLastCard(), {});
            current() = shadows;
        }
        return shadows;
    }
};

int ThumbnailCardView::shadowCount()
{
    const std::shared_ptr<Shadows> shadows = Shadows::current().lock();
    return int(shadows ? shadows->drawn.size() : Shadows::keptAfterLastCard().size());
}

ThumbnailCardView::ThumbnailCardView(platform::PdfDocument document, int pageIndex, double thumbWidth,
                                     double aspect, quint64 revision, QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_pageIndex(pageIndex), m_thumbWidth(thumbWidth),
      m_revision(revision), m_aspect(aspect), m_busy(new BusyAnimation(this)),
      m_renderer(new platform::RenderClient(this)), m_activation(new QVariantAnimation(this)),
      m_shadows(Shadows::shared())
{
    // A card out of the sidebar's sight gives its image up first.
    m_renderer->setDistance([this](const platform::RenderKey &) {
        return visibleRegion().isEmpty() ? std::numeric_limits<double>::infinity() : 1.0;
    });
    connect(m_renderer, &platform::RenderClient::rendered, this, &ThumbnailCardView::thumbnailArrived);
    m_activation->setDuration(220);
    m_activation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_activation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_activeness = value.toDouble();
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_busy, &BusyAnimation::advanced, this, qOverload<>(&QWidget::update));
    resizeToThumbnail();
}

void ThumbnailCardView::setPageIndex(int index)
{
    if (m_pageIndex == index)
        return;
    m_pageIndex = index;
    // A render on its way is for the old place and would not be taken: asked for again.
    if (m_renderer->requestCount() > 0)
        m_requestedRevision = -1;
    update();
}

void ThumbnailCardView::setThumbWidth(double width)
{
    if (m_thumbWidth == width)
        return;
    m_thumbWidth = width;
    resizeToThumbnail();
}

void ThumbnailCardView::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Ring and shadow ease between their two looks; the label changes at once.
    m_activation->stop();
    if (!isVisible()) {
        m_activeness = active ? 1.0 : 0.0;
        update();
        return;
    }
    m_activation->setStartValue(m_activeness);
    m_activation->setEndValue(active ? 1.0 : 0.0);
    m_activation->start();
    update();
}

void ThumbnailCardView::setRevision(quint64 revision)
{
    if (m_revision == revision)
        return;
    m_revision = revision;
    update();
}

void ThumbnailCardView::releaseThumbnail()
{
    if (m_requestedRevision < 0 && m_thumbnail.isNull())
        return;
    m_renderer->withdrawAll();
    m_thumbnail = QImage();
    m_thumbnailRevision = -1;
    m_requestedRevision = -1;
    m_busy->setRunning(false);
}

void ThumbnailCardView::showPage(int pageIndex, double aspect)
{
    releaseThumbnail();
    m_pageIndex = pageIndex;
    m_aspect = aspect;
    resizeToThumbnail();
}

void ThumbnailCardView::setAspect(double aspect)
{
    if (m_aspect == aspect)
        return;
    // The same page, turned or its own shape read: its image stays, fitted into the new box, until
    // the one drawn for that box arrives.
    m_aspect = aspect;
    m_requestedRevision = -1;
    resizeToThumbnail();
}

void ThumbnailCardView::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

QString ThumbnailCardView::label() const
{
    return tr("%1").arg(m_pageIndex + 1);
}

void ThumbnailCardView::resizeToThumbnail()
{
    setFixedSize(sizeHint());
    update();
}

QSize ThumbnailCardView::sizeFor(double thumbWidth, double aspect)
{
    static const int labelHeight = QFontMetrics(labelFont(true)).height();
    return {int(std::ceil(thumbWidth)) + 2 * kMargin,
            int(std::ceil(thumbWidth * aspect)) + kLabelSpacing + labelHeight + 2 * kMargin};
}

QSize ThumbnailCardView::sizeHint() const
{
    return sizeFor(m_thumbWidth, m_aspect);
}

QRect ThumbnailCardView::labelArea() const
{
    const int top = int(std::ceil(boxRect().bottom())) + kLabelSpacing;
    return QRect(0, top, width(), height() - top);
}

QRectF ThumbnailCardView::boxRect() const
{
    return {double(kMargin), double(kMargin), m_thumbWidth, m_thumbWidth * m_aspect};
}

platform::RenderKey ThumbnailCardView::thumbnailKey() const
{
    // The box at the screen's pixel ratio; the page keeps its aspect within it.
    const double ratio = devicePixelRatioF();
    const QSize pixels(int(std::lround(m_thumbWidth * ratio)),
                       int(std::lround(m_thumbWidth * m_aspect * ratio)));
    return platform::RenderKey::fitted(m_document.id(), m_pageIndex, pixels, platform::PdfBox::Crop);
}

void ThumbnailCardView::loadThumbnail()
{
    m_requestedRevision = m_revision;
    if (m_thumbnail.isNull()) {
        // Asked for while painting, and this paint draws the indicator: no second paint for it.
        const QSignalBlocker quiet(m_busy);
        m_busy->setRunning(true);
    }
    // A render for an older revision or another page has been overtaken: withdrawn, never delivered.
    m_renderer->withdrawAll();
    const platform::RenderKey key = thumbnailKey();
    if (m_renderer->isFresh(m_document, key)) {
        thumbnailArrived(key, m_renderer->cached(key)->image);
        return;
    }
    m_renderer->request(m_document, key, platform::RenderPriority::VisibleThumbnail);
}

void ThumbnailCardView::thumbnailArrived(const platform::RenderKey &key, const QImage &image)
{
    if (!(key == thumbnailKey()))
        return;
    m_thumbnail = image;
    m_thumbnail.setDevicePixelRatio(devicePixelRatioF());
    m_thumbnailRevision = m_requestedRevision;
    m_busy->setRunning(false);
    update();
}

QImage ThumbnailCardView::shadow(const QPainterPath &ground) const
{
    std::vector<std::pair<Shadows::Look, QImage>> &drawn = m_shadows->drawn;
    const double ratio = devicePixelRatioF();
    const Shadows::Look look{m_thumbWidth, m_aspect, m_activeness, ratio};
    auto found =
        std::find_if(drawn.begin(), drawn.end(), [&](const auto &entry) { return entry.first == look; });
    if (found != drawn.end()) {
        std::rotate(found, found + 1, drawn.end());
        return drawn.back().second;
    }
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double a = m_activeness;
        tabstrip::paintShadow(painter, ground, 0.12 + 0.10 * a, 2 + 4 * a, 1 + a);
    }
    if (drawn.size() >= Shadows::kKept)
        drawn.erase(drawn.begin());
    drawn.emplace_back(look, image);
    return image;
}

void ThumbnailCardView::paintEvent(QPaintEvent *)
{
    // Rendering waits for the first paint, so only cards scrolled into view cost a render.
    if (m_requestedRevision != qint64(m_revision))
        loadThumbnail();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_dimmed)
        painter.setOpacity(0.45);

    const QRectF box = boxRect();
    const QPainterPath ground = tabstrip::roundedShape(box, kBoxRadius);
    const double a = m_activeness;
    const QImage shade = shadow(ground);
    drawImageInBands(painter, QRectF(QPointF(0, 0), shade.deviceIndependentSize()), shade);
    painter.fillPath(ground, palette().color(QPalette::Base));
    if (!m_thumbnail.isNull()) {
        const QSizeF natural = m_thumbnail.deviceIndependentSize();
        const QSizeF shown = natural.scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                      shown.width(), shown.height());
        // An image rendered for this box differs from it by less than a pixel (rounding): drawn
        // at its own size on whole pixels, it needs no resampling.
        const double ratio = devicePixelRatioF();
        if (std::abs(natural.width() - shown.width()) * ratio < 1 &&
            std::abs(natural.height() - shown.height()) * ratio < 1)
            target = QRectF(
                QPointF(std::round(target.left() * ratio) / ratio, std::round(target.top() * ratio) / ratio),
                natural);
        painter.save();
        painter.setClipPath(ground);
        drawImageInBands(painter, target, m_thumbnail);
        painter.restore();
    } else {
        paintBusyIndicator(painter, box.center(), kBusySide, m_busy->phase(), tabstrip::secondary(palette()));
    }
    if (a > 0) {
        QRectF ring = box.adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset);
        const double scale = 0.97 + 0.03 * a;
        ring = QRectF(ring.center() - QPointF(ring.width(), ring.height()) * scale / 2, ring.size() * scale);
        painter.save();
        painter.setOpacity(painter.opacity() * a);
        const double inset = kRingWidth / 2;
        painter.setPen(QPen(tabstrip::accent(palette()), kRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tabstrip::roundedShape(ring.adjusted(inset, inset, -inset, -inset), kRingRadius));
        painter.restore();
    }

    painter.setFont(labelFont(m_active));
    painter.setPen(textToneColor(m_active ? TextTone::accent : TextTone::secondary, palette()));
    painter.drawText(labelArea(), Qt::AlignHCenter | Qt::AlignTop, label());
}

void ThumbnailCardView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
}

void ThumbnailCardView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressedAt.reset();
    emit dragStarted();
}

void ThumbnailCardView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedAt.reset();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
