/*
 * Turns a glyph's name into the text it stands for. The name loses its suffix, is split into
 * components, and each component is tried as a listed name, then as a listed name with a size
 * after it, then as hex digits. The helpers append to one string and report whether they
 * understood the component; a single failure drops the whole text.
 */
#include "platform/pdf/glyphs/GlyphNames.h"

#include "platform/pdf/mu/MuContext.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform::detail {
namespace {

bool isHex(const QByteArray &digits)
{
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // An empty run of digits is refused, so a bare prefix does not count as a code.
    return !digits.isEmpty();
}

bool isScalar(uint code)
{
    return code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

// Pieces of TeX's large delimiters and arrows that MuPDF's list lacks; 0 for a piece that stands for
// no text of its own.
struct Piece {
    const char *name;
    char32_t code;
};
constexpr Piece kTexPieces[] = {
    {"arrowbt", 0x2193},
    {"arrowdblbt", 0x21d3},
    {"arrowdbltp", 0x21d1},
    {"arrowtp", 0x2191},
    {"arrowvertexdbl", 0x2016},
    {"bracehtipdownleft", 0},
    {"bracehtipdownright", 0},
    {"bracehtipupleft", 0},
    {"bracehtipupright", 0},
    {"contintegral", 0x222e},
    {"hat", 0x02c6},
    {"mapstochar", 0},
    {"radicalbt", 0x23b7},
    {"radicaltp", 0},
    {"radicalvertex", 0},
    {"vextenddouble", 0x2225},
    {"vextendsingle", 0x2223},
};

// The sizes in which TeX's formula fonts name a glyph: "summationtext", "parenleftbigg".
constexpr const char *kTexSizes[] = {"Bigg", "bigg",   "Big",   "big", "display",
                                     "text", "widest", "wider", "wide"};

bool appendListed(QString &text, const QByteArray &name)
{
    if (const int listed = fz_unicode_from_glyph_name_strict(name.constData()); listed > 0) {
        const char32_t code = char32_t(listed);
        text += QString::fromUcs4(&code, 1);
        return true;
    }
    for (const Piece &piece : kTexPieces) {
        // A piece with code 0 is recognised but adds nothing: the result is then empty text, not a
        // failure.
        if (name == piece.name) {
            if (piece.code)
                text += QString::fromUcs4(&piece.code, 1);
            return true;
        }
    }
    return false;
}

bool appendComponent(QString &text, const QByteArray &component)
{
    if (appendListed(text, component))
        return true;
    for (const char *size : kTexSizes) {
        // chopped must not be asked for more bytes than there are, hence the minimum for names
        // shorter than the size. "parenleftbigg" loses "bigg" and is looked up as "parenleft"; a
        // name that is nothing but a size is not.
        const QByteArray glyph = component.chopped(std::min(component.size(), qsizetype(std::strlen(size))));
        if (component.endsWith(size) && !glyph.isEmpty() && appendListed(text, glyph))
            return true;
    }
    // "uni00410042" has eight digits after the prefix, so it is read as 0041 and 0042 and gives
    // "AB".
    if (component.startsWith("uni") && component.size() > 3 && (component.size() - 3) % 4 == 0 &&
        isHex(component.mid(3))) {
        for (qsizetype at = 3; at < component.size(); at += 4) {
            const uint code = component.mid(at, 4).toUInt(nullptr, 16);
            // Surrogate codes are no characters. Groups before this one may already be in text,
            // which is harmless as the caller discards it on failure.
            if (!isScalar(code))
                return false;
            text += QChar(char16_t(code));
        }
        return true;
    }
    // Five to seven bytes are the "u" and four to six digits, as in "u1F600". One code comes out,
    // which may take two UTF-16 units.
    if (component.startsWith('u') && component.size() >= 5 && component.size() <= 7 &&
        isHex(component.mid(1))) {
        const char32_t code = component.mid(1).toUInt(nullptr, 16);
        if (!isScalar(code))
            return false;
        text += QString::fromUcs4(&code, 1);
        return true;
    }
    return false;
}

} // namespace

std::optional<QString> textOfGlyphName(const char *name)
{
    QByteArray base(name);
    // "a.sc" is read as "a", while ".notdef" leaves nothing and so has no text.
    if (const qsizetype period = base.indexOf('.'); period >= 0)
        base.truncate(period);
    if (base.isEmpty())
        return std::nullopt;
    QString text;
    for (const QByteArray &component : base.split('_')) {
        if (!appendComponent(text, component))
            return std::nullopt;
    }
    return text;
}

} // namespace platform::detail
