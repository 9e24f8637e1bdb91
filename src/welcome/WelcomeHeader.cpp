/*
 * Paints the drop zone and centres an expanded and a compact layer on it, cross-fading them by a
 * geometry the owner passes in. setHeaderGeometry stores that geometry and derives the layers'
 * opacity, scale and click handling from it, while paintEvent reads the same copy for the border
 * and the divider. A drag carrying URLs starts an animation of m_targetMix that tints the border.
 * A drop hands its URLs to the handler, whose answer decides whether the event is accepted.
 */
#include "welcome/WelcomeHeader.h"

#include "widgets/ProminentButton.h"
#include "widgets/ScaleFadeEffect.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The screen's symbol in the secondary tone, redrawn when the appearance changes.
class SymbolLabel : public QLabel {
public:
    SymbolLabel(int size, QWidget *parent) : QLabel(parent), m_size(size)
    {
        setFixedSize(size, size);
        draw();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // A new application palette reaches child widgets as a change of their own palette.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            draw();
        QLabel::changeEvent(event);
    }

private:
    void draw()
    {
        // The tint is baked into the pixmap, so a new palette shows only after another call; the
        // pixel ratio keeps the symbol sharp on dense screens.
        setPixmap(tintedSystemSymbol(QStringLiteral("doc.viewfinder"), m_size,
                                     textToneColor(TextTone::secondary), devicePixelRatioF()));
    }

    int m_size;
};

QLabel *symbolLabel(int size, QWidget *parent)
{
    return new SymbolLabel(size, parent);
}

// Linear in each channel: t = 0 gives a and t = 1 gives b. Alpha is mixed too, so a faint colour
// can grow into an opaque one. t has to stay within 0 to 1 for the channels to stay in range.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

WelcomeHeader::WelcomeHeader(QWidget *parent)
    : QWidget(parent), m_targetAnimation(new QVariantAnimation(this)), m_expanded(new QWidget(this)),
      m_compact(new QWidget(this)),
      m_expandedButton(new ProminentButton(tr("Välj fil…"), ProminentButton::Size::large)),
      m_compactButton(new ProminentButton(tr("Välj fil…"), ProminentButton::Size::small)),
      m_expandedEffect(new ScaleFadeEffect(this)), m_compactEffect(new ScaleFadeEffect(this))
{
    setAcceptDrops(true);

    auto *expanded = new QVBoxLayout(m_expanded);
    expanded->setContentsMargins(0, 0, 0, 0);
    expanded->setSpacing(20);
    expanded->addWidget(symbolLabel(56, m_expanded), 0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *title = new ToneLabel(tr("Öppna en PDF"), TextTone::primary);
    title->setRelativeFont(1.3, QFont::Bold);
    title->setAlignment(Qt::AlignHCenter);
    auto *subtitle =
        new ToneLabel(tr("Släpp en fil här eller klicka för att välja. Släpp flera för att slå ihop dem."));
    subtitle->setRelativeFont(0.95);
    subtitle->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    expanded->addLayout(texts);
    expanded->addWidget(m_expandedButton, 0, Qt::AlignHCenter);
    // A graphics effect serves one widget only, so each layer has its own.
    m_expanded->setGraphicsEffect(m_expandedEffect);

    auto *compact = new QHBoxLayout(m_compact);
    compact->setContentsMargins(0, 0, 0, 0);
    compact->setSpacing(10);
    compact->addWidget(symbolLabel(17, m_compact), 0, Qt::AlignVCenter);
    compact->addWidget(new ToneLabel(tr("Släpp en PDF här eller")), 0, Qt::AlignVCenter);
    compact->addWidget(m_compactButton, 0, Qt::AlignVCenter);
    m_compact->setGraphicsEffect(m_compactEffect);

    connect(m_expandedButton, &QPushButton::clicked, this, &WelcomeHeader::chooseFileClicked);
    connect(m_compactButton, &QPushButton::clicked, this, &WelcomeHeader::chooseFileClicked);

    m_targetAnimation->setDuration(200);
    m_targetAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the mix and repaints; the stored value is also where the next
    // animation starts.
    connect(m_targetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_targetMix = value.toDouble();
        update();
    });

    // A visible height of 0 gives the 112 minimum and progress 0, so opacities, focus and click
    // handling agree before the owner sends a real geometry. It comes last because it needs the
    // filled layouts, buttons and effects.
    setHeaderGeometry(WelcomeHeaderGeometry::compute(0, 0));
}

void WelcomeHeader::setDropHandler(std::function<bool(const QList<QUrl> &)> handler)
{
    m_dropHandler = std::move(handler);
}

// Uses the header's current size to centre the layers, so the owner sets the widget's size first;
// a later resize centres them again.
void WelcomeHeader::setHeaderGeometry(const WelcomeHeaderGeometry &g)
{
    m_geometry = g;
    m_expandedEffect->setOpacity(g.expandedOpacity());
    m_expandedEffect->setScale(g.expandedScale());
    m_compactEffect->setOpacity(g.compactOpacity());
    // A layer that takes no clicks lets them through to the header, which ignores them, and keeps
    // its button out of the keyboard focus chain.
    const auto takeClicks = [](QWidget *layer, QPushButton *button, bool on) {
        layer->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
        button->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    };
    // The two conditions split at progress 0.5, so one layer gives up clicks and focus exactly
    // where the other takes them.
    takeClicks(m_expanded, m_expandedButton, g.expandedTakesClicks());
    takeClicks(m_compact, m_compactButton, g.compactTakesClicks());
    placeLayers();
    update();
}

void WelcomeHeader::placeLayers()
{
    // Both layers sit on the header's centre; what falls outside it is clipped.
    for (QWidget *layer : {m_expanded, m_compact}) {
        const QSize size = layer->sizeHint();
        // A layer taller than the header gets a negative offset: at header height 112 and layer
        // height 200, y is -44 and 44 units are cut off at both top and bottom.
        layer->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                           size.height());
    }
}

void WelcomeHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void WelcomeHeader::paintEvent(QPaintEvent *)
{
    const WelcomeHeaderGeometry &g = m_geometry;
    QPainter painter(this);
    // The header lies over the scrolling content, so it has to cover its whole area before
    // anything else is drawn.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);

    const double lineWidth = g.borderLineWidth();
    const QRectF border = QRectF(rect()).adjusted(g.borderHorizontalInset(), g.borderVerticalInset(),
                                                  -g.borderHorizontalInset(), -g.borderVerticalInset());
    // In a very small widget the insets, 32 a side when expanded, can use up the whole area; then
    // no border is drawn.
    if (border.width() > 0 && border.height() > 0) {
        // Stroked inside its bounds: the path runs half a line width in from the edge.
        const QRectF path = border.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
        // The path lies half a line width inside the border, so its radius shrinks by as much to
        // keep the outer edge at the full radius: 12 - 2 / 2 = 11 when expanded.
        const double radius = std::max(0.0, g.borderCornerRadius() - lineWidth / 2);
        QColor idle = textToneColor(TextTone::secondary);
        idle.setAlphaF(idle.alphaF() * 0.3);
        // m_targetMix 0 gives the faint idle tone and 1 the palette's highlight colour.
        QPen pen(mix(idle, palette().color(QPalette::Highlight), m_targetMix), lineWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt's dash pattern is in units of the line width.
        pen.setDashPattern({6 / lineWidth, 4 / lineWidth});
        pen.setDashOffset(0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(path, radius, radius);
    }

    if (g.bottomDividerOpacity() > 0) {
        QColor divider = palette().color(QPalette::WindowText);
        divider.setAlphaF(0.15);
        // Without antialiasing the one-unit divider keeps a crisp edge.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRect(0, height() - 1, width(), 1), divider);
    }
}

void WelcomeHeader::setDropTargeted(bool targeted)
{
    // Without this return a repeated call would restart the running animation.
    if (targeted == m_dropTargeted)
        return;
    m_dropTargeted = targeted;
    m_targetAnimation->stop();
    // Starts from the mix now on screen, so a drag that leaves at 0.4 fades from 0.4 to 0 without
    // a jump.
    m_targetAnimation->setStartValue(m_targetMix);
    m_targetAnimation->setEndValue(targeted ? 1.0 : 0.0);
    m_targetAnimation->start();
}

void WelcomeHeader::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of URLs is tested here; whether they include usable files is left to the
    // handler at the drop.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void WelcomeHeader::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WelcomeHeader::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void WelcomeHeader::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here as well.
    setDropTargeted(false);
    // With no handler set the drop is refused.
    const bool accepted = m_dropHandler && m_dropHandler(event->mimeData()->urls());
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}
