/*
 * These tests open real SQLite files through DraftStore and check what ends up in them: the
 * schema, the version row, which ids may repeat, the cascade from a draft to its rows, and how
 * opening fails. They read and write with plain SQL on the connection from database(), so the
 * table definitions are tested without a repository in between. Where a test uses a temporary
 * folder, it declares the folder before the store. C++ destroys locals in reverse order, so the
 * store goes first and the folder is removed after it.
 */
#include "drafts/DraftStore.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList columnsOf(const QSqlDatabase &database, const QString &table)
{
    QSqlQuery query(database);
    // Table names here are the test's own constants.
    EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    QStringList columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

// A missing version row gives a null string, which fails the caller's comparison instead of
// stopping the test here.
QString versionIn(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'schemaVersion'")));
    return query.next() ? query.value(0).toString() : QString();
}

// ASSERT_TRUE works here because the function returns void, and it leaves just this helper, not
// the calling test. The QFile destructor closes the file, so the bytes are written out before a
// store opens the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the description of the DraftStoreError and also checks that what() carries the same text
// as UTF-8. If opening succeeds, the test is marked as failed and an empty string comes back, so
// the caller's search for a text fails too. Exceptions of other types pass through.
std::string describeFailure(const QString &path)
{
    try {
        DraftStore::open(path);
    } catch (const DraftStoreError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), error.description());
        return error.description().toStdString();
    }
    ADD_FAILURE() << "opening " << path.toStdString() << " did not throw";
    return {};
}

} // namespace

TEST(DraftStoreTest, NewStoreHasEveryTableAndTheVersionRow)
{
    QTemporaryDir dir;
    // Neither parent folder exists yet, and SQLite creates no folders itself, so open() has to
    // make them.
    const QString path = dir.filePath(QStringLiteral("nested/folder/drafts.sqlite"));
    const auto store = DraftStore::open(path);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(store->path(), path);

    // This handle is declared after the store and so is released before it; Qt wants no handles
    // left when a connection is removed.
    const QSqlDatabase db = store->database();
    EXPECT_EQ(versionIn(db), QStringLiteral("1.0.0"));
    EXPECT_EQ(columnsOf(db, QStringLiteral("meta")), (QStringList{"key", "value"}));
    // The comparison includes order, so adding, renaming or moving a column in the schema means
    // changing these lists as well.
    EXPECT_EQ(columnsOf(db, QStringLiteral("drafts")),
              (QStringList{"id", "server_id", "external_id", "name", "status", "local_file_name",
                           "source_path", "created_at", "updated_at", "base_snapshot_data"}));
    EXPECT_EQ(columnsOf(db, QStringLiteral("draft_parties")),
              (QStringList{"id", "draft_id", "server_id", "position", "name", "email", "phone", "role",
                           "signing_order", "required_signature", "delivery_method"}));
    EXPECT_EQ(columnsOf(db, QStringLiteral("draft_fields")),
              (QStringList{"row_id", "id", "draft_id", "block_id", "page", "party_id", "wire"}));
}

TEST(DraftStoreTest, IdsOfDraftsAndPartiesAreUniqueButFieldIdsAreNot)
{
    QTemporaryDir dir;
    const auto store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
    QSqlQuery query(store->database());
    ASSERT_TRUE(query.exec("INSERT INTO drafts (id, external_id, name, status, created_at, updated_at) "
                           "VALUES ('d', 'mac-x', 'n', 'DRAFT', 0, 0)"));
    // The external id differs from the first row's, so the refusal must come from the repeated id
    // 'd'.
    EXPECT_FALSE(query.exec("INSERT INTO drafts (id, external_id, name, status, created_at, updated_at) "
                            "VALUES ('d', 'mac-y', 'n', 'DRAFT', 0, 0)"));
    ASSERT_TRUE(query.exec("INSERT INTO draft_parties (id, draft_id, position, name, role) VALUES ('p', 'd', "
                           "0, 'a', 'SIGNER')"));
    EXPECT_FALSE(query.exec("INSERT INTO draft_parties (id, draft_id, position, name, role) VALUES ('p', "
                            "'d', 1, 'b', 'SIGNER')"));
    // Both rows have id 'f' in the same draft and differ in page alone. Neither gives a row_id.
    EXPECT_TRUE(
        query.exec("INSERT INTO draft_fields (id, draft_id, page, wire) VALUES ('f', 'd', 1, x'7b7d')"));
    EXPECT_TRUE(
        query.exec("INSERT INTO draft_fields (id, draft_id, page, wire) VALUES ('f', 'd', 2, x'7b7d')"));
}

TEST(DraftStoreTest, DeletingADraftDeletesItsPartiesAndFields)
{
    QTemporaryDir dir;
    const auto store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
    QSqlQuery query(store->database());
    // Both drafts use the same external id and the same field id, which the schema allows. Party
    // ids must differ across drafts, hence "p-d1" and "p-d2".
    for (const char *id : {"d1", "d2"}) {
        query.prepare("INSERT INTO drafts (id, external_id, name, status, created_at, updated_at) "
                      "VALUES (:id, 'mac-x', 'n', 'DRAFT', 0, 0)");
        query.bindValue(":id", id);
        ASSERT_TRUE(query.exec());
        query.prepare("INSERT INTO draft_parties (id, draft_id, position, name, role) VALUES (:p, :d, 0, "
                      "'a', 'SIGNER')");
        query.bindValue(":p", QByteArray("p-") + id);
        query.bindValue(":d", id);
        ASSERT_TRUE(query.exec());
        query.prepare("INSERT INTO draft_fields (id, draft_id, page, wire) VALUES ('f', :d, 1, x'7b7d')");
        query.bindValue(":d", id);
        ASSERT_TRUE(query.exec());
    }
    // The statement names just the drafts table, so the database itself must remove the other
    // rows. SQLite by default does not enforce foreign keys, so a cascade works only if the
    // connection has turned them on.
    ASSERT_TRUE(query.exec("DELETE FROM drafts WHERE id = 'd1'"));
    for (const char *table : {"draft_parties", "draft_fields"}) {
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT draft_id FROM %1").arg(QLatin1String(table))));
        QStringList left;
        while (query.next())
            left << query.value(0).toString();
        // Exactly one row must remain: a missing cascade would leave d1 as well, and one that
        // deleted too much would leave an empty list.
        EXPECT_EQ(left, QStringList{"d2"}) << table;
    }
}

TEST(DraftStoreTest, ReopeningKeepsDataAndTheVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drafts.sqlite"));
    {
        const auto store = DraftStore::open(path);
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec("INSERT INTO drafts (id, external_id, name, status, created_at, updated_at) "
                               "VALUES ('d', 'mac-x', 'kept', 'DRAFT', 0, 0)"));
    }
    const auto reopened = DraftStore::open(path);
    QSqlQuery query(reopened->database());
    ASSERT_TRUE(query.exec("SELECT name FROM drafts"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("kept"));
    // Opening an existing file must not add a second version row.
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM meta"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST(DraftStoreTest, TwoStoresAtOnceUseTheirOwnConnections)
{
    QTemporaryDir dir;
    auto first = DraftStore::open(dir.filePath(QStringLiteral("a.sqlite")));
    const auto second = DraftStore::open(dir.filePath(QStringLiteral("b.sqlite")));
    // The name is copied now because the first store is gone when it is looked up below.
    const QString firstName = first->database().connectionName();
    EXPECT_NE(firstName, second->database().connectionName());
    {
        // The inner block ends both queries before the first store is reset, as Qt expects no live
        // queries on a connection being removed.
        QSqlQuery insert(first->database());
        ASSERT_TRUE(insert.exec("INSERT INTO drafts (id, external_id, name, status, created_at, updated_at) "
                                "VALUES ('d', 'mac-x', 'n', 'DRAFT', 0, 0)"));
        QSqlQuery count(second->database());
        ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM drafts"));
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.value(0).toInt(), 0);
    }
    first.reset();
    EXPECT_FALSE(QSqlDatabase::contains(firstName));
    EXPECT_TRUE(second->database().isOpen());
}

TEST(DraftStoreTest, DatabaseThatCannotBeCreatedThrowsWithTheReason)
{
    QTemporaryDir dir;
    const QString regularFile = dir.filePath(QStringLiteral("data"));
    writeFile(regularFile, "not a folder");
    // The parent path runs through a regular file, so no folder can be made there. The message
    // must name that file with the platform's own separators.
    const std::string belowFile = describeFailure(regularFile + QStringLiteral("/mirvo/drafts.sqlite"));
    EXPECT_NE(belowFile.find(QDir::toNativeSeparators(regularFile).toStdString()), std::string::npos)
        << belowFile;

    // Here the parent folder is fine but the database path itself is a folder, so the failure
    // comes from opening the database.
    const QString folderInTheWay = dir.filePath(QStringLiteral("folder.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folderInTheWay));
    EXPECT_NE(describeFailure(folderInTheWay).find("could not be opened"), std::string::npos);
}

TEST(DraftStoreTest, FileThatIsNoDatabaseThrows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drafts.sqlite"));
    // The content matters: SQLite takes an empty file as a new database. It also reads the header
    // lazily, so the error may first appear when a statement runs.
    writeFile(path, QByteArray(4096, 'x'));
    EXPECT_FALSE(describeFailure(path).empty());
}

TEST(DraftStoreTest, StoreOfAnotherSchemaVersionIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drafts.sqlite"));
    {
        const auto store = DraftStore::open(path);
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec("UPDATE meta SET value = '2.0.0' WHERE key = 'schemaVersion'"));
    }
    // The block above has closed the first store, so this open meets the changed version on disk.
    // The message must name both the version found and the one supported.
    const std::string description = describeFailure(path);
    EXPECT_NE(description.find("2.0.0"), std::string::npos) << description;
    EXPECT_NE(description.find("1.0.0"), std::string::npos) << description;
}

TEST(DraftStoreTest, DefaultPathIsInTheApplicationDataFolder)
{
    const QString path = DraftStore::defaultPath();
    EXPECT_TRUE(path.startsWith(testsupport::testRoot())) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("drafts.sqlite"));
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // The folder must exist although this test has opened no store.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
}
