/*
 * Judges a line of words by the spaces between them: enough words, and a widest space within a set
 * multiple of the narrowest.
 */
#include "tables/RunningText.h"

#include "tables/Tuning.h"

#include <algorithm>

namespace tables::runningText {

bool isLine(const std::vector<double> &spaces, double averageWidth)
{
    if (spaces.size() + 1 < std::size_t(tuning::kRunningTextWords))
        return false;
    const auto [narrowest, widest] = std::minmax_element(spaces.begin(), spaces.end());
    return *widest < tuning::kRunningTextSpace * averageWidth && *widest < tuning::kAlike * *narrowest;
}

// Sets no limit on the width itself, unlike isLine; a narrowest space of zero fails.
bool isJustified(const std::vector<double> &spaces)
{
    if (spaces.size() + 1 < std::size_t(tuning::kJustifiedWords))
        return false;
    const auto [narrowest, widest] = std::minmax_element(spaces.begin(), spaces.end());
    return *widest < tuning::kJustifiedAlike * *narrowest;
}

} // namespace tables::runningText
