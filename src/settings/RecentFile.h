// A recently opened file as the welcome screen lists it: the file and its modification date, read
// when the list was loaded. Files are grouped by the age of that date in the local calendar.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

struct RecentFile {
    QUrl url;
    QDateTime date;

    bool operator==(const RecentFile &) const = default;

    enum class Period { today, week, month, older };

    // today, week, month, older.
    static QList<Period> allPeriods();
    // The translated heading: "Idag", "Senaste veckan", "Senaste månaden", "Äldre".
    static QString title(Period period);
    // The age group of date at the moment now. Dates on later days count as the last week.
    static Period period(const QDateTime &date, const QDateTime &now);

    // The files whose modification date can be read, in the given order; runs on any thread.
    static QList<RecentFile> load(const QList<QUrl> &urls);
};

// One heading of the list with its files in stored order; periods without files have no group.
struct RecentFileGroup {
    RecentFile::Period period;
    QList<RecentFile> files;

    bool operator==(const RecentFileGroup &) const = default;
};

QList<RecentFileGroup> groupRecentFiles(const QList<RecentFile> &files, const QDateTime &now);
