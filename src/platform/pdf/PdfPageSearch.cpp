/*
 * Builds plain text, reading-order characters and search hits from one source, the page's text
 * lines. Searching runs on a folded copy of the text, and a table from folded units to glyphs
 * leads each match back to the original characters and their boxes. Text offsets in hits therefore
 * refer to the string that text() returns, not to the folded one.
 */
#include "platform/pdf/PageData.h"
#include "platform/pdf/PageTextReader.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/TextFolding.h"
#include "platform/pdf/TextLineGrouping.h"

namespace platform {

namespace {

struct Glyph {
    QRectF box;
    int line;         // its line among the page's text lines, for one rect per line
    qsizetype offset; // where the glyph starts in the page text
    qsizetype length;
};

// The page's glyphs and its text, lines apart; with a folded needle also the folded text and, for
// each folded unit, the glyph it came from (-1 for a line break).
struct PageText {
    std::vector<Glyph> glyphs;
    QString text;
    QString folded;
    // Parallel to folded, one entry per UTF-16 unit; a glyph that folds to two units has two
    // entries, one that folds to nothing has none.
    std::vector<int> owner;
};

PageText pageTextOf(const std::vector<PageTextLine> &lines, bool fold)
{
    PageText result;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (const PdfTextChar &c : lines[l].characters) {
            // Characters with code 0 add no glyph and no text, so glyph indices can differ from
            // positions in the lines.
            if (c.code == 0)
                continue;
            const qsizetype offset = result.text.size();
            TextLineGrouping::appendText(result.text, c.code);
            result.glyphs.push_back({c.box, int(l), offset, result.text.size() - offset});
            if (fold) {
                const QString folded = detail::foldForSearch(c.code);
                result.folded += folded;
                result.owner.insert(result.owner.end(), size_t(folded.size()), int(result.glyphs.size()) - 1);
            }
        }
        // Each line ends in a break, the last and empty ones too, so lines never run together.
        result.text += u'\n';
        if (fold) {
            result.folded += u'\n';
            result.owner.push_back(-1);
        }
    }
    return result;
}

} // namespace

std::vector<PageTextLine> PdfPage::textLines() const
{
    std::vector<PageTextLine> lines = PageTextReader::read(*this, PageTextReader::kReading);
    PageTextReader::putInContentOrder(lines);
    return lines;
}

std::vector<PdfTextChar> PdfPage::readingCharacters() const
{
    std::vector<PdfTextChar> result;
    const std::vector<PageTextLine> lines = textLines();
    std::size_t count = 0;
    for (const PageTextLine &line : lines)
        count += line.characters.size();
    result.reserve(count);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (const PdfTextChar &c : lines[l].characters) {
            result.push_back(c);
            // Line and row are rewritten to match the order textLines() returns, so line indexes
            // that result.
            result.back().line = int(l);
            result.back().row = lines[l].row;
        }
    }
    return result;
}

std::vector<PdfTextHit> PdfPage::findInText(const QString &text) const
{
    std::vector<PdfTextHit> found;
    const QString needle = detail::foldForSearch(text);
    if (needle.isEmpty())
        return found;

    const PageText page = pageTextOf(textLines(), true);
    const auto &glyphs = page.glyphs;
    // The search resumes behind the previous match, so hits never overlap: in folded text "aaaa",
    // "aa" is found at 0 and 2, not at 1.
    for (qsizetype at = page.folded.indexOf(needle); at >= 0;
         at = page.folded.indexOf(needle, at + needle.size())) {
        const int first = page.owner[size_t(at)];
        const int last = page.owner[size_t(at + needle.size() - 1)];
        // A match that begins or ends on a line break has no glyph there to take a box or offset
        // from.
        if (first < 0 || last < 0)
            continue;
        PdfTextHit hit;
        PdfSelection &selection = hit.selection;
        selection.pageIndex = d->index;
        for (int i = first; i <= last; ++i) {
            const Glyph &g = glyphs[size_t(i)];
            selection.string += page.text.mid(g.offset, g.length);
            if (i == first || g.line != glyphs[size_t(i - 1)].line)
                selection.rects.push_back(g.box);
            else
                selection.rects.back() |= g.box;
        }
        // Breaks inside a match count towards the length but are missing from selection.string: in
        // "ab\ncd", a match from b to c has location 1, length 3 + 1 - 1 = 3 and string "bc".
        hit.location = glyphs[size_t(first)].offset;
        hit.length = glyphs[size_t(last)].offset + glyphs[size_t(last)].length - hit.location;
        found.push_back(std::move(hit));
    }
    return found;
}

std::vector<PdfSelection> PdfPage::find(const QString &text) const
{
    std::vector<PdfSelection> found;
    for (PdfTextHit &hit : findInText(text))
        found.push_back(std::move(hit.selection));
    return found;
}

QString PdfPage::text() const
{
    return pageTextOf(textLines(), false).text;
}

int PdfPage::objectNumber() const
{
    const detail::UseDocument use(*d->document);
    int number = 0;
    mu::guard([&](fz_context *ctx) { number = pdf_to_num(ctx, d->page->obj); });
    return number;
}

} // namespace platform
