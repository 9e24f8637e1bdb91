/*
 * Splits a PDF's bytes into tokens and compares the objects its references name with the objects
 * it defines. The main loop looks at a token together with the two before it, since "5 0 R" and "5
 * 0 obj" show what they are at their last word. It also tracks how deep it is inside dictionaries
 * and the last direct /Length, so that the scanner can step over stream data without reading it as
 * tokens. The comparison waits until the whole file is read, because a reference may come before
 * the object it names.
 */
#include "PdfReferences.h"

#include <QSet>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

// The white space of PDF syntax, which includes the NUL byte but not the vertical tab, so
// isspace() would not do.
bool isWhite(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    // strchr also finds the terminating NUL of its string, so without the first test a zero byte
    // would count as a delimiter.
    return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr;
}

// A default Token is End, which is what next() returns at the end of the bytes and what the
// caller's loop stops on. A name keeps its slash in text, and value is set for Integer alone.
struct Token {
    enum Kind { End, Integer, Name, Word, Other } kind = End;
    QByteArray text;
    qint64 value = 0;
};

class Scanner {
public:
    // Keeps a reference, not a copy: the bytes must outlive the scanner.
    explicit Scanner(const QByteArray &bytes) : m_bytes(bytes) {}

    Token next()
    {
        skipSpace();
        if (m_at >= m_bytes.size())
            return {};
        const char c = m_bytes[m_at];
        // The contents of strings are dropped and a fixed text stands for them, so "(see 5 0 R)"
        // yields no reference.
        if (c == '(') {
            skipLiteralString();
            return {Token::Other, "()", 0};
        }
        // One '<' opens a hexadecimal string and two open a dictionary. The second must be looked
        // for first, or "<<" would be skipped as a string up to the next '>'. A string left open
        // runs to the end of the bytes.
        if (c == '<') {
            if (m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '<') {
                m_at += 2;
                return {Token::Other, "<<", 0};
            }
            const qsizetype close = m_bytes.indexOf('>', m_at);
            m_at = close < 0 ? m_bytes.size() : close + 1;
            return {Token::Other, "<>", 0};
        }
        if (c == '>') {
            m_at += (m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '>') ? 2 : 1;
            return {Token::Other, ">>", 0};
        }
        if (c == '/') {
            const qsizetype start = m_at++;
            while (m_at < m_bytes.size() && !isWhite(m_bytes[m_at]) && !isDelimiter(m_bytes[m_at]))
                ++m_at;
            return {Token::Name, m_bytes.mid(start, m_at - start), 0};
        }
        if (isDelimiter(c)) {
            ++m_at;
            return {Token::Other, QByteArray(1, c), 0};
        }
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && !isWhite(m_bytes[m_at]) && !isDelimiter(m_bytes[m_at]))
            ++m_at;
        const QByteArray word = m_bytes.mid(start, m_at - start);
        // Digits alone make an Integer, so "-5" and "0.5" become Words and cannot pass for an
        // object number or a generation.
        bool digits = !word.isEmpty();
        for (char d : word)
            digits = digits && d >= '0' && d <= '9';
        if (digits)
            return {Token::Integer, word, word.toLongLong()};
        return {Token::Word, word, 0};
    }

    qsizetype position() const { return m_at; }
    void setPosition(qsizetype at) { m_at = at; }

    // After the keyword "stream": past its data and "endstream", length bytes long when known.
    void skipStream(std::optional<qint64> length)
    {
        // The keyword's line end is not part of the data, so /Length counts from after it. CR LF,
        // LF alone and CR alone are accepted.
        if (m_at < m_bytes.size() && m_bytes[m_at] == '\r')
            ++m_at;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '\n')
            ++m_at;
        const qsizetype data = m_at;
        // The length is tried first because the data may itself contain the word "endstream". It
        // is believed only when "endstream" follows where it points; otherwise the search restarts
        // from the beginning of the data.
        if (length && *length >= 0 && data + *length <= m_bytes.size()) {
            m_at = data + qsizetype(*length);
            skipSpace();
            if (m_bytes.mid(m_at, 9) == "endstream") {
                m_at += 9;
                return;
            }
        }
        const qsizetype end = m_bytes.indexOf("endstream", data);
        m_at = end < 0 ? m_bytes.size() : end + 9;
    }

private:
    void skipSpace()
    {
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (isWhite(c)) {
                ++m_at;
            } else if (c == '%') {
                while (m_at < m_bytes.size() && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r')
                    ++m_at;
            } else {
                return;
            }
        }
    }

    // Starts on the opening parenthesis, which brings depth to 1. Inner pairs nest and an escaped
    // character is skipped unread: in "(a(b)\))" depth goes 1, 2, 1, passes over the escaped
    // parenthesis and reaches 0 at the last one.
    void skipLiteralString()
    {
        int depth = 0;
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at++];
            if (c == '\\')
                ++m_at;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return;
        }
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

using Reference = std::pair<qint64, qint64>;

} // namespace

QStringList danglingReferences(const QByteArray &pdf)
{
    Scanner scanner(pdf);
    QSet<Reference> defined;
    // A vector beside the set, because the answer keeps the order in which references were met.
    std::vector<Reference> named;
    // The two tokens before the current one.
    Token before, last;
    int dictionaryDepth = 0;
    // The direct /Length of the object's own dictionary: where its stream ends.
    std::optional<qint64> length;
    bool objectStreams = false;
    for (Token token = scanner.next(); token.kind != Token::End; token = scanner.next()) {
        // The nearest two tokens count, so in "[1 2 3 0 R]" the reference is 3 0 and the numbers
        // before it are ignored.
        const bool afterTwoIntegers = before.kind == Token::Integer && last.kind == Token::Integer;
        if (token.kind == Token::Word && token.text == "R" && afterTwoIntegers) {
            named.emplace_back(before.value, last.value);
        } else if (token.kind == Token::Word && token.text == "obj" && afterTwoIntegers) {
            // A new object starts with a fresh depth and no length, so nothing left from the
            // object before can decide where this one's stream ends.
            defined.insert({before.value, last.value});
            dictionaryDepth = 0;
            length.reset();
        } else if (token.kind == Token::Word && token.text == "stream") {
            scanner.skipStream(length);
            length.reset();
        } else if (token.kind == Token::Other && token.text == "<<") {
            ++dictionaryDepth;
        } else if (token.kind == Token::Other && token.text == ">>") {
            --dictionaryDepth;
        } else if (token.kind == Token::Name && token.text == "/ObjStm") {
            // "1": the name has to appear just once outside strings and stream data for the whole
            // answer to change, since one such stream can hold definitions the scan does not see.
            objectStreams = true;
        } else if (token.kind == Token::Name && token.text == "/Length" && dictionaryDepth == 1) {
            // A direct length only: "/Length 12 0 R" names the object that holds it.
            const qsizetype at = scanner.position();
            // Reads three tokens ahead, then goes back so the main loop meets them too. With
            // "/Length 44 /Filter" the second token is a name and length becomes 44; with "/Length
            // 12 0 R" it stays unset, and the main loop then records 12 0 as a reference.
            const Token value = scanner.next();
            const Token second = scanner.next();
            const Token third = scanner.next();
            if (value.kind == Token::Integer &&
                !(second.kind == Token::Integer && third.kind == Token::Word && third.text == "R"))
                length = value.value;
            scanner.setPosition(at);
        }
        before = last;
        last = token;
    }
    if (objectStreams)
        return {QStringLiteral("(object streams: the references inside them are not read here)")};
    QStringList dangling;
    QSet<Reference> told;
    for (const Reference &reference : named) {
        // Number and generation must both match: "5 1 R" dangles in a file that has only "5 0
        // obj".
        if (defined.contains(reference) || told.contains(reference))
            continue;
        told.insert(reference);
        dangling << QStringLiteral("%1 %2 R").arg(reference.first).arg(reference.second);
    }
    return dangling;
}

} // namespace testsupport
