// The appearances the application draws itself over an annotation's rect, upright on the page as
// it was shown when the annotation was made (its /Rotate), and the one place that decides how an
// annotation's appearance follows a change: own kinds are
// drawn anew from their entries, shapes and markup are drawn by the PDF layer, anything else
// (images, other programs' annotations) keeps its appearance stream, stretched onto the rect.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

namespace platform {
class DrawContext;
class PdfAnnotation;
} // namespace platform

namespace AnnotationAppearance {

// The PostScript name of the stamp label's font.
inline const QString kStampFont = QStringLiteral("HelveticaNeue-CondensedBold");

// The label's size in a stamp over bounds: min((height − 5) × 0.52, 18).
double stampLabelSize(const QRectF &bounds);

void drawComment(platform::DrawContext &context, const QRectF &bounds, const QColor &color);
void drawTextStamp(platform::DrawContext &context, const QRectF &bounds, const QString &label,
                   const QColor &color);
// One line centred between the font's ascender and descender; nothing for empty text.
void drawSignature(platform::DrawContext &context, const QRectF &bounds, const QString &text,
                   const QString &fontName, double size, const QColor &color);
// Text from the top left, wrapped at words to the width; lines past the bottom are left out.
void drawTextBox(platform::DrawContext &context, const QRectF &bounds, const QString &text,
                 const QString &fontName, double size, const QColor &color);
void drawImage(platform::DrawContext &context, const QRectF &bounds, const QImage &image);

// Makes the image the annotation's appearance, stretched onto its rect and upright for its rotation.
void setImage(platform::PdfAnnotation &annotation, const QImage &image);

// After a change of the annotation's entries or rect: draws an own kind anew from what it
// stores, upright as before; with synthesize, lets the PDF layer draw shapes and markup anew;
// else keeps it.
void refresh(platform::PdfAnnotation &annotation, bool synthesize);

} // namespace AnnotationAppearance
