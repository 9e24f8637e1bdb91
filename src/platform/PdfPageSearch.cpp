#include "platform/PageData.h"
#include "platform/PdfPage.h"
#include "platform/TextFolding.h"

namespace platform {

namespace {

struct Glyph {
    QString text;
    QRectF box;
    int line; // text line of the page, for one rect per line
};

} // namespace

std::vector<PdfSelection> PdfPage::find(const QString &text) const
{
    const mu::Lock lock;
    std::vector<PdfSelection> found;
    const QString needle = detail::foldForSearch(text);
    if (needle.isEmpty())
        return found;

    fz_stext_options options{};
    mu::Owned<fz_stext_page> page;
    mu::guard(
        [&](fz_context *ctx) { page.reset(fz_new_stext_page_from_page(ctx, &d->page->super, &options)); });

    // The folded text of the page, lines apart, and for each folded unit the glyph it came from.
    std::vector<Glyph> glyphs;
    QString haystack;
    std::vector<int> owner;
    int lineNumber = 0;
    for (fz_stext_block *block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *line = block->u.t.first_line; line; line = line->next, ++lineNumber) {
            for (fz_stext_char *ch = line->first_char; ch; ch = ch->next) {
                const char32_t code = char32_t(ch->c);
                const QString folded = detail::foldForSearch(code);
                glyphs.push_back(
                    {QString::fromUcs4(&code, 1), d->toPageSpace(fz_rect_from_quad(ch->quad)), lineNumber});
                haystack += folded;
                owner.insert(owner.end(), size_t(folded.size()), int(glyphs.size()) - 1);
            }
            haystack += u'\n';
            owner.push_back(-1);
        }
    }

    for (qsizetype at = haystack.indexOf(needle); at >= 0;
         at = haystack.indexOf(needle, at + needle.size())) {
        const int first = owner[size_t(at)];
        const int last = owner[size_t(at + needle.size() - 1)];
        if (first < 0 || last < 0)
            continue;
        PdfSelection selection;
        selection.pageIndex = d->index;
        for (int i = first; i <= last; ++i) {
            selection.string += glyphs[size_t(i)].text;
            if (i == first || glyphs[size_t(i)].line != glyphs[size_t(i - 1)].line)
                selection.rects.push_back(glyphs[size_t(i)].box);
            else
                selection.rects.back() |= glyphs[size_t(i)].box;
        }
        found.push_back(std::move(selection));
    }
    return found;
}

} // namespace platform
