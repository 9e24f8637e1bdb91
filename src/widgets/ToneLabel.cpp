#include "widgets/ToneLabel.h"

#include "widgets/Color.h"
#include "widgets/ContrastRatio.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace {

double nominalAlpha(TextTone tone)
{
    switch (tone) {
    case TextTone::secondary:
        return 0.55;
    case TextTone::tertiary:
        return 0.3;
    case TextTone::primary:
    case TextTone::accent:
    case TextTone::error:
    case TextTone::success:
    case TextTone::warning:
        break;
    }
    return 1;
}

// The colour a coloured tone starts from; none for the greys.
std::optional<QColor> hueOf(TextTone tone, const QPalette &palette)
{
    switch (tone) {
    case TextTone::accent:
        return palette.color(QPalette::Highlight);
    case TextTone::error:
        return Color::systemRed();
    case TextTone::success:
        return Color::systemGreen();
    case TextTone::warning:
        return Color::systemOrange();
    case TextTone::primary:
    case TextTone::secondary:
    case TextTone::tertiary:
        break;
    }
    return std::nullopt;
}

// What text stands on: the window, and the fields and lists.
QList<QColor> textBackgrounds(const QPalette &palette)
{
    return {palette.color(QPalette::Window), palette.color(QPalette::Base)};
}

// The least alpha at which text reads at the aim on every background (found to within 1/256).
double readableAlpha(QColor text, const QList<QColor> &backgrounds)
{
    double faint = 0;
    double strong = 1;
    while (strong - faint > 1.0 / 256) {
        const double alpha = (faint + strong) / 2;
        text.setAlphaF(float(alpha));
        (leastContrast(text, backgrounds) >= kReadableContrastAim ? strong : faint) = alpha;
    }
    return strong;
}

// Setting the same colour again would announce another change.
void applyTone(QWidget &widget, TextTone tone, QPalette::ColorRole role)
{
    const QColor color = textToneColor(tone);
    if (widget.palette().color(role) == color && widget.testAttribute(Qt::WA_SetPalette))
        return;
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

// Keeps a widget's role in its tone; Qt hands a new application palette down to child widgets as
// a change of their own palette.
class ToneFollower : public QObject {
public:
    ToneFollower(QWidget &widget, TextTone tone, QPalette::ColorRole role)
        : QObject(&widget), m_tone(tone), m_role(role)
    {
        widget.installEventFilter(this);
        applyTone(widget, tone, role);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            applyTone(*static_cast<QWidget *>(watched), m_tone, m_role);
        return false;
    }

private:
    TextTone m_tone;
    QPalette::ColorRole m_role;
};

} // namespace

QColor textToneColor(TextTone tone)
{
    return textToneColor(tone, QApplication::palette());
}

QColor textToneColor(TextTone tone, const QPalette &palette)
{
    const QList<QColor> backgrounds = textBackgrounds(palette);
    if (const std::optional<QColor> hue = hueOf(tone, palette))
        return withContrast(*hue, backgrounds, kReadableContrastAim);
    QColor color = palette.color(QPalette::WindowText);
    const double alpha = std::max(nominalAlpha(tone), readableAlpha(color, backgrounds));
    color.setAlphaF(float(alpha));
    return color;
}

void followTextTone(QWidget &widget, TextTone tone, QPalette::ColorRole role)
{
    new ToneFollower(widget, tone, role);
}

ToneLabel::ToneLabel(const QString &text, TextTone tone, QWidget *parent) : QLabel(text, parent), m_tone(tone)
{
    applyTone(*this, m_tone, QPalette::WindowText);
}

void ToneLabel::setTone(TextTone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    applyTone(*this, m_tone, QPalette::WindowText);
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
        applyTone(*this, m_tone, QPalette::WindowText);
    QLabel::changeEvent(event);
}
