// The sync records on disk: one JSON file per draft, "<lower-case draft id>.json" in the directory
// (Drafts/sync), and none for a draft whose record is empty. Every write replaces the file
// atomically. Records read or saved are cached for the run; the cache changes only after the
// file was written or deleted, so it never holds keys the disk does not.
#pragma once

#include "drafts/SyncRecord.h"
#include "drafts/SyncRecordError.h"

#include <QHash>
#include <QString>
#include <QUuid>

class SyncRecordStore {
public:
    // Creates the directory with its parents when missing; a failure shows at the first save.
    explicit SyncRecordStore(QString directory);

    const QString &directory() const { return m_directory; }

    // Where the draft's record lives; the name comes from the id alone.
    QString filePath(const QUuid &draftID) const;

    // The drafts that have a record file (a draft without one has the empty record).
    QList<QUuid> recordedDrafts() const;

    // The draft's record; the empty record when it has no file. A file that does not read as a
    // record is moved aside to "<id>.json.damaged-<UTC time>" and reported (SyncRecordError
    // damaged): the next read finds no file and gives the empty record. A file that cannot be read
    // stays where it is and is reported (unreadable) on every read.
    SyncRecord record(const QUuid &draftID);

    // Writes the record to the draft's file, or deletes the file for the empty record (a missing
    // file is fine). Throws EncodingError for a record that cannot be encoded and SyncRecordError
    // (unwritable) when the file cannot be written or deleted; then the file and the cache keep
    // what they held.
    void save(const SyncRecord &record, const QUuid &draftID);

private:
    SyncRecord readFile(const QUuid &draftID) const;
    QString moveAside(const QString &path) const;

    QString m_directory;
    QHash<QUuid, SyncRecord> m_cache;
};
