/*
 * Boils a stretch's upright words down to one em, the median of their font sizes or else of their
 * heights, and scales the column gap from it.
 */
#include "tables/TextUnits.h"

#include "tables/Tuning.h"

#include <algorithm>
#include <numeric>

namespace tables {

double TextUnits::columnGap() const
{
    // An em of 12 gives a gap of 1.2.
    return tuning::kColumnGap * em;
}

double TextUnits::linedUp() const
{
    return columnGap();
}

namespace {

TextUnits unitsOf(std::vector<double> sizes, std::vector<double> heights)
{
    // em keeps its default of 10 when neither median is positive, so the lengths scaled from it
    // never collapse to zero.
    TextUnits units;
    const double size = medianOf(sizes);
    const double height = medianOf(heights);
    if (size > 0)
        units.em = size;
    else if (height > 0)
        units.em = height;
    return units;
}

} // namespace

TextUnits TextUnits::of(const std::vector<Word> &words)
{
    std::vector<int> all(words.size());
    std::iota(all.begin(), all.end(), 0);
    return of(words, all);
}

TextUnits TextUnits::of(const std::vector<Word> &words, const std::vector<int> &which)
{
    std::vector<double> sizes, heights;
    for (const int i : which) {
        const Word &word = words[std::size_t(i)];
        if (!word.upright())
            continue;
        // Unsized words add only a height; a single sized word is enough for unitsOf to ignore the
        // heights.
        if (word.fontSize > 0)
            sizes.push_back(word.fontSize);
        heights.push_back(word.height());
    }
    return unitsOf(std::move(sizes), std::move(heights));
}

double rowPitch(std::vector<double> distances)
{
    return medianOf(distances);
}

} // namespace tables
