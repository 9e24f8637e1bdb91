#include "platform/pdf/LogicalOrder.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <memory>
#include <numeric>
#include <optional>

namespace platform {

namespace {

struct BidiCloser {
    void operator()(UBiDi *bidi) const { ubidi_close(bidi); }
};

} // namespace

bool LogicalOrder::readsRightToLeft(char32_t c)
{
    // Below the Hebrew block nothing reads right to left.
    if (c < 0x0590)
        return false;
    const UCharDirection direction = u_charDirection(UChar32(c));
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

namespace {

// paragraphRightToLeft: the paragraph's direction when known, else the line's majority decides.
LogicalOrder ordered(const std::u32string &visual, std::optional<bool> paragraphRightToLeft)
{
    LogicalOrder result;
    result.order.resize(visual.size());
    std::iota(result.order.begin(), result.order.end(), 0);
    result.rightToLeft.assign(visual.size(), false);
    int right = 0;
    int left = 0;
    for (const char32_t c : visual) {
        const UCharDirection direction = u_charDirection(UChar32(c));
        if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC)
            ++right;
        else if (direction == U_LEFT_TO_RIGHT)
            ++left;
    }
    if (right == 0)
        return result;
    result.lineRightToLeft = paragraphRightToLeft.value_or(right > left);

    // ICU counts UTF-16 units: note the character each unit belongs to.
    std::u16string units;
    std::vector<int> characterOf;
    units.reserve(visual.size());
    for (std::size_t i = 0; i < visual.size(); ++i) {
        const char32_t c = visual[i] > 0x10ffff ? U'\ufffd' : visual[i];
        if (c > 0xffff) {
            units.push_back(char16_t(0xd7c0 + (c >> 10)));
            units.push_back(char16_t(0xdc00 | (c & 0x3ff)));
            characterOf.insert(characterOf.end(), 2, int(i));
        } else {
            units.push_back(char16_t(c));
            characterOf.push_back(int(i));
        }
    }
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(int32_t(units.size()), 0, &error));
    if (U_FAILURE(error))
        return result;
    ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar *>(units.data()), int32_t(units.size()),
                  result.lineRightToLeft ? 1 : 0, nullptr, &error);
    if (U_FAILURE(error))
        return result;
    const UBiDiLevel *levels = ubidi_getLevels(bidi.get(), &error);
    std::vector<int32_t> map(units.size());
    ubidi_getVisualMap(bidi.get(), map.data(), &error);
    if (U_FAILURE(error) || !levels)
        return result;
    for (std::size_t u = 0; u < units.size(); ++u)
        result.rightToLeft[std::size_t(characterOf[u])] = (levels[u] & 1) != 0;
    // The map's "visual" side is the logical text here, read off the visual one.
    result.order.clear();
    for (const int32_t unit : map) {
        if (unit < 0 || std::size_t(unit) >= units.size())
            continue;
        const int character = characterOf[std::size_t(unit)];
        if (result.order.empty() || result.order.back() != character)
            result.order.push_back(character);
    }
    // A character reached twice apart (never for well-formed text) would break the permutation.
    std::vector<bool> seen(visual.size(), false);
    std::vector<int> order;
    order.reserve(visual.size());
    for (const int c : result.order) {
        if (!seen[std::size_t(c)]) {
            seen[std::size_t(c)] = true;
            order.push_back(c);
        }
    }
    for (std::size_t i = 0; i < visual.size(); ++i)
        if (!seen[i])
            order.push_back(int(i));
    result.order = std::move(order);
    return result;
}

} // namespace

LogicalOrder LogicalOrder::of(const std::u32string &visual)
{
    return ordered(visual, std::nullopt);
}

LogicalOrder LogicalOrder::inParagraph(const std::u32string &visual, bool rightToLeft)
{
    return ordered(visual, rightToLeft);
}

} // namespace platform
