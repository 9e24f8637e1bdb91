// A digital signature found in the bytes of a PDF: the four numbers of its /ByteRange and the
// signing time its dictionary claims. A located signature's byte range always leaves exactly the
// room of a hex /Contents string between its two signed spans.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

struct LocatedSignature {
    // [a, b, c, d]: the b bytes from offset a and the d bytes from offset c are signed.
    QList<qint64> byteRange;
    // Absent when the signature was found by the raw scan alone.
    std::optional<QDateTime> claimedTime;

    bool operator==(const LocatedSignature &) const = default;

    // The accepted signatures of a whole file, ordered by the end of their second span (the
    // earliest revision first). Empty when there is none or the bytes are no PDF; never throws.
    static QList<LocatedSignature> locate(const QByteArray &bytes);

    // Every "/ByteRange [n n n n]" written plainly in the bytes, in file order, without repeats.
    static QList<QList<qint64>> scanByteRanges(const QByteArray &bytes);

    // The half-open offsets of the hex digits between /Contents' angle brackets, or none when the
    // byte range does not fit the bytes as a signature's must.
    static std::optional<std::pair<qint64, qint64>> contentsRange(const QList<qint64> &byteRange,
                                                                  const QByteArray &bytes);

    // The bytes the signature covers: both signed spans joined. Only for accepted signatures.
    QByteArray signedContent(const QByteArray &bytes) const;
};
