// The median of a handful of measures (sizes, gaps, baselines), as the text reader and the table
// reader take it: the upper of the two middle values, found without sorting them all.
#pragma once

#include <algorithm>
#include <span>

namespace platform {

// The middle of values, the upper one of two; 0 without any. Reorders values.
inline double medianOf(std::span<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace platform
