#include "platform/pdf/ContentScan.h"

#include "platform/pdf/SyntaxCharacters.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

using detail::hexDigitValue;
using detail::isSyntaxDelimiter;
using detail::isSyntaxWhite;

class Tokens {
public:
    enum class Kind { end, name, keyword, other };
    struct Token {
        Kind kind = Kind::end;
        QByteArray text;
    };

    explicit Tokens(const QByteArray &bytes) : m_bytes(bytes) {}

    Token next()
    {
        skipBlanks();
        if (m_at >= m_bytes.size())
            return {};
        const char c = m_bytes.at(m_at);
        if (c == '(') {
            skipString();
            return {Kind::other, {}};
        }
        if (c == '<' && peek(1) == '<') {
            m_at += 2;
            return {Kind::other, {}};
        }
        if (c == '<') {
            const qsizetype close = m_bytes.indexOf('>', m_at);
            m_at = close < 0 ? m_bytes.size() : close + 1;
            return {Kind::other, {}};
        }
        if (c == '/') {
            ++m_at;
            return {Kind::name, decodedName(regularRun())};
        }
        if (isSyntaxDelimiter(c)) {
            ++m_at;
            return {Kind::other, {}};
        }
        return {Kind::keyword, regularRun()};
    }

private:
    char peek(qsizetype ahead) const
    {
        return m_at + ahead < m_bytes.size() ? m_bytes.at(m_at + ahead) : '\0';
    }

    void skipBlanks()
    {
        while (m_at < m_bytes.size()) {
            const char c = m_bytes.at(m_at);
            if (c == '%') {
                while (m_at < m_bytes.size() && m_bytes.at(m_at) != '\n' && m_bytes.at(m_at) != '\r')
                    ++m_at;
            } else if (isSyntaxWhite(c)) {
                ++m_at;
            } else {
                return;
            }
        }
    }

    // Balanced parentheses, a backslash escaping the next byte.
    void skipString()
    {
        int depth = 0;
        while (m_at < m_bytes.size()) {
            const char c = m_bytes.at(m_at++);
            if (c == '\\')
                ++m_at;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return;
        }
    }

    QByteArray regularRun()
    {
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && !isSyntaxWhite(m_bytes.at(m_at)) && !isSyntaxDelimiter(m_bytes.at(m_at)))
            ++m_at;
        return m_bytes.mid(start, m_at - start);
    }

    // "#xx" stands for the byte xx.
    static QByteArray decodedName(const QByteArray &written)
    {
        QByteArray name;
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written.at(i) == '#' && i + 2 < written.size() && hexDigitValue(written.at(i + 1)) >= 0 &&
                hexDigitValue(written.at(i + 2)) >= 0) {
                name.append(char(hexDigitValue(written.at(i + 1)) * 16 + hexDigitValue(written.at(i + 2))));
                i += 2;
            } else {
                name.append(written.at(i));
            }
        }
        return name;
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

} // namespace

bool ContentScan::paints(const QByteArray &content)
{
    static const std::array<QByteArray, 16> painting{"Tj", "TJ", "'",  "\"", "S",  "s",  "f",  "F",
                                                     "f*", "B",  "B*", "b",  "b*", "sh", "Do", "BI"};
    Tokens tokens(content);
    for (Tokens::Token token = tokens.next(); token.kind != Tokens::Kind::end; token = tokens.next()) {
        if (token.kind == Tokens::Kind::keyword &&
            std::find(painting.begin(), painting.end(), token.text) != painting.end())
            return true;
    }
    return false;
}

QSet<QByteArray> ContentScan::names(const QByteArray &content)
{
    QSet<QByteArray> names;
    Tokens tokens(content);
    for (Tokens::Token token = tokens.next(); token.kind != Tokens::Kind::end; token = tokens.next()) {
        if (token.kind == Tokens::Kind::name)
            names.insert(token.text);
    }
    return names;
}

} // namespace platform
