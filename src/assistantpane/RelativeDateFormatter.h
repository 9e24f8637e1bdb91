// A date told relative to now in Swedish words, as the saved chats list shows when a conversation
// was last used: "nu", "för 3 timmar sedan", "igår", "förra veckan", "om 2 dagar". The largest unit
// that fits is used (seconds, minutes, hours, days, weeks, months, years); a day, week, month or
// year away has its own name.
#pragma once

#include <QDateTime>
#include <QString>

namespace RelativeDateFormatter {

QString format(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace RelativeDateFormatter
