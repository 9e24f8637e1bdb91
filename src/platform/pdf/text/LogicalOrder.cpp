#include "platform/pdf/text/LogicalOrder.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <optional>

namespace platform {

namespace {

struct BidiCloser {
    void operator()(UBiDi *bidi) const { ubidi_close(bidi); }
};

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || u_isUWhiteSpace(UChar32(c));
}

// A text in UTF-16, as ICU counts, with the character each unit belongs to.
struct Units {
    std::u16string text;
    std::vector<int> characterOf;

    explicit Units(const std::u32string &characters)
    {
        text.reserve(characters.size());
        characterOf.reserve(characters.size());
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char32_t c = characters[i] > 0x10ffff ? U'\ufffd' : characters[i];
            if (c > 0xffff) {
                text.push_back(char16_t(0xd7c0 + (c >> 10)));
                text.push_back(char16_t(0xdc00 | (c & 0x3ff)));
                characterOf.insert(characterOf.end(), 2, int(i));
            } else {
                text.push_back(char16_t(c));
                characterOf.push_back(int(i));
            }
        }
    }
};

// The algorithm run over units in mode, its paragraph at level: for each place of its visual
// map, the character of units there (each character once), and each character's level.
struct Run {
    std::vector<int> map;
    std::vector<UBiDiLevel> levels;
};

std::optional<Run> run(const Units &units, UBiDiReorderingMode mode, UBiDiLevel level)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(int32_t(units.text.size()), 0, &error));
    if (U_FAILURE(error))
        return std::nullopt;
    ubidi_setReorderingMode(bidi.get(), mode);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar *>(units.text.data()), int32_t(units.text.size()), level,
                  nullptr, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    const UBiDiLevel *levels = ubidi_getLevels(bidi.get(), &error);
    std::vector<int32_t> map(units.text.size());
    ubidi_getVisualMap(bidi.get(), map.data(), &error);
    if (U_FAILURE(error) || !levels)
        return std::nullopt;
    const std::size_t characters = units.characterOf.empty() ? 0 : std::size_t(units.characterOf.back()) + 1;
    Run result;
    result.levels.assign(characters, 0);
    for (std::size_t u = 0; u < units.text.size(); ++u)
        result.levels[std::size_t(units.characterOf[u])] = levels[u];
    // A character reached twice (the two units of a pair) counts once; one never reached (never
    // for well-formed text) goes last, so the map stays a permutation.
    std::vector<bool> seen(characters, false);
    for (const int32_t unit : map) {
        if (unit < 0 || std::size_t(unit) >= units.text.size())
            continue;
        const int character = units.characterOf[std::size_t(unit)];
        if (!seen[std::size_t(character)]) {
            seen[std::size_t(character)] = true;
            result.map.push_back(character);
        }
    }
    for (std::size_t i = 0; i < characters; ++i) {
        if (!seen[i])
            result.map.push_back(int(i));
    }
    return result;
}

// Whether the logical text order (order[k]: the visual index of logical character k) shows as
// visual when the algorithm lays it out at level; the levels it shows them at go to levels (by
// visual index).
bool showsAsVisual(const std::u32string &visual, const std::vector<int> &order, UBiDiLevel level,
                   std::vector<UBiDiLevel> &levels)
{
    std::u32string logical(order.size(), U' ');
    for (std::size_t k = 0; k < order.size(); ++k)
        logical[k] = visual[std::size_t(order[k])];
    const std::optional<Run> shown = run(Units(logical), UBIDI_REORDER_DEFAULT, level);
    if (!shown || shown->map.size() != order.size())
        return false;
    for (std::size_t j = 0; j < shown->map.size(); ++j) {
        if (order[std::size_t(shown->map[j])] != int(j))
            return false;
    }
    levels.assign(order.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k)
        levels[std::size_t(order[k])] = shown->levels[k];
    return true;
}

// Whether the logical text that order reads shows as visual, character for character; then order
// becomes the places the algorithm shows each of its characters at (blanks, alike, may trade
// places) and levels their levels.
bool showsAlike(const std::u32string &visual, std::vector<int> &order, UBiDiLevel level,
                std::vector<UBiDiLevel> &levels)
{
    std::u32string logical(order.size(), U' ');
    for (std::size_t k = 0; k < order.size(); ++k)
        logical[k] = visual[std::size_t(order[k])];
    const std::optional<Run> shown = run(Units(logical), UBIDI_REORDER_DEFAULT, level);
    if (!shown || shown->map.size() != order.size())
        return false;
    for (std::size_t j = 0; j < shown->map.size(); ++j) {
        if (logical[std::size_t(shown->map[j])] != visual[j])
            return false;
    }
    for (std::size_t j = 0; j < shown->map.size(); ++j)
        order[std::size_t(shown->map[j])] = int(j);
    levels.assign(order.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k)
        levels[std::size_t(order[k])] = shown->levels[k];
    return true;
}

// A run of a right-to-left line that reads left to right whatever the reading: from a letter of
// a left-to-right script or a digit to the last such before the next right-to-left letter.
bool startsRun(char32_t c)
{
    const UCharDirection direction = u_charDirection(UChar32(c));
    return direction == U_LEFT_TO_RIGHT || direction == U_EUROPEAN_NUMBER || direction == U_ARABIC_NUMBER;
}

// The places [from, to) of a run, in the order a producer that draws logical order drew them: its
// stretches drawn one after the other (places in rising drawn order between blanks and added
// spaces) sorted by where each was drawn, the blanks left in the gaps between stretches as they
// stand. Empty when the drawing tells nothing or the run was drawn as it stands.
std::vector<int> drawnOrderOf(const std::u32string &visual, const std::vector<int> &drawn, std::size_t from,
                              std::size_t to)
{
    if (drawn.size() != visual.size())
        return {};
    struct Stretch {
        int firstDrawn;
        std::vector<int> places;
    };
    std::vector<Stretch> stretches;
    std::vector<std::vector<int>> gaps; // gaps[k]: the blanks before stretch k
    std::vector<int> pending;
    int last = -1;
    for (std::size_t j = from; j < to; ++j) {
        if (drawn[j] < 0 || isBlank(visual[j])) {
            pending.push_back(int(j));
            last = -1;
            continue;
        }
        if (last < 0 || drawn[j] < last) {
            gaps.push_back(std::move(pending));
            pending.clear();
            stretches.push_back({drawn[j], {}});
        }
        stretches.back().places.push_back(int(j));
        stretches.back().firstDrawn = std::min(stretches.back().firstDrawn, drawn[j]);
        last = drawn[j];
    }
    const auto drawnFirst = [](const Stretch &a, const Stretch &b) { return a.firstDrawn < b.firstDrawn; };
    if (std::is_sorted(stretches.begin(), stretches.end(), drawnFirst))
        return {};
    std::stable_sort(stretches.begin(), stretches.end(), drawnFirst);
    std::vector<int> places;
    places.reserve(to - from);
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        places.insert(places.end(), gaps[k].begin(), gaps[k].end());
        places.insert(places.end(), stretches[k].places.begin(), stretches[k].places.end());
    }
    places.insert(places.end(), pending.begin(), pending.end());
    return places;
}

// Each such run of visual whose characters order takes one after the other is read in the order it
// was drawn (drawn: for a producer that draws logical order), else in its visual order, where the
// algorithm shows that alike; levels follows.
void keepLeftToRightRuns(const std::u32string &visual, const std::vector<int> &drawn, std::vector<int> &order,
                         std::vector<UBiDiLevel> &levels)
{
    std::vector<std::size_t> placeOf(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        placeOf[std::size_t(order[k])] = k;
    for (std::size_t i = 0; i < visual.size();) {
        if (!startsRun(visual[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1; // past the last that starts a run
        for (std::size_t j = i + 1; j < visual.size() && !LogicalOrder::readsRightToLeft(visual[j]); ++j) {
            if (startsRun(visual[j]))
                end = j + 1;
        }
        std::size_t from = order.size(), to = 0;
        for (std::size_t j = i; j < end; ++j) {
            from = std::min(from, placeOf[j]);
            to = std::max(to, placeOf[j]);
        }
        if (end - i > 1 && to - from + 1 == end - i) {
            std::vector<int> candidate = order;
            std::vector<UBiDiLevel> shown;
            bool taken = false;
            // As drawn: its blanks go where the algorithm shows them.
            if (const std::vector<int> asDrawn = drawnOrderOf(visual, drawn, i, end); !asDrawn.empty()) {
                std::copy(asDrawn.begin(), asDrawn.end(), candidate.begin() + std::ptrdiff_t(from));
                taken = showsAlike(visual, candidate, 1, shown) && candidate != order;
            }
            if (!taken) {
                candidate = order;
                std::iota(candidate.begin() + std::ptrdiff_t(from),
                          candidate.begin() + std::ptrdiff_t(to) + 1, int(i));
                taken = candidate != order && showsAsVisual(visual, candidate, 1, shown);
            }
            if (taken) {
                order = std::move(candidate);
                levels = std::move(shown);
                for (std::size_t k = 0; k < order.size(); ++k)
                    placeOf[std::size_t(order[k])] = k;
            }
        }
        i = end;
    }
}

// How well the brackets of text pair: pairs closed in order count for it, brackets left without
// their partner against it.
int bracketsPaired(const std::u32string &text)
{
    std::vector<char32_t> open;
    int score = 0;
    for (const char32_t c : text) {
        const auto type = u_getIntPropertyValue(UChar32(c), UCHAR_BIDI_PAIRED_BRACKET_TYPE);
        if (type == U_BPT_OPEN) {
            open.push_back(c);
        } else if (type == U_BPT_CLOSE) {
            if (!open.empty() && char32_t(u_getBidiPairedBracket(UChar32(open.back()))) == c) {
                open.pop_back();
                ++score;
            } else {
                --score;
            }
        }
    }
    return score - int(open.size());
}

} // namespace

bool LogicalOrder::readsRightToLeft(char32_t c)
{
    // Below the Hebrew block nothing reads right to left.
    if (c < 0x0590)
        return false;
    const UCharDirection direction = u_charDirection(UChar32(c));
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

bool LogicalOrder::readsLeftToRight(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_charDirection(UChar32(c)) == U_LEFT_TO_RIGHT;
}

char32_t LogicalOrder::mirrorOf(char32_t c)
{
    return char32_t(u_charMirror(UChar32(c)));
}

LogicalOrder::Base LogicalOrder::baseOf(const std::u32string &text, Base drawn, Base page)
{
    int rightLetters = 0, leftLetters = 0, rightWords = 0, leftWords = 0;
    bool wordStarted = false; // a letter of the current word was met
    for (const char32_t c : text) {
        if (isBlank(c)) {
            wordStarted = false;
            continue;
        }
        const bool right = readsRightToLeft(c);
        const bool left = !right && readsLeftToRight(c);
        rightLetters += right;
        leftLetters += left;
        if ((right || left) && !wordStarted) {
            wordStarted = true;
            (right ? rightWords : leftWords) += 1;
        }
    }
    if (rightLetters == 0 || leftLetters == 0)
        return rightLetters > 0 ? Base::RightToLeft : Base::LeftToRight;
    if (drawn != Base::Unknown)
        return drawn;
    if (rightWords != leftWords)
        return rightWords > leftWords ? Base::RightToLeft : Base::LeftToRight;
    if (page != Base::Unknown)
        return page;
    return rightLetters > leftLetters ? Base::RightToLeft : Base::LeftToRight;
}

namespace {

// lineRightToLeft: the direction of the paragraph the line stands in.
LogicalOrder ordered(const std::u32string &visual, bool lineRightToLeft, const std::vector<int> &drawn = {})
{
    LogicalOrder result;
    result.order.resize(visual.size());
    std::iota(result.order.begin(), result.order.end(), 0);
    result.rightToLeft.assign(visual.size(), false);
    if (std::none_of(visual.begin(), visual.end(), LogicalOrder::readsRightToLeft))
        return result;
    result.lineRightToLeft = lineRightToLeft;
    const UBiDiLevel level = result.lineRightToLeft ? 1 : 0;

    // ICU's inverse of the algorithm, else the line's own display order (the algorithm undoes
    // itself on most lines), else the inverse that takes numbers for left-to-right text: the first
    // reading the algorithm shows exactly as the line stands.
    const Units units(visual);
    std::optional<std::vector<int>> first;
    std::vector<UBiDiLevel> levels;
    bool shown = false;
    for (const UBiDiReorderingMode mode :
         {UBIDI_REORDER_INVERSE_LIKE_DIRECT, UBIDI_REORDER_DEFAULT, UBIDI_REORDER_INVERSE_NUMBERS_AS_L}) {
        const std::optional<Run> reading = run(units, mode, level);
        if (!reading)
            continue;
        if (!first) {
            first = reading->map;
            levels = reading->levels;
        }
        if (showsAsVisual(visual, reading->map, level, levels)) {
            result.order = reading->map;
            shown = true;
            break;
        }
    }
    if (!first)
        return result;
    if (!shown)
        result.order = *first;
    // In a right-to-left line, a run of left-to-right words and numbers ("Kestrel Pro 500") shows
    // alike whether its number was written before or after its words: read as it stands where the
    // algorithm shows that reading alike too.
    if (shown && level == 1)
        keepLeftToRightRuns(visual, drawn, result.order, levels);
    for (std::size_t i = 0; i < visual.size() && i < levels.size(); ++i)
        result.rightToLeft[i] = (levels[i] & 1) != 0;

    // Brackets drawn as the shapes a right-to-left run shows pair the wrong way round until read
    // as their mirror images; brackets given as written already pair.
    std::u32string asGiven(visual.size(), U' ');
    std::u32string asMirrored(visual.size(), U' ');
    for (std::size_t k = 0; k < result.order.size(); ++k) {
        const std::size_t at = std::size_t(result.order[k]);
        asGiven[k] = visual[at];
        asMirrored[k] = result.rightToLeft[at] ? LogicalOrder::mirrorOf(visual[at]) : visual[at];
    }
    result.mirrored = asMirrored != asGiven && bracketsPaired(asMirrored) > bracketsPaired(asGiven);
    return result;
}

} // namespace

LogicalOrder LogicalOrder::of(const std::u32string &visual, const Drawing &drawing)
{
    if (std::none_of(visual.begin(), visual.end(), readsRightToLeft))
        return ordered(visual, false);
    return ordered(visual, baseOf(visual, drawing.line, drawing.page) == Base::RightToLeft, drawing.drawn);
}

LogicalOrder LogicalOrder::of(const std::u32string &visual)
{
    return of(visual, Drawing());
}

LogicalOrder LogicalOrder::inParagraph(const std::u32string &visual, bool rightToLeft)
{
    return ordered(visual, rightToLeft);
}

} // namespace platform
