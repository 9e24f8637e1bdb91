// PDF text strings as written into raw PDF text: encoding a value for a dictionary entry and
// reading one back from a literal "( … )" or hex "< … >" token.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pdfsyntax {

// A literal string with "\", "(" and ")" escaped when every character reads the same in
// PDFDocEncoding as in Latin-1; otherwise UTF-16BE with a byte order mark as a hex string.
QByteArray encodeTextString(const QString &text);

// The text of a literal or hex string token; absent when the token is neither or is malformed.
// Without a byte order mark the bytes are read as Latin-1, which PDFDocEncoding agrees with for
// everything encodeTextString writes literally.
std::optional<QString> decodeTextString(const QByteArray &token);

} // namespace pdfsyntax
