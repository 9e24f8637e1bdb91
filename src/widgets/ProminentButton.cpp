#include "widgets/ProminentButton.h"

#include <QApplication>
#include <QEvent>

ProminentButton::ProminentButton(const QString &text, Size size, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    if (size == Size::large) {
        QFont f = QApplication::font();
        f.setPointSizeF(f.pointSizeF() * 1.1);
        setFont(f);
        setMinimumHeight(34);
        setMinimumWidth(sizeHint().width() + 28);
    }
    applyColours();
}

void ProminentButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QPushButton::changeEvent(event);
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
    p.setColor(QPalette::Button, m_tint.isValid() ? m_tint : app.color(QPalette::Highlight).darker(115));
    p.setColor(QPalette::ButtonText,
               m_tint.isValid() ? QColor(Qt::white) : app.color(QPalette::HighlightedText));
    setPalette(p);
}
