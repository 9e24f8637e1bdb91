/*
 * Turns the bytes of an address book into cards. logicalLines() joins folded lines, parse() takes
 * each apart into name, parameters and decoded value, and read() feeds those inside a card to a
 * CardBuilder, whose finish() settles the name. The order matters: lines are joined as bytes,
 * since a fold may split a multi-byte character, and escapes are undone only while splitting at
 * semicolons, so that an escaped one is not taken for a separator.
 */
#include "signing/VCardReader.h"

#include <QStringDecoder>

#include <optional>

namespace {

struct Property {
    QByteArray name; // upper-case, without its group
    // Kept as written, so they are compared without regard to case.
    QList<QByteArray> parameters;
    QString value; // decoded, escapes still in place
};

bool isQuotedPrintable(const QByteArray &head)
{
    // Matches both "ENCODING=QUOTED-PRINTABLE" and the bare word. Callers pass only the part
    // before the colon, so a value mentioning it does not count.
    return head.toUpper().contains("QUOTED-PRINTABLE");
}

// The data's lines with folded continuations joined again: a line starting with a blank continues
// the one before (the blank goes), and a quoted-printable line ending in "=" continues on the next.
QList<QByteArray> logicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    bool softBreak = false;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Tested before the blank rule: after a soft break a leading blank is part of the text and
        // stays.
        if (softBreak && !lines.isEmpty()) {
            lines.last().append(line);
        } else if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            lines.last().append(line.mid(1));
        } else {
            lines.append(line);
        }
        // Looks at the joined line, whose head still tells the encoding:
        // "NOTE;QUOTED-PRINTABLE:a=", "b=" and "c" become one line ending in "abc".
        const QByteArray &last = lines.last();
        const qsizetype colon = last.indexOf(':');
        softBreak = colon > 0 && isQuotedPrintable(last.left(colon)) && last.endsWith('=');
        if (softBreak)
            lines.last().chop(1);
    }
    return lines;
}

// Where the property's head ends: the first colon outside double quotes.
qsizetype headEnd(const QByteArray &line)
{
    // In TEL;X="a:b":1 the colon at 8 is quoted, so the head ends at 11.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted)
            return i;
    }
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray &value)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // "=C3=A5" becomes the two bytes C3 A5. An "=" without two hexadecimal digits after it is
        // copied as it stands.
        if (value.at(i) == '=' && i + 2 < value.size()) {
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(byte));
                i += 2;
                continue;
            }
        }
        bytes.append(value.at(i));
    }
    return bytes;
}

QString decodeText(const QByteArray &bytes, const QList<QByteArray> &parameters)
{
    for (const QByteArray &parameter : parameters) {
        if (!parameter.toUpper().startsWith("CHARSET="))
            continue;
        // An unknown character set is passed over, and without a known one the bytes are read as
        // UTF-8.
        QStringDecoder decoder(parameter.mid(8).constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

std::optional<Property> parse(const QByteArray &line)
{
    const qsizetype end = headEnd(line);
    // Drops lines without a colon outside quotes and those with nothing before it.
    if (end <= 0)
        return std::nullopt;
    QList<QByteArray> head = line.left(end).split(';');
    Property property;
    property.name = head.takeFirst().trimmed().toUpper();
    const qsizetype dot = property.name.lastIndexOf('.');
    if (dot >= 0)
        property.name = property.name.mid(dot + 1);
    property.parameters = head;
    QByteArray raw = line.mid(end + 1);
    // The character set describes the bytes behind the quoted-printable form, so that form is
    // undone first.
    if (isQuotedPrintable(line.left(end)))
        raw = decodeQuotedPrintable(raw);
    property.value = decodeText(raw, property.parameters);
    return property;
}

// The value's components, split at unescaped semicolons, escapes undone.
QStringList components(const QString &value)
{
    // Starts with one empty part, so even an empty value yields one component. "a\;b;c" gives
    // "a;b" and "c"; a lone backslash at the end is kept.
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            parts.last().append(
                next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next);
        } else if (c == QLatin1Char(';')) {
            parts.append(QString());
        } else {
            parts.last().append(c);
        }
    }
    return parts;
}

QString unescaped(const QString &value)
{
    // Joining puts back the semicolons that were not escaped: in plain text they separate nothing.
    return components(value).join(QLatin1Char(';'));
}

// Prefix, given, additional, family and suffix names in reading order.
QString structuredName(const QString &value)
{
    const QStringList parts = components(value);
    QStringList words;
    // The value stores family, given, additional, prefix, suffix: "Family;Given;;Dr" reads "Dr
    // Given Family". Absent parts come back empty and are skipped.
    for (const int index : {3, 1, 2, 0, 4}) {
        const QString part = parts.value(index).trimmed();
        if (!part.isEmpty())
            words.append(part);
    }
    return words.join(QLatin1Char(' '));
}

// Collects one card's properties. A repeated name or organisation replaces the earlier one, while
// addresses and numbers add up. finish() is called once, when the card closes.
struct CardBuilder {
    QString formattedName;
    QString structured;
    QString organisation;
    AddressBookCard card;

    void add(const Property &property)
    {
        if (property.name == "FN")
            formattedName = unescaped(property.value).trimmed();
        else if (property.name == "N")
            structured = structuredName(property.value);
        else if (property.name == "ORG")
            organisation = components(property.value).value(0).trimmed();
        else if (property.name == "EMAIL")
            card.emails.append(unescaped(property.value).trimmed());
        else if (property.name == "TEL")
            card.phones.append(telephone(unescaped(property.value).trimmed()));
    }

    static QString telephone(const QString &value)
    {
        return value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? value.mid(4) : value;
    }

    AddressBookCard finish()
    {
        card.name = !formattedName.isEmpty() ? formattedName
                    : !structured.isEmpty()  ? structured
                                             : organisation;
        // The values were trimmed when added, so entries of blanks alone go too.
        card.emails.removeAll(QString());
        card.phones.removeAll(QString());
        return card;
    }
};

} // namespace

namespace VCardReader {

QList<AddressBookCard> read(const QByteArray &data)
{
    QList<AddressBookCard> cards;
    std::optional<CardBuilder> current;
    for (const QByteArray &line : logicalLines(data)) {
        const std::optional<Property> property = parse(line);
        if (!property)
            continue;
        const QString value = property->value.trimmed();
        if (property->name == "BEGIN" && value.compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            // A BEGIN inside an open card closes that card first, so a lost END does not mix two
            // people's data.
            if (current)
                cards.append(current->finish());
            current.emplace();
        } else if (property->name == "END" &&
                   value.compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            // An END with no card open adds nothing.
            if (current)
                cards.append(current->finish());
            current.reset();
        } else if (current) {
            current->add(*property);
        }
    }
    if (current)
        cards.append(current->finish());
    return cards;
}

} // namespace VCardReader
