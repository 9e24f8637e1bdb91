#include "platform/pdf/text/PageTextReader.h"

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/QuarterTurns.h"
#include "platform/pdf/support/KeptBuffers.h"
#include "platform/pdf/text/LogicalOrder.h"
#include "platform/pdf/text/Median.h"
#include "platform/pdf/text/PageTextTuning.h"
#include "platform/pdf/text/TextSlant.h"
#include "platform/pdf/text/UprightColumns.h"

#include <QChar>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>

namespace platform {

using namespace textTuning;

namespace {

// What a thread keeps of its last page's characters and glyphs for the next one.
constexpr std::size_t kKeptBytes = std::size_t(8) << 20;
// ...and of its last page's lines: those of a row or so (a page's lines, kept for content order, take
// more only while they are read).
constexpr std::size_t kKeptLineBytes = std::size_t(64) << 10;

// p turned clockwise by a quarter turn, n times (y up).
QPointF clockwise(QPointF p, int n)
{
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

// The direction in page space of a line of quarterTurns.
QPointF directionOf(int quarterTurns)
{
    return clockwise(QPointF(1, 0), -quarterTurns);
}

bool isCombining(char32_t code)
{
    if (code < 0x300)
        return false;
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// The characters of one read in content order, kept in blocks so that collecting many never
// moves them; a thread keeps its blocks for its next page.
class Characters {
public:
    std::size_t size() const { return m_size; }
    PdfTextChar &operator[](std::size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
    const PdfTextChar &operator[](std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
    PdfTextChar &push(const PdfTextChar &c)
    {
        if (m_size == m_blocks.size() * kBlock)
            m_blocks.push_back(std::make_unique<PdfTextChar[]>(kBlock));
        PdfTextChar &stored = (*this)[m_size++];
        stored = c;
        return stored;
    }
    // Drops the last character pushed.
    void pop() { --m_size; }
    void clear() { m_size = 0; }
    void trim(std::size_t keptBytes)
    {
        const std::size_t kept = keptBytes / (kBlock * sizeof(PdfTextChar));
        if (m_blocks.size() > kept)
            m_blocks.resize(kept);
    }

private:
    static constexpr std::size_t kBlock = 256;
    std::vector<std::unique_ptr<PdfTextChar[]>> m_blocks;
    std::size_t m_size = 0;
};

// One glyph of a line's direction: the characters of one unit (or one character), and the
// marks it carries, with its box in its line's frame (x along the line, y up across it).
struct Glyph {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double baseline = 0;
    double fontSize = 0;
    std::size_t first = 0; // its characters: Workspace::members [first, first + count)
    int count = 1;
    int marksFirst = 0; // its marks in the frame's list of marks
    int marks = 0;
    char32_t code = 0; // its first character
    int line = 0;
    int firstOrder = 0, lastOrder = 0;
    int unit = -1;
    int turns = 0;
    bool upright = false; // an upright glyph of a vertical column

    double height() const { return maxY - minY; }
    double bodySize() const { return fontSize > 0 ? fontSize : height(); }
    TextLineGrouping::Neighbour neighbour() const
    {
        return {minX,
                maxX,
                baseline,
                bodySize(),
                fontSize,
                TextLineGrouping::isBlank(code),
                TextLineGrouping::isMark(code),
                line,
                TextLineGrouping::joins(code)};
    }
};

void setFrameBox(Glyph &g, const QRectF &box, int turns)
{
    const QPointF a = PageTextReader::alongLine(box.topLeft(), turns);
    const QPointF b = PageTextReader::alongLine(box.bottomRight(), turns);
    g.minX = std::min(a.x(), b.x());
    g.minY = std::min(a.y(), b.y());
    g.maxX = std::max(a.x(), b.x());
    g.maxY = std::max(a.y(), b.y());
}

// A glyph of one character, its first member at members.
Glyph glyphOf(const PdfTextChar &c, std::size_t member, int turns)
{
    Glyph g;
    setFrameBox(g, c.box, turns);
    g.baseline = PageTextReader::alongLine(c.origin, turns).y();
    g.fontSize = c.fontSize;
    g.first = member;
    g.code = c.code;
    g.line = c.line;
    g.firstOrder = g.lastOrder = c.order;
    g.unit = c.unit;
    g.turns = turns;
    return g;
}

// A glyph without advance waiting for the glyph it draws over: a mark, or a letter set over
// another (an alef over its lam).
struct Mark {
    std::size_t character;
    double x, baseline, size; // in its frame: its origin
    double minX, maxX;        // its ink along the line, when known; else its origin
    bool standsAlone = false; // where it draws over no glyph
    int glyph = -1;
};

// A character of a unit, until the unit's characters are known.
struct UnitCharacter {
    int unit;
    int turns;
    double along; // where it lies along its line
    std::size_t character;
};

// What a thread keeps between reads.
struct Workspace {
    Characters characters;
    std::vector<std::size_t> members; // the characters of the glyphs, each glyph's together
    std::array<std::vector<Glyph>, 4> frames;
    std::array<std::vector<Mark>, 4> marks;
    std::vector<UnitCharacter> units;
    std::vector<std::size_t> slanted; // characters of lines set at a slant
    // Each quarter turn's characters, how far those that lean lean, and the slant they share.
    std::array<std::size_t, 4> counts{};
    std::array<std::vector<double>, 4> leans;
    std::array<TextSlant, 4> slants;
    std::size_t lastMembers = 0;
    std::array<std::size_t, 4> lastGlyphs{};

    PdfTextChar &member(const Glyph &g, int k) { return characters[members[g.first + std::size_t(k)]]; }
    const PdfTextChar &member(const Glyph &g, int k) const
    {
        return characters[members[g.first + std::size_t(k)]];
    }

    void clear()
    {
        characters.clear();
        members.clear();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            frames[i].clear();
            marks[i].clear();
            counts[i] = 0;
            leans[i].clear();
            slants[i] = TextSlant();
        }
        units.clear();
        slanted.clear();
    }
    // Room for as many glyphs as the thread's last page had: grown a glyph at a time, a large
    // page's glyphs were copied and faulted in again at every doubling. Room not used is never
    // touched.
    void reserveAsLastPage()
    {
        members.reserve(lastMembers);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i].reserve(lastGlyphs[i]);
    }
    void trim()
    {
        lastMembers = members.size();
        for (std::size_t i = 0; i < frames.size(); ++i)
            lastGlyphs[i] = frames[i].size();
        clear();
        characters.trim(kKeptBytes);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].capacity() * sizeof(Glyph) > kKeptBytes / 4)
                std::vector<Glyph>().swap(frames[i]);
        }
    }
};

// The glyphs of one frame in an order of their own geometry: the engine's order of its lines
// never reaches the lines made of them.
std::vector<const Glyph *> sortedCanonically(const std::vector<Glyph> &glyphs)
{
    struct Entry {
        double down, left; // the baseline from the top down, the left edge
        const Glyph *glyph;
    };
    const auto entryOf = [](const Glyph *g) { return Entry{-g->baseline, g->minX, g}; };
    const auto rest = [](const Glyph *g) {
        return std::tuple(g->maxX, g->minY, g->maxY, g->code, g->fontSize);
    };
    const auto before = [&](const Entry &a, const Entry &b) {
        if (a.down != b.down)
            return a.down < b.down;
        if (a.left != b.left)
            return a.left < b.left;
        return rest(a.glyph) < rest(b.glyph);
    };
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

// Each unit's characters make one glyph of their frame, in their order along the line (the order
// its characters were given in, whatever order they were read in).
void makeUnitGlyphs(Workspace &w)
{
    std::sort(w.units.begin(), w.units.end(), [](const UnitCharacter &a, const UnitCharacter &b) {
        return std::tie(a.turns, a.unit, a.along, a.character) <
               std::tie(b.turns, b.unit, b.along, b.character);
    });
    for (std::size_t i = 0; i < w.units.size();) {
        std::size_t end = i + 1;
        while (end < w.units.size() && w.units[end].unit == w.units[i].unit &&
               w.units[end].turns == w.units[i].turns)
            ++end;
        const int turns = w.units[i].turns;
        Glyph g = glyphOf(w.characters[w.units[i].character], w.members.size(), turns);
        for (std::size_t k = i; k < end; ++k) {
            const PdfTextChar &c = w.characters[w.units[k].character];
            w.members.push_back(w.units[k].character);
            if (k == i)
                continue;
            Glyph more = glyphOf(c, 0, turns);
            g.minX = std::min(g.minX, more.minX);
            g.minY = std::min(g.minY, more.minY);
            g.maxX = std::max(g.maxX, more.maxX);
            g.maxY = std::max(g.maxY, more.maxY);
            g.firstOrder = std::min(g.firstOrder, c.order);
            g.lastOrder = std::max(g.lastOrder, c.order);
        }
        g.count = int(end - i);
        w.frames[std::size_t(turns)].push_back(g);
        i = end;
    }
}

// A box of frame turns back in page space.
QRectF pageBoxOf(double minX, double minY, double maxX, double maxY, int turns)
{
    return QRectF(PageTextReader::alongLine(QPointF(minX, minY), -turns),
                  PageTextReader::alongLine(QPointF(maxX, maxY), -turns))
        .normalized();
}

// Upright wide glyphs set one under the other read down their columns: they leave their frame for
// the one a quarter turn clockwise from it (the upright one's for the downward one's).
void readColumnsDown(Workspace &w)
{
    for (int turns = 0; turns < 4; ++turns) {
        std::vector<Glyph> &upright = w.frames[std::size_t(turns)];
        std::vector<Glyph> &down = w.frames[std::size_t((turns + 3) % 4)];
        const auto isWide = [](const Glyph &g) {
            return g.count == 1 && !g.upright && UprightColumns::isWide(g.code);
        };
        if (!std::any_of(upright.begin(), upright.end(), isWide))
            continue;
        // In the upright glyphs' frame.
        std::vector<UprightColumns::Glyph> glyphs;
        glyphs.reserve(upright.size() + down.size());
        for (const Glyph &g : upright) {
            const bool wide = isWide(g);
            UprightColumns::Glyph column{g.minX,     g.minY,       g.maxX, g.maxY,
                                         g.baseline, g.bodySize(), wide,   false};
            if (wide)
                UprightColumns::emBox(g.baseline, g.bodySize(), column.minY, column.maxY);
            glyphs.push_back(column);
        }
        for (const Glyph &g : down) {
            Glyph there;
            setFrameBox(there, w.member(g, 0).box, turns);
            glyphs.push_back({there.minX, there.minY, there.maxX, there.maxY, 0, g.bodySize(), false, true});
        }
        const std::vector<bool> columns = UprightColumns::of(glyphs);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < upright.size(); ++i) {
            if (!columns[i]) {
                upright[kept++] = upright[i];
                continue;
            }
            // Along the column, its em box; its baseline where a line's lies below its middle.
            Glyph g = upright[i];
            g.turns = (turns + 3) % 4;
            setFrameBox(g, pageBoxOf(g.minX, glyphs[i].minY, g.maxX, glyphs[i].maxY, turns), g.turns);
            g.baseline = TextLineGrouping::axisBaseline(g.minY, g.maxY, g.bodySize());
            g.upright = true;
            down.push_back(g);
        }
        upright.resize(kept);
    }
}

// A frame whose glyphs mostly lean the same way off its quarter turn (a scan's text layer, its sheet
// fed in crooked) is read turned by their common slant: its glyphs' boxes and baselines measured
// anew in that frame, so its lines run along it.
void straightenFrames(Workspace &w)
{
    for (std::size_t t = 0; t < w.frames.size(); ++t) {
        const std::size_t leaning = w.leans[t].size();
        double angle = TextSlant::common(std::move(w.leans[t]), w.counts[t] - std::min(w.counts[t], leaning));
        // Set upright, its pieces may still step along turned lines.
        if (angle == 0 && w.frames[t].size() > 1) {
            std::vector<TextSlant::Upright> upright;
            upright.reserve(w.frames[t].size());
            for (const Glyph &g : w.frames[t]) {
                if (!TextLineGrouping::isBlank(g.code) && !g.upright)
                    upright.push_back({g.minX, g.maxX, g.baseline, g.bodySize()});
            }
            angle = TextSlant::ofBaselines(upright);
        }
        w.slants[t] = TextSlant(angle);
        const TextSlant &slant = w.slants[t];
        if (slant.straight())
            continue;
        const int turns = int(t);
        // An upright piece (a word set straight on a turned line) keeps its start's baseline.
        TextSlant::Upright last{};
        double pieceBaseline = 0;
        for (Glyph &g : w.frames[t]) {
            const TextSlant::Upright here{g.minX, g.maxX, g.baseline, g.bodySize()};
            // A space the engine put between two pieces goes with the one before it.
            const bool blank = TextLineGrouping::isBlank(g.code) && &g != &w.frames[t].front();
            const bool first = !blank && (&g == &w.frames[t].front() || !TextSlant::samePiece(last, here));
            if (!blank)
                last = here;
            if (first) {
                // A piece further along the same line stands on its baseline, whatever the
                // rounding of where it starts.
                const double own = slant.toFrame(PageTextReader::alongLine(w.member(g, 0).origin, turns)).y();
                if (&g == &w.frames[t].front() ||
                    std::abs(own - pieceBaseline) > kPieceRounding * g.bodySize())
                    pieceBaseline = own;
            }
            QRectF box;
            for (int k = 0; k < g.count; ++k) {
                const PdfTextChar &c = w.member(g, k);
                Glyph quarter;
                setFrameBox(quarter, c.box, turns);
                const QRectF bounds(QPointF(quarter.minX, quarter.minY), QPointF(quarter.maxX, quarter.maxY));
                // An upright glyph of a column stands as the frame does.
                const double lean = g.upright ? slant.angle() : TextSlant::of(c.direction, turns);
                // One set upright on a turned line stands on its piece's baseline, as wide and high
                // as it is.
                const QRectF own = lean != 0 ? slant.boxInFrame(bounds, lean)
                                             : QRectF(slant.toFrame(bounds.center()).x() - bounds.width() / 2,
                                                      pieceBaseline + bounds.top() - here.baseline,
                                                      bounds.width(), bounds.height());
                box = k == 0 ? own : box.united(own);
            }
            g.minX = box.left();
            g.maxX = box.right();
            g.minY = box.top(); // QRectF's top is its smaller y
            g.maxY = box.bottom();
            const PdfTextChar &c = w.member(g, 0);
            if (g.upright)
                g.baseline = TextLineGrouping::axisBaseline(g.minY, g.maxY, g.bodySize());
            else if (TextSlant::of(c.direction, turns) == 0)
                g.baseline = pieceBaseline;
            else
                g.baseline = slant.toFrame(PageTextReader::alongLine(c.origin, turns)).y();
        }
    }
}

// Which of two glyphs a mark without advance goes with: the one its ink overlaps most, else the
// nearer, and between glyphs it lies alike on, the one drawn next to it. A mark whose ink is not
// known goes with a glyph it lies within, the one whose middle is nearest.
struct MarkPlace {
    double overlap = 0;  // how far its ink lies over the glyph
    double outside = 0;  // how far it lies beyond the glyph's edge
    double centre = 0;   // from the glyph's middle
    int drawnApart = 0;  // glyphs drawn between the two, and more for one drawn after the mark
    bool within = false; // an origin (the ink unknown) within the glyph

    static MarkPlace of(const Mark &mark, const Glyph &g, int markOrder)
    {
        MarkPlace place;
        place.overlap = std::max(0.0, std::min(mark.maxX, g.maxX) - std::max(mark.minX, g.minX));
        place.outside = std::max({g.minX - mark.maxX, mark.minX - g.maxX, 0.0});
        place.centre = std::abs((g.minX + g.maxX) / 2 - (mark.minX + mark.maxX) / 2);
        place.within = place.outside == 0;
        const int before = markOrder - g.lastOrder;
        place.drawnApart = before > 0 ? 2 * (before - 1) : 2 * (g.firstOrder - markOrder) - 1;
        return place;
    }
    bool betterThan(const MarkPlace &other, bool inked) const
    {
        if (inked) {
            if (overlap != other.overlap)
                return overlap > other.overlap;
            if (outside != other.outside)
                return outside < other.outside;
            if (drawnApart != other.drawnApart)
                return drawnApart < other.drawnApart;
            return centre < other.centre;
        }
        if (within != other.within)
            return within;
        if (!within && outside != other.outside)
            return outside < other.outside;
        if (centre != other.centre)
            return centre < other.centre;
        return drawnApart < other.drawnApart;
    }
};

// Each mark goes with the glyph of its frame it draws over (after its characters); a letter with no
// glyph under its ink is a glyph of its own, a mark with no glyph near is left out, as a glyph
// without width is.
void attachMarks(Workspace &w)
{
    for (std::size_t t = 0; t < w.frames.size(); ++t) {
        std::vector<Mark> &marks = w.marks[t];
        std::vector<Glyph> &glyphs = w.frames[t];
        if (marks.empty())
            continue;
        std::vector<std::size_t> byBaseline(glyphs.size());
        std::iota(byBaseline.begin(), byBaseline.end(), std::size_t(0));
        std::sort(byBaseline.begin(), byBaseline.end(),
                  [&](std::size_t a, std::size_t b) { return glyphs[a].baseline < glyphs[b].baseline; });
        for (Mark &mark : marks) {
            const bool inked = mark.maxX > mark.minX;
            const int order = w.characters[mark.character].order;
            auto it = std::lower_bound(byBaseline.begin(), byBaseline.end(),
                                       mark.baseline - kMarkBaselineReach * mark.size,
                                       [&](std::size_t g, double y) { return glyphs[g].baseline < y; });
            std::optional<MarkPlace> best;
            for (; it != byBaseline.end() &&
                   glyphs[*it].baseline <= mark.baseline + kMarkBaselineReach * mark.size;
                 ++it) {
                const Glyph &g = glyphs[*it];
                if (TextLineGrouping::isBlank(g.code))
                    continue;
                const MarkPlace place = MarkPlace::of(mark, g, order);
                if (place.outside > kMarkReach * mark.size)
                    continue;
                if (!best || place.betterThan(*best, inked)) {
                    best = place;
                    mark.glyph = int(*it);
                }
            }
        }
        // A letter drawn over no glyph stands where its ink is.
        for (Mark &mark : marks) {
            if (mark.glyph < 0 && mark.standsAlone && mark.maxX > mark.minX) {
                const PdfTextChar &c = w.characters[mark.character];
                Glyph g = glyphOf(c, w.members.size(), int(t));
                w.members.push_back(mark.character);
                glyphs.push_back(g);
            }
        }
        std::stable_sort(marks.begin(), marks.end(),
                         [](const Mark &a, const Mark &b) { return a.glyph < b.glyph; });
        for (std::size_t m = 0; m < marks.size(); ++m) {
            if (marks[m].glyph < 0)
                continue;
            Glyph &g = glyphs[std::size_t(marks[m].glyph)];
            if (g.marks == 0)
                g.marksFirst = int(m);
            ++g.marks;
        }
    }
}

// The character a glyph goes by in the bidirectional pass: its first that has a direction of its
// own, else its first.
char32_t representativeOf(const Workspace &w, const Glyph &g)
{
    for (int k = 0; k < g.count; ++k) {
        const char32_t c = w.member(g, k).code;
        if (LogicalOrder::readsRightToLeft(c) || LogicalOrder::readsLeftToRight(c))
            return c;
    }
    return g.code ? g.code : U'\ufffc';
}

bool readsRightToLeft(const Workspace &w, const Glyph &g)
{
    for (int k = 0; k < g.count; ++k) {
        if (LogicalOrder::readsRightToLeft(w.member(g, k).code))
            return true;
    }
    return false;
}

// The reading of one read: what its lines are made of.
class Reading {
public:
    Reading(Workspace &w, PageTextOptions options, const PageTextReader::Take &take,
            std::vector<PageTextLine> &row)
        : w(w), options(options), take(take), row(row)
    {
    }

    void readFrame(int turns);
    void readSlanted();
    // Hands on the lines kept for content order, in that order.
    void handOnInContentOrder();

private:
    Workspace &w;
    PageTextOptions options;
    const PageTextReader::Take &take;
    // The lines made: in reading order those of the row being read, handed on once the row is
    // whole; in content order all of the page's, handed on once all are made. Made anew in the
    // same buffers, so that a reader that takes each line as it comes copies none.
    std::vector<PageTextLine> &row;
    std::size_t rowCount = 0;
    // Where the row being read starts among them.
    std::size_t rowStart = 0;
    // The rows handed on so far.
    int rowsRead = 0;
    LogicalOrder::Base page = LogicalOrder::Base::Unknown;
    bool pageKnown = false;

    // One place along a line: a glyph of the frame, or a word space added between two.
    struct Place {
        const Glyph *glyph;
        int space = -1; // when glyph is null: in spaces
    };
    // The word spaces of the line being made.
    std::vector<PdfTextChar> spaces;
    // For each place of the line being made, where its characters start in logical order and
    // whether it reads right to left.
    std::vector<std::size_t> placeStarts;
    std::vector<bool> placesRightToLeft;
    // The line made last holds a right-to-left letter.
    bool lastLineRightToLeft = false;

    LogicalOrder::Base pageBase();
    PdfTextChar wordSpace(const Glyph &left, const Glyph &right) const;
    bool filledByOthers(const Glyph &left, const Glyph &right) const;
    // The frame's drop caps, and whether their text stands on their right.
    std::vector<std::pair<const Glyph *, bool>> dropCaps;
    bool isDropCap(const Glyph *g) const
    {
        return std::any_of(dropCaps.begin(), dropCaps.end(), [&](const auto &cap) { return cap.first == g; });
    }
    bool joinsDropCap(const Glyph &left, const Glyph &right) const
    {
        return std::any_of(dropCaps.begin(), dropCaps.end(),
                           [&](const auto &cap) { return cap.first == (cap.second ? &left : &right); });
    }
    void makeLine(PageTextLine &line, const std::vector<Place> &visual, QPointF direction, int quarterTurns,
                  LogicalOrder::Base drawn = LogicalOrder::Base::Unknown);
    std::vector<LogicalOrder::Base> drawnDirections(const std::vector<std::vector<std::size_t>> &pieces,
                                                    const std::vector<const Glyph *> &glyphs);
    PageTextLine &nextInRow();
    void handOnRow();
    void appendGlyph(PageTextLine &line, const Glyph &g, bool rightToLeft, bool mirrored, QPointF direction,
                     int frame);
};

// The direction most of the page's letters read in, counted when a line needs it.
LogicalOrder::Base Reading::pageBase()
{
    if (!pageKnown) {
        pageKnown = true;
        std::size_t right = 0, left = 0;
        for (std::size_t i = 0; i < w.characters.size(); ++i) {
            const char32_t c = w.characters[i].code;
            right += LogicalOrder::readsRightToLeft(c);
            left += LogicalOrder::readsLeftToRight(c);
        }
        if (right != left)
            page = right > left ? LogicalOrder::Base::RightToLeft : LogicalOrder::Base::LeftToRight;
    }
    return page;
}

// A word space between two glyphs of a line: the gap between them, as tall as the two.
PdfTextChar Reading::wordSpace(const Glyph &left, const Glyph &right) const
{
    PdfTextChar space = w.member(left, left.count - 1);
    space.code = U' ';
    space.added = true;
    space.unit = -1;
    const double from = left.maxX;
    const double to = std::max(from, right.minX);
    const TextSlant &slant = w.slants[std::size_t(left.turns)];
    const QRectF quarter = slant.boxFromFrame(
        QRectF(QPointF(from, std::min(left.minY, right.minY)), QPointF(to, std::max(left.maxY, right.maxY))));
    const QPointF a = PageTextReader::alongLine(quarter.topLeft(), -left.turns);
    const QPointF b = PageTextReader::alongLine(quarter.bottomRight(), -left.turns);
    space.box = QRectF(a, b).normalized();
    space.origin = PageTextReader::alongLine(slant.fromFrame(QPointF(from, left.baseline)), -left.turns);
    if (left.upright)
        space.direction = directionOf(left.turns);
    return space;
}

// The characters of glyph g appended in logical order: its unit's as given (their boxes turned
// round when it reads right to left, so the first stands where the line starts reading), then its
// marks.
void Reading::appendGlyph(PageTextLine &line, const Glyph &g, bool rightToLeft, bool mirrored,
                          QPointF direction, int frame)
{
    const std::size_t start = line.characters.size();
    for (int k = 0; k < g.count; ++k)
        line.characters.push_back(std::move(w.member(g, k)));
    if (rightToLeft && g.count > 1) {
        for (int k = 0; k < g.count / 2; ++k) {
            PdfTextChar &a = line.characters[start + std::size_t(k)];
            PdfTextChar &b = line.characters[start + std::size_t(g.count - 1 - k)];
            std::swap(a.box, b.box);
            std::swap(a.origin, b.origin);
        }
    }
    if (mirrored && rightToLeft && g.count == 1 && g.unit < 0)
        line.characters.back().code = LogicalOrder::mirrorOf(line.characters.back().code);
    const std::vector<Mark> &marks = w.marks[std::size_t(frame)];
    for (int m = 0; m < g.marks; ++m)
        line.characters.push_back(std::move(w.characters[marks[std::size_t(g.marksFirst + m)].character]));
    // Marks from several glyphs or spellings on one letter in their canonical order, as written.
    if (g.marks > 0 || g.count > 1) {
        const auto markClass = [](const PdfTextChar &c) { return u_getCombiningClass(UChar32(c.code)); };
        const auto end = line.characters.end();
        for (auto run = line.characters.begin() + std::ptrdiff_t(start); run != end;) {
            const auto after =
                std::find_if(run, end, [&](const PdfTextChar &c) { return markClass(c) == 0; });
            std::stable_sort(run, after, [&](const PdfTextChar &a, const PdfTextChar &b) {
                return markClass(a) < markClass(b);
            });
            run = after == end ? end : after + 1;
        }
    }
    for (std::size_t i = start; i < line.characters.size(); ++i) {
        line.characters[i].rightToLeft = rightToLeft;
        // An upright glyph of a column reads down with it: vertical writing, as in a font's
        // vertical mode.
        if (g.upright) {
            line.characters[i].direction = direction;
            line.characters[i].vertical = true;
        }
    }
}

// The next line of the row, to be made.
PageTextLine &Reading::nextInRow()
{
    if (rowCount == row.size())
        row.emplace_back();
    return row[rowCount++];
}

// The row's lines numbered, and handed on in turn when read in reading order.
void Reading::handOnRow()
{
    for (std::size_t i = rowStart; i < rowCount; ++i)
        row[i].row = rowsRead;
    if (options.order == LineOrder::Reading) {
        for (std::size_t i = rowStart; i < rowCount; ++i)
            take(row[i]);
        rowCount = 0;
    }
    rowStart = rowCount;
    ++rowsRead;
}

void Reading::handOnInContentOrder()
{
    // Each line by the first of its characters the content draws: one character is on one line
    // only, so no two lines tie but lines without characters, which keep their reading order.
    std::vector<std::pair<int, std::size_t>> keys(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        int first = std::numeric_limits<int>::max();
        for (const PdfTextChar &c : row[i].characters)
            first = std::min(first, c.order);
        keys[i] = {first, i};
    }
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::stable_sort(keys.begin(), keys.end());
    for (const auto &key : keys)
        take(row[key.second]);
    rowCount = rowStart = 0;
}

// Line: the places in visual order, put in logical order.
void Reading::makeLine(PageTextLine &line, const std::vector<Place> &visual, QPointF direction,
                       int quarterTurns, LogicalOrder::Base drawn)
{
    line.characters.clear();
    line.visual.clear();
    line.rightToLeft = false;
    line.baselineStart = line.baselineEnd = QPointF();
    line.direction = direction;
    line.quarterTurns = quarterTurns;
    const int frame = std::max(quarterTurns, 0);
    line.slant = quarterTurns < 0 ? 0 : w.slants[std::size_t(frame)].angle();
    std::size_t count = 0;
    bool rightToLeft = false;
    for (const Place &place : visual) {
        count += place.glyph ? std::size_t(place.glyph->count + place.glyph->marks) : 1;
        rightToLeft = rightToLeft || (place.glyph && readsRightToLeft(w, *place.glyph));
    }
    lastLineRightToLeft = rightToLeft;
    line.characters.reserve(count);
    line.visual.reserve(count);
    // Where each place's characters start in logical order.
    std::vector<std::size_t> &placeAt = placeStarts;
    std::vector<bool> &placeRightToLeft = placesRightToLeft;
    placeAt.assign(visual.size(), 0);
    placeRightToLeft.assign(visual.size(), false);
    if (!rightToLeft) {
        // Most lines: their visual order is their logical one.
        for (std::size_t i = 0; i < visual.size(); ++i) {
            placeAt[i] = line.characters.size();
            if (visual[i].glyph)
                appendGlyph(line, *visual[i].glyph, false, false, direction, frame);
            else
                line.characters.push_back(spaces[std::size_t(visual[i].space)]);
        }
    } else {
        std::u32string codes(visual.size(), U' ');
        for (std::size_t i = 0; i < visual.size(); ++i)
            codes[i] = visual[i].glyph ? representativeOf(w, *visual[i].glyph) : U' ';
        LogicalOrder::Drawing drawing{drawn, pageBase(), std::vector<int>(visual.size(), -1)};
        for (std::size_t i = 0; i < visual.size(); ++i) {
            if (visual[i].glyph)
                drawing.drawn[i] = visual[i].glyph->firstOrder;
        }
        const LogicalOrder logical = LogicalOrder::of(codes, drawing);
        line.rightToLeft = logical.lineRightToLeft;
        for (const int k : logical.order) {
            const std::size_t i = std::size_t(k);
            placeAt[i] = line.characters.size();
            placeRightToLeft[i] = logical.rightToLeft[i];
            if (visual[i].glyph) {
                appendGlyph(line, *visual[i].glyph, logical.rightToLeft[i], logical.mirrored, direction,
                            frame);
            } else {
                line.characters.push_back(spaces[std::size_t(visual[i].space)]);
                line.characters.back().rightToLeft = logical.rightToLeft[i];
            }
        }
    }
    // The glyphs along the line: a unit read right to left has its first character at its far end.
    for (std::size_t i = 0; i < visual.size(); ++i) {
        if (!visual[i].glyph)
            continue;
        const Glyph &g = *visual[i].glyph;
        for (int k = 0; k < g.count; ++k) {
            const int at = placeRightToLeft[i] ? g.count - 1 - k : k;
            line.visual.push_back(int(placeAt[i]) + at);
        }
        for (int m = 0; m < g.marks; ++m)
            line.visual.push_back(int(placeAt[i]) + g.count + m);
    }
    if (line.visual.empty())
        return;
    // The baseline through the first glyph's origin (a drop cap's is its paragraph's third line or
    // so: the next glyph's), as far as the line's boxes reach along it.
    const bool capFirst = visual.size() > 1 && visual.front().glyph && isDropCap(visual.front().glyph);
    const std::size_t first =
        capFirst ? std::min(line.visual.size() - 1,
                            std::size_t(visual.front().glyph->count + visual.front().glyph->marks))
                 : 0;
    const QPointF start = line.characters[std::size_t(line.visual[first])].origin;
    double least = 0;
    double most = 0;
    if (direction.y() == 0 || direction.x() == 0) {
        // Along an axis: a box reaches from one of its sides to the other.
        const bool acrossX = direction.y() == 0;
        const double sign = acrossX ? direction.x() : direction.y();
        const double from = acrossX ? start.x() : start.y();
        for (const PdfTextChar &c : line.characters) {
            const double a = sign * ((acrossX ? c.box.left() : c.box.top()) - from);
            const double b = sign * ((acrossX ? c.box.right() : c.box.bottom()) - from);
            least = std::min({least, a, b});
            most = std::max({most, a, b});
        }
    } else {
        for (const PdfTextChar &c : line.characters) {
            for (const QPointF p :
                 {c.box.topLeft(), c.box.bottomRight(), c.box.topRight(), c.box.bottomLeft()}) {
                const double along = QPointF::dotProduct(p - start, direction);
                least = std::min(least, along);
                most = std::max(most, along);
            }
        }
    }
    line.baselineStart = start + least * direction;
    line.baselineEnd = start + most * direction;
}

// The pieces parted where the engine's lines change across a gap wider than share of the glyphs'
// size.
void apartAtColumns(std::vector<std::vector<std::size_t>> &pieces, std::vector<std::size_t> &rows,
                    const std::vector<const Glyph *> &glyphs, double share)
{
    const auto parts = [&](std::size_t left, std::size_t right) {
        const Glyph &a = *glyphs[left];
        const Glyph &b = *glyphs[right];
        return a.line != b.line && b.minX - a.maxX > share * std::max(a.bodySize(), b.bodySize());
    };
    // Most pages have no columns set close: their pieces stay as they are.
    const bool any = std::any_of(pieces.begin(), pieces.end(), [&](const std::vector<std::size_t> &piece) {
        return std::adjacent_find(piece.begin(), piece.end(), parts) != piece.end();
    });
    if (!any)
        return;
    std::vector<std::vector<std::size_t>> parted;
    std::vector<std::size_t> partedRows;
    parted.reserve(pieces.size());
    partedRows.reserve(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::vector<std::size_t> &piece = pieces[p];
        std::size_t start = 0;
        for (std::size_t k = 1; k < piece.size(); ++k) {
            if (parts(piece[k - 1], piece[k])) {
                parted.emplace_back(piece.begin() + std::ptrdiff_t(start), piece.begin() + std::ptrdiff_t(k));
                partedRows.push_back(rows[p]);
                start = k;
            }
        }
        if (start == 0)
            parted.push_back(std::move(piece));
        else
            parted.emplace_back(piece.begin() + std::ptrdiff_t(start), piece.end());
        partedRows.push_back(rows[p]);
    }
    pieces = std::move(parted);
    rows = std::move(partedRows);
}

// A blank drawn where the glyph after or before it stands, over half its width or more: no gap
// the page shows, whatever character the producer mapped it to (XeLaTeX draws a non-joiner as a
// blank and moves back over it).
bool covered(const Glyph &g, const Glyph *before, const Glyph *after)
{
    if (!TextLineGrouping::isBlank(g.code))
        return false;
    const double middle = (g.minX + g.maxX) / 2;
    return (after && after->minX < middle && !TextLineGrouping::isBlank(after->code)) ||
           (before && before->maxX > middle && !TextLineGrouping::isBlank(before->code));
}

// Whether glyphs drawn between left and right in the content, but read in another line (a
// superscript read as a line of its own), stand in the gap between them: then the gap is theirs,
// no word space.
bool Reading::filledByOthers(const Glyph &left, const Glyph &right) const
{
    int from = left.lastOrder, to = right.firstOrder;
    if (from >= to) {
        from = right.lastOrder;
        to = left.firstOrder;
    }
    if (to - from <= 1)
        return false;
    // Characters are kept in content order: those drawn between, up to a few dozen.
    constexpr int kLooked = 64;
    std::size_t lo = 0, hi = w.characters.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (w.characters[mid].order <= from)
            lo = mid + 1;
        else
            hi = mid;
    }
    const double size = std::max(left.bodySize(), right.bodySize());
    const double baseline = std::max(left.baseline, right.baseline);
    // In the frame left and right stand in: a page turned a little reads in its slant's.
    const TextSlant *slant =
        left.turns >= 0 && left.turns < int(w.slants.size()) && !w.slants[std::size_t(left.turns)].straight()
            ? &w.slants[std::size_t(left.turns)]
            : nullptr;
    for (int looked = 0; lo < w.characters.size() && w.characters[lo].order < to && looked < kLooked;
         ++lo, ++looked) {
        Glyph other;
        setFrameBox(other, w.characters[lo].box, left.turns);
        QRectF box(QPointF(other.minX, other.minY), QPointF(other.maxX, other.maxY));
        if (slant)
            box = slant->boundsInFrame(box);
        const double middle = box.center().x();
        if (middle > left.maxX && middle < right.minX && box.bottom() > baseline - kFillingBelow * size &&
            box.top() < baseline + kFillingAbove * size)
            return true;
    }
    return false;
}

// For each piece that holds letters of both directions, the direction the drawing gives it: the
// end it is aligned on with the lines above and below it (a right-to-left paragraph's lines share
// their right end, its ragged end is the left), the direction of those of them whose letters all
// read one way, and the page's, by most of the three; Unknown for the rest and where they tie.
// Empty when no piece holds both.
std::vector<LogicalOrder::Base> Reading::drawnDirections(const std::vector<std::vector<std::size_t>> &pieces,
                                                         const std::vector<const Glyph *> &glyphs)
{
    struct Extent {
        double minX = 0, maxX = 0, baseline = 0, size = 0;
        int right = 0, left = 0; // letters of each direction
    };
    std::vector<Extent> extents;
    bool anyMixed = false;
    for (const std::vector<std::size_t> &piece : pieces) {
        Extent e;
        e.minX = glyphs[piece.front()]->minX;
        e.maxX = glyphs[piece.front()]->maxX;
        for (const std::size_t i : piece) {
            const Glyph &g = *glyphs[i];
            e.minX = std::min(e.minX, g.minX);
            e.maxX = std::max(e.maxX, g.maxX);
            e.size = std::max(e.size, g.bodySize());
            const char32_t c = representativeOf(w, g);
            e.right += LogicalOrder::readsRightToLeft(c);
            e.left += LogicalOrder::readsLeftToRight(c);
        }
        e.baseline = glyphs[piece[piece.size() / 2]]->baseline;
        anyMixed = anyMixed || (e.right > 0 && e.left > 0);
        extents.push_back(e);
    }
    if (!anyMixed)
        return {};
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    std::vector<LogicalOrder::Base> drawn(pieces.size(), LogicalOrder::Base::Unknown);
    for (std::size_t p = 0; p < extents.size(); ++p) {
        const Extent &e = extents[p];
        if (e.right == 0 || e.left == 0)
            continue;
        // The nearest line above and below that overlaps it; pieces run from the top down.
        int above = -1, below = -1;
        for (const int step : {-1, 1}) {
            for (std::ptrdiff_t q = std::ptrdiff_t(p) + step; q >= 0 && q < std::ptrdiff_t(extents.size());
                 q += step) {
                const Extent &n = extents[std::size_t(q)];
                const double rise = n.baseline - e.baseline;
                if (std::abs(rise) > kParagraphLeading * std::max(e.size, n.size) + e.size)
                    break;
                if (std::abs(rise) < kParagraphLeast * e.size ||
                    std::abs(rise) > kParagraphLeading * std::max(e.size, n.size) ||
                    std::min(e.maxX, n.maxX) <= std::max(e.minX, n.minX))
                    continue;
                int &nearest = rise > 0 ? above : below;
                if (nearest < 0 ||
                    std::abs(rise) < std::abs(extents[std::size_t(nearest)].baseline - e.baseline))
                    nearest = int(q);
            }
        }
        int aligned = 0, around = 0;
        for (const int q : {above, below}) {
            if (q < 0)
                continue;
            const Extent &n = extents[std::size_t(q)];
            const double size = std::max(e.size, n.size);
            const double rightEnds = std::abs(e.maxX - n.maxX), leftEnds = std::abs(e.minX - n.minX);
            if (rightEnds <= kAligned * size && leftEnds > kRagged * size)
                ++aligned;
            else if (leftEnds <= kAligned * size && rightEnds > kRagged * size)
                --aligned;
            // A line of letters of one direction only tells its paragraph's.
            if (n.right == 0 || n.left == 0)
                around += sign(n.right - n.left);
        }
        const int page = pageBase() == LogicalOrder::Base::RightToLeft   ? 1
                         : pageBase() == LogicalOrder::Base::LeftToRight ? -1
                                                                         : 0;
        const int votes = sign(aligned) + sign(around) + page;
        if (votes != 0)
            drawn[p] = votes > 0 ? LogicalOrder::Base::RightToLeft : LogicalOrder::Base::LeftToRight;
    }
    return drawn;
}

// The lines of one frame's glyphs, in its reading order: rows from the top down, the pieces of a
// row from where it starts reading (its right end when it reads right to left).
void Reading::readFrame(int turns)
{
    const std::vector<Glyph> &frame = w.frames[std::size_t(turns)];
    if (frame.empty())
        return;
    const std::vector<const Glyph *> glyphs = sortedCanonically(frame);
    dropCaps.clear();
    std::vector<std::vector<std::size_t>> grouping;
    std::vector<std::size_t> rows;
    {
        std::vector<TextLineGrouping::Glyph> grouped;
        grouped.reserve(glyphs.size());
        std::vector<double> sizes;
        sizes.reserve(glyphs.size());
        for (const Glyph *g : glyphs) {
            grouped.push_back({g->minX, g->maxX,
                               TextLineGrouping::lineBaseline(g->minY, g->maxY, g->baseline, g->bodySize()),
                               g->bodySize(), TextLineGrouping::isBlank(g->code),
                               TextLineGrouping::joins(g->code)});
            sizes.push_back(grouped.back().size);
        }
        // Not a length in points alone: a page scaled reads the same.
        const double least =
            options.pieceGapShare > 0
                ? std::max(options.pieceGapPoints, options.pieceGapShare * medianOf(sizes))
                : options.pieceGapPoints;
        // A drop cap stands in its paragraph's first line.
        for (const TextLineGrouping::DropCap &cap : TextLineGrouping::dropCaps(grouped)) {
            grouped[cap.glyph].baseline = cap.baseline;
            grouped[cap.glyph].size = cap.size;
            dropCaps.push_back({glyphs[cap.glyph], cap.textOnRight});
        }
        grouping = TextLineGrouping::lines(grouped, least, &rows);
    }
    if (options.columnGapShare > 0)
        apartAtColumns(grouping, rows, glyphs, options.columnGapShare);
    const std::vector<LogicalOrder::Base> drawn = drawnDirections(grouping, glyphs);
    std::vector<Place> visual;
    bool rowRightToLeft = false;
    for (std::size_t p = 0; p < grouping.size(); ++p) {
        visual.clear();
        spaces.clear();
        // Word spaces go by the glyphs that stand for text: an accent read into its letter, drawn
        // as a glyph of its own, bridges no gap.
        const Glyph *previous = nullptr;
        std::size_t afterPrevious = 0; // where in visual a space after previous goes
        const std::vector<std::size_t> &piece = grouping[p];
        for (std::size_t k = 0; k < piece.size(); ++k) {
            const Glyph &g = *glyphs[piece[k]];
            if (covered(g, previous, k + 1 < piece.size() ? glyphs[piece[k + 1]] : nullptr))
                continue;
            if (g.code == 0 && g.count == 1) {
                visual.push_back({&g});
                continue;
            }
            TextLineGrouping::Neighbour right = g.neighbour();
            if (previous && !options.shiftedBaselineParts)
                right.baseline = previous->baseline;
            // The glyphs of a column are each placed on their own, and Latin words set sideways
            // among them stand apart by a quarter em or so: only a wider gap parts words there.
            const bool column = previous && (previous->upright || g.upright);
            if (column)
                right.line = previous->line;
            if (previous && !joinsDropCap(*previous, g) &&
                TextLineGrouping::separatesWords(previous->neighbour(), right) &&
                (!column ||
                 g.minX - previous->maxX > kColumnWordGap * std::max(previous->bodySize(), g.bodySize())) &&
                (column || !filledByOthers(*previous, g))) {
                spaces.push_back(wordSpace(*previous, g));
                visual.insert(visual.begin() + std::ptrdiff_t(afterPrevious),
                              {nullptr, int(spaces.size()) - 1});
            }
            visual.push_back({&g});
            previous = &g;
            afterPrevious = visual.size();
        }
        const bool upright = std::any_of(grouping[p].begin(), grouping[p].end(),
                                         [&](std::size_t i) { return glyphs[i]->upright; });
        const QPointF direction =
            upright ? directionOf(turns) : w.member(*glyphs[grouping[p].front()], 0).direction;
        makeLine(nextInRow(), visual, direction, turns,
                 drawn.empty() ? LogicalOrder::Base::Unknown : drawn[p]);
        rowRightToLeft = rowRightToLeft || lastLineRightToLeft;
        // A row read right to left reads its pieces from its right end.
        if (p + 1 == grouping.size() || rows[p + 1] != rows[p]) {
            if (rowRightToLeft && rowCount - rowStart > 1) {
                std::u32string text;
                for (std::size_t l = rowStart; l < rowCount; ++l) {
                    for (const PdfTextChar &c : row[l].characters)
                        text.push_back(c.code);
                    text.push_back(U' ');
                }
                if (std::any_of(text.begin(), text.end(), LogicalOrder::readsRightToLeft) &&
                    LogicalOrder::baseOf(text, LogicalOrder::Base::Unknown, pageBase()) ==
                        LogicalOrder::Base::RightToLeft)
                    std::reverse(row.begin() + std::ptrdiff_t(rowStart),
                                 row.begin() + std::ptrdiff_t(rowCount));
            }
            handOnRow();
            rowRightToLeft = false;
        }
    }
}

// Lines set at a slant: the glyphs of one engine line that share a direction, in order along it.
void Reading::readSlanted()
{
    std::vector<std::size_t> &glyphs = w.slanted;
    const auto key = [&](std::size_t i) {
        const PdfTextChar &g = w.characters[i];
        return std::tuple(g.line, g.direction.x(), g.direction.y(),
                          QPointF::dotProduct(g.origin, g.direction), g.order);
    };
    std::sort(glyphs.begin(), glyphs.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<Glyph> line;
    std::vector<Place> visual;
    for (std::size_t start = 0; start < glyphs.size();) {
        const PdfTextChar &head = w.characters[glyphs[start]];
        std::size_t end = start + 1;
        while (end < glyphs.size() && w.characters[glyphs[end]].line == head.line &&
               w.characters[glyphs[end]].direction == head.direction)
            ++end;
        line.clear();
        for (std::size_t k = start; k < end; ++k) {
            line.push_back(glyphOf(w.characters[glyphs[k]], w.members.size(), 0));
            w.members.push_back(glyphs[k]);
        }
        visual.clear();
        for (const Glyph &g : line)
            visual.push_back({&g});
        makeLine(nextInRow(), visual, head.direction, -1);
        start = end;
    }
    const auto placeKey = [](const PageTextLine &l) {
        const QRectF box = l.bounds();
        return std::tuple(-box.bottom(), box.left(), -box.top(), box.right(), l.text());
    };
    // Each a row of its own, from the top of the page down.
    const auto slanted = row.begin() + std::ptrdiff_t(rowStart);
    std::sort(slanted, row.begin() + std::ptrdiff_t(rowCount),
              [&](const PageTextLine &a, const PageTextLine &b) { return placeKey(a) < placeKey(b); });
    for (std::size_t i = rowStart; i < rowCount; ++i)
        row[i].row = rowsRead++;
    if (options.order == LineOrder::Reading) {
        for (std::size_t i = rowStart; i < rowCount; ++i)
            take(row[i]);
        rowCount = 0;
    }
    rowStart = rowCount;
}

bool slanted(QPointF direction)
{
    const double angle = std::atan2(direction.y(), direction.x());
    const double offQuarter = std::abs(std::remainder(angle, M_PI / 2));
    return offQuarter > kSlantDegrees * M_PI / 180;
}

} // namespace

int PageTextReader::quarterTurnsOf(QPointF direction)
{
    return slanted(direction) ? -1 : nearestQuarterTurns(direction);
}

QPointF PageTextReader::alongLine(QPointF point, int quarterTurns)
{
    return clockwise(point, quarterTurns);
}

std::vector<PageTextLine> PageTextReader::read(const Source &source, PageTextOptions options)
{
    std::vector<PageTextLine> lines;
    read(source, options, [&lines](PageTextLine &line) { lines.push_back(std::move(line)); });
    return lines;
}

void PageTextReader::read(const Source &source, PageTextOptions options, const Take &take)
{
    // Kept for the next page read (KeptBuffers.h).
    const detail::KeptBuffers<Workspace>::Lent workspace;
    Workspace &w = *workspace;
    w.clear();
    w.reserveAsLastPage();
    int order = 0;
    source([&](const PdfTextChar &read) {
        const int at = order++;
        if (read.code == U'\n' || read.code == U'\r' || read.code == U'\t')
            return;
        const bool sized = read.box.width() > 0 && read.box.height() > 0 && !read.noAdvance;
        // A mark without width, a letter without advance (an alef drawn over its lam) and a glyph
        // that stands for no text (an accent read into its letter, drawn above it) wait for the
        // glyph they draw over; the letter and the glyph stand on their own where they draw over
        // none.
        const bool letter = read.noAdvance && read.code != 0 && !TextLineGrouping::isBlank(read.code) &&
                            !isCombining(read.code);
        // A glyph without advance that stands for several marks ("\u0947\u0902") gives each.
        const bool mark = (sized ? read.code == 0 : letter || isCombining(read.code)) &&
                          (read.unit < 0 || read.noAdvance) &&
                          (read.box.width() > 0 || read.box.height() > 0) && !slanted(read.direction);
        if (!sized && !mark)
            return;
        const std::size_t index = w.characters.size();
        PdfTextChar &c = w.characters.push(read);
        c.order = at;
        c.rightToLeft = false;
        c.added = false;
        if (c.direction != QPointF(1, 0) && slanted(c.direction)) {
            w.slanted.push_back(index);
            return;
        }
        const bool alongX = c.direction == QPointF(1, 0);
        const int turns = alongX ? 0 : quarterTurnsOf(c.direction);
        if (!mark) {
            ++w.counts[std::size_t(turns)];
            if (!alongX && c.direction != directionOf(turns))
                w.leans[std::size_t(turns)].push_back(TextSlant::of(c.direction, turns));
        }
        if (mark) {
            const QPointF origin = alongLine(c.origin, turns);
            Glyph ink;
            setFrameBox(ink, c.box, turns);
            if (!(ink.maxX > ink.minX))
                ink.minX = ink.maxX = origin.x();
            w.marks[std::size_t(turns)].push_back(
                {index, origin.x(), origin.y(), c.fontSize, ink.minX, ink.maxX, letter || c.code == 0, -1});
            return;
        }
        // The characters of one unit make one glyph, once all are known.
        if (c.unit >= 0) {
            w.units.push_back({c.unit, turns, QPointF::dotProduct(c.box.center(), c.direction), index});
            return;
        }
        Glyph g = glyphOf(c, w.members.size(), turns);
        // A space wider than it is tall stands for a gap, not for a character.
        if (c.code == U' ' && g.height() < g.maxX - g.minX) {
            w.characters.pop();
            return;
        }
        w.members.push_back(index);
        w.frames[std::size_t(turns)].push_back(g);
    });
    makeUnitGlyphs(w);
    readColumnsDown(w);
    attachMarks(w);
    straightenFrames(w);
    // The direction most glyphs read in first, as a person turns the page to read it.
    std::array<int, 4> byCount{0, 1, 2, 3};
    std::stable_sort(byCount.begin(), byCount.end(), [&](int a, int b) {
        return w.frames[std::size_t(a)].size() > w.frames[std::size_t(b)].size();
    });
    // Lines are made in buffers of their own, kept for the next page too.
    const detail::KeptBuffers<std::vector<PageTextLine>>::Lent lent;
    std::vector<PageTextLine> &row = *lent;
    Reading reading(w, options, take, row);
    for (const int turns : byCount)
        reading.readFrame(turns);
    reading.readSlanted();
    if (options.order == LineOrder::Content)
        reading.handOnInContentOrder();
    w.trim();
    // A line of a whole page's characters keeps no such buffers for the next page, nor do the
    // lines (kept for content order) past what a row or so fills.
    std::size_t kept = 0, lines = 0;
    for (PageTextLine &line : row) {
        const std::size_t bytes = line.characters.capacity() * sizeof(PdfTextChar);
        if (kept + bytes > kKeptLineBytes)
            break;
        kept += bytes;
        ++lines;
    }
    row.resize(lines);
}

std::vector<PageTextLine> PageTextReader::read(const PdfPage &page, PageTextOptions options)
{
    return read([&page](const Visit &visit) { page.forEachCharacter(visit); }, options);
}

std::vector<PageTextLine> PageTextReader::read(const std::vector<PdfTextChar> &characters,
                                               PageTextOptions options)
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
    text.reserve(qsizetype(characters.size()));
    for (const PdfTextChar &c : characters)
        TextLineGrouping::appendText(text, c.code);
    return text;
}

QRectF PageTextLine::bounds() const
{
    QRectF all;
    for (const PdfTextChar &c : characters) {
        if (!c.added)
            all = all.isNull() ? c.box : all.united(c.box);
    }
    return all;
}

} // namespace platform
