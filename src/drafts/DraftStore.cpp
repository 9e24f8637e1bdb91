/*
 * Opens the SQLite file behind the drafts and keeps one named Qt connection to it for the life of
 * the store. open() makes the folder, registers and opens the connection, then has createSchema
 * switch on foreign keys, create what is missing and check the version. The object holds just the
 * path and the connection name; handles are looked up by name when needed. The destructor closes
 * the connection and removes it from Qt's registry.
 */
#include "drafts/DraftStore.h"

#include "drafts/DraftSql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>

namespace {

// The key of the version row in meta. Under another key, createSchema would find no version in an
// existing file and stamp it with the current one.
const QString kVersionKey = QStringLiteral("schemaVersion");

// Dates are milliseconds since the epoch (UTC), so that ordering by them is ordering in time.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value TEXT NOT NULL)",

    "CREATE TABLE IF NOT EXISTS drafts ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " server_id TEXT,"
    " external_id TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " status TEXT NOT NULL,"
    " local_file_name TEXT,"
    " source_path TEXT,"
    " created_at INTEGER NOT NULL,"
    " updated_at INTEGER NOT NULL,"
    " base_snapshot_data BLOB)",

    "CREATE INDEX IF NOT EXISTS drafts_by_source ON drafts (source_path, updated_at)",

    "CREATE TABLE IF NOT EXISTS draft_parties ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " draft_id TEXT REFERENCES drafts (id) ON DELETE CASCADE,"
    " server_id TEXT,"
    " position INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " email TEXT,"
    " phone TEXT,"
    " role TEXT NOT NULL,"
    " signing_order INTEGER,"
    " required_signature TEXT,"
    " delivery_method TEXT)",

    "CREATE INDEX IF NOT EXISTS draft_parties_by_draft ON draft_parties (draft_id)",

    // A field's id is the service's and need not be unique; the row id keeps the list order.
    // party_id and block_id are plain values, not links.
    "CREATE TABLE IF NOT EXISTS draft_fields ("
    " row_id INTEGER PRIMARY KEY,"
    " id TEXT NOT NULL,"
    " draft_id TEXT REFERENCES drafts (id) ON DELETE CASCADE,"
    " block_id TEXT,"
    " page INTEGER NOT NULL,"
    " party_id TEXT,"
    " wire BLOB NOT NULL)",

    "CREATE INDEX IF NOT EXISTS draft_fields_by_draft ON draft_fields (draft_id)",
};

} // namespace

std::unique_ptr<DraftStore> DraftStore::open(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        throw DraftStoreError(QStringLiteral("The folder %1 for the local draft store could not be created.")
                                  .arg(QDir::toNativeSeparators(folder)));

    // Qt's connection names are global to the process, and adding one that exists replaces it. A
    // fresh UUID lets several stores be open at once, even on the same file.
    const QString connectionName =
        QStringLiteral("mirvo-drafts-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Created before the connection so that a throw further down destroys the store, which closes
    // and unregisters the connection.
    std::unique_ptr<DraftStore> store(new DraftStore(info.absoluteFilePath(), connectionName));
    {
        // The handle lives in an inner scope: on a throw it is gone before the store's destructor
        // removes the connection.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        if (!database.isValid())
            throw DraftStoreError(
                QStringLiteral("The SQLite driver for the local draft store is not available."));
        database.setDatabaseName(store->m_path);
        if (!database.open())
            throw DraftStoreError(
                QStringLiteral("The local draft store %1 could not be opened: %2")
                    .arg(QDir::toNativeSeparators(store->m_path), database.lastError().text()));
    }
    // A throw here, for instance on a version mismatch, also closes the connection again through
    // the store's destructor.
    store->createSchema();
    return store;
}

// Yields just the path; the database file itself is not created until open() runs.
QString DraftStore::defaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder); // a failure shows when the store is opened
    return QDir(folder).filePath(QStringLiteral("drafts.sqlite"));
}

DraftStore::DraftStore(const QString &path, const QString &connectionName)
    : m_path(path), m_connectionName(connectionName)
{
}

DraftStore::~DraftStore()
{
    {
        // Passing false looks the connection up without opening it. The handle has to go out of
        // scope before removeDatabase, which warns when a connection is still in use.
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase DraftStore::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Runs on each open. The statements use IF NOT EXISTS, so an existing file keeps its tables and
// data, but a changed column definition would not reach it.
void DraftStore::createSchema()
{
    QSqlDatabase db = database();
    QSqlQuery pragma(db);
    // Per connection: the cascades from a draft to its parties and fields need it.
    draftsql::run(pragma, QStringLiteral("PRAGMA foreign_keys = ON"));

    draftsql::Transaction transaction(db);
    for (const char *statement : kSchema) {
        QSqlQuery query(db);
        draftsql::run(query, QString::fromLatin1(statement));
    }

    QSqlQuery select = draftsql::prepare(db, QStringLiteral("SELECT value FROM meta WHERE key = :key"));
    select.bindValue(QStringLiteral(":key"), kVersionKey);
    draftsql::run(select);
    if (select.next()) {
        const QString found = select.value(0).toString();
        // Only an exact match is accepted; nothing is migrated, so a file marked "1.0.1" is
        // refused as well.
        if (found != schemaVersion)
            throw DraftStoreError(
                QStringLiteral("The local draft store %1 has schema version %2; this version of "
                               "the application reads version %3.")
                    .arg(QDir::toNativeSeparators(m_path), found, schemaVersion));
    } else {
        // No version row means the file is new to this schema, so the current version is recorded.
        QSqlQuery insert =
            draftsql::prepare(db, QStringLiteral("INSERT INTO meta (key, value) VALUES (:key, :value)"));
        insert.bindValue(QStringLiteral(":key"), kVersionKey);
        insert.bindValue(QStringLiteral(":value"), schemaVersion);
        draftsql::run(insert);
    }
    // Ends the SELECT before the commit; left active, it could hold its read lock on the file past
    // it.
    select.finish();
    transaction.commit();
}
