// Drawing in page space (points, origin bottom-left, y up) onto an existing page: the drawing
// becomes a Form XObject with its own resources, shown after the page's content. Its text
// removal rewrites the page's content (Form XObjects included) before that.
// Made by PdfDocument::drawOnPage; nothing lands in the page if the drawing throws.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

namespace platform {

class Font;
namespace detail {
struct DocumentData;
struct DrawTarget;
} // namespace detail

class DrawContext {
public:
    ~DrawContext();
    DrawContext(const DrawContext &) = delete;
    DrawContext &operator=(const DrawContext &) = delete;

    void fillRect(const QRectF &rect, const QColor &color);
    // One line of text with its baseline starting at origin; runs past any edge.
    void drawText(const QString &text, const Font &font, double size, const QPointF &origin,
                  const QColor &color);
    // Removes from the page's content every glyph whose centre lies inside rect, leaving the
    // other glyphs where they were. Acts on what the page held before this drawing.
    void removeText(const QRectF &rect);

private:
    friend class PdfDocument;
    DrawContext(detail::DocumentData &document, int pageIndex);
    void commit();

    std::unique_ptr<detail::DrawTarget> target;
};

} // namespace platform
