#include "signatures/DER.h"

#include <QString>

#include <cmath>

namespace DER {

namespace {

constexpr int kMaxLengthOctets = 4;
constexpr double kMaxFractionMs = 1e15;

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar (month 1 to 12).
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

qint64 floorDivide(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// A field of the time text as an integer: an optional sign, then at least one digit, nothing else.
std::optional<qint64> field(const QString &text, int from, int count)
{
    const QString part = text.mid(from, count);
    qsizetype at = part.startsWith(u'+') || part.startsWith(u'-') ? 1 : 0;
    if (at == part.size())
        return std::nullopt;
    for (; at < part.size(); ++at) {
        if (part[at] < u'0' || part[at] > u'9')
            return std::nullopt;
    }
    return part.toLongLong();
}

// The fraction after the seconds: ".5" is half a second. Anything else in that place counts as none.
double fraction(const QString &rest)
{
    if (!rest.startsWith(u'.'))
        return 0;
    for (const QChar c : rest) {
        if (c.isSpace())
            return 0;
    }
    bool ok = false;
    const double value = (QStringLiteral("0") + rest).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

std::optional<Element> read(QByteArrayView bytes)
{
    const qsizetype available = bytes.size();
    if (available < 2)
        return std::nullopt;
    const auto lengthByte = quint8(bytes[1]);
    qint64 length = 0;
    qint64 header = 2;
    if (lengthByte < 0x80) {
        length = lengthByte;
    } else {
        const int octets = lengthByte - 0x80;
        if (octets == 0 || octets > kMaxLengthOctets || available < octets + 2)
            return std::nullopt;
        for (int i = 0; i < octets; ++i)
            length = (length << 8) | quint8(bytes[2 + i]);
        header += octets;
    }
    if (header + length > available)
        return std::nullopt;
    return Element{quint8(bytes[0]), bytes.first(header + length), bytes.sliced(header, length)};
}

QList<Element> children(QByteArrayView bytes)
{
    QList<Element> found;
    while (!bytes.isEmpty()) {
        const std::optional<Element> element = read(bytes);
        if (!element)
            break;
        found.append(*element);
        bytes = bytes.sliced(element->raw.size());
    }
    return found;
}

std::optional<QDateTime> parseTime(QByteArrayView contents)
{
    const QString text = QString::fromUtf8(contents);
    if (text.size() < 15 || !text.endsWith(u'Z'))
        return std::nullopt;
    const std::optional<qint64> year = field(text, 0, 4), month = field(text, 4, 2), day = field(text, 6, 2),
                                hour = field(text, 8, 2), minute = field(text, 10, 2),
                                second = field(text, 12, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;

    // Months past 12 or below 1 move the year; days, hours, minutes and seconds simply add up.
    const qint64 monthIndex = *month - 1;
    const qint64 days = daysFromCivil(*year + floorDivide(monthIndex, 12),
                                      monthIndex - floorDivide(monthIndex, 12) * 12 + 1, 1) +
                        (*day - 1);
    const qint64 seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second;

    // An exponent can make the "fraction" any size; one beyond the calendar gives no time.
    const double milliseconds = fraction(text.mid(14, text.size() - 15)) * 1000;
    if (!(std::abs(milliseconds) < kMaxFractionMs))
        return std::nullopt;
    const QDateTime instant =
        QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).addMSecs(qRound64(milliseconds));
    if (!instant.isValid())
        return std::nullopt;
    return instant;
}

QByteArray encode(quint8 tag, QByteArrayView contents)
{
    QByteArray out;
    const qsizetype size = contents.size();
    out.reserve(size + 6);
    out.append(char(tag));
    if (size < 0x80) {
        out.append(char(size));
    } else {
        QByteArray length;
        for (quint64 rest = quint64(size); rest != 0; rest >>= 8)
            length.prepend(char(rest & 0xff));
        out.append(char(0x80 + length.size()));
        out.append(length);
    }
    out.append(contents);
    return out;
}

} // namespace DER
