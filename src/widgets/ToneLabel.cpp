#include "widgets/ToneLabel.h"

#include "widgets/ContrastRatio.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace {

double nominalAlpha(TextTone tone)
{
    switch (tone) {
    case TextTone::primary:
        break;
    case TextTone::secondary:
        return 0.55;
    case TextTone::tertiary:
        return 0.3;
    }
    return 1;
}

// Aimed a little above 4.5:1, as the thin strokes of small text never quite take the full colour.
constexpr double kToneContrast = kReadableContrast + 0.5;

// The least alpha at which text reads at kToneContrast on background (found to within 1/256).
double readableAlpha(QColor text, const QColor &background)
{
    double faint = 0;
    double strong = 1;
    while (strong - faint > 1.0 / 256) {
        const double alpha = (faint + strong) / 2;
        text.setAlphaF(float(alpha));
        (contrastRatio(blendedOver(text, background), background) >= kToneContrast ? strong : faint) = alpha;
    }
    return strong;
}

} // namespace

QColor textToneColor(TextTone tone)
{
    const QPalette palette = QApplication::palette();
    QColor color = palette.color(QPalette::WindowText);
    const QColor background = palette.color(QPalette::Window);
    double alpha = nominalAlpha(tone);
    // Dimmed light text on a dark background loses contrast faster than dark text on a light one.
    if (alpha < 1 && relativeLuminance(background) < relativeLuminance(color))
        alpha = std::max(alpha, readableAlpha(color, background));
    color.setAlphaF(float(alpha));
    return color;
}

ToneLabel::ToneLabel(const QString &text, TextTone tone, QWidget *parent) : QLabel(text, parent), m_tone(tone)
{
    applyTone();
}

void ToneLabel::setTone(TextTone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    applyTone();
}

void ToneLabel::setRelativeFont(double factor, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setWeight(weight);
    setFont(f);
}

void ToneLabel::changeEvent(QEvent *event)
{
    // Qt hands a new application palette down to child widgets as a change of their own palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyTone();
    QLabel::changeEvent(event);
}

void ToneLabel::applyTone()
{
    const QColor color = textToneColor(m_tone);
    // Setting the same colour again would announce another change.
    if (palette().color(QPalette::WindowText) == color && testAttribute(Qt::WA_SetPalette))
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}
