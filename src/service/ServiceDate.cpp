#include "service/ServiceDate.h"

#include "service/JSONCoding.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace ServiceDate {

QString format(const QDateTime &date)
{
    if (!date.isValid())
        throw EncodingError(QStringLiteral("Invalid date"));
    const QDateTime utc = date.toUTC();
    if (utc.date().year() < 0 || utc.date().year() > 9999)
        throw EncodingError(QStringLiteral("Date outside the four-digit years"));
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QDateTime parse(const QString &text)
{
    // ASCII digits only: \d would also take other scripts' digits.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?"
        "(Z|[+-][0-9]{2}:?[0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    const auto fail = [&text]() {
        return DecodingError(DecodingError::Kind::DataCorrupted, QString(),
                             QStringLiteral("Not an ISO-8601 date: ") + text);
    };
    if (!match.hasMatch())
        throw fail();
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString fraction = match.captured(7);
    // Finer fractions than milliseconds are cut, not rounded.
    const int millis = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), millis);
    if (!day.isValid() || !time.isValid())
        throw fail();
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (zone != QStringLiteral("Z")) {
        const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.mid(2, 2).toInt();
        if (hours > 23 || minutes > 59)
            throw fail();
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(day, time, QTimeZone::utc()).addSecs(-offsetSeconds);
}

} // namespace ServiceDate
