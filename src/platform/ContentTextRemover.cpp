/*
 * Takes the glyphs inside a rectangle out of one page by running its content through MuPDF's
 * filter, then checks the outcome by reading the page's characters again. remove() lists the
 * characters that have to survive, lets filter() replace the page's Contents and Resources, and
 * compares. If a survivor moved, a glyph stayed behind or an error was thrown, the entries saved
 * by current() go back through put(). The snapshot from before the first rewrite stays in
 * original, so restore() can undo several removals at once.
 */
#include "platform/ContentTextRemover.h"

#include "platform/DocumentData.h"
#include "platform/PageData.h"
#include "platform/PdfPage.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace platform::detail {

namespace {

constexpr double kSamePlace = 0.01; // points

struct RemovalArea {
    fz_rect rect; // page space
};

// Called by MuPDF for every glyph while it rewrites content: must not throw.
int removeGlyphInside(fz_context *, void *opaque, int *, int, fz_matrix trm, fz_matrix ctm, fz_rect bbox)
{
    const auto *area = static_cast<const RemovalArea *>(opaque);
    // The glyph's box goes through trm first and ctm second, which brings it to the page space
    // that area is given in.
    const fz_rect glyph = fz_transform_rect(bbox, fz_concat(trm, ctm));
    const fz_point centre = fz_make_point((glyph.x0 + glyph.x1) / 2, (glyph.y0 + glyph.y1) / 2);
    return centre.x >= area->rect.x0 && centre.x <= area->rect.x1 && centre.y >= area->rect.y0 &&
           centre.y <= area->rect.y1;
}

// MuPDF 1.21's filter keeps a pending Td across ET and BT, so when every glyph of one text
// object goes, its position is added to the next object's (lines set with absolute Td each
// land off the page). An identity Tm at every BT makes the filter write the next position out
// whole. The filter's own functions are the same for every filter processor.
using BeginText = void (*)(fz_context *, pdf_processor *);
using SetTextMatrix = void (*)(fz_context *, pdf_processor *, float, float, float, float, float, float);
BeginText g_filterBeginText = nullptr;
SetTextMatrix g_filterSetTextMatrix = nullptr;

void beginTextAtOrigin(fz_context *ctx, pdf_processor *proc)
{
    // Tm has to follow BT, because BT itself resets the text matrix.
    g_filterBeginText(ctx, proc);
    g_filterSetTextMatrix(ctx, proc, 1, 0, 0, 1, 0, 0);
}

// Edges count as inside, as in removeGlyphInside: a box from x 100 to 106 has its centre at 103
// and is covered by a rect ending at 103. If the two tests disagree on a glyph, differences()
// reports it.
bool centredIn(const PdfTextChar &c, const QRectF &rect)
{
    const QPointF centre = c.box.center();
    return centre.x() >= rect.left() && centre.x() <= rect.right() && centre.y() >= rect.top() &&
           centre.y() <= rect.bottom();
}

// Only the edges get a tolerance: 72.004 matches 72.000, while 72.02 does not. Font name, size and
// colour must be equal, so a glyph that kept its place but lost its style counts as changed.
bool samePlace(const PdfTextChar &a, const PdfTextChar &b)
{
    return std::abs(a.box.left() - b.box.left()) <= kSamePlace &&
           std::abs(a.box.top() - b.box.top()) <= kSamePlace &&
           std::abs(a.box.right() - b.box.right()) <= kSamePlace &&
           std::abs(a.box.bottom() - b.box.bottom()) <= kSamePlace && a.fontName == b.fontName &&
           a.fontSize == b.fontSize && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

QString describe(const PdfTextChar &c)
{
    return QStringLiteral("'%1' at (%2, %3)")
        .arg(c.text())
        .arg(c.box.left(), 0, 'f', 2)
        .arg(c.box.top(), 0, 'f', 2);
}

// Empty when after holds exactly the characters of expected, each in its place.
QString differences(const std::vector<PdfTextChar> &expected, const std::vector<PdfTextChar> &after)
{
    // Indexed by character code, so each expected character is compared only with candidates of
    // the same code, whatever order the text comes out in.
    std::unordered_multimap<char32_t, std::size_t> byCode;
    for (std::size_t i = 0; i < after.size(); ++i)
        byCode.emplace(after[i].code, i);
    // Each character of after may answer for one expected character only. With two equal glyphs
    // printed on top of each other and just one left, the second search finds it used and reports
    // a loss.
    std::vector<bool> used(after.size(), false);
    for (const PdfTextChar &c : expected) {
        bool found = false;
        const auto [first, last] = byCode.equal_range(c.code);
        for (auto it = first; it != last && !found; ++it) {
            if (!used[it->second] && samePlace(c, after[it->second])) {
                used[it->second] = true;
                found = true;
            }
        }
        if (!found)
            return describe(c) + QStringLiteral(" moved or vanished");
    }
    // Whatever is still unused has no counterpart in expected, such as a glyph that should have
    // been removed.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!used[i])
            return describe(after[i]) + QStringLiteral(" appeared");
    }
    return {};
}

std::vector<PdfTextChar> charactersOf(const std::shared_ptr<DocumentData> &document, int pageIndex)
{
    return PdfPage(PageData::load(document, pageIndex)).characters();
}

} // namespace

ContentTextRemover::ContentTextRemover(std::shared_ptr<DocumentData> data, int index)
    : document(std::move(data)), pageIndex(index)
{
    const UseDocument use(*document);
    mu::guard([&](fz_context *ctx) {
        // The lookup returns a borrowed object, so a reference is taken for as long as this
        // remover lives.
        page.reset(pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, document->doc.get(), pageIndex)));
    });
}

ContentTextRemover::~ContentTextRemover()
{
    // Released in the body, while use is still in scope; the members' own destructors would run
    // after it has ended.
    const UseDocument use(*document);
    original.reset();
    page.reset();
}

// Reads the page's own entries only. Resources inherited from a parent node come back as null,
// which put() turns into a deletion, so that inheritance works again after an undo.
ContentTextRemover::Content ContentTextRemover::current() const
{
    fz_context *ctx = mu::context();
    Content content;
    content.contents.reset(pdf_keep_obj(ctx, pdf_dict_get(ctx, page.get(), PDF_NAME(Contents))));
    content.resources.reset(pdf_keep_obj(ctx, pdf_dict_get(ctx, page.get(), PDF_NAME(Resources))));
    return content;
}

void ContentTextRemover::put(const Content &content)
{
    mu::guard([&](fz_context *ctx) {
        if (content.contents)
            pdf_dict_put(ctx, page.get(), PDF_NAME(Contents), content.contents.get());
        else
            pdf_dict_del(ctx, page.get(), PDF_NAME(Contents));
        if (content.resources)
            pdf_dict_put(ctx, page.get(), PDF_NAME(Resources), content.resources.get());
        else
            pdf_dict_del(ctx, page.get(), PDF_NAME(Resources));
    });
}

void ContentTextRemover::filter(const QRectF &rect)
{
    // The filter holds plain pointers to area and options, so both must stay alive until
    // processing ends.
    RemovalArea area{
        fz_make_rect(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()))};
    pdf_filter_options options{};
    options.opaque = &area;
    options.text_filter = removeGlyphInside;
    // Form XObjects are copied for this page; nothing shared (patterns, soft masks, Type 3
    // glyphs) is rewritten in place.
    options.instance_forms = 1;
    options.recurse = 0;
    options.sanitize = 1;
    pdf_document *doc = document->doc.get();
    pdf_obj *pageObject = page.get();
    mu::guard([&](fz_context *ctx) {
        pdf_obj *contents = pdf_dict_get(ctx, pageObject, PDF_NAME(Contents));
        // Unlike current(), this follows inheritance: the filter needs the resources that are in
        // effect, wherever they are defined.
        pdf_obj *resources = pdf_dict_get_inheritable(ctx, pageObject, PDF_NAME(Resources));
        fz_buffer *buffer = nullptr;
        pdf_obj *newResources = nullptr;
        pdf_obj *stream = nullptr;
        pdf_processor *writer = nullptr;
        pdf_processor *filter = nullptr;
        // These locals change inside fz_try and are read after a possible longjmp; without fz_var
        // their values could be lost and the cleanup would drop the wrong thing.
        fz_var(buffer);
        fz_var(newResources);
        fz_var(stream);
        fz_var(writer);
        fz_var(filter);
        fz_try(ctx)
        {
            buffer = fz_new_buffer(ctx, 4096);
            newResources = pdf_new_dict(ctx, doc, 4);
            writer = pdf_new_buffer_processor(ctx, buffer, 0);
            // The page's structure tree stays as it is (-1: no marked content is looked up).
            filter = pdf_new_filter_processor(ctx, doc, writer, resources, newResources, -1, fz_identity,
                                              &options);
            // Saved before op_BT is replaced, or beginTextAtOrigin would call itself. The globals
            // are shared by all removers; the lock that mu::guard holds keeps two rewrites from
            // overlapping.
            g_filterBeginText = filter->op_BT;
            g_filterSetTextMatrix = filter->op_Tm;
            filter->op_BT = beginTextAtOrigin;
            pdf_process_contents(ctx, filter, doc, resources, contents, nullptr);
            // The filter is closed first because it may still pass operators on to the writer as
            // it ends.
            pdf_close_processor(ctx, filter);
            pdf_close_processor(ctx, writer);
            // A new stream of its own: the old one may be shared with other pages.
            stream = pdf_add_stream(ctx, doc, buffer, nullptr, 0);
            // The page dictionary changes only from here on, once the whole content has been
            // written. It takes its own references, so the drops below give up just the local
            // ones.
            pdf_dict_put(ctx, pageObject, PDF_NAME(Contents), stream);
            pdf_dict_put(ctx, pageObject, PDF_NAME(Resources), newResources);
        }
        fz_always(ctx)
        {
            // Runs after success and failure alike; what was never created is still null, which
            // the drop functions accept.
            pdf_drop_processor(ctx, filter);
            pdf_drop_processor(ctx, writer);
            pdf_drop_obj(ctx, stream);
            pdf_drop_obj(ctx, newResources);
            fz_drop_buffer(ctx, buffer);
        }
        fz_catch(ctx)
        {
            // Passes the error to the enclosing guard, which turns it into a PdfError.
            fz_rethrow(ctx);
        }
    });
}

TextRemoval ContentTextRemover::remove(const QRectF &rect)
{
    const UseDocument use(*document);
    const std::vector<PdfTextChar> before = charactersOf(document, pageIndex);
    std::vector<PdfTextChar> expected;
    expected.reserve(before.size());
    for (const PdfTextChar &c : before) {
        if (!centredIn(c, rect))
            expected.push_back(c);
    }
    // No character is centred in rect, so the page is left untouched and no snapshot is taken.
    if (expected.size() == before.size())
        return {true, {}};

    // previous undoes this call alone, while original is set once: after a second removal it still
    // holds the content from before the first.
    Content previous = current();
    if (!original)
        original = std::make_unique<Content>(current());
    try {
        filter(rect);
        const QString moved = differences(expected, charactersOf(document, pageIndex));
        if (moved.isEmpty())
            return {true, {}};
        put(previous);
        return {false, moved};
    } catch (...) {
        put(previous);
        throw;
    }
}

// Does nothing if no removal got as far as a rewrite. The snapshot is kept, so it can be called
// again after further removals.
void ContentTextRemover::restore()
{
    if (!original)
        return;
    const UseDocument use(*document);
    put(*original);
}

} // namespace platform::detail
