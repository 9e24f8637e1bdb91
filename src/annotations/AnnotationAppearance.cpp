/*
 * Draws the application's own annotations in page space, where y grows upward and a QRectF's top()
 * is therefore the lower edge. refresh() classifies an annotation, reads its colour, text and
 * style back from its entries and passes a draw function to setUpright(), which finds the upright
 * frame and stores the drawing with the matrix that turns it onto the page. setImage() takes the
 * same path with a picture. Both read the annotation's rect and rotation, so those entries must be
 * set before either is called.
 */
#include "annotations/AnnotationAppearance.h"

#include "annotations/AnnotationKind.h"
#include "annotations/UprightLayout.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/Font.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace AnnotationAppearance {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QPainterPath roundedRect(const QRectF &r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The baseline's y that centres a line of the font between its ascender and descender.
double centredBaseline(const QRectF &bounds, const platform::Font &font, double size)
{
    // The descender counts as negative. With ascender 0.9, descender -0.2 and size 10 the baseline
    // lies 3.5 below the centre, so the line reaches 5.5 above it and 5.5 below.
    return bounds.center().y() - (font.ascender() + font.descender()) * size / 2;
}

bool isMarkupOrShape(const QString &subtype)
{
    static const QStringList kinds = {"Square", "Circle", "Line", "Highlight", "Underline", "StrikeOut"};
    return kinds.contains(subtype);
}

// Sets the appearance that draw makes over bounds: the annotation's rect as its page showed it
// when the annotation was made, turned back into page space. The appearance it has tells which
// turn that was (one drawn before annotations stood upright on turned pages, beside the /Rotate
// MuPDF gives every new FreeText there, is drawn anew unturned as it was); a new one has none yet
// and goes by its /Rotate.
void setUpright(platform::PdfAnnotation &annotation,
                const std::function<void(platform::DrawContext &, const QRectF &bounds)> &draw)
{
    const QRectF rect = annotation.rect();
    // Read before setAppearance() below, which replaces the matrix this is taken from.
    const int rotation = annotation.hasAppearance() ? UprightLayout::rotationOf(annotation.appearanceMatrix())
                                                    : annotation.rotation();
    const QRectF bounds = UprightLayout::frame(rect, rotation);
    // draw and bounds are captured by reference, so this relies on the function being run before
    // setAppearance() returns.
    annotation.setAppearance([&](platform::DrawContext &c) { draw(c, bounds); },
                             UprightLayout::toPage(rotation, rect.center()));
}

} // namespace

// The 5 is the inset of 2.5 that drawTextStamp() takes off above and below, so both give the same
// size and must change together. Bounds 30 high give 25 × 0.52 = 13; from about 39.6 up the cap of
// 18 holds.
double stampLabelSize(const QRectF &bounds)
{
    return std::min((bounds.height() - 5) * 0.52, 18.0);
}

void drawComment(platform::DrawContext &context, const QRectF &b, const QColor &color)
{
    // The lowest 5 units are left to the tail: a rect 24 × 28 has a body 24 × 23.
    const QRectF body(b.left(), b.top() + 5, b.width(), b.height() - 5); // page space: top() is minY
    const double minX = body.left(), maxX = body.right(), minY = body.top(), maxY = body.bottom();
    QPainterPath bubble;
    // The outline runs clockwise from the top left, each corner a curve that starts and ends 4
    // from it. The fixed offsets along the lower edge (13 for the tail, 4 for the corner) need a
    // body at least 17 wide, or that edge would double back.
    bubble.moveTo(minX + 4, maxY);
    bubble.lineTo(maxX - 4, maxY);
    bubble.quadTo(maxX, maxY, maxX, maxY - 4);
    bubble.lineTo(maxX, minY + 4);
    bubble.quadTo(maxX, minY, maxX - 4, minY);
    bubble.lineTo(minX + 13, minY);
    bubble.lineTo(minX + 6, b.top()); // the tail's tip
    bubble.lineTo(minX + 4, minY);
    bubble.quadTo(minX, minY, minX, minY + 4);
    bubble.lineTo(minX, maxY - 4);
    bubble.quadTo(minX, maxY, minX + 4, maxY);
    bubble.closeSubpath();
    // The shadow, unblurred, 1.5 pt below.
    context.fillPath(bubble.translated(0, -1.5), withAlpha(Qt::black, 0.22));
    context.fillPath(bubble, color);
    // Two separate strokes in one path, 3 above and 3 below the middle; the lower one ends 3 units
    // earlier, like the last line of a text.
    QPainterPath lines;
    lines.moveTo(minX + 4, body.center().y() + 3);
    lines.lineTo(maxX - 4, body.center().y() + 3);
    lines.moveTo(minX + 4, body.center().y() - 3);
    lines.lineTo(maxX - 7, body.center().y() - 3);
    context.strokePath(lines, withAlpha(Qt::white, 0.88), 1.5, Qt::RoundCap);
}

void drawTextStamp(platform::DrawContext &context, const QRectF &bounds, const QString &label,
                   const QColor &color)
{
    // The inset keeps the outer frame inside bounds, as half of its 3.5 stroke, 1.75, lies outside
    // r.
    const QRectF r = bounds.adjusted(2.5, 2.5, -2.5, -2.5);
    context.fillPath(roundedRect(r, 4), withAlpha(color, 0.07));
    context.strokePath(roundedRect(r, 4), withAlpha(color, 0.4), 3.5);
    // The inner frame sits 2.5 further in, where the two strokes just meet: 1.75 of the outer one
    // and 0.75 of this one make up the 2.5.
    context.strokePath(roundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 3), withAlpha(color, 1), 1.5);
    // The frame is already drawn, so a stamp without a label still shows as an empty one.
    if (label.isEmpty())
        return;
    const platform::Font font = platform::Font::resolve(kStampFont);
    const double size = std::min(r.height() * 0.52, 18.0);
    // advance() is for size 1, hence the factor. The size follows the height alone, so a long
    // label needs bounds wide enough for it.
    const double width = font.advance(label) * size;
    context.drawText(label, font, size, QPointF(r.center().x() - width / 2, centredBaseline(r, font, size)),
                     withAlpha(color, 1));
}

void drawSignature(platform::DrawContext &context, const QRectF &bounds, const QString &text,
                   const QString &fontName, double size, const QColor &color)
{
    if (text.isEmpty())
        return;
    const platform::Font font = platform::Font::resolve(fontName);
    // The text is neither wrapped nor shrunk; the bounds have to fit it, as those from
    // NewAnnotation::signatureAt() do.
    const double width = font.advance(text) * size;
    context.drawText(text, font, size,
                     QPointF(bounds.center().x() - width / 2, centredBaseline(bounds, font, size)), color);
}

// Works in two passes: the text is first broken into lines, each taking as many words as fit, and
// the lines are then set downward from the upper edge.
void drawTextBox(platform::DrawContext &context, const QRectF &bounds, const QString &text,
                 const QString &fontName, double size, const QColor &color)
{
    const platform::Font font = platform::Font::resolve(fontName);
    const double padding = 2;
    const double width = bounds.width() - 2 * padding;
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            // Each extra space gives an empty word, so runs of spaces inside a line survive, while
            // those at a paragraph's start vanish because an empty line takes the word alone.
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word wider than the box stays whole on a line of its own; without the test for an
            // empty line it would also leave a blank line before it.
            if (!line.isEmpty() && font.advance(candidate) * size > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        // Added even when empty, so a blank paragraph keeps its height: "a\n\nb" gives three
        // lines.
        lines << line;
    }
    const double step = (font.ascender() - font.descender()) * size;
    // The first line's ascender touches the padding. With an upper edge at 100, ascender 0.9,
    // descender -0.2 and size 10, the baselines are 89, 78, 67 and so on.
    double baseline = bounds.bottom() - padding - font.ascender() * size; // bottom() is maxY
    for (const QString &line : std::as_const(lines)) {
        // Later lines lie lower still, so the first that does not fit ends the loop. In the
        // example above with a lower edge at 70, the third line would reach down to 65, so two are
        // drawn.
        if (baseline + font.descender() * size < bounds.top())
            break;
        if (!line.isEmpty())
            context.drawText(line, font, size, QPointF(bounds.left() + padding, baseline), color);
        baseline -= step;
    }
}

void drawImage(platform::DrawContext &context, const QRectF &bounds, const QImage &image)
{
    context.drawImage(image, bounds);
}

void setImage(platform::PdfAnnotation &annotation, const QImage &image)
{
    setUpright(annotation,
               [&](platform::DrawContext &c, const QRectF &bounds) { drawImage(c, bounds, image); });
}

// Own kinds return from inside the switch, so they are drawn anew whatever synthesize says; it
// matters only for what falls through.
void refresh(platform::PdfAnnotation &annotation, bool synthesize)
{
    const AnnotationKind kind = classify(annotation);
    switch (kind) {
    case AnnotationKind::comment: {
        const QColor color = annotation.color().value_or(Qt::black);
        setUpright(annotation,
                   [&](platform::DrawContext &c, const QRectF &bounds) { drawComment(c, bounds, color); });
        return;
    }
    case AnnotationKind::textStamp: {
        const QColor color = annotation.color().value_or(Qt::black);
        const QString label = annotation.contents();
        setUpright(annotation, [&](platform::DrawContext &c, const QRectF &bounds) {
            drawTextStamp(c, bounds, label, color);
        });
        return;
    }
    // Both kinds store the same entries and differ only in layout: one centred line, or wrapped
    // text from the top left.
    case AnnotationKind::signature:
    case AnnotationKind::textBox: {
        const platform::PdfAnnotation::TextStyle style =
            annotation.textStyle().value_or(platform::PdfAnnotation::TextStyle{});
        const QString text = annotation.contents();
        setUpright(annotation, [&](platform::DrawContext &c, const QRectF &bounds) {
            if (kind == AnnotationKind::signature)
                drawSignature(c, bounds, text, style.fontName, style.size, style.color);
            else
                drawTextBox(c, bounds, text, style.fontName, style.size, style.color);
        });
        return;
    }
    // A marked line has no drawing of its own here; its subtype decides below, as for annotations
    // without a kind.
    case AnnotationKind::none:
    case AnnotationKind::line:
        break;
    }
    if (synthesize && isMarkupOrShape(annotation.subtype()))
        annotation.synthesizeAppearance();
}

} // namespace AnnotationAppearance
