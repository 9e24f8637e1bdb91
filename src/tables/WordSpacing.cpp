#include "tables/WordSpacing.h"

#include "tables/Tuning.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tables {

namespace {

// Whether the gap [lo, hi] is crossed by one of words (left to right: a word lies over all of it),
// and whether a gap between two of them contains it.
struct Crossing {
    bool crossed = false;
    bool open = false;
};

Crossing crossingOf(const Span *first, const Span *last, double lo, double hi)
{
    // The first word ending at or past hi.
    const Span *at = std::partition_point(first, last, [hi](const Span &word) { return word.hi < hi; });
    Crossing crossing;
    if (at == last)
        return crossing;
    crossing.crossed = at->lo <= lo;
    crossing.open = !crossing.crossed && at->lo >= hi && at != first && std::prev(at)->hi <= lo;
    return crossing;
}

// Whether two lines stand close enough for one's words to show the other's spaces.
bool neighbours(const SpacedLines::Line &a, const SpacedLines::Line &b)
{
    return std::abs(a.bottom - b.bottom) <= tuning::kLinePitch * std::max(a.height, b.height);
}

} // namespace

double scanWordSpace(const SpacedLines &text)
{
    const std::vector<SpacedLines::Line> &lines = text.lines;
    const Span *const words = text.words.data();
    std::vector<double> all, crossed;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const SpacedLines::Line &line = lines[l];
        if (line.average <= 0)
            continue;
        for (std::size_t k = line.begin + 1; k < line.end; ++k) {
            const double lo = words[k - 1].hi, hi = words[k].lo;
            if (hi <= lo)
                continue;
            const double space = (hi - lo) / line.average;
            all.push_back(space);
            bool isCrossed = false, isOpen = false;
            for (const std::size_t n : {l - 1, l + 1}) {
                if (n >= lines.size() || !neighbours(line, lines[n]))
                    continue;
                const Crossing crossing = crossingOf(words + lines[n].begin, words + lines[n].end, lo, hi);
                isCrossed = isCrossed || crossing.crossed;
                isOpen = isOpen || crossing.open;
            }
            if (isCrossed && !isOpen)
                crossed.push_back(space);
        }
    }
    if (crossed.size() < std::size_t(tuning::kScanSpaces))
        return 0;
    const auto narrow = all.begin() + std::ptrdiff_t(tuning::kScanNarrow * double(all.size()));
    std::nth_element(all.begin(), narrow, all.end());
    if (*narrow <= tuning::kScanSpace)
        return 0;
    return medianOf(crossed);
}

} // namespace tables
