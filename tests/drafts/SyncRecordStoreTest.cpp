/*
 * Exercises a store that keeps one JSON file per draft id, with a cache in front of it, in a
 * temporary directory. A second store on the same directory plays the part of the next run: it has
 * no cache yet, so what it returns comes from disk. The tests follow a record through saving,
 * reading back and deletion, then through damaged files, unreadable paths and failed saves.
 * Throughout, cache and file must agree, and a failure must leave both as they were.
 */
#include "drafts/SyncRecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The fixture makes the temporary directory but not the sync directory below it, which a store
// creates when constructed. A test must therefore construct a store before it calls writeFile().
class SyncRecordStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without a
    // usable directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString syncDir() const { return dir.filePath(QStringLiteral("Drafts/sync")); }

    static SyncRecord sending(const QString &key)
    {
        SyncRecord record;
        record.send = SyncRecord::SendIntent{key, std::nullopt};
        return record;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Directories are listed as well as files, so a leftover of either sort shows up. A missing
    // sync directory gives an empty list.
    QStringList files() const
    {
        return QDir(syncDir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    // Written in upper case on purpose, as the file name is expected in lower case. A QUuid
    // doesn't keep the case it was parsed from.
    const QUuid id = QUuid::fromString(QStringLiteral("0B7C9A55-3F5E-4B8A-9A4C-1D2E3F405162"));
};

} // namespace

TEST_F(SyncRecordStoreTest, CreatesItsDirectoryAndNamesFilesByTheLowerCaseId)
{
    SyncRecordStore store(syncDir());
    EXPECT_TRUE(QFileInfo(syncDir()).isDir());
    EXPECT_EQ(store.filePath(id), syncDir() + QStringLiteral("/0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162.json"));
}

TEST_F(SyncRecordStoreTest, ADraftWithoutWorkHasTheEmptyRecordAndNoFile)
{
    SyncRecordStore store(syncDir());
    EXPECT_TRUE(store.record(id).isEmpty());
    EXPECT_TRUE(files().isEmpty());

    // The empty record is cached: a file that appears later is not read in this run.
    writeFile(store.filePath(id), R"({"send":{"key":"k"}})");
    EXPECT_TRUE(store.record(id).isEmpty());
    // A new store has nothing cached and reads the file that the first one ignored.
    EXPECT_EQ(SyncRecordStore(syncDir()).record(id), sending(QStringLiteral("k")));
}

TEST_F(SyncRecordStoreTest, SavedRecordsAreReadBackInTheNextRun)
{
    {
        SyncRecordStore store(syncDir());
        store.save(sending(QStringLiteral("k-1")), id);
        EXPECT_EQ(store.record(id), sending(QStringLiteral("k-1")));
        // The bytes are checked while the first store still exists, so save() must have written
        // them by the time it returns, not when the store is destroyed.
        EXPECT_EQ(readFile(store.filePath(id)), QByteArray(R"({"send":{"key":"k-1"}})"));
        // The second save replaces an existing file; the next run must see k-2 and no trace of
        // k-1.
        store.save(sending(QStringLiteral("k-2")), id);
    }
    SyncRecordStore next(syncDir());
    EXPECT_EQ(next.record(id), sending(QStringLiteral("k-2")));
    // Nothing else is left in the directory (no half-written or temporary files).
    EXPECT_EQ(files(), QStringList{QStringLiteral("0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162.json")});
}

TEST_F(SyncRecordStoreTest, TheEmptyRecordDeletesTheFile)
{
    SyncRecordStore store(syncDir());
    // Saving the empty record means deleting the file, and a file that was never there is not an
    // error.
    store.save(SyncRecord(), id); // no file: fine
    EXPECT_TRUE(files().isEmpty());
    store.save(sending(QStringLiteral("k")), id);
    ASSERT_EQ(files().size(), 1);
    store.save(SyncRecord(), id);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(store.record(id).isEmpty());
    EXPECT_TRUE(SyncRecordStore(syncDir()).record(id).isEmpty());
}

TEST_F(SyncRecordStoreTest, ADamagedFileIsMovedAsideAndTheNextReadStartsEmpty)
{
    // The inputs fail at different depths: no content, JSON cut short, a send without its key, and
    // an operation that names two cases at once. All must be reported as damaged.
    const std::vector<QByteArray> damaged = {
        "",
        "{\"send\":",
        R"({"send":{"message":"no key"}})",
        R"({"push":{"createdAt":"2026-03-01T10:00:00Z","writes":[{"done":false,"idempotencyKey":"k",)"
        R"("operation":{"rename":{"_0":"a"},"removeSigner":{"signerID":"s"}}}]}})",
    };
    for (const QByteArray &bytes : damaged) {
        // Each round starts without the file moved aside in the round before, or the count of one
        // below would fail. It must come before the store is constructed, since that makes the
        // directory again.
        QDir(syncDir()).removeRecursively();
        SyncRecordStore store(syncDir());
        writeFile(store.filePath(id), bytes);
        try {
            store.record(id);
            ADD_FAILURE() << "read " << bytes.toStdString();
        } catch (const SyncRecordError &error) {
            EXPECT_EQ(error.kind(), SyncRecordError::Kind::damaged);
            EXPECT_EQ(error.description(),
                      QStringLiteral(
                          "Synkinformationen för utkastet var skadad och har flyttats undan. Försök igen."));
        }
        const QStringList left = files();
        // One entry means that the damaged file was renamed and not copied: the original name is
        // free again.
        ASSERT_EQ(left.size(), 1) << bytes.toStdString();
        // Only the start of the name is checked; what follows "damaged-" is left open.
        EXPECT_TRUE(left[0].startsWith(QStringLiteral("0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162.json.damaged-")))
            << left[0].toStdString();
        // The content survives byte for byte, so nothing is lost by moving the file aside.
        EXPECT_EQ(readFile(QDir(syncDir()).filePath(left[0])), bytes);

        // A retry continues from the empty record, and its work is kept again.
        EXPECT_TRUE(store.record(id).isEmpty());
        store.save(sending(QStringLiteral("new")), id);
        EXPECT_EQ(SyncRecordStore(syncDir()).record(id), sending(QStringLiteral("new")));
    }
}

TEST_F(SyncRecordStoreTest, AFileThatCannotBeReadStaysAndIsReportedEachTime)
{
    SyncRecordStore store(syncDir());
    // A directory can't be opened as a file, which gives a read failure that doesn't depend on
    // file permissions.
    ASSERT_TRUE(QDir().mkpath(store.filePath(id))); // a directory where the file should be
    // The second attempt shows that a failed read isn't cached as an empty record, which would
    // hide the work on disk.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            store.record(id);
            ADD_FAILURE() << "read a directory";
        } catch (const SyncRecordError &error) {
            EXPECT_EQ(error.kind(), SyncRecordError::Kind::unreadable);
            EXPECT_EQ(error.description(),
                      QStringLiteral("Synkinformationen för utkastet kunde inte läsas. Försök igen."));
        }
    }
    // Unlike damaged content, something that can't be read is not moved aside.
    EXPECT_TRUE(QFileInfo(store.filePath(id)).isDir());

    // Neither writing nor deleting gets past it, and nothing is cached as if it had.
    for (const SyncRecord &record : {sending(QStringLiteral("k")), SyncRecord()}) {
        try {
            store.save(record, id);
            ADD_FAILURE() << "saved over a directory";
        } catch (const SyncRecordError &error) {
            EXPECT_EQ(error.kind(), SyncRecordError::Kind::unwritable);
            EXPECT_EQ(error.description(),
                      QStringLiteral("Synkinformationen för utkastet kunde inte sparas. Försök igen."));
        }
        // If the failed save had cached its record, this read would return it instead of throwing.
        EXPECT_THROW(store.record(id), SyncRecordError);
    }
}

TEST_F(SyncRecordStoreTest, AFailedSaveKeepsWhatTheCacheAndTheFileHeld)
{
    SyncRecordStore store(syncDir());
    // This read puts the empty record in the cache before the path is blocked, so the read after
    // the failed save is answered from there.
    EXPECT_TRUE(store.record(id).isEmpty());
    ASSERT_TRUE(QDir().mkpath(store.filePath(id)));
    EXPECT_THROW(store.save(sending(QStringLiteral("k")), id), SyncRecordError);
    EXPECT_TRUE(store.record(id).isEmpty()) << "the run must not act on keys that are not on disk";

    // The second part needs its own id, because the path of the first is now blocked by a
    // directory.
    const QUuid other = QUuid::createUuid();
    store.save(sending(QStringLiteral("kept")), other);
    PlacedField notFinite;
    notFinite.id = QStringLiteral("f");
    // JSON has no way to write NaN, so this record fails while being encoded and not while being
    // written.
    notFinite.rect.width = std::numeric_limits<double>::quiet_NaN();
    SyncRecord unencodable;
    unencodable.push = SyncRecord::Push{
        {SyncRecord::PlannedWrite{
            SyncOperation::PlaceFields{QStringLiteral("b"), {PlannedField{notFinite, {}}}, {}},
            QStringLiteral("k"), false}},
        QDateTime::currentDateTimeUtc()};
    EXPECT_THROW(store.save(unencodable, other), EncodingError);
    EXPECT_EQ(store.record(other), sending(QStringLiteral("kept")));
    // The old bytes are still there, so the failed encoding neither emptied nor replaced the file.
    EXPECT_EQ(readFile(store.filePath(other)), QByteArray(R"({"send":{"key":"kept"}})"));
}

TEST_F(SyncRecordStoreTest, ADirectoryThatWentAwayIsMadeAgain)
{
    SyncRecordStore store(syncDir());
    // The constructor has already made the directory, so it is save() that must make it again.
    ASSERT_TRUE(QDir(syncDir()).removeRecursively());
    store.save(sending(QStringLiteral("k")), id);
    EXPECT_EQ(SyncRecordStore(syncDir()).record(id), sending(QStringLiteral("k")));
}
