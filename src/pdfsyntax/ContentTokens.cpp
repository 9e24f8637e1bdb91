#include "pdfsyntax/ContentTokens.h"

#include "pdfsyntax/PdfSyntax.h"

#include <algorithm>

namespace pdfsyntax {

namespace {

using pdfsyntax::isRegular;
using pdfsyntax::isWhitespace;

} // namespace

ContentTokens::Token ContentTokens::next()
{
    if (m_imageDataNext) {
        m_imageDataNext = false;
        return inlineImageData();
    }
    skipBlanks();
    if (m_at >= m_bytes.size())
        return {};
    const qsizetype start = m_at;
    const char c = m_bytes[m_at];
    if (c == '(')
        return literalString();
    if ((c == '<' && at(m_at + 1) == '<') || (c == '>' && at(m_at + 1) == '>'))
        return until(m_at + 2, Kind::delimiter);
    if (c == '<') {
        const qsizetype close = m_bytes.indexOf('>', m_at);
        return close < 0 ? until(m_bytes.size(), Kind::hexString, false) : until(close + 1, Kind::hexString);
    }
    if (c == '/') {
        qsizetype end = m_at + 1;
        while (end < m_bytes.size() && isRegular(m_bytes[end]))
            ++end;
        return until(end, Kind::name);
    }
    if (!isRegular(c))
        return until(m_at + 1, Kind::delimiter);
    qsizetype end = start;
    while (end < m_bytes.size() && isRegular(m_bytes[end]))
        ++end;
    const Token token = until(end, Kind::regular);
    m_imageDataNext = token.text == QByteArrayView("ID");
    return token;
}

void ContentTokens::skipBlanks()
{
    while (m_at < m_bytes.size()) {
        const char c = m_bytes[m_at];
        if (c == '%') {
            while (m_at < m_bytes.size() && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r')
                ++m_at;
        } else if (isWhitespace(c)) {
            ++m_at;
        } else {
            return;
        }
    }
}

// Balanced parentheses, a backslash escaping the next byte.
ContentTokens::Token ContentTokens::literalString()
{
    int depth = 0;
    for (qsizetype end = m_at; end < m_bytes.size();) {
        const char c = m_bytes[end++];
        if (c == '\\')
            ++end;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return until(end, Kind::literalString);
    }
    return until(m_bytes.size(), Kind::literalString, false);
}

// The data ends at white space followed by "EI" and white space, a delimiter or the end.
ContentTokens::Token ContentTokens::inlineImageData()
{
    // The byte after "ID" may also be the white space before "EI" of no data at all.
    const qsizetype separator = m_at;
    if (m_at < m_bytes.size() && isWhitespace(m_bytes[m_at]))
        ++m_at;
    for (qsizetype end = separator; end + 2 < m_bytes.size(); ++end) {
        if (isWhitespace(m_bytes[end]) && m_bytes[end + 1] == 'E' && m_bytes[end + 2] == 'I' &&
            !isRegular(at(end + 3)))
            return until(std::max(end, m_at), Kind::inlineImageData);
    }
    return until(m_bytes.size(), Kind::inlineImageData, false);
}

ContentTokens::Token ContentTokens::until(qsizetype end, Kind kind, bool complete)
{
    const Token token{kind, m_bytes.sliced(m_at, end - m_at), complete};
    m_at = end;
    return token;
}

} // namespace pdfsyntax
