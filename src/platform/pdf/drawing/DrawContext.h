// Drawing in page space (points, origin bottom-left, y up) onto an existing page: the drawing
// becomes a Form XObject with its own resources, shown after the page's content. Its text
// removal rewrites the page's content (Form XObjects included) before that, on a copy private
// to the page, and only when no other character of the page moves.
// Made by drawOnPage, or by PdfAnnotation::setAppearance for an annotation's
// appearance stream (which removes no text); nothing lands if the drawing throws.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

struct pdf_annot;

namespace platform {

class Font;
class PdfAnnotation;
class PdfDocument;
class ShapedText;
namespace detail {
struct DocumentData;
struct DrawTarget;
struct PageData;
} // namespace detail

// What DrawContext::removeText did.
struct TextRemoval {
    bool removed = false; // false: the page's content was left as it was
    QString keptBecause;  // then: the character that would have moved, for diagnostics
};

class DrawContext {
public:
    ~DrawContext();
    DrawContext(const DrawContext &) = delete;
    DrawContext &operator=(const DrawContext &) = delete;

    void fillRect(const QRectF &rect, const QColor &color);
    // Fills with the non-zero winding rule; the colour's alpha is the fill's opacity.
    void fillPath(const QPainterPath &path, const QColor &color);
    void strokePath(const QPainterPath &path, const QColor &color, double width,
                    Qt::PenCapStyle cap = Qt::FlatCap);
    // The image stretched onto rect (its aspect ratio is not kept), its first row at the top.
    void drawImage(const QImage &image, const QRectF &rect);
    // One line of text with its baseline starting at origin; runs past any edge.
    void drawText(const QString &text, const Font &font, double size, const QPointF &origin,
                  const QColor &color);
    // A line laid out by ShapedText, at size points: placement maps the line's own frame (points
    // from its start along it, y up across it) into page space, so a line may run any way. Each
    // glyph reads back as the characters it stands for.
    void drawGlyphs(const ShapedText &text, double size, const QTransform &placement, const QColor &color);
    // The font to draw in the look of the page's font named postScriptName (its /BaseFont,
    // subset prefix included): that font when installed, else the stand-in its descriptor asks
    // for. A name the page does not use resolves by the name alone.
    Font pageFont(const QString &postScriptName);
    // Removes from the page's content every glyph whose centre lies inside rect, when that leaves
    // every other character of the page where it was (text, font, size, colour, box within 0.01
    // pt); otherwise changes nothing. Characters covered by an opaque white box drawn after them
    // do not count: a reader does not see them. Acts on what the page held before this drawing.
    TextRemoval removeText(const QRectF &rect);

private:
    friend void drawOnPage(PdfDocument &document, int index, const std::function<void(DrawContext &)> &draw);
    friend class PdfAnnotation;
    DrawContext(std::shared_ptr<detail::DocumentData> document, int pageIndex);
    explicit DrawContext(std::shared_ptr<detail::PageData> page);
    void commit();
    // Glyphs drawn for other text than their font's character map gives them (shaped forms,
    // ligatures) read back as drawn: their fonts get a character map of what was drawn.
    void nameDrawnGlyphs();
    // Stores the drawing as the annotation's normal appearance over bbox, which matrix maps into
    // page space.
    void commitAppearance(pdf_annot *annotation, const QRectF &bbox, const QTransform &matrix);

    std::unique_ptr<detail::DrawTarget> target;
};

// Draws on top of the page's content, in page space; the drawing may first remove text of the
// page (DrawContext::removeText). Lands in the page when draw returns without throwing; nothing
// else of the document changes, and page handles taken before stay valid.
void drawOnPage(PdfDocument &document, int index, const std::function<void(DrawContext &)> &draw);

} // namespace platform
