#include "widgets/ProminentButton.h"

#include "widgets/ContrastRatio.h"

#include <QApplication>
#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr double kCornerRadius = 4;

} // namespace

ProminentButton::ProminentButton(const QString &text, Size size, QWidget *parent)
    : PaddedPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    if (size == Size::large) {
        QFont f = QApplication::font();
        f.setPointSizeF(f.pointSizeF() * 1.1);
        setFont(f);
        setMinimumHeight(34);
        setMinimumWidth(QPushButton::sizeHint().width() + 28);
    }
    applyColours();
}

void ProminentButton::changeEvent(QEvent *event)
{
    // Qt hands a new application palette down to child widgets as a change of their own palette;
    // colours set again unchanged announce nothing more.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    PaddedPushButton::changeEvent(event);
}

void ProminentButton::setTint(const QColor &tint)
{
    m_tint = tint;
    applyColours();
    update();
}

void ProminentButton::applyColours()
{
    const QPalette app = QApplication::palette();
    m_text = m_tint.isValid() ? QColor(Qt::white) : app.color(QPalette::HighlightedText);
    // The style's bevel lightens and greys a button's colour, which left white text at 2:1 on the
    // accent: the fill is drawn here, flat, in a shade the text reads on.
    const QColor wanted = m_tint.isValid() ? m_tint : app.color(QPalette::Highlight);
    m_fill = withContrast(wanted, {m_text}, kReadableContrastAim);
    // Under the mouse and pressed, a shade and two further from the text.
    const bool lightText = relativeLuminance(m_text) > relativeLuminance(m_fill);
    const auto further = [&](int factor) {
        return withContrast(lightText ? m_fill.darker(factor) : m_fill.lighter(factor), {m_text},
                            kReadableContrastAim);
    };
    m_hoverFill = further(107);
    m_pressedFill = further(115);
    // Disabled, the fill fades into the background, so it no longer reads as the action to take.
    const QColor window = app.color(QPalette::Window);
    const auto mix = [&window](const QColor &colour, double share) {
        return QColor::fromRgbF(float(colour.redF() * share + window.redF() * (1 - share)),
                                float(colour.greenF() * share + window.greenF() * (1 - share)),
                                float(colour.blueF() * share + window.blueF() * (1 - share)));
    };
    m_disabledFill = mix(m_fill, 0.4);
    QPalette p = palette();
    p.setColor(QPalette::Button, m_fill);
    p.setColor(QPalette::ButtonText, m_text);
    p.setColor(QPalette::Disabled, QPalette::Button, m_disabledFill);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, mix(m_text, 0.7));
    setPalette(p);
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QColor fill = !isEnabled() ? m_disabledFill : pressed ? m_pressedFill : hovered ? m_hoverFill : m_fill;
    // Where the style lays its bevel: a pixel in from the right and the top.
    const QRectF bevel = QRectF(rect()).adjusted(0.5, 1.5, -1.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bevel, kCornerRadius, kCornerRadius);
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        QColor ring = m_text;
        ring.setAlphaF(0.8f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bevel.adjusted(2, 2, -2, -2), kCornerRadius - 1, kCornerRadius - 1);
    }
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
