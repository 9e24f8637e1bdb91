// A content stream (or a /DA string) cut into tokens as a reader cuts it, each as it is written:
// numbers, operators and other regular runs, names, literal and hex strings, the delimiters of
// arrays and dictionaries, and an inline image's data. White space and comments only part tokens.
// Nothing is run or decoded. Pure; any thread.
#pragma once

#include <QByteArrayView>

namespace pdfsyntax {

class ContentTokens {
public:
    enum class Kind { end, regular, name, literalString, hexString, delimiter, inlineImageData };
    struct Token {
        Kind kind = Kind::end;
        // As written: a name with its slash, a string with its parentheses or angle brackets.
        // An inline image's data runs from after "ID" and its one white-space byte to the white
        // space before "EI".
        QByteArrayView text;
        // False when the bytes end inside the token: a string left open, image data without "EI".
        bool complete = true;

        bool operator==(const Token &other) const
        {
            return kind == other.kind && complete == other.complete && text == other.text;
        }
    };

    // The bytes must outlive the tokens, whose text points into them.
    explicit ContentTokens(QByteArrayView bytes) : m_bytes(bytes) {}

    // The next token; one of Kind::end once the bytes are read.
    Token next();

private:
    char at(qsizetype index) const { return index < m_bytes.size() ? m_bytes[index] : '\0'; }
    void skipBlanks();
    Token literalString();
    Token inlineImageData();
    Token until(qsizetype end, Kind kind, bool complete = true);

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    // The last token was the operator that starts an inline image's data.
    bool m_imageDataNext = false;
};

} // namespace pdfsyntax
