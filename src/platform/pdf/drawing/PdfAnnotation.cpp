/*
 * Makes, reads, edits, removes and restores the annotations of a PDF page through MuPDF. A
 * PdfAnnotation is a page plus an object number, not a MuPDF pointer, so the methods that touch
 * the PDF take the document with UseDocument, find the annotation again by its number and throw
 * PdfError once it is gone. Setters write straight into the annotation's dictionary under
 * mu::guard and then call changed() on the page data. They do not redraw: after an edit the caller
 * runs setAppearance() or synthesizeAppearance() to bring the picture in line. remove() hands back
 * a Saved that restore() turns into a new annotation of the same document.
 */
#include "platform/pdf/drawing/PdfAnnotation.h"

#include "platform/pdf/PageData.h"
#include "platform/pdf/PageRotation.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/TextAppearanceString.h"

#include <QTransform>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

using detail::UseDocument;

// What remove() keeps: a copy of the annotation's dictionary together with a share in the document
// it came from. The share keeps the document alive for as long as the copy exists.
struct PdfAnnotation::Saved::Data {
    ~Data()
    {
        if (!dict)
            return;
        // The reference has to be dropped while the document is in use. Left to the member's own
        // destructor, it would be dropped after this guard had already ended.
        const UseDocument use(*document);
        dict.reset();
    }
    std::shared_ptr<detail::DocumentData> document;
    mu::Owned<pdf_obj> dict;
};

// A Saved that was default-constructed or moved from has a null d, which restore() refuses.
PdfAnnotation::Saved::Saved() = default;
PdfAnnotation::Saved::~Saved() = default;
PdfAnnotation::Saved::Saved(Saved &&) noexcept = default;
PdfAnnotation::Saved &PdfAnnotation::Saved::operator=(Saved &&) noexcept = default;

namespace {

// Where the page is in its document, or -1.
int pageNumberOf(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    int number = -1;
    // MuPDF reports errors with longjmp, after which a local changed inside fz_try may have lost
    // its value. fz_var keeps it dependable.
    fz_var(number);
    fz_try(ctx)
    {
        number = pdf_lookup_page_number(ctx, doc, page);
    }
    fz_catch(ctx)
    {
        number = -1; // a page taken out of the tree still names its old parent
    }
    return number;
}

// The annotation on the page with that object number, when it is in the page's /Annots and the
// page in its document; borrowed from the page. Under the document's lock.
pdf_annot *lookup(const detail::PageData &page, int object)
{
    // Both MuPDF's list for the loaded page and the page's /Annots array must hold the annotation.
    // One that is in only one of them counts as gone, as does any annotation of a page that is no
    // longer in the page tree. Null means not found. The pointer is not owned, so it must not be
    // dropped here or kept past the UseDocument it was found under.
    pdf_annot *found = nullptr;
    pdf_page *p = page.page.get();
    pdf_document *doc = page.document->doc.get();
    mu::guard([&](fz_context *ctx) {
        if (pageNumberOf(ctx, doc, p->obj) < 0)
            return;
        pdf_obj *annots = pdf_dict_get(ctx, p->obj, PDF_NAME(Annots));
        for (pdf_annot *a = pdf_first_annot(ctx, p); a; a = pdf_next_annot(ctx, a)) {
            pdf_obj *obj = pdf_annot_obj(ctx, a);
            if (pdf_to_num(ctx, obj) == object && pdf_array_find(ctx, annots, obj) >= 0) {
                found = a;
                return;
            }
        }
    });
    return found;
}

// The lookup for callers that cannot go on without the annotation. Setters call it before their
// first write, so a stale handle throws with the PDF unchanged.
pdf_annot *existing(const detail::PageData &page, int object)
{
    pdf_annot *annot = lookup(page, object);
    if (!annot)
        throw PdfError("the annotation is no longer on its page");
    return annot;
}

// Reads a PDF colour array by its length: one number is grey, three are RGB, four are CMYK. [0.5]
// gives mid grey and [0 1 1 0] gives pure red. A missing array, an empty one (which PDF uses for
// no colour) and other lengths give nullopt. Components are clamped to 0..1, and CMYK is converted
// so that callers get RGB.
std::optional<QColor> colorOf(pdf_obj *array)
{
    fz_context *ctx = mu::context();
    if (!pdf_is_array(ctx, array))
        return std::nullopt;
    const int n = pdf_array_len(ctx, array);
    float v[4] = {};
    for (int i = 0; i < n && i < 4; ++i)
        v[i] = pdf_to_real(ctx, pdf_array_get(ctx, array, i));
    const auto unit = [](float x) { return double(std::clamp(x, 0.0f, 1.0f)); };
    switch (n) {
    case 1:
        return QColor::fromRgbF(unit(v[0]), unit(v[0]), unit(v[0]));
    case 3:
        return QColor::fromRgbF(unit(v[0]), unit(v[1]), unit(v[2]));
    case 4:
        return QColor::fromCmykF(unit(v[0]), unit(v[1]), unit(v[2]), unit(v[3])).toRgb();
    default:
        return std::nullopt;
    }
}

// Without a colour the key is deleted, which colorOf() reads back as nullopt. Otherwise a new
// three-number RGB array replaces the old value, so a grey or CMYK colour that is read and written
// back becomes RGB. Alpha is not stored here; that is what setOpacity() is for.
void putColor(pdf_document *doc, pdf_obj *dict, pdf_obj *key, const std::optional<QColor> &color)
{
    mu::guard([&](fz_context *ctx) {
        if (!color) {
            pdf_dict_del(ctx, dict, key);
            return;
        }
        pdf_obj *array = pdf_dict_put_array(ctx, dict, key, 3);
        pdf_array_push_real(ctx, array, color->redF());
        pdf_array_push_real(ctx, array, color->greenF());
        pdf_array_push_real(ctx, array, color->blueF());
    });
    (void)doc;
}

// Turns a Qt rectangle into its two corners with the smaller x and y first: x 10, y 20, width -5,
// height 30 becomes 5, 20, 10, 50. The numbers go into the dictionary as they are, without MuPDF's
// page transform. PDF's y axis points up, so Qt's top() is the lower edge on the page.
fz_rect rawRect(const QRectF &r)
{
    const QRectF n = r.normalized();
    return fz_make_rect(float(n.left()), float(n.top()), float(n.right()), float(n.bottom()));
}

// The subtypes that create() and restore() can make, matched case-sensitively by their PDF names.
// Both call this before they ask MuPDF for an annotation, so an unlisted subtype throws with the
// page untouched.
enum pdf_annot_type typeOf(const QString &subtype)
{
    static const std::pair<const char *, enum pdf_annot_type> kTypes[] = {
        {"FreeText", PDF_ANNOT_FREE_TEXT},
        {"Square", PDF_ANNOT_SQUARE},
        {"Circle", PDF_ANNOT_CIRCLE},
        {"Line", PDF_ANNOT_LINE},
        {"Highlight", PDF_ANNOT_HIGHLIGHT},
        {"Underline", PDF_ANNOT_UNDERLINE},
        {"StrikeOut", PDF_ANNOT_STRIKE_OUT},
        {"Stamp", PDF_ANNOT_STAMP},
        {"Text", PDF_ANNOT_TEXT},
        {"Ink", PDF_ANNOT_INK},
    };
    for (const auto &[name, type] : kTypes) {
        if (subtype == QLatin1String(name))
            return type;
    }
    throw PdfError("annotations of subtype " + subtype.toStdString() + " cannot be made");
}

// Every point of the array, taken two numbers at a time, through map.
void mapPoints(pdf_obj *array, const QTransform &map)
{
    fz_context *ctx = mu::context();
    if (!pdf_is_array(ctx, array))
        return;
    const int n = pdf_array_len(ctx, array);
    // An unpaired last number is left as it is. Both coordinates are read before either is
    // written, since the mapped x may depend on y and the other way round.
    for (int i = 0; i + 1 < n; i += 2) {
        const QPointF p = map.map(QPointF(pdf_to_real(ctx, pdf_array_get(ctx, array, i)),
                                          pdf_to_real(ctx, pdf_array_get(ctx, array, i + 1))));
        mu::guard([&](fz_context *c) {
            pdf_array_put_drop(c, array, i, pdf_new_real(c, float(p.x())));
            pdf_array_put_drop(c, array, i + 1, pdf_new_real(c, float(p.y())));
        });
    }
}

} // namespace

PdfAnnotation::PdfAnnotation(std::shared_ptr<detail::PageData> page, int object)
    : m_page(std::move(page)), m_object(object)
{
}

// Works in two guarded steps: the first makes the annotation, the second sets it up and drops the
// reference that pdf_create_annot returned, whether or not the setup succeeds. The page keeps its
// own reference, so only the object number has to be carried out.
PdfAnnotation PdfAnnotation::create(const PdfPage &page, const QString &subtype, const QRectF &rect)
{
    detail::PageData &data = page.data();
    const UseDocument use(*data.document);
    const enum pdf_annot_type type = typeOf(subtype);
    pdf_annot *annot = nullptr;
    int object = 0;
    mu::guard([&](fz_context *ctx) { annot = pdf_create_annot(ctx, data.page.get(), type); });
    mu::guard([&](fz_context *ctx) {
        fz_try(ctx)
        {
            pdf_obj *obj = pdf_annot_obj(ctx, annot);
            object = pdf_to_num(ctx, obj);
            // Replaces the default rectangle MuPDF may have given the new annotation with the
            // caller's, in PDF coordinates.
            pdf_dict_put_rect(ctx, obj, PDF_NAME(Rect), rawRect(rect));
            // A standard stamp name would let MuPDF draw its own stamp over ours.
            pdf_dict_del(ctx, obj, PDF_NAME(Name));
            // Nothing is drawn behind the caller's back: the caller draws or asks for synthesis.
            pdf_set_annot_resynthesised(ctx, annot);
        }
        fz_always(ctx)
        {
            pdf_drop_annot(ctx, annot);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    data.changed();
    return PdfAnnotation(page.data().shared_from_this(), object);
}

// Follows MuPDF's annotation list for the page, in its order. Links are not part of that list, so
// they do not turn up here.
std::vector<PdfAnnotation> PdfAnnotation::onPage(const PdfPage &page)
{
    detail::PageData &data = page.data();
    const UseDocument use(*data.document);
    std::vector<PdfAnnotation> result;
    fz_context *ctx = mu::context();
    for (pdf_annot *a = pdf_first_annot(ctx, data.page.get()); a; a = pdf_next_annot(ctx, a))
        result.push_back(PdfAnnotation(data.shared_from_this(), pdf_to_num(ctx, pdf_annot_obj(ctx, a))));
    return result;
}

std::optional<PdfAnnotation> PdfAnnotation::find(const PdfPage &page, int objectNumber)
{
    detail::PageData &data = page.data();
    const UseDocument use(*data.document);
    if (!lookup(data, objectNumber))
        return std::nullopt;
    return PdfAnnotation(data.shared_from_this(), objectNumber);
}

bool PdfAnnotation::isValid() const
{
    const UseDocument use(*m_page->document);
    return lookup(*m_page, m_object) != nullptr;
}

// Compares the identity of the document data alone. It needs no lookup, so it also answers for an
// annotation that has been removed.
bool PdfAnnotation::isIn(const PdfDocument &document) const
{
    return m_page->document.get() == &document.data();
}

PdfPage PdfAnnotation::page() const
{
    return PdfPage(m_page);
}

// Two handles are equal when they name the same object of the same document, even if they were
// reached through different page data. The contents are not compared. An annotation that was
// removed and restored has a new object number, so its old handles do not equal the new one.
bool PdfAnnotation::operator==(const PdfAnnotation &other) const
{
    return m_page->document == other.m_page->document && m_object == other.m_object;
}

QString PdfAnnotation::subtype() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    return QString::fromLatin1(pdf_to_name(
        ctx, pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(Subtype))));
}

QRectF PdfAnnotation::rect() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    fz_rect r = fz_empty_rect;
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) { r = pdf_dict_get_rect(c, obj, PDF_NAME(Rect)); });
    return detail::toQRect(r);
}

// Moves and resizes the annotation, carrying the points of lines, markup quads and ink strokes
// along in proportion. The appearance stream is not rewritten.
void PdfAnnotation::setRect(const QRectF &rect)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    // Has to be read before /Rect is overwritten below, since the map starts from the old
    // rectangle. rect() enters UseDocument a second time, so the guard has to allow nesting.
    const QRectF old = this->rect();
    const QRectF target = rect.normalized();
    // A side of zero length, such as the height of a level line, cannot give a ratio. Its scale
    // stays 1, so the points are only shifted along that axis.
    const double sx = old.width() > 0 ? target.width() / old.width() : 1;
    const double sy = old.height() > 0 ? target.height() / old.height() : 1;
    // Qt applies the leftmost transform first: old corner to the origin, scale, then out to the
    // new corner. Going from 10,10 sized 20x10 to 50,50 sized 40x10 gives scales 2 and 1, so the
    // point 20,15 becomes 10,5, then 20,5, then 70,55.
    const QTransform map = QTransform::fromTranslate(-old.left(), -old.top()) *
                           QTransform::fromScale(sx, sy) *
                           QTransform::fromTranslate(target.left(), target.top());
    mu::guard([&](fz_context *c) { pdf_dict_put_rect(c, obj, PDF_NAME(Rect), rawRect(target)); });
    mapPoints(pdf_dict_get(ctx, obj, PDF_NAME(L)), map);
    mapPoints(pdf_dict_get(ctx, obj, PDF_NAME(QuadPoints)), map);
    pdf_obj *ink = pdf_dict_get(ctx, obj, PDF_NAME(InkList));
    // InkList is an array of strokes, each a flat array of coordinates, so it is mapped stroke by
    // stroke. Without an InkList the length is 0 and nothing happens.
    for (int i = 0, n = pdf_array_len(ctx, ink); i < n; ++i)
        mapPoints(pdf_array_get(ctx, ink, i), map);
    m_page->changed();
}

std::optional<QColor> PdfAnnotation::color() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    return colorOf(pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(C)));
}

void PdfAnnotation::setColor(const std::optional<QColor> &color)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    putColor(m_page->document->doc.get(), pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(C),
             color);
    m_page->changed();
}

std::optional<QColor> PdfAnnotation::interiorColor() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    return colorOf(pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(IC)));
}

void PdfAnnotation::setInteriorColor(const std::optional<QColor> &color)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    putColor(m_page->document->doc.get(), pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(IC),
             color);
    m_page->changed();
}

// /BS takes precedence over the older /Border, as PDF prescribes. A /BS without a numeric W means
// the default width of 1. In /Border the width is the third number, so [0 0 2] gives 2. nullopt
// means that neither entry states a width, leaving the default to the caller.
std::optional<double> PdfAnnotation::borderWidth() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    pdf_obj *bs = pdf_dict_get(ctx, obj, PDF_NAME(BS));
    if (pdf_is_dict(ctx, bs)) {
        pdf_obj *w = pdf_dict_get(ctx, bs, PDF_NAME(W));
        return pdf_is_number(ctx, w) ? pdf_to_real(ctx, w) : 1.0;
    }
    pdf_obj *border = pdf_dict_get(ctx, obj, PDF_NAME(Border));
    if (pdf_is_array(ctx, border) && pdf_array_len(ctx, border) >= 3)
        return pdf_to_real(ctx, pdf_array_get(ctx, border, 2));
    return std::nullopt;
}

void PdfAnnotation::setSolidBorder(double width)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) {
        // Removing /Border leaves /BS as the sole source of the width. The new /BS replaces the
        // old one whole, so an earlier dash pattern or border style goes with it.
        pdf_dict_del(c, obj, PDF_NAME(Border));
        pdf_obj *bs = pdf_dict_put_dict(c, obj, PDF_NAME(BS), 3);
        pdf_dict_put(c, bs, PDF_NAME(Type), PDF_NAME(Border));
        pdf_dict_put_real(c, bs, PDF_NAME(W), width);
        // The key S is the border style, and the name S as its value means solid.
        pdf_dict_put(c, bs, PDF_NAME(S), PDF_NAME(S));
    });
    m_page->changed();
}

double PdfAnnotation::opacity() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *ca = pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(CA));
    return pdf_is_number(ctx, ca) ? pdf_to_real(ctx, ca) : 1.0;
}

void PdfAnnotation::setOpacity(double opacity)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) {
        // Full opacity is what a missing CA means, so 1 or more removes the key instead of storing
        // it. Below that, negative values are stored as 0.
        if (opacity >= 1)
            pdf_dict_del(c, obj, PDF_NAME(CA));
        else
            pdf_dict_put_real(c, obj, PDF_NAME(CA), std::clamp(opacity, 0.0, 1.0));
    });
    m_page->changed();
}

// A missing entry and an empty one both come back as an empty string. stringValue() tells them
// apart.
QString PdfAnnotation::contents() const
{
    return stringValue(QStringLiteral("Contents")).value_or(QString());
}

void PdfAnnotation::setContents(const QString &text)
{
    setStringValue(QStringLiteral("Contents"), text);
}

int PdfAnnotation::flags() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    return pdf_dict_get_int(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(F));
}

// Replaces the whole bit set. To change one flag, start from flags() and keep its other bits.
void PdfAnnotation::setFlags(int flags)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) { pdf_dict_put_int(c, obj, PDF_NAME(F), flags); });
    m_page->changed();
}

QList<std::array<QPointF, 4>> PdfAnnotation::quadPoints() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *qp = pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(QuadPoints));
    QList<std::array<QPointF, 4>> quads;
    const int n = pdf_array_len(ctx, qp);
    // Eight numbers make one quad, and an incomplete group at the end is skipped: 20 numbers give
    // two quads. The corners keep the order in which the file stores them.
    for (int i = 0; i + 7 < n; i += 8) {
        std::array<QPointF, 4> quad;
        for (int k = 0; k < 4; ++k)
            quad[size_t(k)] = QPointF(pdf_to_real(ctx, pdf_array_get(ctx, qp, i + 2 * k)),
                                      pdf_to_real(ctx, pdf_array_get(ctx, qp, i + 2 * k + 1)));
        quads.append(quad);
    }
    return quads;
}

// Appends one quad to those already there. /Rect is not enlarged to take it in, so the caller has
// to see that it covers the quads.
void PdfAnnotation::addQuad(const QRectF &rect)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    const QRectF r = rect.normalized();
    // With y pointing up, bottom() is the upper edge, so the order is upper left, upper right,
    // lower left, lower right. A rectangle at 10,20 sized 30x5 is written as 10 25 40 25 10 20 40
    // 20.
    const float points[8] = {float(r.left()), float(r.bottom()), float(r.right()), float(r.bottom()),
                             float(r.left()), float(r.top()),    float(r.right()), float(r.top())};
    mu::guard([&](fz_context *c) {
        pdf_obj *qp = pdf_dict_get(c, obj, PDF_NAME(QuadPoints));
        // Starts a new array when the entry is missing or is not an array.
        if (!pdf_is_array(c, qp))
            qp = pdf_dict_put_array(c, obj, PDF_NAME(QuadPoints), 8);
        for (const float v : points)
            pdf_array_push_real(c, qp, v);
    });
    m_page->changed();
}

std::pair<QPointF, QPointF> PdfAnnotation::line() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *l = pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(L));
    // MuPDF reads missing elements as 0, so an annotation without /L gives a line from 0,0 to 0,0.
    const auto at = [&](int i) { return double(pdf_to_real(ctx, pdf_array_get(ctx, l, i))); };
    return {QPointF(at(0), at(1)), QPointF(at(2), at(3))};
}

// Replaces both end points and leaves /Rect alone. When setRect() is used as well, call it first:
// it would scale the points written here.
void PdfAnnotation::setLine(const QPointF &a, const QPointF &b)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) {
        pdf_obj *l = pdf_dict_put_array(c, obj, PDF_NAME(L), 4);
        pdf_array_push_real(c, l, a.x());
        pdf_array_push_real(c, l, a.y());
        pdf_array_push_real(c, l, b.x());
        pdf_array_push_real(c, l, b.y());
    });
    m_page->changed();
}

QList<QList<QPointF>> PdfAnnotation::inkList() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *ink = pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(InkList));
    QList<QList<QPointF>> strokes;
    for (int i = 0, n = pdf_array_len(ctx, ink); i < n; ++i) {
        pdf_obj *stroke = pdf_array_get(ctx, ink, i);
        QList<QPointF> points;
        // Points come in pairs and an odd last number is ignored. A stroke without points still
        // adds an empty list, so indexes match those in the InkList.
        for (int k = 0, m = pdf_array_len(ctx, stroke); k + 1 < m; k += 2)
            points.append(QPointF(pdf_to_real(ctx, pdf_array_get(ctx, stroke, k)),
                                  pdf_to_real(ctx, pdf_array_get(ctx, stroke, k + 1))));
        strokes.append(points);
    }
    return strokes;
}

std::optional<PdfAnnotation::TextStyle> PdfAnnotation::textStyle() const
{
    const std::optional<QString> da = stringValue(QStringLiteral("DA"));
    if (!da)
        return std::nullopt;
    const detail::TextAppearanceString parsed = detail::TextAppearanceString::parse(*da);
    return TextStyle{parsed.fontName, parsed.size, parsed.color};
}

// Builds the whole DA string anew from the three fields of the style. Anything else the old string
// held is not carried over.
void PdfAnnotation::setTextStyle(const TextStyle &style)
{
    setStringValue(QStringLiteral("DA"),
                   detail::TextAppearanceString{style.fontName, style.size, style.color}.toString());
}

// Uses PDF's codes: 0 is left, 1 centred, 2 right. A missing entry reads as 0.
int PdfAnnotation::quadding() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    return pdf_dict_get_int(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(Q));
}

void PdfAnnotation::setQuadding(int quadding)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) { pdf_dict_put_int(c, obj, PDF_NAME(Q), quadding); });
    m_page->changed();
}

int PdfAnnotation::rotation() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *r = pdf_dict_get(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), PDF_NAME(Rotate));
    // Reading and writing both pass through shownRotation(), so the two directions treat an angle
    // alike. A missing or non-numeric entry counts as 0, which is why setRotation() can delete the
    // key for 0.
    return shownRotation(pdf_is_number(ctx, r) ? pdf_to_int(ctx, r) : 0);
}

void PdfAnnotation::setRotation(int degrees)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    const int turn = shownRotation(degrees);
    mu::guard([&](fz_context *c) {
        if (turn == 0)
            pdf_dict_del(c, obj, PDF_NAME(Rotate));
        else
            pdf_dict_put_int(c, obj, PDF_NAME(Rotate), turn);
    });
    m_page->changed();
}

// Accepts string and name values alike, since some entries may hold either. Other types, such as
// numbers, give nullopt just like a missing key. nameValue() is the strict form that takes names
// only.
std::optional<QString> PdfAnnotation::stringValue(const QString &key) const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    const QByteArray name = key.toLatin1();
    pdf_obj *value = pdf_dict_gets(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), name.constData());
    if (pdf_is_string(ctx, value)) {
        const char *text = nullptr;
        // MuPDF decodes the PDF string to UTF-8 and keeps the result with the string object, so
        // the pointer is not freed here. It is copied into a QString while the document is still
        // in use.
        mu::guard([&](fz_context *c) { text = pdf_to_text_string(c, value); });
        return QString::fromUtf8(text);
    }
    if (pdf_is_name(ctx, value))
        return QString::fromUtf8(pdf_to_name(ctx, value));
    return std::nullopt;
}

void PdfAnnotation::setStringValue(const QString &key, const QString &value)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    const QByteArray name = key.toLatin1();
    const QByteArray utf8 = value.toUtf8();
    mu::guard([&](fz_context *c) {
        // The dictionary takes over the reference to the new string. An empty value is stored as
        // an empty string and does not remove the key.
        pdf_dict_puts_drop(c, obj, name.constData(), pdf_new_text_string(c, utf8.constData()));
    });
    m_page->changed();
}

std::optional<QString> PdfAnnotation::nameValue(const QString &key) const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    const QByteArray name = key.toLatin1();
    pdf_obj *value = pdf_dict_gets(ctx, pdf_annot_obj(ctx, existing(*m_page, m_object)), name.constData());
    if (!pdf_is_name(ctx, value))
        return std::nullopt;
    return QString::fromUtf8(pdf_to_name(ctx, value));
}

void PdfAnnotation::setNameValue(const QString &key, const std::optional<QString> &value)
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    const QByteArray name = key.toLatin1();
    const QByteArray utf8 = value.value_or(QString()).toUtf8();
    mu::guard([&](fz_context *c) {
        // No value deletes the key, whereas an empty one still writes a name.
        if (value)
            pdf_dict_puts_drop(c, obj, name.constData(), pdf_new_name(c, utf8.constData()));
        else
            pdf_dict_dels(c, obj, name.constData());
    });
    m_page->changed();
}

bool PdfAnnotation::hasAppearance() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *normal = nullptr;
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    mu::guard([&](fz_context *c) { normal = pdf_dict_getp(c, obj, "AP/N"); });
    // Streams that MuPDF synthesised just for display live in its local xref and are not part of
    // the file, so they do not count. An AP/N that is a dictionary of states is not a stream and
    // gives false too.
    return pdf_is_stream(ctx, normal) && !pdf_is_local_object(ctx, m_page->document->doc.get(), normal);
}

QByteArray PdfAnnotation::appearanceContent() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    pdf_obj *normal = nullptr;
    mu::guard([&](fz_context *c) { normal = pdf_dict_getp(c, obj, "AP/N"); });
    if (!pdf_is_stream(ctx, normal))
        return {};
    mu::Owned<fz_buffer> buffer;
    // pdf_load_stream undoes the stream's filters, so the result is plain content operators.
    // Unlike hasAppearance(), this also returns a stream that MuPDF made for display.
    mu::guard([&](fz_context *c) { buffer.reset(pdf_load_stream(c, normal)); });
    return mu::bytesOf(buffer.get());
}

QTransform PdfAnnotation::appearanceMatrix() const
{
    const UseDocument use(*m_page->document);
    fz_context *ctx = mu::context();
    pdf_obj *obj = pdf_annot_obj(ctx, existing(*m_page, m_object));
    fz_matrix m = fz_identity;
    mu::guard([&](fz_context *c) {
        pdf_obj *normal = pdf_dict_getp(c, obj, "AP/N");
        if (pdf_is_stream(c, normal))
            m = pdf_dict_get_matrix(c, normal, PDF_NAME(Matrix));
    });
    // MuPDF and Qt order the six numbers alike, so they pass straight through. Without a stream or
    // a Matrix entry the result is the identity.
    return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

// draw runs first, and its output is attached only once it returns, so an exception from it leaves
// the old appearance in place. It must not remove this annotation, because the pointer found
// beforehand is used afterwards.
void PdfAnnotation::setAppearance(const std::function<void(DrawContext &)> &draw,
                                  const QTransform &frameToPage)
{
    const UseDocument use(*m_page->document);
    pdf_annot *annot = existing(*m_page, m_object);
    DrawContext context(m_page);
    draw(context);
    // The rectangle is taken back from page space into the drawing's own frame. With a frame
    // shifted by 100,200 and a /Rect at 100,200 sized 50x20, the box passed is 0,0 sized 50x20. A
    // rotated frame gets the bounding box of the turned rectangle.
    context.commitAppearance(annot, frameToPage.inverted().mapRect(rect()), frameToPage);
    m_page->changed();
}

void PdfAnnotation::synthesizeAppearance()
{
    const UseDocument use(*m_page->document);
    pdf_annot *annot = existing(*m_page, m_object);
    mu::guard([&](fz_context *ctx) {
        pdf_obj *obj = pdf_annot_obj(ctx, annot);
        const fz_rect before = pdf_dict_get_rect(ctx, obj, PDF_NAME(Rect));
        // MuPDF draws anew only what asks for it: the old appearance goes first.
        pdf_dict_del(ctx, obj, PDF_NAME(AP));
        pdf_annot_request_resynthesis(ctx, annot);
        pdf_update_annot(ctx, annot);
        // MuPDF fits lines and markup a rect of its own; the caller's stays, and the drawing,
        // made in page space, is shown through it unscaled.
        pdf_obj *normal = pdf_dict_getp(ctx, obj, "AP/N");
        const fz_rect after = pdf_dict_get_rect(ctx, obj, PDF_NAME(Rect));
        if (pdf_is_stream(ctx, normal) && memcmp(&before, &after, sizeof before) != 0) {
            pdf_dict_put_rect(ctx, obj, PDF_NAME(Rect), before);
            // BBox and Rect have to agree, because viewers stretch the one onto the other. If
            // MuPDF widened a span of 10..60 to 8..62 and only Rect went back, 54 units would be
            // squeezed into 50. Content outside the caller's rectangle is clipped.
            pdf_dict_put_rect(ctx, normal, PDF_NAME(BBox), before);
        }
    });
    m_page->changed();
}

PdfAnnotation::Saved PdfAnnotation::remove()
{
    const UseDocument use(*m_page->document);
    pdf_annot *annot = existing(*m_page, m_object);
    Saved saved;
    saved.d = std::make_shared<Saved::Data>();
    // Set before the copy is made, since the destructor of Data needs the document once dict is
    // filled.
    saved.d->document = m_page->document;
    // The copy is shallow: nested values are shared, and indirect ones such as the appearance
    // stream stay references into this document. It has to be taken before the deletion, after
    // which annot is no longer used.
    mu::guard([&](fz_context *ctx) { saved.d->dict.reset(pdf_copy_dict(ctx, pdf_annot_obj(ctx, annot))); });
    mu::guard([&](fz_context *ctx) { pdf_delete_annot(ctx, m_page->page.get(), annot); });
    m_page->changed();
    return saved;
}

// Makes a new annotation and fills it with the saved entries. It gets a new object number, so
// callers go on with the returned handle. The page may differ from the one it was removed from,
// and saved is only read.
PdfAnnotation PdfAnnotation::restore(const PdfPage &page, const Saved &saved)
{
    detail::PageData &data = page.data();
    const UseDocument use(*data.document);
    // The saved references are object numbers of their own document, and in another one they would
    // name unrelated objects.
    if (!saved.d || saved.d->document != data.document)
        throw PdfError("the annotation belongs to another document");
    fz_context *ctx = mu::context();
    const QString subtype =
        QString::fromLatin1(pdf_to_name(ctx, pdf_dict_get(ctx, saved.d->dict.get(), PDF_NAME(Subtype))));
    const enum pdf_annot_type type = typeOf(subtype);
    pdf_annot *annot = nullptr;
    int object = 0;
    // The raw variant leaves out the defaults that pdf_create_annot adds, so an entry missing from
    // the saved dictionary stays missing.
    mu::guard([&](fz_context *c) { annot = pdf_create_annot_raw(c, data.page.get(), type); });
    mu::guard([&](fz_context *c) {
        fz_try(c)
        {
            pdf_obj *obj = pdf_annot_obj(c, annot);
            object = pdf_to_num(c, obj);
            pdf_obj *dict = saved.d->dict.get();
            for (int i = 0, n = pdf_dict_len(c, dict); i < n; ++i) {
                pdf_obj *key = pdf_dict_get_key(c, dict, i);
                // P names the page the annotation was on, so it is skipped here and set to the
                // target page below. Comparing pointers works because MuPDF represents its
                // predefined names by fixed values.
                if (key != PDF_NAME(P))
                    pdf_dict_put(c, obj, key, pdf_dict_get_val(c, dict, i));
            }
            pdf_dict_put(c, obj, PDF_NAME(P), data.page->obj);
            // Marks the appearance as up to date, so that MuPDF keeps the saved one and does not
            // draw its own.
            pdf_set_annot_resynthesised(c, annot);
        }
        fz_always(c)
        {
            pdf_drop_annot(c, annot);
        }
        fz_catch(c)
        {
            fz_rethrow(c);
        }
    });
    data.changed();
    return PdfAnnotation(data.shared_from_this(), object);
}

} // namespace platform
