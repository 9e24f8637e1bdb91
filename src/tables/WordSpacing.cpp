#include "tables/WordSpacing.h"

#include "tables/Tuning.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tables {

namespace {

// Whether the gap [lo, hi] is crossed by a word of line (a word lies over all of it), and whether a
// gap of line contains it.
struct Crossing {
    bool crossed = false;
    bool open = false;
};

Crossing crossingOf(const SpacedLine &line, double lo, double hi)
{
    // The first word ending at or past hi; the words stand left to right.
    const auto at = std::partition_point(line.words.begin(), line.words.end(),
                                         [hi](const Span &word) { return word.hi < hi; });
    Crossing crossing;
    if (at == line.words.end())
        return crossing;
    crossing.crossed = at->lo <= lo;
    crossing.open = !crossing.crossed && at->lo >= hi && at != line.words.begin() && std::prev(at)->hi <= lo;
    return crossing;
}

// Whether two lines stand close enough for one's words to show the other's spaces.
bool neighbours(const SpacedLine &a, const SpacedLine &b)
{
    return std::abs(a.bottom - b.bottom) <= tuning::kLinePitch * std::max(a.height, b.height);
}

} // namespace

double scanWordSpace(const std::vector<SpacedLine> &lines)
{
    std::vector<double> all, crossed;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const SpacedLine &line = lines[l];
        if (line.average <= 0)
            continue;
        for (std::size_t k = 1; k < line.words.size(); ++k) {
            const double lo = line.words[k - 1].hi, hi = line.words[k].lo;
            if (hi <= lo)
                continue;
            const double space = (hi - lo) / line.average;
            all.push_back(space);
            bool isCrossed = false, isOpen = false;
            for (const std::size_t n : {l - 1, l + 1}) {
                if (n >= lines.size() || !neighbours(line, lines[n]))
                    continue;
                const Crossing crossing = crossingOf(lines[n], lo, hi);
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
    return medianOf(std::move(crossed));
}

} // namespace tables
