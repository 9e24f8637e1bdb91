// Running a page's content while telling where its /ActualText spans lie. A marked-content
// sequence with /ActualText (BDC with the entry in its properties) says what text its glyphs
// stand for: a flag emoji drawn from a font that maps it to a private-use point, a hyphen that is
// no text. MuPDF 1.21 does not read the entry, so the run processor's marked-content operators are
// watched here. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <string>
#include <vector>

namespace platform::detail {

// What the reader is given for a glyph that stands for no text: a noncharacter, so that the glyph
// keeps its place (no word space where it stood).
constexpr int kStandsForNoText = 0xfdd0;

// The glyphs of /ActualText span n reach the structured text as the code kFirstSpanCode + n, beyond
// Unicode, so that the reader knows which glyphs the span's text stands for; ActualTextSpans holds
// the texts.
constexpr int kFirstSpanCode = 0x110000;

// A character the font's own map gives a glyph after its first (a ligature's second letter)
// reaches the structured text as kFirstContinuationCode plus its code, so that the reader keeps
// the glyph's characters together in their order.
constexpr int kFirstContinuationCode = 0x200000;

struct ActualTextSpans {
    std::vector<std::u32string> texts;

    static bool isSpanCode(int c) { return c >= kFirstSpanCode && c < kFirstContinuationCode; }
    static bool isContinuationCode(int c) { return c >= kFirstContinuationCode && c <= kFirstContinuationCode + 0x10ffff; }
    // The text of the span whose glyphs carry code c (isSpanCode), none for a code of no span.
    const std::u32string *textOf(int c) const
    {
        const std::size_t span = std::size_t(c - kFirstSpanCode);
        return span < texts.size() ? &texts[span] : nullptr;
    }
};

// Told of the outermost /ActualText spans, between the device calls of the run: every glyph shown
// before a span begins reaches the device before beginActualText, every glyph of the span before
// endActualText. Called from MuPDF's frames: throws MuPDF errors only.
class ActualTextSink {
public:
    // text in UTF-8, empty for glyphs that stand for no text.
    virtual void beginActualText(fz_context *ctx, const char *text) = 0;
    virtual void endActualText(fz_context *ctx) = 0;

protected:
    ~ActualTextSink() = default;
};

// Runs the content of page (not its annotations) into dev, as fz_run_page_contents does (the
// page's transparency group aside, which changes no text). Throws MuPDF errors.
void runContentsWithActualText(fz_context *ctx, fz_page *page, fz_device *dev, ActualTextSink &sink);

} // namespace platform::detail
