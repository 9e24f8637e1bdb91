// The scanned image a page's OCR text layer lies over, noted as the page's content runs for its
// text: the largest image the page draws (or paints through as a mask, as a bilevel scan is) and, once it has run, its glyphs drawn and those drawn
// invisible (the OCR's layer). A page is such a scan when most of its glyphs are invisible and lie
// on that image; only then is the image decoded, in grey at a modest resolution, for the rules its
// pixels draw. A page without an image costs nothing more. Device space. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QImage>

#include <optional>
#include <utility>
#include <vector>

namespace platform::detail {

class ScanUnderText {
public:
    // Glyphs drawn invisible are at least this share of the page's, and this share of their
    // bounds lies on the image.
    static constexpr double kInvisibleShare = 0.9;
    static constexpr double kOnImage = 0.9;
    // The least resolution the image is read at, in pixels to the size of the OCR's text (MuPDF
    // decodes it at a power of two under its own, up to twice as fine): a page scaled reads the
    // same pixels; under 10-point text, 100 dpi, where rules of half a point stay a pixel or so.
    static constexpr double kPixelsPerEm = 14;

    ScanUnderText() = default;
    ~ScanUnderText();
    ScanUnderText(const ScanUnderText &) = delete;
    ScanUnderText &operator=(const ScanUnderText &) = delete;

    // Called from MuPDF's frames: throw MuPDF errors only.
    void noteImage(fz_context *ctx, fz_image *image, fz_matrix ctm);
    bool hasImage() const { return m_image != nullptr; }
    // After the run, each text call: its glyphs, and whether they were drawn invisible.
    void noteText(fz_context *ctx, const fz_text *text, fz_matrix ctm, bool invisible);

    bool isScan() const;

    // The image in grey, at kPixelsPerEm or up to twice as fine, the matrix from its pixels (edges
    // at whole numbers) to device space, and the size of the OCR's text there (the median of its
    // glyphs'); none unless the page is a scan. Throws PdfError.
    struct Pixels {
        QImage gray;
        fz_matrix toDevice;
        double em;
    };
    std::optional<Pixels> pixels() const;

private:
    fz_image *m_image = nullptr;
    fz_matrix m_ctm = fz_identity;
    float m_area = 0;
    std::size_t m_visible = 0, m_invisible = 0;
    std::vector<std::pair<float, std::size_t>> m_sizes; // of the invisible glyphs: a size, how many
    fz_rect m_invisibleBounds = fz_empty_rect;
};

} // namespace platform::detail
