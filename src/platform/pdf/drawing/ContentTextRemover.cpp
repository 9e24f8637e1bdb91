/*
 * Cuts the glyphs centred in a rectangle out of one page's content, then reads the page's
 * characters again to prove that nothing else changed. remove() lists the characters that should
 * survive, has erase() rewrite the content and passes both lists to differences(). Two snapshots
 * guard the page's entries: a local one undoes a single failed removal, while original, taken
 * once, lets restore() undo all of them. put() writes either one back.
 */
#include "platform/pdf/drawing/ContentTextRemover.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/GlyphEraser.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace platform::detail {

namespace {

// Allowed per box edge: a left edge at 100.000 still matches one read back at 100.008, but not one
// at 100.020.
constexpr double kSamePlace = 0.01; // points

// Edges count as inside. For a rect from x = 10 to 20, a box from 16 to 22 (centre 19) goes and
// one from 18 to 24 (centre 21) stays. A rect of negative width or height holds nothing.
bool centredIn(const PdfTextChar &c, const QRectF &rect)
{
    const QPointF centre = c.box.center();
    return centre.x() >= rect.left() && centre.x() <= rect.right() && centre.y() >= rect.top() &&
           centre.y() <= rect.bottom();
}

// Leaves the character code out, because differences() only pairs characters of equal code.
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
    // Looking up by code makes the result independent of the order in which the two readings list
    // their characters.
    std::unordered_multimap<char32_t, std::size_t> byCode;
    for (std::size_t i = 0; i < after.size(); ++i)
        byCode.emplace(after[i].code, i);
    // Each character found can answer for one expected character only: if two identical ones
    // overlap and one is lost, the second search fails.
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
    // What nobody claimed should not be there, such as a glyph inside the rect that the erasure
    // left behind.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!used[i])
            return describe(after[i]) + QStringLiteral(" appeared");
    }
    return {};
}

std::vector<PdfTextChar> charactersOf(const std::shared_ptr<PageData> &page)
{
    return PdfPage(page).characters();
}

} // namespace

ContentTextRemover::ContentTextRemover(std::shared_ptr<PageData> loaded) : page(std::move(loaded)) {}

ContentTextRemover::~ContentTextRemover()
{
    // The references in original are dropped here, while the document is held; left to the
    // member's own destruction they would go after use had ended.
    const UseDocument use(*page->document);
    original.reset();
}

// Reads only the page's own entries, so an inherited /Resources comes back as null. The references
// are kept, since pdf_dict_get only lends them and erase() replaces the entries.
ContentTextRemover::Content ContentTextRemover::current() const
{
    fz_context *ctx = mu::context();
    Content content;
    content.contents.reset(pdf_keep_obj(ctx, pdf_dict_get(ctx, page->page->obj, PDF_NAME(Contents))));
    content.resources.reset(pdf_keep_obj(ctx, pdf_dict_get(ctx, page->page->obj, PDF_NAME(Resources))));
    return content;
}

void ContentTextRemover::put(const Content &content)
{
    mu::guard([&](fz_context *ctx) {
        if (content.contents)
            pdf_dict_put(ctx, page->page->obj, PDF_NAME(Contents), content.contents.get());
        else
            pdf_dict_del(ctx, page->page->obj, PDF_NAME(Contents));
        // Deleting the entry makes the page inherit its resources again after erase() gave it some
        // of its own.
        if (content.resources)
            pdf_dict_put(ctx, page->page->obj, PDF_NAME(Resources), content.resources.get());
        else
            pdf_dict_del(ctx, page->page->obj, PDF_NAME(Resources));
    });
}

// The page's content as one stream of its own, without the glyphs centred in rect; false when
// none was found there.
bool ContentTextRemover::erase(const QRectF &rect)
{
    fz_context *ctx = mu::context();
    pdf_document *doc = page->document->doc.get();
    pdf_obj *pageObject = page->page->obj;
    QByteArray content;
    pdf_obj *contents = pdf_dict_get(ctx, pageObject, PDF_NAME(Contents));
    // A lone stream, or no entry at all, counts as one part; the stream test below skips a null
    // part.
    const int parts = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
    for (int i = 0; i < parts; ++i) {
        pdf_obj *part = pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents;
        if (!pdf_is_stream(ctx, part))
            continue;
        mu::Owned<fz_buffer> buffer;
        mu::guard([&](fz_context *c) { buffer.reset(pdf_load_stream(c, part)); });
        // The newline keeps the last token of one part from running into the first of the next.
        content += mu::bytesOf(buffer.get()) + '\n';
    }
    pdf_obj *resources = pdf_dict_get_inheritable(ctx, pageObject, PDF_NAME(Resources));
    const fz_rect area =
        fz_make_rect(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()));
    const ErasedGlyphs erased = eraseGlyphs(doc, content, resources, fz_identity, area);
    if (!erased.changed)
        return false;
    // A new stream of its own: the old one may be shared with other pages.
    mu::Owned<fz_buffer> buffer;
    mu::Owned<pdf_obj> stream;
    mu::guard([&](fz_context *c) {
        buffer.reset(fz_new_buffer_from_copied_data(
            c, reinterpret_cast<const unsigned char *>(erased.content.constData()),
            size_t(erased.content.size())));
        stream.reset(pdf_add_stream(c, doc, buffer.get(), nullptr, 0));
    });
    mu::guard([&](fz_context *c) {
        pdf_dict_put(c, pageObject, PDF_NAME(Contents), stream.get());
        if (erased.resources)
            pdf_dict_put(c, pageObject, PDF_NAME(Resources), erased.resources.get());
    });
    return true;
}

TextRemoval ContentTextRemover::remove(const QRectF &rect)
{
    const UseDocument use(*page->document);
    const std::vector<PdfTextChar> before = charactersOf(page);
    std::vector<PdfTextChar> expected;
    expected.reserve(before.size());
    for (const PdfTextChar &c : before) {
        if (!centredIn(c, rect))
            expected.push_back(c);
    }
    if (expected.size() == before.size())
        return {true, {}};

    // After two kept removals, a failing third goes back to previous, with both still gone,
    // whereas restore() brings both back.
    Content previous = current();
    if (!original)
        original = std::make_unique<Content>(current());
    try {
        bool erased = false;
        try {
            erased = erase(rect);
        } catch (const PdfError &error) {
            put(previous);
            return {false, QStringLiteral("the content cannot be read: ") + QString::fromUtf8(error.what())};
        }
        // erase() returns false before it changes the page, so there is nothing to put back.
        if (!erased)
            return {false, QStringLiteral("the line's glyphs were not found in the page's content")};
        const QString moved = differences(expected, charactersOf(page));
        if (moved.isEmpty())
            return {true, {}};
        put(previous);
        return {false, moved};
    } catch (...) {
        put(previous);
        throw;
    }
}

void ContentTextRemover::restore()
{
    if (!original)
        return;
    const UseDocument use(*page->document);
    put(*original);
}

} // namespace platform::detail
