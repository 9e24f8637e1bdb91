// Reads a written PDF as text, without a PDF parser: the last classic trailer, the objects written
// out as plain "N G obj … endobj" blocks, and values inside dictionary texts. Bytes are Latin-1
// text, so offsets are byte offsets. Every function is pure and reports what it cannot find as absent.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <compare>
#include <optional>

namespace PDFCatalogPatch {

// An indirect object reference, ordered by number, then generation.
struct Ref {
    qint64 number = 0;
    qint64 generation = 0;

    // "N G R"
    QByteArray toPdf() const;

    auto operator<=>(const Ref &) const = default;
    bool operator==(const Ref &) const = default;
};

size_t qHash(const Ref &ref, size_t seed = 0) noexcept;

// What the catalog update keeps of the last trailer; texts are copied as written.
struct Trailer {
    Ref root;
    QByteArray size;                // the digits after /Size
    std::optional<QByteArray> info; // the whole "/Info N G R" entry
    std::optional<QByteArray> id;   // the whole "/ID [...]" entry
    QByteArray startxref;           // the digits after "startxref"
    bool encrypted = false;         // the trailer names an /Encrypt dictionary

    bool operator==(const Trailer &) const = default;
};

// Object text (between "obj" and "endobj", trimmed; a stream by its dictionary) by reference.
using ObjectMap = QMap<Ref, QByteArray>;

// One entry per match in text order; each entry holds every capture group, group 0 first.
using MatchList = QList<QList<QByteArray>>;

// Where a dictionary value lies: the key starts at keyStart, the value is [begin, end).
struct ValueRange {
    qsizetype keyStart = 0;
    qsizetype begin = 0;
    qsizetype end = 0;

    bool operator==(const ValueRange &) const = default;
};

// The matches of a pattern over the subject; a pattern that does not compile gives none.
MatchList matches(const QString &pattern, const QByteArray &subject);
MatchList matches(const QRegularExpression &pattern, const QByteArray &subject);

// Every "N G R" written in the text, in text order; numbers that overflow drop their reference.
QList<Ref> parseRefs(const QByteArray &text);

// The last trailer: the entries after the last "trailer" keyword, the last match of each.
std::optional<Trailer> parseTrailer(const QByteArray &pdf);

// The dictionaries and arrays written as plain objects; the last definition of a reference wins.
// Stream data is skipped, so object headers inside it are not taken for objects.
ObjectMap scanObjects(const QByteArray &pdf);

// The value after the first occurrence of key (not followed by a letter): a dictionary, an array up
// to its first "]", a literal or hex string, or an indirect reference. Names, numbers and booleans
// are not located.
std::optional<ValueRange> dictionaryValue(const QByteArray &key, const QByteArray &dictionary);

} // namespace PDFCatalogPatch
