// The scales a page can be shown at (1.0 = 100 %): the viewer keeps its scale within them and a
// stored default zoom is clamped into them when the settings load.
#pragma once

struct ZoomRange {
    static constexpr double min = 0.1;
    static constexpr double max = 10.0;
};
