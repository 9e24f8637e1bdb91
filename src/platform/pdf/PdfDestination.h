// Where a link inside the document leads: a page, and the area of it to bring into view as the
// destination names it, in that page's space. A coordinate the destination leaves null is unset:
// the view keeps its own there. A fit to the page's width or height puts that axis's edges at
// minus and plus infinity, so the area spans the page that way. A destination at a point has
// left == right and top == bottom. A plain value.
#pragma once

#include <limits>
#include <optional>

namespace platform {

struct PdfDestination {
    static constexpr double kPageEdge = std::numeric_limits<double>::infinity();

    int page = 0;
    std::optional<double> left;
    std::optional<double> bottom;
    std::optional<double> right;
    std::optional<double> top;

    // A destination at a point whose coordinates may each be left null.
    static PdfDestination at(int page, std::optional<double> x, std::optional<double> y)
    {
        return PdfDestination{page, x, y, x, y};
    }
    // The whole page.
    static PdfDestination wholePage(int page)
    {
        return PdfDestination{page, -kPageEdge, -kPageEdge, kPageEdge, kPageEdge};
    }

    bool operator==(const PdfDestination &) const = default;
};

} // namespace platform
