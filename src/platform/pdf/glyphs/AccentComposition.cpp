/*
 * Finds accents drawn as glyphs of their own over or under a letter and makes the pair read as one
 * composed character, while the same glyphs are drawn in the same places. add collects the
 * candidate glyphs of each text under a number, compose measures and pairs them into a sorted list
 * of changes, and rewritten copies one text with its changes made. The texts must stay alive and
 * unaltered from add to compose, because the collected glyphs point into their spans, and
 * rewritten needs the same text under the same number, because changes name glyphs by span and
 * item position.
 */
#include "platform/pdf/glyphs/AccentComposition.h"

#include "platform/pdf/glyphs/ActualTextRun.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <tuple>

namespace platform::detail {
namespace {

// The one mark of the table that sits below its letter; it is tested against other limits and
// leaves the dot of i and j alone.
constexpr char32_t kCedilla = 0x0327;

// A spacing accent (also its ASCII stand-in) and the combining mark it stands for.
struct Accent {
    char32_t spacing;
    char32_t mark;
};

constexpr Accent kAccents[] = {
    {0x00a8, 0x0308},                     // diaeresis
    {0x02da, 0x030a},                     // ring
    {0x00b4, 0x0301},                     // acute
    {0x0060, 0x0300},                     // grave
    {0x02c6, 0x0302},                     // circumflex
    {0x005e, 0x0302},   {0x02dc, 0x0303}, // tilde
    {0x007e, 0x0303},   {0x02c7, 0x030c}, // caron
    {0x00b8, kCedilla},
};

// Shares of the letter's em. An accent's ink may dip this far below the x-height and start this
// far above the letter's top; a cedilla's ink reaches this far up into its letter and down.
constexpr float kUnderXHeight = 0.05f;
// A letter whose top is at 0.7 takes accents whose ink starts no higher than 1.2.
constexpr float kOverTop = 0.5f;
constexpr float kCedillaUp = 0.1f;
constexpr float kCedillaDown = 0.6f;
// An accent and its letter come from fonts of about one size.
constexpr float kSizeRatio = 2.0f;
// Ems of the larger font: an accent's origin lies closer than this to its letter's.
constexpr float kNear = 2.0f;
// With the base letter this makes at most four code points before normalization, the number a
// change has room for.
constexpr int kMostMarks = 3;

// Gives 0 for whatever is no accent; a negative ucs turns into a huge value that matches no entry.
char32_t markOf(int ucs)
{
    for (const Accent &accent : kAccents)
        if (char32_t(ucs) == accent.spacing)
            return accent.mark;
    return 0;
}

bool isBaseLetter(char32_t code)
{
    // Modifier letters are out because some are accents themselves, such as U+02C6.
    return QChar::isLetter(code) && QChar::category(code) != QChar::Letter_Modifier;
}

// A letter spelled by one glyph alone: not the first of a ligature's letters.
bool standsAlone(const fz_text_span *span, int i)
{
    // An item with gid -1 carries a further letter of the glyph before it, so a glyph followed by
    // one spells several letters and has no single base to compose with.
    return span->items[i].gid >= 0 && span->items[i].ucs >= 0 &&
           (i + 1 == span->len || span->items[i + 1].gid >= 0);
}

// The top of the font's "x" in its glyph space; failing that, of this letter up to half an em.
float xHeightOf(fz_context *ctx, fz_font *font, float letterTop)
{
    const int x = fz_encode_character(ctx, font, 'x');
    if (x > 0) {
        const fz_rect ink = fz_bound_glyph(ctx, font, x, fz_identity);
        // An ink top outside 0.2 to 0.9 em is not believed to be an x-height, and the letter's own
        // top is used instead.
        if (!fz_is_empty_rect(ink) && ink.y1 > 0.2f && ink.y1 < 0.9f)
            return ink.y1;
    }
    return std::min(letterTop, 0.5f);
}

// Under an accent above, the dotted i and j lose their dot: "ı" with one is an "i" with it.
char32_t undotted(char32_t base)
{
    // Normalization composes U+0301 with a plain i into í but has no composed form for ı, so the
    // plain letter must be handed to it.
    if (base == 0x0131)
        return U'i';
    if (base == 0x0237)
        return U'j';
    return base;
}

} // namespace

void AccentComposition::add(fz_context *ctx, std::size_t number, const fz_text *text, fz_matrix ctm,
                            const GlyphSight &sight)
{
    int spanNumber = 0;
    for (const fz_text_span *span = text->head; span; span = span->next, ++spanNumber) {
        // The pairing measures along a horizontal baseline, so vertical spans take no part.
        if (span->wmode != 0)
            continue;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            if (!standsAlone(span, i))
                continue;
            const char32_t code = char32_t(item.ucs);
            const bool accent = markOf(item.ucs) != 0;
            // sight is asked last, only about glyphs that could take part in a pair.
            if ((!accent && !isBaseLetter(code)) || !sight.seen(ctx, span, item))
                continue;
            fz_matrix tm = span->trm;
            // The span's matrix holds size and slant; the position comes from each item.
            tm.e = item.x;
            tm.f = item.y;
            const Glyph glyph{number, spanNumber, i, span,          fz_concat(tm, ctm), code,
                              0,      0,          0, fz_empty_rect, fz_empty_rect};
            // fz_throw jumps out without unwinding, so it is called only after the catch block has
            // ended, and no C++ exception passes into MuPDF's code. compose does the same.
            bool failed = false;
            try {
                (accent ? accents : letters).push_back(glyph);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            if (failed)
                fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
        }
    }
}

bool AccentComposition::hasAccent(const fz_text *text)
{
    // Needs neither sight nor measuring; true only means that a pair is possible.
    for (const fz_text_span *span = text->head; span; span = span->next)
        for (int i = 0; i < span->len; ++i)
            if (markOf(span->items[i].ucs) != 0)
                return true;
    return false;
}

// Returns whether any text changes. Runs once, after the last add, since pair appends to changes.
bool AccentComposition::compose(fz_context *ctx)
{
    if (accents.empty())
        return false;
    bool failed = false;
    try {
        // Comes before the measuring loops, so that glyph bounds are fetched only for letters that
        // may matter.
        keepLettersNearAccents();
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    if (failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    if (letters.empty())
        return false;
    for (Glyph &accent : accents)
        accent.ink =
            fz_bound_glyph(ctx, accent.source->font, accent.source->items[accent.item].gid, fz_identity);
    for (Glyph &letter : letters) {
        fz_font *font = letter.source->font;
        const int gid = letter.source->items[letter.item].gid;
        letter.advance = fz_advance_glyph(ctx, font, gid, 0);
        const fz_rect ink = fz_bound_glyph(ctx, font, gid, fz_identity);
        letter.top = fz_is_empty_rect(ink) ? 0.5f : ink.y1;
        letter.xHeight = xHeightOf(ctx, font, letter.top);
        const float top = std::max(letter.top, letter.xHeight);
        // A coarse box in the space shared by all texts. It is tested with the middle of the
        // accent's ink, while kOverTop limits the ink's lower edge, hence the extra em above: a
        // top of 0.7 gives a box from -0.7 to 2.2.
        letter.reach = fz_transform_rect(
            fz_make_rect(0, -kCedillaDown - 0.1f, letter.advance, top + kOverTop + 1), letter.trm);
        // Tells letterUnder how far left of an accent a box may start and still contain it.
        widestReach = std::max(widestReach, letter.reach.x1 - letter.reach.x0);
    }
    try {
        pair();
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    if (failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    return !changes.empty();
}

// Only the letters near an accent are worth measuring: on most pages a few of thousands.
void AccentComposition::keepLettersNearAccents()
{
    std::vector<fz_point> origins;
    float largest = 0;
    for (const Glyph &accent : accents) {
        origins.push_back(fz_make_point(accent.trm.e, accent.trm.f));
        largest = std::max(largest, fz_matrix_expansion(accent.trm));
    }
    std::sort(origins.begin(), origins.end(), [](fz_point a, fz_point b) { return a.x < b.x; });
    const auto far = [&](const Glyph &letter) {
        // With accents up to size 12 and a letter of size 10, this is 24 units. Taking the largest
        // accent keeps a few letters too many but loses none.
        const float near = kNear * std::max(largest, fz_matrix_expansion(letter.trm));
        auto at = std::lower_bound(origins.begin(), origins.end(), letter.trm.e - near,
                                   [](fz_point origin, float x) { return origin.x < x; });
        for (; at != origins.end() && at->x <= letter.trm.e + near; ++at)
            if (std::fabs(at->y - letter.trm.f) <= near)
                return false;
        return true;
    };
    // Must be done before pair, which refers to letters by their index.
    letters.erase(std::remove_if(letters.begin(), letters.end(), far), letters.end());
}

// Returns the index of the letter the accent belongs to, or -1. The boxes narrow the choice, then
// the accent is measured in each candidate's own glyph space, so rotated and scaled text follows
// the same limits.
int AccentComposition::letterUnder(std::size_t index) const
{
    const Glyph &accent = accents[index];
    if (fz_is_empty_rect(accent.ink))
        return -1;
    const fz_point middle = fz_transform_point(
        fz_make_point((accent.ink.x0 + accent.ink.x1) / 2, (accent.ink.y0 + accent.ink.y1) / 2), accent.trm);
    const float accentScale = fz_matrix_expansion(accent.trm);
    const bool below = markOf(int(accent.code)) == kCedilla;
    auto at = std::lower_bound(byReach.begin(), byReach.end(), middle.x - widestReach,
                               [this](std::size_t letter, float x) { return letters[letter].reach.x0 < x; });
    int best = -1;
    float bestOffset = std::numeric_limits<float>::max();
    for (; at != byReach.end() && letters[*at].reach.x0 <= middle.x; ++at) {
        const Glyph &letter = letters[*at];
        const fz_rect &reach = letter.reach;
        if (middle.x > reach.x1 || middle.y < reach.y0 || middle.y > reach.y1)
            continue;
        const float scale = fz_matrix_expansion(letter.trm);
        // An accent of size 10 goes with letters of size 5 to 20. A scale of zero is turned away
        // before the matrix is inverted.
        if (!(scale > 0) || accentScale * kSizeRatio < scale || accentScale > scale * kSizeRatio)
            continue;
        // The accent's ink in the letter's glyph space: its baseline at 0, its advance from 0.
        const fz_rect ink =
            fz_transform_rect(accent.ink, fz_concat(accent.trm, fz_invert_matrix(letter.trm)));
        const float across = (ink.x0 + ink.x1) / 2;
        if (across < 0 || across > letter.advance)
            continue;
        // For a letter with top 0.47 and x-height 0.45, an accent's ink must start between 0.40
        // and 0.97; a cedilla's must lie between -0.6 and 0.1.
        const bool fits = below ? ink.y1 <= kCedillaUp && ink.y0 >= -kCedillaDown
                                : ink.y0 >= letter.xHeight - kUnderXHeight &&
                                      ink.y0 <= std::max(letter.top, letter.xHeight) + kOverTop;
        if (!fits)
            continue;
        const float offset = std::fabs(across - letter.advance / 2);
        // The letter whose middle is nearest wins; on a tie the one met first stays.
        if (offset < bestOffset) {
            best = int(*at);
            bestOffset = offset;
        }
    }
    return best;
}

void AccentComposition::pair()
{
    // Only indices are sorted, by left edge for the binary search; letters keep their places
    // because letterOf stores positions in them.
    byReach.resize(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i)
        byReach[i] = i;
    std::sort(byReach.begin(), byReach.end(),
              [this](std::size_t a, std::size_t b) { return letters[a].reach.x0 < letters[b].reach.x0; });
    letterOf.assign(accents.size(), -1);
    // Each letter's accents from the nearest to its baseline out, as combining marks stack.
    struct Placed {
        int letter;
        float height;
        std::size_t accent;
    };
    std::vector<Placed> placed;
    for (std::size_t k = 0; k < accents.size(); ++k) {
        letterOf[k] = letterUnder(k);
        if (letterOf[k] < 0)
            continue;
        const Glyph &letter = letters[std::size_t(letterOf[k])];
        const fz_rect ink =
            fz_transform_rect(accents[k].ink, fz_concat(accents[k].trm, fz_invert_matrix(letter.trm)));
        // Twice the distance of the ink's middle from the baseline, enough for comparing: ink from
        // 0.5 to 0.7 gives 1.2.
        placed.push_back({letterOf[k], std::fabs(ink.y0 + ink.y1), k});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.letter != b.letter ? a.letter < b.letter : a.height < b.height;
    });
    for (std::size_t from = 0; from < placed.size();) {
        const Glyph &letter = letters[std::size_t(placed[from].letter)];
        std::size_t to = from;
        char32_t base = letter.code;
        QString spelled;
        for (; to < placed.size() && placed[to].letter == placed[from].letter; ++to) {
            const Glyph &accent = accents[placed[to].accent];
            // A count of 0 takes the accent's text away, also for accents past kMostMarks, which
            // are then not spelled at all.
            changes.push_back({accent.text, accent.span, accent.item, 0, {}});
            const char32_t mark = markOf(int(accent.code));
            if (mark != kCedilla)
                base = undotted(base);
            if (to - from < kMostMarks)
                spelled += QString::fromUcs4(&mark, 1);
        }
        // e with U+0301 becomes the single é, while x with U+0301 has no composed form and stays
        // two code points.
        spelled = (QString::fromUcs4(&base, 1) + spelled).normalized(QString::NormalizationForm_C);
        Change change{letter.text, letter.span, letter.item, 0, {}};
        for (const char32_t code : spelled.toUcs4())
            if (change.count < 4)
                change.codes[change.count++] = code;
        changes.push_back(change);
        from = to;
    }
    // rewritten searches this order by text number, and changedCopy walks it in step with spans
    // and items.
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) {
        return std::tie(a.text, a.span, a.item) < std::tie(b.text, b.span, b.item);
    });
}

namespace {

// text with the changes from first on (those of its number) made: a new text, to drop.
fz_text *changedCopy(fz_context *ctx, const fz_text *text, std::size_t number,
                     const AccentComposition::Change *first, const AccentComposition::Change *end)
{
    fz_text *copy = fz_new_text(ctx);
    fz_try(ctx)
    {
        const AccentComposition::Change *change = first;
        int spanNumber = 0;
        for (const fz_text_span *span = text->head; span; span = span->next, ++spanNumber) {
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item &item = span->items[i];
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                // The number is compared as well, since after this text's last change the pointer
                // may stand on the next text's first.
                const bool changed = change != end && change->text == number && change->span == spanNumber &&
                                     change->item == i;
                // A composed accent keeps its place, its box in the line's, but stands for no text.
                const int ucs = !changed             ? item.ucs
                                : change->count == 0 ? kStandsForNoText
                                                     : int(change->codes[0]);
                // The glyph and its matrix are passed on as they were; only the character it
                // stands for differs.
                fz_show_glyph(ctx, copy, span->font, trm, item.gid, ucs, span->wmode, span->bidi_level,
                              fz_bidi_direction(span->markup_dir), fz_text_language(span->language));
                // Further code points go in as items without a glyph, at the same place, the form
                // standsAlone recognizes.
                for (int k = 1; changed && k < change->count; ++k)
                    fz_show_glyph(ctx, copy, span->font, trm, -1, int(change->codes[k]), span->wmode,
                                  span->bidi_level, fz_bidi_direction(span->markup_dir),
                                  fz_text_language(span->language));
                if (changed)
                    ++change;
            }
        }
    }
    fz_catch(ctx)
    {
        // The unfinished copy is released here, as the caller never receives it.
        fz_drop_text(ctx, copy);
        fz_rethrow(ctx);
    }
    return copy;
}

} // namespace

fz_text *AccentComposition::rewritten(fz_context *ctx, std::size_t number, const fz_text *text) const
{
    const Change *end = changes.data() + changes.size();
    const Change *first = std::lower_bound(changes.data(), end, number,
                                           [](const Change &c, std::size_t n) { return c.text < n; });
    // Null means that nothing changes and the caller goes on with its own text; otherwise the
    // caller owns the copy and drops it.
    if (first == end || first->text != number)
        return nullptr;
    return changedCopy(ctx, text, number, first, end);
}

} // namespace platform::detail
