// The colour treatments the page view applies to rendered page images (and its own background),
// never to what is drawn over the pages: none, inverted colours, or a sepia tone mixed in at an
// intensity from 0 (none) to 1 (full tone).
#pragma once

#include <QColor>
#include <QImage>

namespace platform {

struct PageImageFilter {
    enum class Kind { None, Invert, Sepia };
    Kind kind = Kind::None;
    double intensity = 1.0; // sepia only

    static PageImageFilter none() { return {}; }
    static PageImageFilter invert() { return {Kind::Invert, 1.0}; }
    static PageImageFilter sepia(double intensity) { return {Kind::Sepia, intensity}; }

    // The image with the treatment applied; the same image for none.
    QImage apply(const QImage &image) const;
    QColor apply(const QColor &color) const;

    bool operator==(const PageImageFilter &) const = default;
};

} // namespace platform
