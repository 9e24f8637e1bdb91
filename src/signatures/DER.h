// The small part of DER (X.690) that signature checking reads itself: one element at a time,
// the elements inside a constructed one, GeneralizedTime, and writing an element with a minimal
// length. Views point into the caller's buffer; lengths are checked against it before a view is
// formed, so hostile bytes never make a read leave the buffer. Nothing here throws.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

#include <optional>

namespace DER {

// The identifier octets that signature checking looks for.
namespace Tag {
constexpr quint8 integer = 0x02;
constexpr quint8 octetString = 0x04;
constexpr quint8 objectIdentifier = 0x06;
constexpr quint8 generalizedTime = 0x18;
constexpr quint8 sequence = 0x30;
constexpr quint8 set = 0x31;
constexpr quint8 explicit0 = 0xA0; // context-specific, constructed, [0]
constexpr quint8 explicit1 = 0xA1; // context-specific, constructed, [1]
} // namespace Tag

struct Element {
    // The identifier octet as written: class, constructed bit and tag number in one byte.
    quint8 tag = 0;
    // Identifier, length and contents octets.
    QByteArrayView raw;
    // The contents octets; they end where raw ends.
    QByteArrayView value;
};

// The element at the start of bytes; what follows it is ignored. None for fewer than two bytes,
// an indefinite length, more than four length octets, or contents that run past the bytes.
std::optional<Element> read(QByteArrayView bytes);

// The elements one after the other in bytes, normally a constructed element's value. Reading stops
// quietly at the first element that cannot be read.
QList<Element> children(QByteArrayView bytes);

// A GeneralizedTime's contents "YYYYMMDDhhmmss[.fff]Z" as a UTC instant; none for UTCTime, a
// numeric offset or a field that is not a number. Fields out of range roll over as a calendar does.
std::optional<QDateTime> parseTime(QByteArrayView contents);

// One element with the shortest definite length.
QByteArray encode(quint8 tag, QByteArrayView contents);

} // namespace DER
