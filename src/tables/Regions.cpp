#include "tables/Regions.h"

#include "tables/RunningText.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace tables {

namespace {

// A vertical white strip [lo, hi] over rows [top, bottom] (indices, top down).
struct Strip {
    double lo = 0, hi = 0;
    std::size_t top = 0, bottom = 0;
    int proseRows = 0; // rows with running text on both sides of it
};

// The words of a row on one side of a strip, back to the nearest gap a gutter could be.
struct Side {
    bool any = false;
    bool prose = false;  // running text
    bool single = false; // no gap wider than a word's in it: one line of text
    double start = 0;    // where its first word starts
    double end = 0;      // where its last word ends
};

// Words grouped in rows, top down, each row's words left to right (indices into the page's words).
using Rows = std::vector<std::vector<int>>;

class Cutter {
public:
    Cutter(const std::vector<Word> &words, const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
        : m_words(words), m_units(units), m_least(tuning::kGutter * units.em)
    {
        for (const platform::PdfRuling &ruling : rulings) {
            if (ruling.horizontal())
                m_horizontals.push_back(ruling.area);
            else
                m_verticals.push_back(ruling.area);
        }
        std::sort(m_horizontals.begin(), m_horizontals.end(), [](const QRectF &a, const QRectF &b) {
            return std::tuple(a.center().y(), a.left(), a.right()) < std::tuple(b.center().y(), b.left(), b.right());
        });
    }

    Rows rowsOf(std::vector<int> which) const
    {
        std::vector<std::tuple<double, double, double, int>> keys;
        keys.reserve(which.size());
        for (const int i : which) {
            const Word &w = m_words[std::size_t(i)];
            keys.emplace_back(-w.midY(), w.left, w.right, i);
        }
        // Mostly in order already: PageWords gives the rows from the top down.
        if (!std::is_sorted(keys.begin(), keys.end()))
            std::sort(keys.begin(), keys.end());
        for (std::size_t k = 0; k < keys.size(); ++k)
            which[k] = std::get<3>(keys[k]);
        Rows rows;
        for (const int i : which) {
            const Word &w = m_words[std::size_t(i)];
            if (!rows.empty()) {
                const Word &first = m_words[std::size_t(rows.back().front())];
                if (std::abs(first.midY() - w.midY()) < tuning::kRowTolerance * std::min(first.height(), w.height())) {
                    rows.back().push_back(i);
                    continue;
                }
            }
            rows.push_back({i});
        }
        for (std::vector<int> &row : rows) {
            std::sort(row.begin(), row.end(), [&](int a, int b) {
                const Word &x = m_words[std::size_t(a)];
                const Word &y = m_words[std::size_t(b)];
                return std::tuple(x.left, x.right, a) < std::tuple(y.left, y.right, b);
            });
        }
        return rows;
    }

    void cut(Rows rows, std::vector<std::vector<int>> &regions) const
    {
        const std::optional<Strip> gutter = bestGutter(rows);
        if (!gutter) {
            std::vector<int> region;
            for (const std::vector<int> &row : rows)
                region.insert(region.end(), row.begin(), row.end());
            std::sort(region.begin(), region.end());
            if (!region.empty())
                regions.push_back(std::move(region));
            return;
        }
        const double middle = (gutter->lo + gutter->hi) / 2;
        Rows above, left, right, below;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r < gutter->top) {
                above.push_back(std::move(rows[r]));
            } else if (r > gutter->bottom) {
                below.push_back(std::move(rows[r]));
            } else {
                std::vector<int> l, rt;
                for (const int i : rows[r])
                    (m_words[std::size_t(i)].midX() < middle ? l : rt).push_back(i);
                if (!l.empty())
                    left.push_back(std::move(l));
                if (!rt.empty())
                    right.push_back(std::move(rt));
            }
        }
        for (Rows *part : {&above, &left, &right, &below})
            cut(std::move(*part), regions);
    }

private:
    const Word &word(int i) const { return m_words[std::size_t(i)]; }

    // The words of row between from and to (xs of their centres): one side of a strip.
    Side sideOf(const std::vector<int> &row, double from, double to) const
    {
        std::vector<int> &side = m_side;
        side.clear();
        for (const int i : row) {
            if (word(i).midX() > from && word(i).midX() < to)
                side.push_back(i);
        }
        Side s;
        if (side.empty())
            return s;
        s.any = true;
        s.start = word(side.front()).left;
        s.end = word(side.back()).right;
        std::vector<double> &spaces = m_spaces;
        spaces.clear();
        int characters = 0;
        double widths = 0;
        for (std::size_t k = 0; k < side.size(); ++k) {
            characters += word(side[k]).characters;
            widths += word(side[k]).characterWidths;
            if (k > 0 && !word(side[k]).attached)
                spaces.push_back(word(side[k]).left - word(side[k - 1]).right);
        }
        const double average = characters > 0 ? widths / characters : 0;
        s.prose = runningText::isLine(spaces, average);
        s.single = std::all_of(spaces.begin(), spaces.end(),
                               [&](double space) { return space < tuning::kRunningTextSpace * average; });
        return s;
    }

    double rowMiddle(const std::vector<int> &row) const { return word(row.front()).midY(); }
    double rowHeight(const std::vector<int> &row) const
    {
        double height = 0;
        for (const int i : row)
            height = std::max(height, word(i).height());
        return height;
    }
    // Whether the words of row left and right of x stand on one line: a word on each side with
    // their bottoms, tops or middles within kSameLine em (cells of one table row, however aligned),
    // not two lines at their own heights that fall in one row (two page columns at their own line
    // pitches, a note beside a table).
    bool sharesLine(const std::vector<int> &row, double x) const
    {
        const double near = tuning::kSameLine * m_units.em;
        for (const int a : row) {
            if (word(a).midX() >= x)
                continue;
            for (const int b : row) {
                if (word(b).midX() <= x)
                    continue;
                const Word &l = word(a), &r = word(b);
                if (std::abs(l.bottom - r.bottom) <= near || std::abs(l.top - r.top) <= near ||
                    std::abs(l.midY() - r.midY()) <= near)
                    return true;
            }
        }
        return false;
    }
    double topOf(const std::vector<int> &row) const
    {
        double top = -std::numeric_limits<double>::max();
        for (const int i : row)
            top = std::max(top, word(i).top);
        return top;
    }
    double bottomOf(const std::vector<int> &row) const
    {
        double bottom = std::numeric_limits<double>::max();
        for (const int i : row)
            bottom = std::min(bottom, word(i).bottom);
        return bottom;
    }

    // Whether a horizontal ruling between heights to and from (to < from) runs across [lo, hi].
    bool ruledAcross(double from, double to, double lo, double hi) const
    {
        auto it = std::lower_bound(m_horizontals.begin(), m_horizontals.end(), to,
                                   [](const QRectF &a, double y) { return a.center().y() < y; });
        for (; it != m_horizontals.end() && it->center().y() <= from; ++it) {
            if (it->left() < lo && it->right() > hi)
                return true;
        }
        return false;
    }

    // Whether a vertical ruling stands in [lo, hi] alongside heights from bottom to top.
    bool ruledAlong(double lo, double hi, double top, double bottom) const
    {
        return std::any_of(m_verticals.begin(), m_verticals.end(), [&](const QRectF &v) {
            return v.center().x() > lo && v.center().x() < hi && v.top() <= top && v.bottom() >= bottom;
        });
    }

    // A strip narrowed to what row r leaves white; none when the row closes it.
    std::optional<Strip> whiteThrough(const std::vector<int> &row, Strip strip) const
    {
        const double middle = (strip.lo + strip.hi) / 2;
        for (const int i : row) {
            const Word &w = word(i);
            if (w.midX() < middle)
                strip.lo = std::max(strip.lo, w.right);
            else
                strip.hi = std::min(strip.hi, w.left);
        }
        if (strip.hi - strip.lo < m_least &&
            !(strip.hi > strip.lo && ruledAlong(strip.lo, strip.hi, topOf(row), bottomOf(row))))
            return std::nullopt;
        return strip;
    }

    // The white strips a gutter may be: kGutter em wide (or ruled), white in kGutterRows rows or
    // more, left to right by where they start.
    std::vector<Strip> whiteStrips(const Rows &rows) const
    {
        std::vector<Strip> strips;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t k = 1; k < rows[r].size(); ++k) {
                const double lo = word(rows[r][k - 1]).right, hi = word(rows[r][k]).left;
                // A word space: no strip (unless a ruling stands in it).
                if (hi - lo < m_least && !(hi > lo && ruledAlong(lo, hi, topOf(rows[r]), bottomOf(rows[r]))))
                    continue;
                const bool known = std::any_of(strips.begin(), strips.end(), [&](const Strip &s) {
                    return r >= s.top && r <= s.bottom && s.lo < hi && s.hi > lo;
                });
                if (known)
                    continue;
                std::optional<Strip> strip = whiteThrough(rows[r], Strip{lo, hi, r, r, 0});
                if (!strip)
                    continue;
                for (std::size_t up = r; up-- > 0;) {
                    const std::optional<Strip> narrowed = whiteThrough(rows[up], *strip);
                    if (!narrowed)
                        break;
                    strip = narrowed;
                    strip->top = up;
                }
                for (std::size_t down = r + 1; down < rows.size(); ++down) {
                    const std::optional<Strip> narrowed = whiteThrough(rows[down], *strip);
                    if (!narrowed)
                        break;
                    strip = narrowed;
                    strip->bottom = down;
                }
                if (strip->bottom - strip->top + 1 >= std::size_t(tuning::kGutterRows))
                    strips.push_back(*strip);
            }
        }
        std::sort(strips.begin(), strips.end(), [](const Strip &a, const Strip &b) {
            return std::tuple(a.lo, a.top, a.hi) < std::tuple(b.lo, b.top, b.hi);
        });
        return strips;
    }

    // The sides of strip s in row r: bounded by the nearest other strips through the row.
    std::pair<Side, Side> sidesOf(const Rows &rows, std::size_t r, const Strip &s,
                                  const std::vector<Strip> &strips) const
    {
        double from = -std::numeric_limits<double>::max(), to = std::numeric_limits<double>::max();
        for (const Strip &other : strips) {
            if (r < other.top || r > other.bottom)
                continue;
            if (other.hi <= s.lo)
                from = std::max(from, (other.lo + other.hi) / 2);
            else if (other.lo >= s.hi)
                to = std::min(to, (other.lo + other.hi) / 2);
        }
        const double middle = (s.lo + s.hi) / 2;
        return {sideOf(rows[r], from, middle), sideOf(rows[r], middle, to)};
    }

    // Which sides of a strip's rows belong to running text: those that are, and each line of text
    // that starts where running text on its side starts in the row above or under it, a line's
    // pitch away (the short last lines of a paragraph, a heading over it), line after line; and a
    // line that also ends where that running text ends, whatever its spaces (a justified line whose
    // few words stand far apart).
    std::vector<std::array<bool, 2>> inRunningText(const Rows &rows, const Strip &s,
                                                   const std::vector<std::array<Side, 2>> &sides) const
    {
        const std::size_t n = s.bottom - s.top + 1;
        std::vector<std::array<bool, 2>> running(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < 2; ++k)
                running[i][k] = sides[i][k].prose;
        const auto joins = [&](std::size_t i, std::size_t from, std::size_t k) {
            const Side &side = sides[i][k], &other = sides[from][k];
            const bool flush = std::abs(other.end - side.end) <= m_units.linedUp();
            return !running[i][k] && side.any && (side.single || flush) && running[from][k] &&
                   std::abs(other.start - side.start) <= m_units.linedUp() &&
                   std::abs(rowMiddle(rows[s.top + from]) - rowMiddle(rows[s.top + i])) <=
                       tuning::kLinePitch * rowHeight(rows[s.top + i]);
        };
        for (std::size_t k = 0; k < 2; ++k) {
            for (std::size_t i = 1; i < n; ++i)
                running[i][k] = running[i][k] || joins(i, i - 1, k);
            for (std::size_t i = n - 1; i-- > 0;)
                running[i][k] = running[i][k] || joins(i, i + 1, k);
        }
        return running;
    }

    // For each side of a strip, whether its words are set in a size of their own: the middle of
    // their sizes and that of the other side's differ by more than kSameSize allows.
    std::array<bool, 2> ownSizes(const Rows &rows, const Strip &s) const
    {
        const double middle = (s.lo + s.hi) / 2;
        std::array<std::vector<double>, 2> sizes;
        for (std::size_t r = s.top; r <= s.bottom; ++r) {
            for (const int i : rows[r]) {
                if (word(i).upright())
                    sizes[word(i).midX() < middle ? 0 : 1].push_back(word(i).fontSize);
            }
        }
        if (sizes[0].empty() || sizes[1].empty())
            return {false, false};
        const double left = medianOf(sizes[0]), right = medianOf(sizes[1]);
        const bool differ = std::min(left, right) < tuning::kSameSize * std::max(left, right);
        return {differ, differ};
    }

    // The stretches of a white strip that are gutters: parted where a row crosses it (words on both
    // sides, running text on neither) or a horizontal ruling runs across it, each with running text
    // on both sides in kGutterRows rows.
    void gutterStretches(const Rows &rows, const Strip &s, const std::vector<Strip> &strips,
                         std::vector<Strip> &gutters) const
    {
        // Running text on a side starts from a line of running text's words there: without one on
        // each side (or on one, set in a size of its own) the strip is no gutter.
        const double middle = (s.lo + s.hi) / 2;
        std::array<bool, 2> wordy{false, false};
        for (std::size_t r = s.top; r <= s.bottom; ++r) {
            const auto left = std::count_if(rows[r].begin(), rows[r].end(),
                                            [&](int w) { return word(w).midX() < middle; });
            wordy[0] = wordy[0] || left >= tuning::kRunningTextWords;
            wordy[1] = wordy[1] || long(rows[r].size()) - left >= tuning::kRunningTextWords;
        }
        // Running text on one side set in a size of its own (a margin note beside a table) parts as
        // a page column does, its rows counting whatever stands on the other side, where no row
        // over or under the strip crosses its middle (text on both sides, running text on neither:
        // two page columns of tables).
        bool crossed = false;
        for (std::size_t r = 0; r < rows.size() && !crossed; ++r) {
            if (r >= s.top && r <= s.bottom)
                continue;
            const double lowest = -std::numeric_limits<double>::max(),
                         highest = std::numeric_limits<double>::max();
            const Side left = sideOf(rows[r], lowest, middle), right = sideOf(rows[r], middle, highest);
            // A single line across it (a title over the page) crosses nothing.
            crossed = left.any && right.any && !left.prose && !right.prose &&
                      !sideOf(rows[r], lowest, highest).single;
        }
        std::array<bool, 2> own = ownSizes(rows, s);
        if (crossed)
            own = {false, false};
        // Running text on one side whose lines stand apart from the other side's (another page
        // column at its own pitch) parts as well.
        const auto apartRows = [&] {
            for (std::size_t r = s.top; r <= s.bottom; ++r) {
                const auto left =
                    std::count_if(rows[r].begin(), rows[r].end(), [&](int w) { return word(w).midX() < middle; });
                if (left > 0 && std::size_t(left) < rows[r].size() && !sharesLine(rows[r], middle))
                    return true;
            }
            return false;
        };
        if (!(wordy[0] && wordy[1]) && !((wordy[0] || wordy[1]) && (own[0] || apartRows())))
            return;
        std::vector<std::array<Side, 2>> sides;
        for (std::size_t r = s.top; r <= s.bottom; ++r) {
            const auto [left, right] = sidesOf(rows, r, s, strips);
            sides.push_back({left, right});
        }
        const std::vector<std::array<bool, 2>> running = inRunningText(rows, s, sides);
        std::optional<Strip> open;
        const auto close = [&] {
            if (open && open->proseRows >= tuning::kGutterRows)
                gutters.push_back(*open);
            open.reset();
        };
        for (std::size_t r = s.top; r <= s.bottom; ++r) {
            const std::size_t i = r - s.top;
            const bool leftProse = sides[i][0].any && running[i][0];
            const bool rightProse = sides[i][1].any && running[i][1];
            // Lines on both sides at heights of their own: the sides run at their own pitches.
            const bool apart = sides[i][0].any && sides[i][1].any && !sharesLine(rows[r], middle);
            if (sides[i][0].any && sides[i][1].any && !leftProse && !rightProse && !apart) {
                close();
                continue;
            }
            if (open && ruledAcross(bottomOf(rows[r - 1]), topOf(rows[r]), s.lo, s.hi))
                close();
            if (!open)
                open = Strip{s.lo, s.hi, r, r, 0};
            open->bottom = r;
            open->proseRows += (leftProse && rightProse) || (leftProse && own[0]) || (rightProse && own[1]) ||
                                       ((leftProse || rightProse) && apart)
                                   ? 1
                                   : 0;
        }
        close();
    }

    std::optional<Strip> bestGutter(const Rows &rows) const
    {
        const std::vector<Strip> strips = whiteStrips(rows);
        std::vector<Strip> gutters;
        for (const Strip &s : strips)
            gutterStretches(rows, s, strips, gutters);
        const auto rank = [](const Strip &s) { return std::tuple(-(long(s.bottom) - long(s.top)), s.top, s.lo); };
        const auto best = std::min_element(gutters.begin(), gutters.end(),
                                           [&](const Strip &a, const Strip &b) { return rank(a) < rank(b); });
        if (best == gutters.end())
            return std::nullopt;
        return *best;
    }

    const std::vector<Word> &m_words;
    TextUnits m_units;
    double m_least;
    std::vector<QRectF> m_horizontals; // by height, ascending
    std::vector<QRectF> m_verticals;
    // Scratch for sideOf, kept between its calls: it is called for every row beside every strip.
    mutable std::vector<int> m_side;
    mutable std::vector<double> m_spaces;
};

} // namespace

std::vector<std::vector<int>> regionsOf(const std::vector<Word> &words, const std::vector<int> &which,
                                        const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
{
    std::vector<std::vector<int>> regions;
    const Cutter cutter(words, rulings, units);
    cutter.cut(cutter.rowsOf(which), regions);
    return regions;
}

} // namespace tables
