// The persistent container of the drafts: one SQLite file with a table per draft model and a
// `meta` table holding the schema version. An open store always has the full schema at version
// "1.0.0"; each store uses its own database connection, closed when the store goes away.
#pragma once

#include "drafts/DraftStoreError.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

class DraftStore {
public:
    static inline const QString schemaVersion = QStringLiteral("1.0.0");

    // Opens the database at the path, creating the file, its folder and the schema when missing.
    // Throws DraftStoreError when the file cannot be opened or created, is no database of ours,
    // or holds another schema version.
    static std::unique_ptr<DraftStore> open(const QString &databasePath);

    // "drafts.sqlite" in the application's data folder; the folder is created when missing.
    static QString defaultPath();

    ~DraftStore();
    DraftStore(const DraftStore &) = delete;
    DraftStore &operator=(const DraftStore &) = delete;

    QString path() const { return m_path; }

    // This store's connection; valid while the store lives.
    QSqlDatabase database() const;

private:
    DraftStore(const QString &path, const QString &connectionName);
    void createSchema();

    QString m_path;
    QString m_connectionName;
};
