#include "platform/pdf/ContentScan.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

bool isWhite(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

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
        if (isDelimiter(c)) {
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
            } else if (isWhite(c)) {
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
        while (m_at < m_bytes.size() && !isWhite(m_bytes.at(m_at)) && !isDelimiter(m_bytes.at(m_at)))
            ++m_at;
        return m_bytes.mid(start, m_at - start);
    }

    // "#xx" stands for the byte xx.
    static QByteArray decodedName(const QByteArray &written)
    {
        QByteArray name;
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written.at(i) == '#' && i + 2 < written.size() && hexValue(written.at(i + 1)) >= 0 &&
                hexValue(written.at(i + 2)) >= 0) {
                name.append(char(hexValue(written.at(i + 1)) * 16 + hexValue(written.at(i + 2))));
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
