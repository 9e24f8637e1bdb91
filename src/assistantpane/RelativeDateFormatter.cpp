/*
 * Turns the signed number of seconds between two moments into one Swedish phrase. The units are
 * tried from the largest down, and the first that fits at least once decides the wording. Only
 * whole units count and the remainder is dropped, so 119 seconds is one minute.
 */
#include "assistantpane/RelativeDateFormatter.h"

namespace RelativeDateFormatter {
namespace {

struct Unit {
    qint64 seconds;
    const char *one;  // "1 timme"
    const char *many; // "%1 timmar"
    const char *last; // the named past one, or null
    const char *next; // the named future one, or null
};

// Months and years have fixed lengths, so 364 days is no year yet: 364 / 30 gives 12 months.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;
constexpr qint64 kMonth = 30 * kDay;
constexpr qint64 kYear = 365 * kDay;

// Largest first.
const Unit kUnits[] = {
    {kYear, "1 år", "%1 år", "i fjol", "nästa år"},
    {kMonth, "1 månad", "%1 månader", "förra månaden", "nästa månad"},
    {kWeek, "1 vecka", "%1 veckor", "förra veckan", "nästa vecka"},
    {kDay, "1 dag", "%1 dagar", "igår", "i morgon"},
    {kHour, "1 timme", "%1 timmar", nullptr, nullptr},
    {kMinute, "1 minut", "%1 minuter", nullptr, nullptr},
    {1, "1 sekund", "%1 sekunder", nullptr, nullptr},
};

} // namespace

QString format(const QDateTime &date, const QDateTime &now)
{
    const qint64 elapsed = date.secsTo(now);
    const bool past = elapsed >= 0;
    const qint64 distance = past ? elapsed : -elapsed;
    if (distance == 0)
        return QStringLiteral("nu");
    for (const Unit &unit : kUnits) {
        const qint64 count = distance / unit.seconds;
        if (count == 0)
            continue;
        if (unit.seconds == kDay && count == 2)
            return QString::fromUtf8(past ? "i förrgår" : "i övermorgon");
        // A day here is 24 elapsed hours, not a calendar date: 30 hours ago gives 108000 / 86400 =
        // 1 and reads "igår".
        if (count == 1 && (past ? unit.last : unit.next))
            return QString::fromUtf8(past ? unit.last : unit.next);
        const QString amount =
            count == 1 ? QString::fromUtf8(unit.one) : QString::fromUtf8(unit.many).arg(count);
        return past ? QStringLiteral("för %1 sedan").arg(amount) : QStringLiteral("om %1").arg(amount);
    }
    return QStringLiteral("nu");
}

} // namespace RelativeDateFormatter
