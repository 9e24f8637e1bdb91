// A digital signature found in the bytes of a PDF: the four numbers of its /ByteRange and the
// signing time its dictionary claims. A located signature's byte range always leaves exactly the
// room of a hex /Contents string between its two signed spans.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

namespace platform {
class PdfDocument;
}

struct LocatedSignature {
    // [a, b, c, d]: the b bytes from offset a and the d bytes from offset c are signed.
    QList<qint64> byteRange;
    // The /M of the signature dictionary; absent when the form does not list the signature.
    std::optional<QDateTime> claimedTime;

    bool operator==(const LocatedSignature &) const = default;

    // The accepted signatures of a whole file, found through the interactive form and by a scan
    // of the raw bytes (for files the form walk cannot read), ordered by the end of their second
    // span: the earliest revision first. Empty when there is none or the bytes are no PDF. Any
    // thread; never throws.
    static QList<LocatedSignature> locate(const QByteArray &bytes);
    // The same, walking the form of a document already opened from these bytes.
    static QList<LocatedSignature> locate(const QByteArray &bytes,
                                          const platform::PdfDocument &openedFromBytes);

    // Every "/ByteRange [n n n n]" written plainly in the bytes, in file order, without repeats.
    static QList<QList<qint64>> scanByteRanges(const QByteArray &bytes);

    // The half-open offsets of the hex digits between /Contents' angle brackets, or none when the
    // byte range does not fit the bytes as a signature's must.
    static std::optional<std::pair<qint64, qint64>> contentsRange(const QList<qint64> &byteRange,
                                                                  const QByteArray &bytes);

    // The bytes the signature covers: both signed spans joined. Only for accepted signatures.
    QByteArray signedContent(const QByteArray &bytes) const;

    // Nothing but NUL, HT, LF, CR or SP follows the second signed span (a form feed counts as
    // content). Only for accepted signatures.
    bool coversWholeFile(const QByteArray &bytes) const;

    // The CMS in /Contents: the hex digits decoded and cut after the first element, so the zero
    // padding signers reserve is dropped. None when there is no readable element.
    std::optional<QByteArray> cmsData(const QByteArray &bytes) const;

private:
    static QList<LocatedSignature> accepted(QList<LocatedSignature> candidates, const QByteArray &bytes);
};
