// Accented letters drawn as a letter and a spacing accent of their own: pdfLaTeX without fontenc
// sets "ö" as "o" with a "¨" over it. An accent whose middle lies over a letter, above its
// x-height (a cedilla under its baseline), reads as that letter with the accent, composed where
// Unicode has one character for both; the accent's glyph keeps its place but stands for no text.
// An accent over no letter stays as drawn. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <cstddef>
#include <vector>

namespace platform::detail {

// Whether a glyph of the text being added is seen on the page.
class GlyphSight {
public:
    virtual bool seen(fz_context *ctx, const fz_text_span *span, const fz_text_item &item) const = 0;

protected:
    ~GlyphSight() = default;
};

class AccentComposition {
public:
    // Whether text holds a glyph that may be an accent.
    static bool hasAccent(const fz_text *text);
    // Notes the seen letters and accents of text, the page's number-th text (numbers rising),
    // drawn under ctm. text must live until the last rewritten. Called from MuPDF's frames:
    // throws MuPDF errors only, as do the two below.
    void add(fz_context *ctx, std::size_t number, const fz_text *text, fz_matrix ctm,
             const GlyphSight &sight);
    // Sets each accent on the letter it sits on; false when none does.
    bool compose(fz_context *ctx);
    // The number-th text with its letters composed with their accents and those accents standing
    // for no text: a new text (to drop), or null when it has neither.
    fz_text *rewritten(fz_context *ctx, std::size_t number, const fz_text *text) const;

    // What one glyph stands for now: no text (count 0, an accent), or its letter and accents.
    struct Change {
        std::size_t text;
        int span;
        int item;
        int count;
        char32_t codes[4];
    };

private:
    struct Glyph {
        std::size_t text;
        int span;
        int item;
        const fz_text_span *source;
        fz_matrix trm; // glyph space (an em a unit) to device space
        char32_t code;
        // Measured by compose, in the glyph's own space. A letter: its advance, the height above
        // which its accents sit, its ink's top. An accent: its ink.
        float advance;
        float xHeight;
        float top;
        fz_rect ink;
        fz_rect reach; // a letter's: where in device space an accent on it can lie
    };
    void keepLettersNearAccents();
    int letterUnder(std::size_t accent) const;
    void pair();

    std::vector<Glyph> letters;
    std::vector<Glyph> accents;
    std::vector<std::size_t> byReach; // letters by the left of their reach
    float widestReach = 0;
    std::vector<int> letterOf; // per accent, -1 for none
    std::vector<Change> changes;
};

} // namespace platform::detail
