#include "pdfsyntax/RawPdfScan.h"

#include "pdfsyntax/PdfSyntax.h"

#include <QHashFunctions>
#include <QRegularExpression>

using namespace pdfsyntax;

namespace PDFCatalogPatch {

namespace {

std::optional<QList<QByteArray>> lastMatch(const QRegularExpression &pattern, const QByteArray &subject)
{
    const MatchList list = matches(pattern, subject);
    if (list.isEmpty())
        return std::nullopt;
    return list.last();
}

std::optional<qint64> toInt64(const QByteArray &digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || digits.isEmpty())
        return std::nullopt;
    return value;
}

qsizetype skipDigits(const QByteArray &text, qsizetype pos)
{
    while (pos < text.size() && isDigit(text.at(pos)))
        ++pos;
    return pos;
}

// The end of "N G R" starting exactly at pos, or -1.
qsizetype indirectRefEnd(const QByteArray &text, qsizetype pos)
{
    qsizetype p = skipDigits(text, pos);
    if (p == pos)
        return -1;
    qsizetype q = skipWhitespace(text, p);
    if (q == p)
        return -1;
    p = skipDigits(text, q);
    if (p == q)
        return -1;
    q = skipWhitespace(text, p);
    if (q == p || q >= text.size() || text.at(q) != 'R')
        return -1;
    return q + 1;
}

// The end of the dictionary opening at start: "<<" and ">>" counted, strings inside skipped so
// that a ">" closing a hex string or a ">>" written inside a string is not taken for the end.
std::optional<qsizetype> dictionaryEnd(const QByteArray &text, qsizetype start)
{
    int depth = 0;
    qsizetype pos = start;
    while (pos < text.size()) {
        const char c = text.at(pos);
        const char next = pos + 1 < text.size() ? text.at(pos + 1) : '\0';
        if (c == '<' && next == '<') {
            ++depth;
            pos += 2;
        } else if (c == '>' && next == '>') {
            pos += 2;
            if (--depth == 0)
                return pos;
        } else if (c == '(' || c == '<') {
            const auto end = c == '(' ? literalStringEnd(text, pos) : hexStringEnd(text, pos);
            if (!end)
                return std::nullopt;
            pos = *end;
        } else {
            ++pos;
        }
    }
    return std::nullopt;
}

// The end of the array opening at start: "[" and "]" counted, strings and dictionaries inside
// skipped, so that a "]" written inside a string (a binary /ID often holds one) is not its end.
std::optional<qsizetype> arrayEnd(const QByteArray &text, qsizetype start)
{
    int depth = 0;
    qsizetype pos = start;
    while (pos < text.size()) {
        const char c = text.at(pos);
        if (c == '[') {
            ++depth;
            ++pos;
        } else if (c == ']') {
            ++pos;
            if (--depth == 0)
                return pos;
        } else if (c == '(' || c == '<') {
            const bool dictionary = c == '<' && pos + 1 < text.size() && text.at(pos + 1) == '<';
            const auto end = c == '(' ? literalStringEnd(text, pos)
                                      : dictionary ? dictionaryEnd(text, pos) : hexStringEnd(text, pos);
            if (!end)
                return std::nullopt;
            pos = *end;
        } else {
            ++pos;
        }
    }
    return std::nullopt;
}

// The /Length of a stream dictionary when it is written as a number.
std::optional<qint64> directLength(const QByteArray &dictionary)
{
    static const QByteArray key = QByteArrayLiteral("/Length");
    qsizetype keyPos = dictionary.indexOf(key);
    while (keyPos >= 0 && keyPos + key.size() < dictionary.size() &&
           isRegular(dictionary.at(keyPos + key.size())))
        keyPos = dictionary.indexOf(key, keyPos + 1);
    if (keyPos < 0)
        return std::nullopt;
    const qsizetype start = skipWhitespace(dictionary, keyPos + key.size());
    const qsizetype end = skipDigits(dictionary, start);
    if (end == start || indirectRefEnd(dictionary, start) >= 0)
        return std::nullopt;
    return toInt64(dictionary.mid(start, end - start));
}

// Where "endstream" begins for the stream whose data starts at dataStart: by the dictionary's
// /Length when that lands on "endstream", else the first "endstream" keyword; -1 when none.
qsizetype streamDataEnd(const QByteArray &pdf, const QByteArray &dictionary, qsizetype dataStart)
{
    static const QByteArray endstream = QByteArrayLiteral("endstream");
    if (const auto length = directLength(dictionary); length && *length <= pdf.size() - dataStart) {
        const qsizetype candidate = skipWhitespace(pdf, dataStart + *length);
        if (findKeyword(pdf, endstream, candidate, candidate + endstream.size()) == candidate)
            return candidate;
    }
    return findKeyword(pdf, endstream, dataStart);
}

// The "stream" keyword of an object body between from and limit: a whole token followed by an
// end of line, as the keyword must be.
qsizetype findStreamKeyword(const QByteArray &pdf, qsizetype from, qsizetype limit)
{
    static const QByteArray stream = QByteArrayLiteral("stream");
    for (qsizetype pos = findKeyword(pdf, stream, from, limit); pos >= 0;
         pos = findKeyword(pdf, stream, pos + 1, limit)) {
        const qsizetype after = pos + stream.size();
        if (after < pdf.size() && (pdf.at(after) == '\r' || pdf.at(after) == '\n'))
            return pos;
    }
    return -1;
}

qsizetype afterEndOfLine(const QByteArray &pdf, qsizetype pos)
{
    if (pdf.mid(pos, 2) == "\r\n")
        return pos + 2;
    return pos + 1;
}

struct Header {
    qsizetype end = 0; // just after "obj"
    QByteArray number;
    QByteArray generation;
};

// Reads "N G obj" backwards from an "obj" found at objPos.
std::optional<Header> headerAt(const QByteArray &pdf, qsizetype objPos)
{
    const qsizetype after = objPos + 3;
    if (after < pdf.size() && isRegular(pdf.at(after)))
        return std::nullopt;
    qsizetype pos = objPos;
    auto takeBack = [&](auto accepts) {
        const qsizetype end = pos;
        while (pos > 0 && accepts(pdf.at(pos - 1)))
            --pos;
        return end - pos;
    };
    if (takeBack(isWhitespace) == 0)
        return std::nullopt;
    const qsizetype generationEnd = pos;
    if (takeBack(isDigit) == 0)
        return std::nullopt;
    const qsizetype generationStart = pos;
    if (takeBack(isWhitespace) == 0)
        return std::nullopt;
    const qsizetype numberEnd = pos;
    if (takeBack(isDigit) == 0)
        return std::nullopt;
    return Header{after, pdf.mid(pos, numberEnd - pos),
                  pdf.mid(generationStart, generationEnd - generationStart)};
}

} // namespace

QByteArray Ref::toPdf() const
{
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R";
}

size_t qHash(const Ref &ref, size_t seed) noexcept
{
    return qHashMulti(seed, ref.number, ref.generation);
}

MatchList matches(const QRegularExpression &pattern, const QByteArray &subject)
{
    MatchList list;
    if (!pattern.isValid())
        return list;
    const QString text = QString::fromLatin1(subject);
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QList<QByteArray> groups;
        for (int group = 0; group <= pattern.captureCount(); ++group)
            groups.append(match.captured(group).toLatin1());
        list.append(groups);
    }
    return list;
}

MatchList matches(const QString &pattern, const QByteArray &subject)
{
    return matches(QRegularExpression(pattern), subject);
}

QList<Ref> parseRefs(const QByteArray &text)
{
    static const QRegularExpression refPattern = pattern("(\\d+)\\s+(\\d+)\\s+R");
    QList<Ref> refs;
    for (const QList<QByteArray> &match : matches(refPattern, text)) {
        const auto number = toInt64(match.at(1));
        const auto generation = toInt64(match.at(2));
        if (number && generation)
            refs.append(Ref{*number, *generation});
    }
    return refs;
}

std::optional<Trailer> parseTrailer(const QByteArray &pdf)
{
    static const QRegularExpression startxrefPattern = pattern("startxref\\s+(\\d+)");
    static const QRegularExpression rootPattern = pattern("/Root\\s+\\d+\\s+\\d+\\s+R");
    static const QRegularExpression sizePattern = pattern("/Size\\s+(\\d+)");
    static const QRegularExpression infoPattern = pattern("/Info\\s+\\d+\\s+\\d+\\s+R");
    static const QRegularExpression encryptPattern = pattern("/Encrypt(?![A-Za-z])");

    const qsizetype start = pdf.lastIndexOf("trailer");
    if (start < 0)
        return std::nullopt;
    const QByteArray tail = pdf.mid(start);

    Trailer trailer;
    const auto startxref = lastMatch(startxrefPattern, tail);
    if (!startxref)
        return std::nullopt;
    trailer.startxref = startxref->at(1);

    const auto root = lastMatch(rootPattern, tail);
    const QList<Ref> rootRefs = parseRefs(root ? root->at(0) : QByteArray());
    if (rootRefs.isEmpty())
        return std::nullopt;
    trailer.root = rootRefs.first();

    const auto size = lastMatch(sizePattern, tail);
    if (!size)
        return std::nullopt;
    trailer.size = size->at(1);

    if (const auto info = lastMatch(infoPattern, tail))
        trailer.info = info->at(0);
    if (const auto id = dictionaryValue(QByteArrayLiteral("/ID"), tail); id && tail.at(id->begin) == '[')
        trailer.id = tail.mid(id->keyStart, id->end - id->keyStart);
    trailer.encrypted = encryptPattern.match(QString::fromLatin1(tail)).hasMatch();
    return trailer;
}

ObjectMap scanObjects(const QByteArray &pdf)
{
    static const QByteArray endobj = QByteArrayLiteral("endobj");
    ObjectMap objects;
    qsizetype pos = 0;
    while (true) {
        const qsizetype objPos = pdf.indexOf("obj", pos);
        if (objPos < 0)
            break;
        pos = objPos + 3;
        const auto header = headerAt(pdf, objPos);
        if (!header)
            continue;
        const qsizetype end = findKeyword(pdf, endobj, header->end);
        if (end < 0)
            continue;
        const auto number = toInt64(header->number);
        const auto generation = toInt64(header->generation);
        if (!number || !generation)
            continue;

        qsizetype bodyEnd = end;
        const qsizetype streamPos = findStreamKeyword(pdf, header->end, end);
        if (streamPos >= 0) {
            bodyEnd = streamPos;
            const qsizetype dataStart = afterEndOfLine(pdf, streamPos + 6);
            const QByteArray dictionary = pdf.mid(header->end, streamPos - header->end);
            const qsizetype dataEnd = streamDataEnd(pdf, dictionary, dataStart);
            // Headers inside the data belong to the stream, not to the file.
            if (dataEnd >= 0)
                pos = dataEnd;
        }
        const QByteArray text = pdf.mid(header->end, bodyEnd - header->end).trimmed();
        if (text.startsWith("<<") || text.startsWith('['))
            objects.insert(Ref{*number, *generation}, text);
    }
    return objects;
}

std::optional<ValueRange> dictionaryValue(const QByteArray &key, const QByteArray &dictionary)
{
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    qsizetype keyStart = dictionary.indexOf(key);
    while (keyStart >= 0 && keyStart + key.size() < dictionary.size() &&
           isLetter(dictionary.at(keyStart + key.size())))
        keyStart = dictionary.indexOf(key, keyStart + 1);
    if (keyStart < 0 || key.isEmpty())
        return std::nullopt;

    const qsizetype begin = skipWhitespace(dictionary, keyStart + key.size());
    if (begin >= dictionary.size())
        return std::nullopt;

    std::optional<qsizetype> end;
    switch (dictionary.at(begin)) {
    case '<':
        end = dictionary.mid(begin, 2) == "<<" ? dictionaryEnd(dictionary, begin)
                                               : hexStringEnd(dictionary, begin);
        break;
    case '[':
        end = arrayEnd(dictionary, begin);
        break;
    case '(':
        end = literalStringEnd(dictionary, begin);
        break;
    default:
        if (const qsizetype refEnd = indirectRefEnd(dictionary, begin); refEnd >= 0)
            end = refEnd;
        break;
    }
    if (!end)
        return std::nullopt;
    return ValueRange{keyStart, begin, *end};
}

} // namespace PDFCatalogPatch
