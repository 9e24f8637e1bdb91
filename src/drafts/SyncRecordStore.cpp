/*
 * Loads, caches and writes the sync record of each draft. A read tries the cache first and then
 * the file, and a file that fails to decode is renamed out of the way before the error is thrown.
 * A save changes the disk first and the cache last, so an exception leaves the cached record as it
 * was. The cache is a plain hash changed without a lock, so calls must not overlap across threads.
 */
#include "drafts/SyncRecordStore.h"

#include "service/JSONCoding.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

SyncRecordStore::SyncRecordStore(QString directory) : m_directory(QDir::cleanPath(std::move(directory)))
{
    QDir().mkpath(m_directory);
}

QString SyncRecordStore::filePath(const QUuid &draftID) const
{
    return QDir(m_directory)
        .filePath(draftID.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".json"));
}

QList<QUuid> SyncRecordStore::recordedDrafts() const
{
    QList<QUuid> drafts;
    // QDir::System makes the listing include dangling symlinks, which readFile() also counts as
    // present.
    const QStringList names =
        QDir(m_directory).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QUuid id = QUuid::fromString(name.chopped(5));
        // The id must map back to this very name: fromString() also accepts an upper-case or
        // braced UUID, but record() would then look for a different file.
        if (!id.isNull() && filePath(id) == QDir(m_directory).filePath(name))
            drafts.append(id);
    }
    return drafts;
}

SyncRecord SyncRecordStore::record(const QUuid &draftID)
{
    const auto cached = m_cache.constFind(draftID);
    if (cached != m_cache.constEnd())
        return *cached;
    // A throw here skips the insert, so a failed read is tried again on the next call; a missing
    // file is cached as the empty record.
    const SyncRecord found = readFile(draftID);
    m_cache.insert(draftID, found);
    return found;
}

SyncRecord SyncRecordStore::readFile(const QUuid &draftID) const
{
    const QString path = filePath(draftID);
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test sends that case on
    // to open(), which fails and is reported instead of passing for an empty record.
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SyncRecordError(SyncRecordError::Kind::unreadable,
                              QStringLiteral("The sync record %1 could not be read: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error; without this check a half-read record
    // could be moved aside as damaged.
    if (file.error() != QFileDevice::NoError)
        throw SyncRecordError(SyncRecordError::Kind::unreadable,
                              QStringLiteral("The sync record %1 could not be read: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
    file.close();
    try {
        return SyncRecord::fromJSON(ServiceJSON::decode(bytes));
    } catch (const DecodingError &error) {
        // Kept for a person to look at; the keys it held are lost to the engine either way.
        const QString aside = moveAside(path);
        throw SyncRecordError(SyncRecordError::Kind::damaged,
                              QStringLiteral("The sync record %1 was damaged (%2) and was moved to %3.")
                                  .arg(QDir::toNativeSeparators(path), error.technicalDescription(),
                                       QDir::toNativeSeparators(aside)));
    }
}

QString SyncRecordStore::moveAside(const QString &path) const
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString target = stem;
    // A name already taken within the same millisecond gets "-2", then "-3", because
    // QFile::rename() does not overwrite.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw SyncRecordError(SyncRecordError::Kind::unreadable,
                              QStringLiteral("The damaged sync record %1 could not be moved aside.")
                                  .arg(QDir::toNativeSeparators(path)));
    return target;
}

void SyncRecordStore::save(const SyncRecord &record, const QUuid &draftID)
{
    const QString path = filePath(draftID);
    if (record.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            QFile file(path);
            if (!file.remove())
                throw SyncRecordError(SyncRecordError::Kind::unwritable,
                                      QStringLiteral("The sync record %1 could not be deleted: %2")
                                          .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        m_cache.insert(draftID, record);
        return;
    }

    // Encoding comes before any disk access, so a record that cannot be encoded leaves the old
    // file in place.
    const QByteArray bytes = ServiceJSON::encode(record.toJSON());
    // The directory may have gone since the start; a record must not be lost for that.
    QDir().mkpath(m_directory);
    QSaveFile file(path);
    // The bytes replace the old file only in commit(), which is not reached when opening or
    // writing fails.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SyncRecordError(SyncRecordError::Kind::unwritable,
                              QStringLiteral("The sync record %1 could not be written: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
    m_cache.insert(draftID, record);
}
