/*
 * Makes an annotation from a NewAnnotation: make() creates it with its subtype and rect, then
 * fill() writes the entries and, last, the appearance. That order matters, because the appearance
 * is drawn from the colour, contents, text style, kind key and rotation written before it.
 */
#include "annotations/AnnotationFactory.h"

#include "annotations/AnnotationAppearance.h"

namespace AnnotationFactory {

namespace {

void fill(platform::PdfAnnotation &annotation, const NewAnnotation &spec)
{
    annotation.setColor(spec.color);
    annotation.setInteriorColor(spec.interiorColor);
    // A width of 0 is written too; only an absent one leaves the border unset.
    if (spec.borderWidth)
        annotation.setSolidBorder(*spec.borderWidth);
    annotation.setOpacity(spec.opacity);
    for (const QRectF &quad : spec.quads)
        annotation.addQuad(quad);
    if (spec.line)
        annotation.setLine(spec.line->first, spec.line->second);
    if (!spec.contents.isEmpty())
        annotation.setContents(spec.contents);
    if (spec.subtype == QLatin1String("FreeText")) {
        annotation.setTextStyle({spec.fontName, spec.fontSize, spec.textColor});
        annotation.setQuadding(spec.quadding);
    }
    annotation.setFlags(platform::AnnotationFlag::print);
    if (spec.kind != AnnotationKind::none)
        annotation.setStringValue(kAnnotationKindKey, rawValue(spec.kind));
    // MuPDF gives a new FreeText its page's /Rotate; the appearance is drawn turned as asked here.
    annotation.setRotation(spec.rotation);
    if (!spec.image.isNull()) {
        // An image wins over any kind. Otherwise refresh() is told to synthesize, so that shapes
        // and markup get their first appearance too.
        AnnotationAppearance::setImage(annotation, spec.image);
    } else {
        AnnotationAppearance::refresh(annotation, true);
    }
}

} // namespace

platform::PdfAnnotation make(const platform::PdfPage &page, const NewAnnotation &spec)
{
    platform::PdfAnnotation annotation = platform::PdfAnnotation::create(page, spec.subtype, spec.rect);
    try {
        fill(annotation, spec);
    } catch (...) {
        // Takes the half-filled annotation off the page before the caller sees the original
        // exception.
        annotation.remove();
        throw;
    }
    return annotation;
}

} // namespace AnnotationFactory
