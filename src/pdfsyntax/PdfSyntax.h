// The few lexical rules of PDF that the raw scanners share: character classes and where a string
// token ends. Positions are byte offsets into Latin-1 text.
#pragma once

#include <QByteArray>
#include <QRegularExpression>

#include <optional>

namespace pdfsyntax {

// NUL, TAB, LF, FF, CR and SP; not the wider Unicode white space, which PDF does not know.
constexpr bool isWhitespace(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

constexpr bool isDelimiter(char c)
{
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

constexpr bool isRegular(char c)
{
    return !isWhitespace(c) && !isDelimiter(c);
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The value of a hex digit, -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first position at or after pos that is no white space (the end when there is none).
qsizetype skipWhitespace(const QByteArray &text, qsizetype pos);

// A pattern in which "\\s" stands for PDF white space rather than the engine's own class.
QRegularExpression pattern(const char *text);

// The end (just past the closing ")") of the literal string opening at start, honouring nested
// parentheses and backslash escapes; absent when it is not closed.
std::optional<qsizetype> literalStringEnd(const QByteArray &text, qsizetype start);

// The end (just past ">") of the hex string opening at start; absent when it is not closed.
std::optional<qsizetype> hexStringEnd(const QByteArray &text, qsizetype start);

// The first occurrence at or after from, and before limit, of keyword as a whole token.
qsizetype findKeyword(const QByteArray &text, const QByteArray &keyword, qsizetype from,
                      qsizetype limit = -1);

} // namespace pdfsyntax
