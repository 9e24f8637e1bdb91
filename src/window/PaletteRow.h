// The pieces every tool palette is built of: a row of items centred vertically that wraps onto
// further lines, a section at a time, where it is narrower than its items (PaletteFlowLayout), a
// caption in the small secondary font, a hint in the same look, a separator 18 high that starts a
// section, a row of colour swatches and a toggle button that shows a symbol tinted when chosen.
#pragma once

#include <QColor>
#include <QList>

#include <functional>

class ColorSwatch;
class PaletteFlowLayout;
class QLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace PaletteRow {

PaletteFlowLayout *make(QWidget *palette, int spacing);
QLabel *caption(const QString &text);
// A one-line instruction in the caption's look, cut with "…" when given less than its width.
QWidget *hint(const QString &text);
QWidget *separator();
// One swatch per colour, in order, added to row; a click calls pick with the swatch's colour.
QList<ColorSwatch *> addSwatches(QLayout *row, const QList<QColor> &colors,
                                 const std::function<void(const QColor &)> &pick);
// Marks the swatches equal to current (none when no swatch matches).
void select(const QList<ColorSwatch *> &swatches, const QColor &current);
// A 26 × 26 symbol button with a tooltip, tinted with the accent colour while chosen.
QToolButton *symbolButton(const QString &symbol, const QString &tooltip);
void setChosen(QToolButton *button, bool chosen);

} // namespace PaletteRow
