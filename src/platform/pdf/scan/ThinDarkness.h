// The darkness of the lines of a grey image thinner than a window across them: a black top-hat,
// the darkness less its opening (the least darkness over the window across, then the greatest of
// that), so that a rule keeps its darkness where a shade, a dark area or a thick bar keeps none.
// Each window in linear time (van Herk, Gil and Werman). Pure.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::detail {

// darkness: a value a pixel, row after row, width a row; across y (down) or across x; the window
// 2 reach + 1 pixels wide.
std::vector<std::uint8_t> thinDarkness(const std::vector<std::uint8_t> &darkness, int width, int height, bool acrossY,
                                       int reach);

} // namespace platform::detail
