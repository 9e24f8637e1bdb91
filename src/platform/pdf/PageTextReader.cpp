/*
 * Turns a stream of page characters into lines of text. Each character goes by its direction into
 * one of four frames, turned so that its line runs left to right, or is set aside when it is
 * slanted. A frame is then sorted by its geometry, grouped into lines, parted at column gaps if
 * asked, given word spaces and put in logical order. Lines of the fullest frame come first and
 * slanted ones last; content order is a separate step, which relies on the order numbers given
 * while the source is read. Between calls only the thread's glyph buffers are kept.
 */
#include "platform/pdf/PageTextReader.h"

#include "platform/pdf/LogicalOrder.h"
#include "platform/pdf/PdfPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace platform {

namespace {

// What a thread keeps of its last page's glyphs, per direction.
constexpr std::size_t kKeptBytes = std::size_t(2) << 20;

// p turned clockwise by a quarter turn, n times (y up).
QPointF clockwise(QPointF p, int n)
{
    // The remainder of a negative n is negative in C++, so it is lifted into 0 to 3: -1 becomes 3,
    // and three turns clockwise undo one. wordSpace counts on this to get back to page space.
    switch (((n % 4) + 4) % 4) {
    case 1:
        return {p.y(), -p.x()};
    case 2:
        return {-p.x(), -p.y()};
    case 3:
        return {-p.y(), p.x()};
    default:
        return p;
    }
}

// One character kept for a line, with its box in its line's frame (x along the line, y up
// across it).
struct Glyph {
    // Stays in page space: only the fields below are turned. Lines are made of this character, so
    // its box and origin come out as they were read.
    PdfTextChar c;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double baseline = 0;
    int turns = 0;

    double height() const { return maxY - minY; }
    // Falls back on the box's height when the font size is zero or less. read drops boxes without
    // height, so the size is above zero for every glyph it frames.
    double bodySize() const { return c.fontSize > 0 ? c.fontSize : height(); }
    TextLineGrouping::Neighbour neighbour() const
    {
        // Both sizes are handed on: the body size, which may be the box's height, and the font
        // size as it was read, which may be zero.
        return {minX,
                maxX,
                baseline,
                bodySize(),
                c.fontSize,
                TextLineGrouping::isBlank(c.code),
                TextLineGrouping::isMark(c.code),
                c.line,
                c.order};
    }
};

// Turns two opposite corners and sorts their coordinates again, since a turn changes which corner
// is the lower left: a box from (0,0) to (2,5) turned once has the corners (0,0) and (5,-2), so it
// spans x 0 to 5 and y -2 to 0.
Glyph inFrame(const PdfTextChar &c, int turns)
{
    Glyph g{c};
    g.turns = turns;
    const QPointF a = PageTextReader::alongLine(c.box.topLeft(), turns);
    const QPointF b = PageTextReader::alongLine(c.box.bottomRight(), turns);
    g.minX = std::min(a.x(), b.x());
    g.minY = std::min(a.y(), b.y());
    g.maxX = std::max(a.x(), b.x());
    g.maxY = std::max(a.y(), b.y());
    g.baseline = PageTextReader::alongLine(c.origin, turns).y();
    return g;
}

// The glyphs of one frame in an order of their own geometry: the engine's order of its lines
// never reaches the lines made of them.
std::vector<const Glyph *> sortedCanonically(const std::vector<Glyph> &glyphs)
{
    // Holds the two deciding keys beside the pointer, so that most comparisons in the sort need
    // not reach into the much larger glyphs.
    struct Entry {
        double down, left; // the baseline from the top down, the left edge
        const Glyph *glyph;
    };
    const auto entryOf = [](const Glyph *g) { return Entry{-g->baseline, g->minX, g}; };
    // Settles ties of baseline and left edge. The engine's line and order numbers are left out on
    // purpose: with them its order would decide again.
    const auto rest = [](const Glyph *g) {
        return std::tuple(g->maxX, g->minY, g->maxY, g->c.code, g->c.fontSize);
    };
    const auto before = [&](const Entry &a, const Entry &b) {
        if (a.down != b.down)
            return a.down < b.down;
        if (a.left != b.left)
            return a.left < b.left;
        return rest(a.glyph) < rest(b.glyph);
    };
    // Points into the caller's vector, which must neither grow nor go away while the result is in
    // use.
    std::vector<const Glyph *> sorted(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        sorted[i] = &glyphs[i];
    // Pages mostly set their text from the top down and left to right already: then no keys are
    // kept.
    if (std::is_sorted(sorted.begin(), sorted.end(),
                       [&](const Glyph *a, const Glyph *b) { return before(entryOf(a), entryOf(b)); }))
        return sorted;
    std::vector<Entry> entries(sorted.size());
    std::transform(sorted.begin(), sorted.end(), entries.begin(), entryOf);
    std::sort(entries.begin(), entries.end(), before);
    for (std::size_t i = 0; i < entries.size(); ++i)
        sorted[i] = entries[i].glyph;
    return sorted;
}

// The middle value, or the upper of the two middle ones: 3 for 1, 2, 3, 4, and 0 for no values.
// Taken by value because nth_element reorders what it works on.
double upperMedian(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A word space between two glyphs of a line: the gap between them, as tall as the two.
PdfTextChar wordSpace(const Glyph &left, const Glyph &right)
{
    // Copied from the left glyph, the space takes over its font, direction, line and order.
    // Sharing the order means that it never changes which character of a line was drawn first.
    PdfTextChar space = left.c;
    space.code = U' ';
    space.added = true;
    const double from = left.maxX;
    // Glyphs that overlap leave no gap: the space then has no width, rather than one running
    // backwards.
    const double to = std::max(from, right.minX);
    // The corners are worked out in the line's frame and turned back by the opposite count, as
    // characters of a line are in page space.
    const QPointF a = PageTextReader::alongLine(QPointF(from, std::min(left.minY, right.minY)), -left.turns);
    const QPointF b = PageTextReader::alongLine(QPointF(to, std::max(left.maxY, right.maxY)), -left.turns);
    space.box = QRectF(a, b).normalized();
    space.origin = PageTextReader::alongLine(QPointF(from, left.baseline), -left.turns);
    return space;
}

// A line of glyphs in visual order (and the added spaces among them), put in logical order.
PageTextLine makeLine(std::vector<PdfTextChar> visualOrder, QPointF direction, int quarterTurns)
{
    PageTextLine line;
    line.direction = direction;
    line.quarterTurns = quarterTurns;
    if (std::none_of(visualOrder.begin(), visualOrder.end(),
                     [](const PdfTextChar &c) { return LogicalOrder::readsRightToLeft(c.code); })) {
        // Most lines: their visual order is their logical one.
        line.characters = std::move(visualOrder);
        line.visual.reserve(line.characters.size());
        for (std::size_t i = 0; i < line.characters.size(); ++i) {
            if (!line.characters[i].added)
                line.visual.push_back(int(i));
        }
    } else {
        std::u32string codes(visualOrder.size(), U' ');
        // One code per glyph, so that indices into the string are indices into visualOrder; a
        // glyph without a code is represented by the object replacement character.
        for (std::size_t i = 0; i < visualOrder.size(); ++i)
            codes[i] = visualOrder[i].code ? visualOrder[i].code : U'\ufffc';
        const LogicalOrder logical = LogicalOrder::of(codes);
        line.rightToLeft = logical.lineRightToLeft;
        // The inverse of logical.order: where each visual place went. For the order 2, 0, 1 it
        // holds 1, 2, 0, which lets visual list the moved characters from left to right again.
        std::vector<int> placeOf(visualOrder.size());
        line.characters.reserve(visualOrder.size());
        for (std::size_t k = 0; k < logical.order.size(); ++k) {
            const std::size_t from = std::size_t(logical.order[k]);
            placeOf[from] = int(k);
            PdfTextChar &c = line.characters.emplace_back(std::move(visualOrder[from]));
            // The direction flags are indexed by visual place, unlike the characters being filled
            // in, hence from and not k.
            c.rightToLeft = logical.rightToLeft[from];
        }
        line.visual.reserve(visualOrder.size());
        for (std::size_t i = 0; i < visualOrder.size(); ++i) {
            if (!line.characters[std::size_t(placeOf[i])].added)
                line.visual.push_back(placeOf[i]);
        }
    }
    if (line.visual.empty())
        return line;
    // The baseline through the first glyph's origin, as far as the line's boxes reach along it.
    const QPointF start = line.characters[std::size_t(line.visual.front())].origin;
    // Both ends start at the origin itself, so the baseline holds it even when every box lies to
    // one side.
    double least = 0;
    double most = 0;
    for (const PdfTextChar &c : line.characters) {
        for (const QPointF p : {c.box.topLeft(), c.box.bottomRight(), c.box.topRight(), c.box.bottomLeft()}) {
            // A distance along the line only if direction has unit length; the ends below are
            // scaled by it again and would miss the boxes otherwise.
            const double along = QPointF::dotProduct(p - start, direction);
            least = std::min(least, along);
            most = std::max(most, along);
        }
    }
    line.baselineStart = start + least * direction;
    line.baselineEnd = start + most * direction;
    return line;
}

// The pieces parted where the engine's lines change across a gap wider than share of the glyphs'
// size.
std::vector<std::vector<std::size_t>> apartAtColumns(std::vector<std::vector<std::size_t>> pieces,
                                                     const std::vector<const Glyph *> &glyphs, double share)
{
    std::vector<std::vector<std::size_t>> parted;
    parted.reserve(pieces.size());
    for (std::vector<std::size_t> &piece : pieces) {
        std::size_t start = 0;
        for (std::size_t k = 1; k < piece.size(); ++k) {
            const Glyph &left = *glyphs[piece[k - 1]];
            const Glyph &right = *glyphs[piece[k]];
            const double size = std::max(left.bodySize(), right.bodySize());
            // Both conditions are needed: a wide gap within one engine line does not part it, nor
            // does a change of engine line across a narrow one. With a share of 1.5 and sizes 10
            // and 12 the gap must exceed 18.
            if (left.c.line != right.c.line && right.minX - left.maxX > share * size) {
                parted.emplace_back(piece.begin() + std::ptrdiff_t(start), piece.begin() + std::ptrdiff_t(k));
                start = k;
            }
        }
        // A cut lies at 1 or later, so a start of 0 means that the piece was never cut and can be
        // moved whole.
        if (start == 0)
            parted.push_back(std::move(piece));
        else
            parted.emplace_back(piece.begin() + std::ptrdiff_t(start), piece.end());
    }
    return parted;
}

// The lines of one frame's glyphs, in its reading order.
void linesOfFrame(const std::vector<Glyph> &frame, int turns, PageTextOptions options,
                  std::vector<PageTextLine> &lines)
{
    if (frame.empty())
        return;
    const std::vector<const Glyph *> glyphs = sortedCanonically(frame);
    std::vector<std::vector<std::size_t>> grouping;
    {
        std::vector<TextLineGrouping::Glyph> grouped;
        grouped.reserve(glyphs.size());
        std::vector<double> sizes;
        sizes.reserve(glyphs.size());
        for (const Glyph *g : glyphs) {
            // Pushed in the order of glyphs, so the indices that the grouping returns are valid
            // for both. Grouping uses the baseline from lineBaseline, while the word spaces below
            // use the glyph's own.
            grouped.push_back({g->minX, g->maxX,
                               TextLineGrouping::lineBaseline(g->minY, g->maxY, g->baseline, g->bodySize()),
                               g->bodySize(), TextLineGrouping::isBlank(g->c.code)});
            sizes.push_back(grouped.back().size);
        }
        // Not a length in points alone: a page scaled reads the same.
        const double least = options.pieceGapShare > 0
                                 ? std::max(options.pieceGapPoints, options.pieceGapShare * upperMedian(std::move(sizes)))
                                 : options.pieceGapPoints;
        grouping = TextLineGrouping::lines(grouped, least);
    }
    if (options.columnGapShare > 0)
        grouping = apartAtColumns(std::move(grouping), glyphs, options.columnGapShare);
    std::vector<PdfTextChar> visual;
    for (const std::vector<std::size_t> &indices : grouping) {
        // makeLine was handed the last line's contents by move; clearing brings the vector back to
        // a known, empty state.
        visual.clear();
        visual.reserve(indices.size() + indices.size() / 4);
        const Glyph *previous = nullptr;
        for (const std::size_t i : indices) {
            const Glyph &g = *glyphs[i];
            TextLineGrouping::Neighbour right = g.neighbour();
            // With shifted parts not wanted, the glyph is compared as if it stood on its
            // neighbour's baseline, so that a raised or lowered part gets no space for its shift
            // alone.
            if (previous && !options.shiftedBaselineParts)
                right.baseline = previous->baseline;
            if (previous && TextLineGrouping::separatesWords(previous->neighbour(), right))
                visual.push_back(wordSpace(*previous, g));
            visual.push_back(g.c);
            previous = &g;
        }
        lines.push_back(makeLine(std::move(visual), glyphs[indices.front()]->c.direction, turns));
    }
}

// Lines set at a slant: the glyphs of one engine line that share a direction, in order along it.
void slantedLines(std::vector<PdfTextChar> glyphs, std::vector<PageTextLine> &lines)
{
    const auto along = [](const PdfTextChar &g) { return QPointF::dotProduct(g.origin, g.direction); };
    const auto key = [&](const PdfTextChar &g) {
        // Line and direction come first, so that the glyphs of one slanted line end up side by
        // side for the scan below; the order only settles equal places.
        return std::tuple(g.line, g.direction.x(), g.direction.y(), along(g), g.order);
    };
    std::sort(glyphs.begin(), glyphs.end(),
              [&](const PdfTextChar &a, const PdfTextChar &b) { return key(a) < key(b); });
    std::vector<PageTextLine> slanted;
    for (std::size_t start = 0; start < glyphs.size();) {
        std::size_t end = start + 1;
        while (end < glyphs.size() && glyphs[end].line == glyphs[start].line &&
               glyphs[end].direction == glyphs[start].direction)
            ++end;
        const QPointF direction = glyphs[start].direction;
        // No word spaces are added here: a slanted line has just the spaces its characters bring.
        // The -1 marks it as belonging to no quarter turn.
        slanted.push_back(makeLine({glyphs.begin() + std::ptrdiff_t(start), glyphs.begin() + std::ptrdiff_t(end)},
                                   direction, -1));
        start = end;
    }
    const auto placeKey = [](const PageTextLine &line) {
        const QRectF box = line.bounds();
        // With y up, the bottom of a QRectF is the box's upper edge on the page; negated, it puts
        // the highest line first, then the leftmost.
        return std::tuple(-box.bottom(), box.left(), -box.top(), box.right(), line.text());
    };
    std::sort(slanted.begin(), slanted.end(),
              [&](const PageTextLine &a, const PageTextLine &b) { return placeKey(a) < placeKey(b); });
    lines.insert(lines.end(), std::make_move_iterator(slanted.begin()), std::make_move_iterator(slanted.end()));
}

bool slanted(QPointF direction)
{
    const double angle = std::atan2(direction.y(), direction.x());
    // The remainder is taken to the nearest quarter turn, so 92 and 88 degrees are both 2 degrees
    // off. Differences on either side count alike.
    const double offQuarter = std::abs(std::remainder(angle, M_PI / 2));
    return offQuarter > PageTextReader::kSlantDegrees * M_PI / 180;
}

} // namespace

int PageTextReader::quarterTurnsOf(QPointF direction)
{
    if (slanted(direction))
        return -1;
    const double angle = std::atan2(direction.y(), direction.x());
    // Rounds to the nearest quarter and wraps into 0 to 3: text running down, at -90 degrees,
    // gives -1 and so 3, and three clockwise turns bring it to run left to right.
    return ((int(std::lround(angle / (M_PI / 2))) % 4) + 4) % 4;
}

QPointF PageTextReader::alongLine(QPointF point, int quarterTurns)
{
    // With the count quarterTurnsOf gives for a direction, that direction comes to point along x;
    // the negated count leads back to the page.
    return clockwise(point, quarterTurns);
}

std::vector<PageTextLine> PageTextReader::read(const Source &source, PageTextOptions options)
{
    // Kept for the thread's next page: a page's glyphs fill hundreds of kilobytes, which fresh
    // memory would fault in page by page each time.
    thread_local std::array<std::vector<Glyph>, 4> kept;
    std::array<std::vector<Glyph>, 4> frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Taken out rather than used in place: if source starts another read on this thread, that
        // one fills buffers of its own. Should source throw, the next page simply allocates anew.
        frames[i] = std::move(kept[i]);
        frames[i].clear();
    }
    const auto keep = [&] {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            frames[i].clear();
            // Judged by capacity, the memory really held, not by the glyphs now in it. A larger
            // buffer is freed with frames, so one crowded page does not tie up its memory for the
            // thread's lifetime.
            if (frames[i].capacity() * sizeof(Glyph) <= kKeptBytes)
                kept[i] = std::move(frames[i]);
        }
    };
    std::vector<PdfTextChar> slantedGlyphs;
    int order = 0;
    source([&](const PdfTextChar &read) {
        // Counted before anything is skipped, so the number is the character's place in the
        // source's whole sequence; for a vector of characters it is the index into it.
        const int at = order++;
        if (read.code == U'\n' || read.code == U'\r' || read.code == U'\t')
            return;
        // Written as a negation so that a width or height that is not a number is dropped as well.
        if (!(read.box.width() > 0) || !(read.box.height() > 0))
            return;
        PdfTextChar c = read;
        c.order = at;
        c.rightToLeft = false;
        c.added = false;
        // Upright text, the usual case, is recognised by comparison alone and spares the
        // arctangent for each character.
        if (c.direction != QPointF(1, 0) && slanted(c.direction)) {
            slantedGlyphs.push_back(std::move(c));
            return;
        }
        const int turns = c.direction == QPointF(1, 0) ? 0 : quarterTurnsOf(c.direction);
        Glyph g = inFrame(c, turns);
        // A space wider than it is tall stands for a gap, not for a character.
        if (c.code == U' ' && g.height() < g.maxX - g.minX)
            return;
        frames[std::size_t(turns)].push_back(std::move(g));
    });
    // The direction most glyphs read in first, as a person turns the page to read it.
    std::array<int, 4> byCount{0, 1, 2, 3};
    // Stable, so frames of equal size keep the order of their turns: sizes 5, 40, 0, 5 give the
    // order 1, 0, 3, 2.
    std::stable_sort(byCount.begin(), byCount.end(),
                     [&](int a, int b) { return frames[std::size_t(a)].size() > frames[std::size_t(b)].size(); });
    std::vector<PageTextLine> lines;
    for (const int turns : byCount)
        linesOfFrame(frames[std::size_t(turns)], turns, options, lines);
    slantedLines(std::move(slantedGlyphs), lines);
    // Only now may the frames be emptied: the grouping works with pointers into them, while the
    // finished lines hold copies.
    keep();
    return lines;
}

void PageTextReader::putInContentOrder(std::vector<PageTextLine> &lines)
{
    const auto firstDrawn = [](const PageTextLine &line) {
        // A line without characters keeps this largest value and sorts behind the others.
        int first = std::numeric_limits<int>::max();
        for (const PdfTextChar &c : line.characters)
            first = std::min(first, c.order);
        return first;
    };
    std::vector<std::pair<int, std::size_t>> keys(lines.size());
    // The index settles equal keys, so such lines keep their order, and it tells afterwards which
    // line to move.
    for (std::size_t i = 0; i < lines.size(); ++i)
        keys[i] = {firstDrawn(lines[i]), i};
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    std::stable_sort(keys.begin(), keys.end());
    std::vector<PageTextLine> sorted;
    sorted.reserve(lines.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(lines[key.second]));
    lines = std::move(sorted);
}

std::vector<PageTextLine> PageTextReader::read(const PdfPage &page, PageTextOptions options)
{
    return read([&page](const Visit &visit) { page.forEachCharacter(visit); }, options);
}

std::vector<PageTextLine> PageTextReader::read(const std::vector<PdfTextChar> &characters, PageTextOptions options)
{
    return read(
        [&characters](const Visit &visit) {
            for (const PdfTextChar &c : characters)
                visit(c);
        },
        options);
}

QString PageTextLine::text() const
{
    QString text;
    // A first guess of one unit per character; the string grows where a code takes more.
    text.reserve(qsizetype(characters.size()));
    for (const PdfTextChar &c : characters)
        TextLineGrouping::appendText(text, c.code);
    return text;
}

QRectF PageTextLine::bounds() const
{
    QRectF all;
    for (const PdfTextChar &c : characters) {
        // Added spaces are no part of what the page draws and do not count. A line without other
        // characters gives a null rectangle.
        if (!c.added)
            all = all.isNull() ? c.box : all.united(c.box);
    }
    return all;
}

} // namespace platform
