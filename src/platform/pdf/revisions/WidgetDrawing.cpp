/*
 * Decides whether a widget is invisible by running checks from cheap to costly, stopping at the
 * first that settles it: flags, rectangle, colours, then appearance streams. Only the last step
 * decodes data, and it charges each decoded stream to a byte budget the caller owns, so calls
 * sharing that variable share the budget. A stream that cannot be decoded within it counts as
 * painting, which makes the answer false.
 */
#include "platform/pdf/revisions/WidgetDrawing.h"

#include "platform/pdf/revisions/RevisionSide.h"

#include <QByteArray>

#include <algorithm>
#include <map>
#include <optional>

namespace platform::detail {

namespace {

using Type = RevisionSide::Type;
using Entries = std::map<QByteArray, pdf_obj *>;

// Annotation flags: Hidden keeps it off screen and paper; NoView only off screen, so a NoView one
// still prints with Print, and shows with ToggleNoView when the pointer is over it.
constexpr qint64 kHidden = 2;
constexpr qint64 kPrint = 4;
constexpr qint64 kNoView = 32;
constexpr qint64 kToggleNoView = 256;

// A missing key gives a default Value of type null, so callers test only the type.
RevisionSide::Value entry(const RevisionSide &side, const Entries &entries, const char *key)
{
    const auto found = entries.find(QByteArray(key));
    return found == entries.end() ? RevisionSide::Value{} : side.value(found->second);
}

std::optional<double> number(const RevisionSide::Value &value)
{
    if (value.type == Type::integer)
        return double(value.integer);
    if (value.type == Type::real)
        return double(value.real);
    return std::nullopt;
}

// A missing or malformed rectangle gives false, leaving the decision to the later checks.
bool hasNoArea(const RevisionSide &side, const RevisionSide::Value &rect)
{
    if (rect.type != Type::array)
        return false;
    const std::vector<pdf_obj *> corners = side.elements(rect.object);
    if (corners.size() != 4)
        return false;
    std::optional<double> values[4];
    for (size_t i = 0; i < 4; ++i) {
        values[i] = number(side.value(corners[i]));
        if (!values[i])
            return false;
    }
    // Only equality matters, so opposite corners may come in either order: [100 200 100 250] has
    // no width.
    return *values[0] == *values[2] || *values[1] == *values[3];
}

// A colour array with components: readers that draw the widget themselves fill or frame with it.
bool hasColour(const RevisionSide &side, const Entries &characteristics, const char *key)
{
    const RevisionSide::Value colour = entry(side, characteristics, key);
    return colour.type == Type::array && !side.elements(colour.object).empty();
}

class Paint {
public:
    Paint(const RevisionSide &side, qint64 streamBytes, qint64 &bytesLeft)
        : m_side(side), m_streamBytes(streamBytes), m_bytesLeft(bytesLeft)
    {
    }

    bool stream(const RevisionSide::Value &value)
    {
        // With streamBytes 1000 and 300 bytes left the limit is 300; a 200-byte stream then leaves
        // 100, and a following one of 150 counts as painting without being examined.
        const std::optional<QByteArray> data =
            m_side.decoded(value.reference, std::min(m_streamBytes, std::max<qint64>(m_bytesLeft, 0)));
        if (!data)
            return true;
        m_bytesLeft -= data->size();
        return m_side.appearancePaints(value.reference);
    }

    // An appearance (/N, /R or /D): a stream, or a dictionary of states that are streams.
    bool appearance(const RevisionSide::Value &value)
    {
        if (value.type == Type::stream)
            return stream(value);
        if (value.type != Type::dictionary)
            return false;
        for (const auto &[state, object] : m_side.entries(value.object)) {
            const RevisionSide::Value look = m_side.value(object);
            // A state that is not a stream is skipped, and the first that paints ends the loop,
            // sparing the budget.
            if (look.type == Type::stream && stream(look))
                return true;
        }
        return false;
    }

private:
    const RevisionSide &m_side;
    const qint64 m_streamBytes;
    qint64 &m_bytesLeft;
};

} // namespace

bool WidgetDrawing::drawsNothing(const RevisionSide &side, pdf_obj *widget, qint64 streamBytes,
                                 qint64 &bytesLeft)
{
    const Entries entries = side.entries(widget);
    const RevisionSide::Value flags = entry(side, entries, "F");
    // F = 32 (NoView alone) ends here, while 36 (with Print) and 288 (with ToggleNoView) go on;
    // Hidden decides whatever else is set.
    if (flags.type == Type::integer &&
        ((flags.integer & kHidden) != 0 || (flags.integer & (kNoView | kToggleNoView | kPrint)) == kNoView))
        return true;
    if (hasNoArea(side, entry(side, entries, "Rect")))
        return true;
    const RevisionSide::Value characteristics = entry(side, entries, "MK");
    // This must come before the /AP test, which would report a coloured widget without appearances
    // as drawing nothing.
    if (characteristics.type == Type::dictionary) {
        const Entries colours = side.entries(characteristics.object);
        if (hasColour(side, colours, "BG") || hasColour(side, colours, "BC"))
            return false;
    }
    const RevisionSide::Value looks = entry(side, entries, "AP");
    if (looks.type != Type::dictionary)
        return true;
    const Entries appearances = side.entries(looks.object);
    Paint paint(side, streamBytes, bytesLeft);
    static constexpr const char *kinds[] = {"N", "R", "D"}; // normal, rollover, down
    // Stops at the first kind that paints; an absent kind reads as null and paints nothing.
    return std::none_of(std::begin(kinds), std::end(kinds),
                        [&](const char *kind) { return paint.appearance(entry(side, appearances, kind)); });
}

} // namespace platform::detail
