#include "platform/pdf/scan/ScanLines.h"

#include "platform/pdf/scan/ThinDarkness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

namespace platform::detail {

namespace {

using namespace scanLines;

// The paper's lightness: the image's median grey (most of a page is paper).
int paperOf(const QImage &gray)
{
    std::array<std::size_t, 256> counts{};
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            ++counts[line[x]];
    }
    const std::size_t half = std::size_t(gray.width()) * std::size_t(gray.height()) / 2;
    std::size_t seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += counts[std::size_t(level)];
        if (seen > half)
            return level;
    }
    return 255;
}

// What a pixel is: paper, shade or ink.
enum Tone : std::uint8_t { kPaper = 0, kShade = 1, kInk = 2 };

using Plane = std::vector<std::uint8_t>; // a value a pixel, row after row

// A run along one line of a direction: [start, end) along it, at offset across.
struct Run {
    int offset, start, end;
};

// Runs side by side across, one line each.
struct Group {
    int first, last; // offsets
    int start, end;
    double offsets = 0, weight = 0; // for the middle: each run's offset by its length
    std::vector<Run> runs;
    // What its runs on its last line span, and on the line before that (empty: start past end).
    int tailStart, tailEnd;
    int beforeStart = 0, beforeEnd = -1;
};

// The lines of the image one direction reads: along a (x for rows, y for columns), each line
// stepping across by shift[a] from its offset.
class Lines {
public:
    Lines(const Plane &tones, const Plane &thin, int inkDarkness, int width, int height, bool columns, double slope)
        : m_tones(tones), m_thin(thin), m_inkDarkness(inkDarkness), m_width(width), m_columns(columns),
          m_length(columns ? height : width), m_span(columns ? width : height), m_slope(slope)
    {
        m_shift.resize(std::size_t(m_length));
        for (int a = 0; a < m_length; ++a)
            m_shift[std::size_t(a)] = int(std::lround(slope * (a + 0.5)));
        const auto [low, high] = std::minmax_element(m_shift.begin(), m_shift.end());
        m_firstOffset = -*high;
        m_endOffset = m_span - *low;
    }

    int length() const { return m_length; }
    int firstOffset() const { return m_firstOffset; }
    int endOffset() const { return m_endOffset; }
    double slope() const { return m_slope; }

    // The tone at a along the line of offset o (paper outside the image).
    Tone tone(int a, int o) const
    {
        const int c = o + m_shift[std::size_t(a)];
        return c < 0 || c >= m_span ? kPaper : Tone(m_tones[index(a, c)]);
    }
    // A thin line's ink on the line of offset o and the next together: a rule a pixel thin drawn
    // between two pixels shares its ink out between them.
    bool thinInk(int a, int o, double share = 1) const
    {
        const int c = o + m_shift[std::size_t(a)];
        const int here = c >= 0 && c < m_span ? m_thin[index(a, c)] : 0;
        const int next = c + 1 >= 0 && c + 1 < m_span ? m_thin[index(a, c + 1)] : 0;
        return here + next >= share * m_inkDarkness;
    }
    // The share of [start, end) along the line of offset o that a thin line's ink darkens by share
    // of ink's darkness at least.
    double thinShare(int o, int start, int end, double share) const
    {
        int count = 0;
        for (int a = start; a < end; ++a)
            count += thinInk(a, o, share) ? 1 : 0;
        return end > start ? double(count) / (end - start) : 0;
    }

    // The share of [start, end) along the line of offset o whose tone is from least to most.
    double share(int o, int start, int end, Tone least, Tone most = kInk) const
    {
        int count = 0;
        for (int a = start; a < end; ++a) {
            const Tone t = tone(a, o);
            count += t >= least && t <= most ? 1 : 0;
        }
        return end > start ? double(count) / (end - start) : 0;
    }

private:
    std::size_t index(int a, int c) const
    {
        return m_columns ? std::size_t(a) * std::size_t(m_width) + std::size_t(c)
                         : std::size_t(c) * std::size_t(m_width) + std::size_t(a);
    }

    const Plane &m_tones, &m_thin;
    int m_inkDarkness;
    int m_width;
    bool m_columns;
    int m_length, m_span;
    double m_slope;
    std::vector<int> m_shift;
    int m_firstOffset = 0, m_endOffset = 0;
};

// The long runs of a thin line's ink along each line, or with shade, of shade or ink, in offset
// order: gaps up to longestGap, marked kInkShare of their length at least. A thin line runs on
// through ink up to crossing long (a rule across it, thick where they cross), which counts for
// neither.
std::vector<Run> runsOf(const Lines &lines, int shortest, int longestGap, int crossing, bool shade)
{
    std::vector<Run> runs;
    const auto marked = [&](int a, int o) { return shade ? lines.tone(a, o) != kPaper : lines.thinInk(a, o); };
    for (int o = lines.firstOffset(); o < lines.endOffset(); ++o) {
        int start = -1, last = -1, count = 0, across = 0, crossed = 0;
        const auto close = [&] {
            const int length = last - start + 1;
            if (start >= 0 && length >= shortest && count >= kInkShare * (length - crossed))
                runs.push_back({o, start, last + 1});
            start = -1;
            count = crossed = 0;
        };
        for (int a = 0; a < lines.length(); ++a) {
            if (!marked(a, o)) {
                if (shade || start < 0 || lines.tone(a, o) != kInk || a - last - 1 > 0 || ++across > crossing) {
                    across = 0;
                    continue;
                }
                last = a;
                ++crossed;
                continue;
            }
            across = 0;
            if (start >= 0 && a - last - 1 > longestGap)
                close();
            if (start < 0)
                start = a;
            last = a;
            ++count;
        }
        close();
    }
    return runs;
}

// The span of two, either empty (start past end).
std::pair<int, int> spanned(int start, int end, int otherStart, int otherEnd)
{
    if (start > end)
        return {otherStart, otherEnd};
    if (otherStart > otherEnd)
        return {start, end};
    return {std::min(start, otherStart), std::max(end, otherEnd)};
}

void absorb(Group &into, const Group &other)
{
    // The tails of the later last line win; on one line, they join.
    if (other.last > into.last) {
        const auto before = into.last == other.last - 1 ? std::pair(into.tailStart, into.tailEnd) : std::pair(0, -1);
        std::tie(into.beforeStart, into.beforeEnd) =
            spanned(other.beforeStart, other.beforeEnd, before.first, before.second);
        into.tailStart = other.tailStart;
        into.tailEnd = other.tailEnd;
    } else if (other.last == into.last) {
        std::tie(into.tailStart, into.tailEnd) = spanned(into.tailStart, into.tailEnd, other.tailStart, other.tailEnd);
        std::tie(into.beforeStart, into.beforeEnd) =
            spanned(into.beforeStart, into.beforeEnd, other.beforeStart, other.beforeEnd);
    } else if (other.last == into.last - 1) {
        std::tie(into.beforeStart, into.beforeEnd) =
            spanned(into.beforeStart, into.beforeEnd, other.tailStart, other.tailEnd);
    }
    into.first = std::min(into.first, other.first);
    into.last = std::max(into.last, other.last);
    into.start = std::min(into.start, other.start);
    into.end = std::max(into.end, other.end);
    into.offsets += other.offsets;
    into.weight += other.weight;
    into.runs.insert(into.runs.end(), other.runs.begin(), other.runs.end());
}

// Runs on neighbouring lines that overlap along by a third of the shorter, as one group each: a
// run joins the group whose runs on the line before (or on its own) it overlaps so, so that a line a
// little off the direction, stepping across the lines that read it, stays one group.
std::vector<Group> groupsOf(const std::vector<Run> &runs)
{
    std::vector<Group> done, open;
    for (const Run &run : runs) {
        for (auto it = open.begin(); it != open.end();) {
            if (it->last < run.offset - 1) {
                done.push_back(std::move(*it));
                it = open.erase(it);
            } else {
                ++it;
            }
        }
        const double length = run.end - run.start;
        Group alone{run.offset, run.offset, run.start, run.end, run.offset * length, length, {run}, run.start, run.end};
        // Every group the run overlaps becomes one with it (pieces of a line read apart on the
        // line beside it, then whole on this one).
        Group *joined = nullptr;
        for (auto it = open.begin(); it != open.end();) {
            // The group's runs on the line before this run's, and on its own.
            const auto [from, to] = it->last == run.offset
                                        ? spanned(it->tailStart, it->tailEnd, it->beforeStart, it->beforeEnd)
                                        : std::pair(it->tailStart, it->tailEnd);
            const int shared = std::min(to, run.end) - std::max(from, run.start);
            if (3 * shared < std::min(to - from, run.end - run.start)) {
                ++it;
                continue;
            }
            if (!joined) {
                joined = &*it;
                ++it;
                continue;
            }
            absorb(*joined, *it);
            it = open.erase(it); // after joined, which stays where it is
        }
        if (joined)
            absorb(*joined, alone);
        else
            open.push_back(std::move(alone));
    }
    done.insert(done.end(), std::make_move_iterator(open.begin()), std::make_move_iterator(open.end()));
    return done;
}

// A line found: its middle's offset where it starts (at 0 along), its extent and thickness.
struct Found {
    double offset;
    int start, end;
    double width;
};

// Whether the line whose middle is at offset runs on over [from, to), thin but fainter.
bool runsOnFaintly(const Lines &along, double offset, int from, int to)
{
    // The line's middle lies between the two lines that read it.
    const int o = int(std::floor(offset));
    return std::max(along.thinShare(o - 1, from, to, kFaintInk), along.thinShare(o, from, to, kFaintInk)) >=
           kFaintShare;
}

// Pieces of one line, along it end to end within a gap, across within a pixel, as one line; or
// further apart, up to farthest, where it runs on between them in a lighter tone (a faint rule).
// Each line then runs on at its ends as far as it does so, a step of step pixels at a time.
std::vector<Found> piecesJoined(std::vector<Found> lines, const Lines &along, int gap, int farthest, int step)
{
    const auto faint = [&](double offset, int from, int to) { return runsOnFaintly(along, offset, from, to); };
    std::sort(lines.begin(), lines.end(), [](const Found &a, const Found &b) {
        return std::tie(a.start, a.end, a.offset) < std::tie(b.start, b.end, b.offset);
    });
    std::vector<Found> joined;
    std::vector<bool> used(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (used[i])
            continue;
        Found line = lines[i];
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            // Pieces side by side along, overlapping, lie within two pixels across (a line read a
            // little off the direction steps across the lines that read it), end to end within one.
            const double across = lines[j].start < line.end ? 2.0 : 1.0;
            if (used[j] || lines[j].start > line.end + farthest || std::abs(lines[j].offset - line.offset) > across ||
                (lines[j].start > line.end + gap && !faint((line.offset + lines[j].offset) / 2, line.end, lines[j].start)))
                continue;
            const double length = line.end - line.start, more = lines[j].end - lines[j].start;
            line.offset = (line.offset * length + lines[j].offset * more) / (length + more);
            line.end = std::max(line.end, lines[j].end);
            line.width = std::max(line.width, lines[j].width);
            used[j] = true;
        }
        const int start = line.start, end = line.end;
        while (line.start - step >= 0 && faint(line.offset, line.start - step, line.start))
            line.start -= step;
        while (line.end + step <= along.length() && faint(line.offset, line.end, line.end + step))
            line.end += step;
        // A step ends where the line does, not past it.
        while (line.start < start && !faint(line.offset, line.start, line.start + 1))
            ++line.start;
        while (line.end > end && !faint(line.offset, line.end - 1, line.end))
            --line.end;
        joined.push_back(line);
    }
    return joined;
}

// A group's thickness, when it is a line's: at each place along it, the lines its runs lie on there
// span no more than thickest across, and ink lies along neither side of them, side beyond. A line a
// little off the direction (a slant read a fraction of a degree off the scan's own) steps across
// the lines along its length: it is as thick as it is at each place, not over all of it.
std::optional<double> thinLine(const Lines &lines, const Group &group, int thickest, int side)
{
    const std::size_t length = std::size_t(group.end - group.start);
    std::vector<int> low(length, group.last), high(length, group.first);
    for (const Run &run : group.runs) {
        for (int a = run.start; a < run.end; ++a) {
            const std::size_t i = std::size_t(a - group.start);
            low[i] = std::min(low[i], run.offset);
            high[i] = std::max(high[i], run.offset);
        }
    }
    std::size_t inkBefore = 0, inkAfter = 0, places = 0;
    double thickness = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (high[i] < low[i])
            continue; // a gap between runs
        if (high[i] - low[i] + 1 > thickest)
            return std::nullopt;
        const int a = group.start + int(i);
        inkBefore += lines.tone(a, low[i] - side - 1) == kInk ? 1 : 0;
        inkAfter += lines.tone(a, high[i] + 2 + side) == kInk ? 1 : 0;
        thickness += high[i] - low[i] + 1;
        ++places;
    }
    if (places == 0 || double(inkBefore) > kSideInk * double(places) || double(inkAfter) > kSideInk * double(places))
        return std::nullopt;
    return thickness / double(places);
}

void linesAlong(const Lines &lines, double pixelsPerEm, bool columns, std::vector<ScanLine> &found)
{
    const int shortest = std::max(2, int(std::lround(kShortestRule * pixelsPerEm)));
    const int longestGap = std::max(1, int(std::lround(kLongestGap * pixelsPerEm)));
    // A rule's ink spans a pixel more on the lines that read it (each reads two pixels), and one
    // more where it drifts across a line over its length.
    const int thickest = std::max(1, int(std::lround(kThickestRule * pixelsPerEm))) + 2;
    const int side = std::max(1, int(std::lround(kSide * pixelsPerEm)));
    std::vector<Found> rules;
    for (const Group &group : groupsOf(runsOf(lines, shortest, longestGap, thickest, false))) {
        if (const std::optional<double> width = thinLine(lines, group, thickest, side))
            rules.push_back({group.offsets / group.weight + 1, group.start, group.end, *width}); // lines read two pixels
    }
    rules = piecesJoined(std::move(rules), lines, 2 * longestGap, shortest, 2 * longestGap + 1);
    const int tallest = int(std::lround(kTallestBand * pixelsPerEm));
    const int ends = std::max(1, int(std::lround(kBandEnds * pixelsPerEm)));
    for (const Group &group : groupsOf(runsOf(lines, shortest, longestGap, thickest, true))) {
        const int high = group.last - group.first + 1;
        if (high <= thickest || high > tallest)
            continue;
        // A rectangle: its lines end where it does.
        const auto ragged = std::count_if(group.runs.begin(), group.runs.end(), [&](const Run &run) {
            return run.start - group.start > ends || group.end - run.end > ends;
        });
        if (double(ragged) > kRaggedLines * double(high))
            continue;
        // Shade along its edges (a rule it touches aside), no shade beyond them.
        const auto shaded = [&](int o) { return lines.share(o, group.start, group.end, kShade, kShade) >= kEdgeShade; };
        int top = group.first, bottom = group.last;
        while (top < group.first + thickest && top < bottom && !shaded(top))
            ++top;
        while (bottom > group.last - thickest && bottom > top && !shaded(bottom))
            --bottom;
        if (!shaded(top) || !shaded(bottom) || bottom - top + 1 <= thickest ||
            lines.share(top - side, group.start, group.end, kShade, kShade) > kSideInk ||
            lines.share(bottom + side, group.start, group.end, kShade, kShade) > kSideInk)
            continue;
        rules.push_back({double(top), group.start, group.end, 1});
        rules.push_back({double(bottom + 1), group.start, group.end, 1});
    }
    for (const Found &rule : rules) {
        const auto at = [&](double a) {
            const double c = rule.offset + lines.slope() * a;
            return columns ? QPointF(c, a) : QPointF(a, c);
        };
        found.push_back({at(rule.start), at(rule.end), rule.width});
    }
}

} // namespace

std::vector<ScanLine> linesOfScan(const QImage &gray, QPointF rows, QPointF columns, double pixelsPerEm)
{
    std::vector<ScanLine> found;
    if (gray.format() != QImage::Format_Grayscale8 || gray.isNull() || pixelsPerEm <= 0 ||
        std::abs(rows.x()) <= std::abs(rows.y()) || std::abs(columns.y()) <= std::abs(columns.x()))
        return found;
    const int width = gray.width(), height = gray.height();
    const int paper = paperOf(gray);
    const int ink = std::max(1, int(std::lround(paper * kInkContrast)));
    const int shade = std::max(1, int(std::lround(paper * kShadeContrast)));
    Plane darkness(std::size_t(width) * std::size_t(height)), tones(darkness.size());
    for (int y = 0; y < height; ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int dark = std::max(0, paper - int(line[x]));
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            darkness[i] = std::uint8_t(dark);
            tones[i] = dark >= ink ? kInk : dark >= shade ? kShade : kPaper;
        }
    }
    // Thin lines only: the window across them is wider than the thickest rule and its blur.
    const int reach = int(std::lround(kThickestRule * pixelsPerEm / 2)) + 2;
    {
        const Plane thin = thinDarkness(darkness, width, height, true, reach);
        linesAlong(Lines(tones, thin, ink, width, height, false, rows.y() / rows.x()), pixelsPerEm, false, found);
    }
    const Plane thin = thinDarkness(darkness, width, height, false, reach);
    linesAlong(Lines(tones, thin, ink, width, height, true, columns.x() / columns.y()), pixelsPerEm, true, found);
    return found;
}

} // namespace platform::detail
