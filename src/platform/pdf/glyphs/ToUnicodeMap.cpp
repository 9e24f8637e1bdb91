/*
 * Reads the code-to-text entries of a ToUnicode CMap and answers lookups by character code. Lexer
 * cuts the data into tokens, and parse looks among them for bfchar and bfrange blocks, passing
 * over the rest. Single codes go into a map and ranges into a list, both with the code's length in
 * bytes. textOf asks the map first and then the list. Malformed entries are skipped, so a damaged
 * map can still give part of its text.
 */
#include "platform/pdf/glyphs/ToUnicodeMap.h"

#include "pdfsyntax/PdfSyntax.h"
#include "platform/pdf/glyphs/GlyphNames.h"

namespace platform::detail {
namespace {

using pdfsyntax::hexDigitValue;
using pdfsyntax::isDelimiter;
using pdfsyntax::isWhitespace;

constexpr quint32 kLargestRange = 0xffff;

struct Token {
    enum Kind { End, Hex, Literal, Name, ArrayOpen, ArrayClose, Word };
    Kind kind = End;
    QByteArray bytes; // the string's bytes, the name, or the word

    // The kind is checked too, so a name or string that spells "endbfchar" does not end a block.
    bool is(const char *word) const { return kind == Word && bytes == word; }
};

// The tokens of PostScript-like CMap text, as far as ToUnicode entries need them.
class Lexer {
public:
    explicit Lexer(const QByteArray &data) : d(data) {}

    Token next()
    {
        skipBlanks();
        // At the end of the data each further call gives End again, so nested loops all stop on
        // it.
        if (at >= d.size())
            return {};
        const char c = d[at++];
        switch (c) {
        case '[':
            return {Token::ArrayOpen, {}};
        case ']':
            return {Token::ArrayClose, {}};
        case '<':
            // Told apart here so that a dictionary's opening is not read as a hex string.
            if (at < d.size() && d[at] == '<') {
                ++at;
                return {Token::Word, "<<"};
            }
            return hexString();
        case '(':
            return literalString();
        case '/':
            return {Token::Name, regularRun()};
        default:
            // A stray delimiter is consumed as a word of its own: regularRun stops before
            // delimiters and would return empty without moving on.
            if (isDelimiter(c))
                return {Token::Word, QByteArray(1, c)};
            // Steps back so that regularRun reads this first character as well. It is neither
            // blank nor delimiter, so the run takes at least one byte.
            --at;
            return {Token::Word, regularRun()};
        }
    }

private:
    void skipBlanks()
    {
        while (at < d.size()) {
            if (isWhitespace(d[at])) {
                ++at;
            } else if (d[at] == '%') {
                while (at < d.size() && d[at] != '\n' && d[at] != '\r')
                    ++at;
            } else {
                return;
            }
        }
    }

    QByteArray regularRun()
    {
        QByteArray run;
        while (at < d.size() && !isWhitespace(d[at]) && !isDelimiter(d[at])) {
            const char c = d[at++];
            // "#41" becomes the byte 4 * 16 + 1 = 65, "A". A "#" without two hex digits after it
            // stays as it is.
            if (c == '#' && at + 1 < d.size() && hexDigitValue(d[at]) >= 0 && hexDigitValue(d[at + 1]) >= 0) {
                run += char(hexDigitValue(d[at]) * 16 + hexDigitValue(d[at + 1]));
                at += 2;
            } else {
                run += c;
            }
        }
        return run;
    }

    Token hexString()
    {
        QByteArray bytes;
        // Holds the first digit of a pair until the second comes, and is -1 in between. Characters
        // that are no digits are passed over, so blanks may split a pair.
        int high = -1;
        while (at < d.size() && d[at] != '>') {
            const int value = hexDigitValue(d[at++]);
            if (value < 0)
                continue;
            if (high < 0) {
                high = value;
            } else {
                bytes += char(high * 16 + value);
                high = -1;
            }
        }
        // Passes the closing bracket. In an unfinished string this moves beyond the end, which
        // next allows for by testing with >=.
        ++at;
        // A last digit without partner counts as the high one: "<414>" gives the bytes 41 and 40.
        if (high >= 0)
            bytes += char(high * 16);
        return {Token::Hex, bytes};
    }

    Token literalString()
    {
        QByteArray bytes;
        int depth = 1;
        while (at < d.size()) {
            char c = d[at++];
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                break;
            } else if (c == '\\' && at < d.size()) {
                // The escaped character is taken here, past the depth count, so an escaped bracket
                // neither opens nor closes anything.
                c = d[at++];
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    // Up to three octal digits form one byte: "\101" is 1 * 64 + 0 * 8 + 1 = 65,
                    // "A".
                    for (int n = 1; n < 3 && at < d.size() && d[at] >= '0' && d[at] <= '7'; ++n)
                        value = value * 8 + (d[at++] - '0');
                    c = char(value);
                } else if (c == 'n') {
                    c = '\n';
                } else if (c == 'r') {
                    c = '\r';
                } else if (c == 't') {
                    c = '\t';
                } else if (c == 'b') {
                    c = '\b';
                } else if (c == 'f') {
                    c = '\f';
                }
            }
            bytes += c;
        }
        return {Token::Literal, bytes};
    }

    // A reference, so the data must outlive the lexer.
    const QByteArray &d;
    qsizetype at = 0;
};

std::optional<quint32> codeOf(const Token &source)
{
    // Four bytes are what a quint32 holds. The caller keeps the length as well, because <41> and
    // <0041> give the same number but are different codes.
    if (source.kind != Token::Hex || source.bytes.isEmpty() || source.bytes.size() > 4)
        return std::nullopt;
    quint32 code = 0;
    for (char byte : source.bytes)
        code = (code << 8) | quint8(byte);
    return code;
}

// A destination string is UTF-16BE; a name is read as a glyph name.
std::optional<QString> destinationText(const Token &destination)
{
    if (destination.kind == Token::Name)
        return textOfGlyphName(destination.bytes.constData());
    if (destination.kind != Token::Hex && destination.kind != Token::Literal)
        return std::nullopt;
    const QByteArray &b = destination.bytes;
    QString text;
    // Units are appended as they come, so a surrogate pair in the string ends up as a pair in the
    // text.
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        text += QChar(char16_t((quint8(b[i]) << 8) | quint8(b[i + 1])));
    // A byte left over stands as a unit by itself, so <41> reads as "A".
    if (b.size() % 2 != 0)
        text += QChar(char16_t(quint8(b.back())));
    return text;
}

} // namespace

ToUnicodeMap ToUnicodeMap::parse(const QByteArray &cmap)
{
    ToUnicodeMap map;
    Lexer lexer(cmap);
    for (Token token = lexer.next(); token.kind != Token::End; token = lexer.next()) {
        if (token.is("beginbfchar")) {
            for (Token source = lexer.next(); source.kind != Token::End && !source.is("endbfchar");
                 source = lexer.next()) {
                const std::optional<quint32> code = codeOf(source);
                if (!code)
                    continue;
                const Token destination = lexer.next();
                // The destination is missing and the end word is already read; going on would run
                // past this block.
                if (destination.is("endbfchar"))
                    break;
                // emplace leaves an earlier entry in place, so the first mapping of a code wins.
                if (const std::optional<QString> text = destinationText(destination))
                    map.singles.emplace(std::pair(int(source.bytes.size()), *code), *text);
            }
        } else if (token.is("beginbfrange")) {
            for (Token low = lexer.next(); low.kind != Token::End && !low.is("endbfrange");
                 low = lexer.next()) {
                const Token high = lexer.next();
                const std::optional<quint32> from = codeOf(low);
                const std::optional<quint32> to = codeOf(high);
                // Both ends must have the same length, since a range is matched by one byte length
                // in textOf.
                if (!from || !to || low.bytes.size() != high.bytes.size())
                    continue;
                Range range{*from, *to, int(low.bytes.size()), {}, {}};
                const Token destination = lexer.next();
                if (destination.kind == Token::ArrayOpen) {
                    // An entry that gives no text is still stored, as an empty optional, so that
                    // each position keeps matching its offset from the range's low code.
                    for (Token each = lexer.next(); each.kind != Token::End && each.kind != Token::ArrayClose;
                         each = lexer.next())
                        range.each.push_back(destinationText(each));
                } else if (const std::optional<QString> text = destinationText(destination)) {
                    range.first = *text;
                } else {
                    continue;
                }
                // The order of the ends is tested first, because the unsigned difference would
                // wrap round. The destination is already read by now, so the next entry starts at
                // the right token.
                if (range.high >= range.low && range.high - range.low <= kLargestRange)
                    map.ranges.push_back(std::move(range));
            }
        }
    }
    return map;
}

std::optional<QString> ToUnicodeMap::textOf(quint32 code, int bytes) const
{
    // A single entry overrides a range that covers the same code.
    if (auto it = singles.find(std::pair(bytes, code)); it != singles.end())
        return it->second;
    for (const Range &range : ranges) {
        if (range.bytes != bytes || code < range.low || code > range.high)
            continue;
        const quint32 offset = code - range.low;
        // With an array each code has its own text; codes beyond the array's end have none.
        if (!range.each.empty())
            return offset < range.each.size() ? range.each[offset] : std::nullopt;
        QString text = range.first;
        // The offset is added to the last UTF-16 unit alone. For a range from <10> to <12>
        // starting at "A", code 0x12 has offset 2 and gives "C"; with "xA" it would give "xC".
        if (!text.isEmpty())
            text.back() = QChar(char16_t(text.back().unicode() + offset));
        return text;
    }
    return std::nullopt;
}

} // namespace platform::detail
