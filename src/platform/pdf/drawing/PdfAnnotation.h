// One annotation of a page, held weakly: the handle names the annotation by its object number and
// finds it again in its page's /Annots at every use, so a deleted annotation is never touched
// (isValid turns false and every change throws PdfError). Everything is in page space. Custom
// appearances (setAppearance) are kept by the layer: moving keeps the appearance bytes, and
// MuPDF's own synthesis never replaces them. Thread rules as for PdfDocument.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

class DrawContext;

// The annotation flags of the PDF reference.
namespace AnnotationFlag {
constexpr int hidden = 2;
constexpr int print = 4;
constexpr int readOnly = 64;
} // namespace AnnotationFlag

class PdfAnnotation {
public:
    // A copy of an annotation's dictionary, to bring a removed annotation back (restore).
    class Saved;

    // Makes an annotation of the subtype (FreeText, Square, Circle, Line, Highlight, Underline,
    // StrikeOut, Stamp, Text) at the end of the page's /Annots, printable, with rect. Throws
    // PdfError for another subtype.
    static PdfAnnotation create(const PdfPage &page, const QString &subtype, const QRectF &rect);
    // The page's annotations in /Annots order (links, popups and form fields left out).
    static std::vector<PdfAnnotation> onPage(const PdfPage &page);
    // The annotation with that object number on the page, if it is there.
    static std::optional<PdfAnnotation> find(const PdfPage &page, int objectNumber);

    // Whether the annotation is still in its page's /Annots and the page in its document.
    bool isValid() const;
    int objectNumber() const { return m_object; }
    // Whether the annotation belongs to the document (another handle of it included).
    bool isIn(const PdfDocument &document) const;
    PdfPage page() const;
    bool operator==(const PdfAnnotation &other) const;

    QString subtype() const;
    QRectF rect() const;
    // Moves or resizes: only /Rect changes (and a line's end points, quads and ink strokes move
    // along), so an appearance stream is kept and stretched onto the new rect.
    void setRect(const QRectF &rect);

    // /C; none when absent or empty.
    std::optional<QColor> color() const;
    void setColor(const std::optional<QColor> &color);
    // /IC; none when absent or empty.
    std::optional<QColor> interiorColor() const;
    void setInteriorColor(const std::optional<QColor> &color);
    // Line width of /BS (or /Border); none without either.
    std::optional<double> borderWidth() const;
    // A solid border of width, replacing any dashed one.
    void setSolidBorder(double width);
    double opacity() const; // /CA, 1 when absent
    void setOpacity(double opacity);
    QString contents() const;
    void setContents(const QString &text);
    int flags() const;
    void setFlags(int flags);
    // Text markup: each quad as its four corners (PDF order: upper left, upper right, lower left,
    // lower right).
    QList<std::array<QPointF, 4>> quadPoints() const;
    void addQuad(const QRectF &rect);
    // Line end points.
    std::pair<QPointF, QPointF> line() const;
    void setLine(const QPointF &a, const QPointF &b);
    // Ink strokes (read only).
    QList<QList<QPointF>> inkList() const;
    // FreeText: /DA's font name, size and colour, and the alignment (0 left, 1 centred, 2 right).
    struct TextStyle {
        QString fontName;
        double size = 12;
        QColor color = Qt::black;
        bool operator==(const TextStyle &) const = default;
    };
    std::optional<TextStyle> textStyle() const;
    void setTextStyle(const TextStyle &style);
    int quadding() const;
    void setQuadding(int quadding);
    // /Rotate: the quarter turn of the page as shown that the appearance stands upright on (MuPDF
    // draws a FreeText's text turned by it, as other programs do), 0 when absent. Setting 0 removes it.
    int rotation() const;
    void setRotation(int degrees);

    // A text string entry of the dictionary (a name is read as text too); none otherwise.
    std::optional<QString> stringValue(const QString &key) const;
    void setStringValue(const QString &key, const QString &value);
    // A name entry (/Name of a stamp); setting none removes it.
    std::optional<QString> nameValue(const QString &key) const;
    void setNameValue(const QString &key, const std::optional<QString> &name);

    // The normal appearance: whether there is one, and its content stream's bytes.
    bool hasAppearance() const;
    QByteArray appearanceContent() const;
    // Its /Matrix, from its own space into page space; identity without one.
    QTransform appearanceMatrix() const;
    // Draws the normal appearance, stored in the file: draw works in a frame that frameToPage
    // maps onto rect() (written as the appearance's /Matrix); by default that is page space.
    void setAppearance(const std::function<void(DrawContext &)> &draw, const QTransform &frameToPage = {});
    // Lets MuPDF draw the appearance now (shapes and markup), stored in the file.
    void synthesizeAppearance();

    // Takes the annotation off its page; the handle turns invalid.
    Saved remove();
    // Puts a removed annotation back at the end of its page's /Annots (another object number).
    static PdfAnnotation restore(const PdfPage &page, const Saved &saved);

private:
    PdfAnnotation(std::shared_ptr<detail::PageData> page, int object);

    std::shared_ptr<detail::PageData> m_page;
    int m_object = 0;
};

class PdfAnnotation::Saved {
public:
    Saved();
    ~Saved();
    Saved(Saved &&) noexcept;
    Saved &operator=(Saved &&) noexcept;

private:
    friend class PdfAnnotation;
    struct Data;
    std::shared_ptr<Data> d;
};

} // namespace platform
