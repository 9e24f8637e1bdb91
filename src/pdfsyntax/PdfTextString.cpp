#include "pdfsyntax/PdfTextString.h"

#include "pdfsyntax/PdfSyntax.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace pdfsyntax {

namespace {

bool readsAlikeInPdfDocEncoding(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0xA1 && u <= 0xFF && u != 0xAD);
}

int octalValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

std::optional<QByteArray> literalBytes(const QByteArray &token)
{
    if (token.size() < 2 || !token.startsWith('(') || !token.endsWith(')'))
        return std::nullopt;
    QByteArray bytes;
    const qsizetype end = token.size() - 1;
    for (qsizetype pos = 1; pos < end; ++pos) {
        char c = token.at(pos);
        if (c == '\r') {
            // An end of line inside a literal string reads as a single LF.
            if (pos + 1 < end && token.at(pos + 1) == '\n')
                ++pos;
            bytes.append('\n');
            continue;
        }
        if (c != '\\') {
            bytes.append(c);
            continue;
        }
        if (++pos >= end)
            break;
        c = token.at(pos);
        switch (c) {
        case 'n':
            bytes.append('\n');
            break;
        case 'r':
            bytes.append('\r');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'b':
            bytes.append('\b');
            break;
        case 'f':
            bytes.append('\f');
            break;
        case '\r':
            if (pos + 1 < end && token.at(pos + 1) == '\n')
                ++pos;
            break;
        case '\n':
            break;
        default:
            if (octalValue(c) >= 0) {
                int value = 0;
                for (int digits = 0; digits < 3 && pos < end && octalValue(token.at(pos)) >= 0;
                     ++digits, ++pos)
                    value = value * 8 + octalValue(token.at(pos));
                --pos;
                bytes.append(char(value & 0xFF));
            } else {
                bytes.append(c);
            }
        }
    }
    return bytes;
}

std::optional<QByteArray> hexBytes(const QByteArray &token)
{
    if (token.size() < 2 || !token.startsWith('<') || !token.endsWith('>') || token.startsWith("<<"))
        return std::nullopt;
    QByteArray digits;
    for (qsizetype pos = 1; pos < token.size() - 1; ++pos) {
        const char c = token.at(pos);
        if (isWhitespace(c))
            continue;
        if (!isHexDigit(c))
            return std::nullopt;
        digits.append(c);
    }
    if (digits.size() % 2)
        digits.append('0');
    return QByteArray::fromHex(digits);
}

} // namespace

QByteArray encodeTextString(const QString &text)
{
    if (std::all_of(text.begin(), text.end(), readsAlikeInPdfDocEncoding)) {
        QByteArray escaped = text.toLatin1();
        escaped.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
        return '(' + escaped + ')';
    }
    QByteArray utf16 = QByteArrayLiteral("\xFE\xFF");
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

std::optional<QString> decodeTextString(const QByteArray &token)
{
    const auto bytes = token.startsWith('(') ? literalBytes(token) : hexBytes(token);
    if (!bytes)
        return std::nullopt;
    if (bytes->startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return QString(decoder.decode(bytes->mid(2)));
    }
    if (bytes->startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes->mid(3));
    return QString::fromLatin1(*bytes);
}

} // namespace pdfsyntax
