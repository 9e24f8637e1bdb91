#include "platform/pdf/scan/ThinDarkness.h"

#include <algorithm>

namespace platform::detail {

namespace {

// Room for one pass, made for each image and freed with it: sized by a scan, it would stay with a
// pool's thread for as long as the thread lives.
struct Scratch {
    std::vector<std::uint8_t> forward, backward;
};

// The least (or with most, the greatest) value of each window [i - reach, i + reach] (cut at the
// ends) of n rows of count values each, rows step apart, every value of a row at once: van Herk's,
// Gil's and Werman's way, in linear time. Along a line of pixels, a row is one pixel; across the
// lines, a row is a line of the image.
void slidingExtreme(const std::uint8_t *in, std::uint8_t *out, int n, std::size_t step, std::size_t count,
                    int reach, bool most, Scratch &scratch)
{
    const int window = 2 * reach + 1;
    std::vector<std::uint8_t> &forward = scratch.forward, &backward = scratch.backward;
    forward.resize(std::size_t(n) * count);
    backward.resize(forward.size());
    const auto row = [&](const auto *plane, int i) { return plane + std::size_t(i) * step; };
    const auto own = [&](std::vector<std::uint8_t> &plane, int i) { return plane.data() + std::size_t(i) * count; };
    const auto combine = [most, count](std::uint8_t *into, const std::uint8_t *a, const std::uint8_t *b) {
        for (std::size_t k = 0; k < count; ++k)
            into[k] = most ? std::max(a[k], b[k]) : std::min(a[k], b[k]);
    };
    // From each block's start on, and from each block's end (or the last row) back.
    for (int i = 0; i < n; ++i) {
        if (i % window == 0)
            std::copy_n(row(in, i), count, own(forward, i));
        else
            combine(own(forward, i), own(forward, i - 1), row(in, i));
    }
    for (int i = n - 1; i >= 0; --i) {
        if (i == n - 1 || (i + 1) % window == 0)
            std::copy_n(row(in, i), count, own(backward, i));
        else
            combine(own(backward, i), own(backward, i + 1), row(in, i));
    }
    for (int i = 0; i < n; ++i) {
        const int from = std::max(0, i - reach), to = std::min(n - 1, i + reach);
        std::uint8_t *into = out + std::size_t(i) * step;
        if (from / window != to / window)
            combine(into, own(backward, from), own(forward, to));
        else if (from % window == 0) // the window starts its block
            std::copy_n(own(forward, to), count, into);
        else // the window ends at the last row
            std::copy_n(own(backward, from), count, into);
    }
}

// The same along one line of n values.
void slidingExtremeAlong(const std::uint8_t *in, std::uint8_t *out, int n, int reach, bool most, Scratch &scratch)
{
    const int window = 2 * reach + 1;
    std::vector<std::uint8_t> &forward = scratch.forward, &backward = scratch.backward;
    forward.resize(std::size_t(n));
    backward.resize(std::size_t(n));
    std::uint8_t *f = forward.data(), *b = backward.data();
    for (int i = 0; i < n; ++i)
        f[i] = i % window == 0 ? in[i] : most ? std::max(f[i - 1], in[i]) : std::min(f[i - 1], in[i]);
    for (int i = n - 1; i >= 0; --i)
        b[i] = i == n - 1 || (i + 1) % window == 0 ? in[i] : most ? std::max(b[i + 1], in[i]) : std::min(b[i + 1], in[i]);
    for (int i = 0; i < n; ++i) {
        const int from = std::max(0, i - reach), to = std::min(n - 1, i + reach);
        if (from / window != to / window)
            out[i] = most ? std::max(b[from], f[to]) : std::min(b[from], f[to]);
        else
            out[i] = from % window == 0 ? f[to] : b[from];
    }
}

} // namespace

std::vector<std::uint8_t> thinDarkness(const std::vector<std::uint8_t> &darkness, int width, int height, bool acrossY, int reach)
{
    std::vector<std::uint8_t> eroded(darkness.size()), opened(darkness.size());
    Scratch scratch;
    if (acrossY) {
        slidingExtreme(darkness.data(), eroded.data(), height, std::size_t(width), std::size_t(width), reach, false, scratch);
        slidingExtreme(eroded.data(), opened.data(), height, std::size_t(width), std::size_t(width), reach, true,
                       scratch);
    } else {
        // Along each line, a pixel at a time: the windows of all lines at once would stride.
        for (int y = 0; y < height; ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(width);
            slidingExtremeAlong(darkness.data() + at, eroded.data() + at, width, reach, false, scratch);
            slidingExtremeAlong(eroded.data() + at, opened.data() + at, width, reach, true, scratch);
        }
    }
    for (std::size_t i = 0; i < darkness.size(); ++i)
        opened[i] = std::uint8_t(darkness[i] - opened[i]);
    return opened;
}

} // namespace platform::detail
