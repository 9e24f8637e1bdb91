#include "window/PaletteRow.h"

#include "widgets/CaptionFont.h"
#include "widgets/ElidedLabel.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"
#include "window/ColorSwatch.h"
#include "window/PaletteFlowLayout.h"
#include "window/PaletteSeparator.h"

#include <QLabel>
#include <QToolButton>

namespace PaletteRow {

PaletteFlowLayout *make(QWidget *palette, int spacing)
{
    auto *row = new PaletteFlowLayout(palette);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(captionFont(*label));
    followTextTone(*label, TextTone::secondary);
    return label;
}

QWidget *hint(const QString &text)
{
    auto *label = new ElidedLabel(text);
    label->setFont(captionFont(*label));
    followTextTone(*label, TextTone::secondary);
    return label;
}

QWidget *separator()
{
    return new PaletteSeparator;
}

QList<ColorSwatch *> addSwatches(QLayout *row, const QList<QColor> &colors,
                                 const std::function<void(const QColor &)> &pick)
{
    QList<ColorSwatch *> swatches;
    for (const QColor &color : colors) {
        auto *swatch = new ColorSwatch(color);
        QObject::connect(swatch, &ColorSwatch::clicked, swatch, [pick, color] { pick(color); });
        row->addWidget(swatch);
        swatches << swatch;
    }
    return swatches;
}

void select(const QList<ColorSwatch *> &swatches, const QColor &current)
{
    for (ColorSwatch *swatch : swatches)
        swatch->setSelected(swatch->color() == current);
}

QToolButton *symbolButton(const QString &symbol, const QString &tooltip)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(systemSymbol(symbol));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(26 + 20, 26 + 14);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCheckable(true);
    return button;
}

void setChosen(QToolButton *button, bool chosen)
{
    button->setChecked(chosen);
    QColor tint = button->palette().color(QPalette::Highlight);
    tint.setAlphaF(0.18f);
    button->setStyleSheet(chosen
                              ? QString("QToolButton { background: %1; border: none; border-radius: 6px; }")
                                    .arg(tint.name(QColor::HexArgb))
                              : QString("QToolButton { background: transparent; border: none; }"));
}

} // namespace PaletteRow
