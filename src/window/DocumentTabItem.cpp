/*
 * Draws one tab cell and fetches its cover image. The first show event starts renderCover, which
 * takes the image from the render cache or requests it, stores it and asks for a repaint; until
 * then paintIcon draws a symbol. paintEvent layers background, focus ring, icon and title, and
 * reads the tab's title and state afresh at each paint. The cell can outlive its tab, so these
 * methods check the tab for null before using it.
 */
#include "window/DocumentTabItem.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "platform/pdf/render/RenderClient.h"
#include "widgets/BusyIndicator.h"
#include "widgets/SystemSymbol.h"
#include "window/TabCloseButton.h"
#include "window/TabCover.h"
#include "window/TabStripPainting.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadding = 8;
constexpr int kSpacing = 5;
constexpr QSize kIconBox(18, 22);
constexpr double kRadius = 10;
constexpr int kDot = 6;

} // namespace

DocumentTabItem::DocumentTabItem(AppState &appState, DocumentTab &tab, int width, QWidget *parent)
    : TabCell(appState, tab, kPadding, parent)
{
    setFixedSize(width, kHeight);
    // Sets the tooltip for the first time: while the base class constructor runs, a virtual call
    // does not reach this override.
    DocumentTabItem::refresh();
}

void DocumentTabItem::setTabWidth(int width)
{
    setFixedSize(width, kHeight);
}

QString DocumentTabItem::displayTitle(const QString &title)
{
    // The extension is what follows the last dot of the last path component; a leading dot names
    // a hidden file rather than starting an extension.
    const qsizetype componentStart = title.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    // One test covers three cases that keep the title whole: no dot (-1), a dot in an earlier
    // component as in "v1.2/plan" (2 against 5), and a leading dot as in ".notes" (0 against 0).
    if (dot <= componentStart)
        return title;
    return title.left(dot);
}

QString DocumentTabItem::helpText(const QString &title, bool modified)
{
    return modified ? tr("%1, ändringar inte sparade").arg(title) : title;
}

void DocumentTabItem::refresh()
{
    setToolTip(tab() ? helpText(tab()->title(), tab()->isModified()) : QString());
    TabCell::refresh();
}

void DocumentTabItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Scrolling the strip hides items and shows them again, so the flag keeps later shows from
    // starting another render.
    if (!m_coverStarted)
        renderCover();
}

void DocumentTabItem::renderCover()
{
    if (!tab())
        return;
    m_coverStarted = true;
    // Rendered once, by the render service, for the tab's life.
    const platform::PdfDocument document = tab()->document();
    const double ratio = devicePixelRatioF();
    const platform::RenderKey key = tabCoverKey(document, ratio);
    auto *renderer = new platform::RenderClient(this);
    // Runs for a cached image and for a newly rendered one alike. The ratio is the one the key was
    // made with, so the image keeps its logical size even if the item has moved to another screen
    // meanwhile. The renderer is deleted later because it may be emitting the signal that led
    // here.
    const auto take = [this, renderer, ratio](const QImage &image) {
        m_cover = withDeepenedInk(image);
        m_cover.setDevicePixelRatio(ratio);
        renderer->deleteLater();
        update();
        emit coverRendered();
    };
    if (renderer->isFresh(document, key)) {
        take(renderer->cached(key)->image);
        return;
    }
    // Connected before the request, so that a quick answer is not missed.
    connect(renderer, &platform::RenderClient::rendered, this,
            [take](const platform::RenderKey &, const QImage &image) { take(image); });
    renderer->request(document, key, platform::RenderPriority::VisibleThumbnail);
}

QPainterPath DocumentTabItem::clickShape() const
{
    return tabstrip::roundedShape(QRectF(rect()), kRadius);
}

void DocumentTabItem::paintIcon(QPainter &painter, const QRectF &box) const
{
    const bool active = isActive();
    if (tab() && tab()->isSaving()) {
        paintBusyIndicator(painter, box.center(), 14, busyPhase(), tabstrip::secondary(palette()));
    } else if (!m_cover.isNull()) {
        // Fits the cover into the box without distortion: 100 × 141 in 18 × 22 is limited by the
        // height and becomes about 15.6 × 22.
        const QSizeF shown = m_cover.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        const QPainterPath outline = tabstrip::roundedShape(target, 2);
        painter.save();
        painter.setOpacity(active ? 1.0 : 0.65);
        tabstrip::paintShadow(painter, outline, 0.12, 1, 0.5);
        painter.setClipPath(outline);
        painter.drawImage(target, m_cover);
        painter.setClipping(false);
        painter.setPen(QPen(tabstrip::withAlpha(tabstrip::primary(palette()), 0.18), 0.75));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 0.75 pen, so the line stays inside the cover's edge.
        painter.drawPath(tabstrip::roundedShape(target.adjusted(0.375, 0.375, -0.375, -0.375), 2));
        painter.restore();
    } else {
        constexpr int side = 13;
        const QColor color = active ? tabstrip::accent(palette()) : tabstrip::secondary(palette());
        const QPixmap symbol = tintedSystemSymbol(QStringLiteral("doc.fill"), side, color,
                                                  painter.device()->devicePixelRatioF());
        painter.drawPixmap(QRectF(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side),
                           symbol, QRectF(QPointF(0, 0), symbol.size()));
    }
    if (tab() && tab()->isModified()) {
        // Sits on the box's bottom-trailing corner, pushed 3 points out.
        painter.setPen(Qt::NoPen);
        painter.setBrush(tabstrip::accent(palette()));
        // The icon box ends at 26 both across and down, so the dot covers 23 to 29 and stays
        // within the item's height of 30.
        painter.drawEllipse(QRectF(box.right() + 3 - kDot, box.bottom() + 3 - kDot, kDot, kDot));
    }
}

void DocumentTabItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool active = isActive();

    // Inset by the shadow's reach so the active background's shadow stays inside the item.
    const QPainterPath background =
        tabstrip::roundedShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), kRadius);
    tabstrip::paintCellBackground(painter, background, palette(), active, isHovered(), 3, 0);
    if (showsFocus())
        tabstrip::paintFocusRing(
            painter, tabstrip::roundedShape(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -2.5), kRadius),
            palette());

    const QRectF iconBox(kPadding, (height() - kIconBox.height()) / 2.0, kIconBox.width(), kIconBox.height());
    paintIcon(painter, iconBox);

    if (!tab())
        return;
    QFont font = this->font();
    font.setPixelSize(tabstrip::kTitlePixelSize);
    font.setWeight(active ? QFont::Medium : QFont::Normal);
    painter.setFont(font);
    painter.setPen(active ? tabstrip::primary(palette()) : tabstrip::secondary(palette()));
    const int left = kPadding + kIconBox.width() + kSpacing;
    // The title begins at 8 + 18 + 5 = 31 and ends 5 before the close button; a very narrow item
    // gives width 0 rather than a negative one.
    const QRect titleRect(left, 0, std::max(0, closeButton()->x() - kSpacing - left), height());
    const QString title =
        QFontMetrics(font).elidedText(displayTitle(tab()->title()), Qt::ElideMiddle, titleRect.width());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
}
