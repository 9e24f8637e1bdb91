// The signatures that a PDF's interactive form lists: for every signature field with a value, the
// four numbers of the value's /ByteRange and the signing time its /M claims. Fields are walked
// from /AcroForm /Fields down through /Kids, a field inheriting its parent's /FT, at most
// kMaxDepth levels below /Fields. Never throws: what cannot be read is left out.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

namespace platform {

class PdfDocument;

struct FormSignature {
    QList<qint64> byteRange;
    std::optional<QDateTime> claimedTime;

    bool operator==(const FormSignature &) const = default;
};

class PdfSignatureFields {
public:
    // /Fields is level 0; kids are read down to this level.
    static constexpr int kMaxDepth = 15;

    // Opens the bytes on their own; empty when they are no PDF MuPDF can open.
    static QList<FormSignature> read(const QByteArray &bytes);
    // Walks a document already open.
    static QList<FormSignature> read(const PdfDocument &document);
};

} // namespace platform
