// The service's date form: ISO-8601 in UTC with "Z". Written always with milliseconds
// (2024-05-01T09:30:00.250Z); read with or without fractional seconds.
#pragma once

#include <QDateTime>
#include <QString>

namespace ServiceDate {

// The date in UTC with three digits of milliseconds; throws EncodingError for an invalid date.
QString format(const QDateTime &date);

// Reads either service form (a numeric zone offset is accepted too); throws DecodingError
// "Not an ISO-8601 date: " + text for anything else.
QDateTime parse(const QString &text);

} // namespace ServiceDate
