/*
 * Reads the modification dates of recently opened files and sorts the files under headings by age.
 * load() asks the file system about each local file; period() and groupRecentFiles() then work
 * only on the dates it kept. The caller passes now, so a whole grouping is measured from one
 * moment.
 */
#include "settings/RecentFile.h"

#include <QCoreApplication>
#include <QFileInfo>

QList<RecentFile::Period> RecentFile::allPeriods()
{
    return {Period::today, Period::week, Period::month, Period::older};
}

QString RecentFile::title(Period period)
{
    switch (period) {
    case Period::today:
        return QCoreApplication::translate("RecentFile", "Idag");
    case Period::week:
        return QCoreApplication::translate("RecentFile", "Senaste veckan");
    case Period::month:
        return QCoreApplication::translate("RecentFile", "Senaste månaden");
    case Period::older:
        break;
    }
    return QCoreApplication::translate("RecentFile", "Äldre");
}

RecentFile::Period RecentFile::period(const QDateTime &date, const QDateTime &now)
{
    // Calendar days count, not hours: a file changed at 23:50 is one day old at 00:10 and falls
    // under week.
    const QDate today = now.toLocalTime().date();
    const QDate day = date.toLocalTime().date();
    if (day == today)
        return Period::today;
    // Negative for later dates. 7 days back is still week, 8 to 31 are month, and 32 is older.
    const qint64 days = day.daysTo(today);
    if (days < 8)
        return Period::week;
    if (days < 32)
        return Period::month;
    return Period::older;
}

QList<RecentFile> RecentFile::load(const QList<QUrl> &urls)
{
    QList<RecentFile> files;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // A file that is gone gets an invalid date and is left out below.
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        if (modified.isValid())
            files.append({url, modified});
    }
    return files;
}

QList<RecentFileGroup> groupRecentFiles(const QList<RecentFile> &files, const QDateTime &now)
{
    QList<RecentFileGroup> groups;
    for (const RecentFile::Period period : RecentFile::allPeriods()) {
        RecentFileGroup group{period, {}};
        // One pass per period keeps the incoming order inside each group.
        for (const RecentFile &file : files) {
            if (RecentFile::period(file.date, now) == period)
                group.files.append(file);
        }
        if (!group.files.isEmpty())
            groups.append(group);
    }
    return groups;
}
