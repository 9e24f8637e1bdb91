#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QEvent>

QColor textToneColor(TextTone tone)
{
    QColor color = QApplication::palette().color(QPalette::WindowText);
    switch (tone) {
    case TextTone::primary:
        break;
    case TextTone::secondary:
        color.setAlphaF(0.55);
        break;
    case TextTone::tertiary:
        color.setAlphaF(0.3);
        break;
    }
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
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyTone();
    QLabel::changeEvent(event);
}

void ToneLabel::applyTone()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, textToneColor(m_tone));
    setPalette(p);
}
