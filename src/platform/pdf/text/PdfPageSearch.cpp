#include "platform/pdf/text/PdfPageSearch.h"

#include "platform/pdf/PageData.h"
#include "platform/pdf/mu/RunBuffer.h"
#include "platform/pdf/text/FoldTable.h"
#include "platform/pdf/text/PageTextReader.h"
#include "platform/pdf/text/PlainPageText.h"
#include "platform/pdf/text/TextFolding.h"
#include "platform/pdf/text/TextLineGrouping.h"

namespace platform {

namespace {

// The reader's lines of a page in the order the content sets them, their characters one after the
// other in items as keep(items, c) keeps them; each item's line is its line's place in that order
// (and its row, where it keeps one, the line's row). Returns how many lines there are.
// With sought (folded for search, without blanks), no lines when the page's plain text tells it
// cannot hold it.
template <class Item, class Keep>
std::size_t readInContentOrder(const PdfPage &page, std::vector<Item> &items, const Keep &keep,
                               QStringView sought = {})
{
    items.clear();
    const PageTextReader::Source source = [&](const PageTextReader::Visit &visit) {
        detail::forEachCharacterThatMayHold(page, sought, visit);
    };
    int lines = 0;
    PageTextReader::read(source, PageTextReader::kInContentOrder, [&](PageTextLine &line) {
        const std::size_t first = items.size();
        for (const PdfTextChar &c : line.characters)
            keep(items, c);
        for (std::size_t i = first; i < items.size(); ++i) {
            items[i].line = lines;
            if constexpr (requires { items[i].row; })
                items[i].row = line.row;
        }
        ++lines;
    });
    return std::size_t(lines);
}

// One character of page text as search reads it.
struct Glyph {
    char32_t code = 0;
    int line = 0; // its line's place among the page's lines, for one rect per line
    QRectF box;
};

void keepGlyph(std::vector<Glyph> &glyphs, const PdfTextChar &c)
{
    if (c.code != 0)
        glyphs.push_back({c.code, 0, c.box});
}

// Kept for the thread's next page while it reads page after page (RunBuffer.h): a page's glyphs
// and their folded text fill hundreds of kilobytes, which fresh memory would fault in page by page.
struct SearchBuffers {
    std::vector<Glyph> glyphs;
    std::size_t lines = 0;
    QString folded;
    std::vector<int> owner; // for each folded unit, the glyph it came from (-1 for a line break)

    // Room kept for a page of this many glyphs at most.
    static constexpr std::size_t kKeptGlyphs = std::size_t(1) << 16;
    void trim()
    {
        if (glyphs.capacity() > kKeptGlyphs) {
            std::vector<Glyph>().swap(glyphs);
            std::vector<int>().swap(owner);
            folded = QString();
        }
    }
};

using KeptSearchBuffers = mu::RunBuffer<SearchBuffers>;

// The page text of glyphs: each line's glyphs, then a line break; with offsets, where each glyph
// starts in it.
QString textOf(const std::vector<Glyph> &glyphs, std::size_t lines, std::vector<qsizetype> *offsets)
{
    QString text;
    text.reserve(qsizetype(glyphs.size() + lines));
    if (offsets)
        offsets->resize(glyphs.size());
    std::size_t g = 0;
    for (std::size_t l = 0; l < lines; ++l) {
        for (; g < glyphs.size() && glyphs[g].line == int(l); ++g) {
            if (offsets)
                (*offsets)[g] = text.size();
            TextLineGrouping::appendText(text, glyphs[g].code);
        }
        text += u'\n';
    }
    return text;
}

// A mark that search folds away.
bool isIgnoredMark(char32_t code)
{
    return QChar::isMark(code) && detail::foldedUnits(code).size == 0;
}

} // namespace

std::vector<PageTextLine> textLines(const PdfPage &pdfPage)
{
    return PageTextReader::read(pdfPage, PageTextReader::kInContentOrder);
}

std::vector<PdfTextChar> readingCharacters(const PdfPage &pdfPage)
{
    std::vector<PdfTextChar> result;
    readInContentOrder(pdfPage, result,
                       [](std::vector<PdfTextChar> &kept, const PdfTextChar &c) { kept.push_back(c); });
    return result;
}

std::vector<PdfTextHit> findInText(const PdfPage &pdfPage, const QString &text, QString *pageText)
{
    std::vector<PdfTextHit> found;
    const QString needle = detail::foldForSearch(text);
    if (needle.isEmpty())
        return found;

    const KeptSearchBuffers lent;
    SearchBuffers &page = *lent;
    page.lines = readInContentOrder(pdfPage, page.glyphs, keepGlyph, detail::withoutBlanks(needle));
    const std::vector<Glyph> &glyphs = page.glyphs;
    // The folded text, lines apart, and for each of its units the glyph it came from.
    page.folded.resize(0);
    page.folded.reserve(qsizetype(glyphs.size() + page.lines));
    page.owner.clear();
    page.owner.reserve(glyphs.size() + page.lines);
    std::size_t g = 0;
    for (std::size_t l = 0; l < page.lines; ++l) {
        for (; g < glyphs.size() && glyphs[g].line == int(l); ++g) {
            const detail::FoldedUnits folded = detail::foldedUnits(glyphs[g].code);
            page.folded.append(reinterpret_cast<const QChar *>(folded.units), folded.size);
            page.owner.insert(page.owner.end(), std::size_t(folded.size), int(g));
        }
        page.folded += u'\n';
        page.owner.push_back(-1);
    }

    std::vector<qsizetype> offsets; // made at the first hit
    QString whole;
    const QStringView folded(page.folded);
    for (qsizetype at = folded.indexOf(needle); at >= 0; at = folded.indexOf(needle, at + needle.size())) {
        const int first = page.owner[size_t(at)];
        int last = page.owner[size_t(at + needle.size() - 1)];
        if (first < 0 || last < 0)
            continue;
        // The marks search ignores on the hit's last letter are part of it.
        while (std::size_t(last) + 1 < glyphs.size() &&
               glyphs[std::size_t(last) + 1].line == glyphs[std::size_t(last)].line &&
               isIgnoredMark(glyphs[std::size_t(last) + 1].code))
            ++last;
        if (offsets.empty())
            whole = textOf(glyphs, page.lines, &offsets);
        PdfTextHit hit;
        PdfSelection &selection = hit.selection;
        selection.pageIndex = pdfPage.index();
        for (int i = first; i <= last; ++i) {
            const Glyph &glyph = glyphs[size_t(i)];
            TextLineGrouping::appendText(selection.string, glyph.code);
            if (i == first || glyph.line != glyphs[size_t(i - 1)].line)
                selection.rects.push_back(glyph.box);
            else
                selection.rects.back() |= glyph.box;
        }
        hit.location = offsets[size_t(first)];
        hit.length = offsets[size_t(last)] + (QChar::requiresSurrogates(glyphs[size_t(last)].code) ? 2 : 1) -
                     hit.location;
        found.push_back(std::move(hit));
    }
    if (pageText && !found.empty())
        *pageText = std::move(whole);
    page.trim();
    return found;
}

std::vector<PdfSelection> find(const PdfPage &pdfPage, const QString &text)
{
    std::vector<PdfSelection> found;
    for (PdfTextHit &hit : findInText(pdfPage, text))
        found.push_back(std::move(hit.selection));
    return found;
}

QString pageText(const PdfPage &pdfPage)
{
    const KeptSearchBuffers lent;
    SearchBuffers &page = *lent;
    page.lines = readInContentOrder(pdfPage, page.glyphs, keepGlyph);
    QString text = textOf(page.glyphs, page.lines, nullptr);
    page.trim();
    return text;
}

} // namespace platform
