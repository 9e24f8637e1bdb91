#include "widgets/ProminentButton.h"

#include <QApplication>
#include <QEvent>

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
}

void ProminentButton::applyColours()
{
    const QPalette app = QApplication::palette();
    QPalette p = palette();
    // A shade darker than the selection colour keeps the white text readable on the gradient.
    const QColor fill = m_tint.isValid() ? m_tint : app.color(QPalette::Highlight).darker(115);
    const QColor text = m_tint.isValid() ? QColor(Qt::white) : app.color(QPalette::HighlightedText);
    p.setColor(QPalette::Button, fill);
    p.setColor(QPalette::ButtonText, text);
    // Disabled, the fill fades into the background, so it no longer reads as the action to take.
    const QColor window = app.color(QPalette::Window);
    const auto mix = [&window](const QColor &colour, double share) {
        return QColor::fromRgbF(float(colour.redF() * share + window.redF() * (1 - share)),
                                float(colour.greenF() * share + window.greenF() * (1 - share)),
                                float(colour.blueF() * share + window.blueF() * (1 - share)));
    };
    const QColor fadedFill = mix(fill, 0.4);
    const QColor fadedText = mix(text, 0.7);
    p.setColor(QPalette::Disabled, QPalette::Button, fadedFill);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, fadedText);
    setPalette(p);
}
