/*
 * Gives each character of a text line its own box. The quads are first copied as MuPDF reports
 * them; then each run of zero-width letters after a glyph with width is found, and that glyph's
 * quad is cut into equal parts over the run.
 */
#include "platform/pdf/glyphs/LetterQuads.h"

#include <cmath>

namespace platform::detail {
namespace {

constexpr float kTouch = 0.01f;

float distance(fz_point a, fz_point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

fz_point between(fz_point a, fz_point b, float t)
{
    return fz_make_point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// A letter spelled out of the ligature before it: no advance, starting where that glyph ends.
bool continuesLigature(const fz_quad &glyph, const fz_quad &letter)
{
    return distance(letter.ul, letter.ur) < kTouch && distance(letter.ul, glyph.ur) < kTouch;
}

} // namespace

void letterQuads(const fz_stext_line *line, std::vector<fz_quad> &quads)
{
    quads.clear();
    for (const fz_stext_char *ch = line->first_char; ch; ch = ch->next)
        quads.push_back(ch->quad);
    std::size_t start = 0;
    while (start < quads.size()) {
        // Held as a copy, because the first share overwrites quads[start] while the later shares
        // still need the whole box.
        const fz_quad glyph = quads[start];
        std::size_t end = start + 1;
        // A glyph without width cannot lead a ligature: the zero-width characters at its position
        // would otherwise be gathered into it.
        if (distance(glyph.ul, glyph.ur) >= kTouch) {
            while (end < quads.size() && continuesLigature(glyph, quads[end]))
                ++end;
        }
        const std::size_t letters = end - start;
        for (std::size_t k = 0; letters > 1 && k < letters; ++k)
            quads[start + k] = letterShare(glyph, k, letters);
        start = end;
    }
}

fz_quad letterShare(const fz_quad &glyph, std::size_t k, std::size_t letters)
{
    // Part 1 of 3 runs from 1/3 to 2/3 along both the top and the bottom edge, so the shares
    // follow a rotated glyph and neighbours meet without a gap.
    const float from = float(k) / float(letters);
    const float to = float(k + 1) / float(letters);
    return fz_quad{between(glyph.ul, glyph.ur, from), between(glyph.ul, glyph.ur, to),
                   between(glyph.ll, glyph.lr, from), between(glyph.ll, glyph.lr, to)};
}

} // namespace platform::detail
