/*
 * Tests the repository against a real store in a temporary folder: setting up its directory,
 * importing PDFs, looking drafts up by id or source path, inserting and deleting. PDFs are
 * generated in memory and written to disk, so imported copies can be compared byte for byte with
 * their source. Where the repository's own interface would hide or disturb what is to be checked,
 * the tests go to the SQL tables directly, to set edit times, count rows or make the store fail.
 * The expected error is DraftStoreError, and failure tests also look at the rows or files left
 * behind.
 */
#include "drafts/DraftRepository.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A one-page PDF with a correct cross-reference table.
QByteArray onePagePdf(const QByteArray &text)
{
    // The text goes into a PDF literal string without escaping, so it must hold no backslash and
    // no unbalanced parenthesis.
    const QByteArray content = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
    // Position decides the object number: entry i is written as object i + 1, and references such
    // as 4 0 R rely on it. Reordering the list would break them.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the first byte of its header. The
        // first is 9, the length of the line %PDF-1.4 with its newline.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, 6 for 5, because entry 0 is the head of
    // the free list.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry is exactly 20 bytes, which is why the offset is padded to ten digits
    // and a space stands before the newline: 9 becomes 0000000009.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Creates missing parent folders and returns the path, so that a call can stand where a path is
// needed. The QFile is closed when the function ends, so the bytes are flushed by the time the
// caller goes on.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class DraftRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
        repository = std::make_unique<DraftRepository>(*store, dir.filePath(QStringLiteral("Drafts")));
    }

    QString pdfAt(const QString &relativePath, const QByteArray &text = "Hej")
    {
        return writeFile(dir.filePath(relativePath), onePagePdf(text));
    }

    // Sets the stored edit time of the draft to its updatedAt.
    void setUpdatedAt(const DraftDocument &draft) const
    {
        // Written by SQL because edits through the repository stamp the time themselves. The
        // column holds milliseconds since the epoch, and the id is stored as text without braces.
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.prepare(QStringLiteral("UPDATE drafts SET updated_at = :at WHERE id = :id")));
        query.bindValue(QStringLiteral(":at"), draft.updatedAt.toMSecsSinceEpoch());
        query.bindValue(QStringLiteral(":id"), draft.id.toString(QUuid::WithoutBraces));
        ASSERT_TRUE(query.exec());
    }

    int draftCount() const
    {
        QSqlQuery query(store->database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM drafts")));
        EXPECT_TRUE(query.next());
        return query.value(0).toInt();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // repository goes before the store it refers to, and the store before the folder with its
    // database file.
    QTemporaryDir dir;
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
};

} // namespace

TEST_F(DraftRepositoryTest, CreatesItsFolderWithTheSyncSubfolder)
{
    EXPECT_EQ(repository->filesDirectory(), dir.filePath(QStringLiteral("Drafts")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Drafts/sync"))).isDir());
    EXPECT_EQ(&repository->store(), store.get());

    // An existing folder is no error.
    DraftRepository again(*store, dir.filePath(QStringLiteral("Drafts")));
    EXPECT_EQ(again.filesDirectory(), repository->filesDirectory());
}

TEST_F(DraftRepositoryTest, DefaultFolderIsDraftsInTheApplicationDataFolder)
{
    DraftRepository byDefault(*store);
    const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                 .filePath(QStringLiteral("Drafts"));
    // Confirms that the application data folder is redirected, as the repository above has already
    // created folders in it.
    EXPECT_TRUE(expected.startsWith(testsupport::testRoot()));
    EXPECT_EQ(byDefault.filesDirectory(), expected);
    EXPECT_EQ(DraftRepository::defaultFilesDirectory(), expected);
    EXPECT_TRUE(QFileInfo(expected + QStringLiteral("/sync")).isDir());
}

TEST_F(DraftRepositoryTest, FolderThatCannotBeCreatedThrows)
{
    const QString blocker = writeFile(dir.filePath(QStringLiteral("blocker")), "a file");
    // Two ways to fail: the folder name itself is taken by a plain file, and a parent in the path
    // is a plain file.
    for (const QString &folder : {blocker, blocker + QStringLiteral("/Drafts")}) {
        try {
            DraftRepository failing(*store, folder);
            ADD_FAILURE() << "no error for " << folder.toStdString();
        } catch (const DraftStoreError &error) {
            // The message has to name the folder in the platform's own notation, with backslashes
            // on Windows.
            EXPECT_TRUE(error.description().contains(QDir::toNativeSeparators(folder)))
                << error.description().toStdString();
        }
    }
}

TEST_F(DraftRepositoryTest, CreateDraftCopiesThePdfAndStoresANewDraft)
{
    const QByteArray pdf = onePagePdf("Avtal");
    const QString source = writeFile(dir.filePath(QStringLiteral("in/Avtal.pdf")), pdf);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("in/sub"))));
    // A roundabout spelling of the source: the draft has to store the cleaned path in/Avtal.pdf,
    // since latestDraft() looks up by exact path. The sub folder exists, so the spelling can be
    // opened on systems that walk each part.
    const QUrl sourceURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("in/./sub/../Avtal.pdf")));

    const DraftDocument draft = repository->createDraft(QStringLiteral("Avtal"), sourceURL);

    ASSERT_TRUE(draft.localFileName.has_value());
    // The copy is named by a lower-case UUID without braces plus .pdf, and the next check shows
    // that it is not the draft's id.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.pdf$"))
                    .match(*draft.localFileName)
                    .hasMatch())
        << draft.localFileName->toStdString();
    EXPECT_FALSE(draft.localFileName->contains(draft.id.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(readFile(QDir(repository->filesDirectory()).filePath(*draft.localFileName)), pdf);
    EXPECT_EQ(draft.name, QStringLiteral("Avtal"));
    EXPECT_EQ(draft.status, QStringLiteral("DRAFT"));
    EXPECT_EQ(draft.serverID, std::nullopt);
    EXPECT_EQ(draft.sourcePath, source);
    EXPECT_EQ(repository->draft(draft.id), draft);
}

TEST_F(DraftRepositoryTest, CreateDraftFromAnUnreadableSourceThrowsAndStoresNothing)
{
    // A file that does not exist and a folder; the web address after the loop is the third case, a
    // URL that names no local file.
    const QStringList sources = {dir.filePath(QStringLiteral("missing.pdf")), dir.path()};
    for (const QString &source : sources) {
        EXPECT_THROW(repository->createDraft(QStringLiteral("x"), QUrl::fromLocalFile(source)),
                     DraftStoreError)
            << source.toStdString();
    }
    EXPECT_THROW(
        repository->createDraft(QStringLiteral("x"), QUrl(QStringLiteral("https://example.se/a.pdf"))),
        DraftStoreError);
    EXPECT_EQ(draftCount(), 0);
    EXPECT_EQ(QDir(repository->filesDirectory()).entryList(QDir::Files), QStringList());
}

TEST_F(DraftRepositoryTest, LatestDraftPicksTheNewestDraftOfExactlyThatPath)
{
    const QString path = pdfAt(QStringLiteral("Avtal.pdf"));
    const QString otherPath = pdfAt(QStringLiteral("Annat.pdf"));
    const QDateTime ten = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

    // The wanted edit times are later written over what createDraft() stored: 11:00 for older,
    // 12:00 for newer and 13:00 for other.
    DraftDocument older = repository->createDraft(QStringLiteral("older"), QUrl::fromLocalFile(path));
    DraftDocument newer = repository->createDraft(QStringLiteral("newer"), QUrl::fromLocalFile(path));
    DraftDocument other = repository->createDraft(QStringLiteral("other"), QUrl::fromLocalFile(otherPath));
    // Created later, but edited earlier: the edit time decides.
    older.updatedAt = ten.addSecs(3600);
    newer.updatedAt = ten.addSecs(7200);
    other.updatedAt = ten.addSecs(10800);
    setUpdatedAt(newer);
    setUpdatedAt(older);
    setUpdatedAt(other);

    const std::optional<DraftDocument> found = repository->latestDraft(path);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, newer.id);
    EXPECT_EQ(found->updatedAt, newer.updatedAt);

    // 10:00 plus 9000 seconds is 12:30, which now puts older ahead of newer's 12:00.
    older.updatedAt = ten.addSecs(9000);
    setUpdatedAt(older);
    EXPECT_EQ(repository->latestDraft(path)->id, older.id);
    EXPECT_EQ(repository->latestDraft(otherPath)->id, other.id);
}

TEST_F(DraftRepositoryTest, LatestDraftFindsNothingForOtherPaths)
{
    const QString path = pdfAt(QStringLiteral("Avtal.pdf"));
    repository->createDraft(QStringLiteral("a"), QUrl::fromLocalFile(path));
    DraftDocument withoutSource =
        DraftDocument::create(QStringLiteral("b"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    // This draft has no source path, so the empty path among the misses has a row that it must not
    // match.
    repository->insertDraft(withoutSource);

    // Near misses in letter case and extension, an empty path, and a piece of SQL that must be
    // compared as an ordinary value; spliced into the statement it could match rows.
    const QStringList misses = {
        dir.filePath(QStringLiteral("avtal.pdf")), dir.filePath(QStringLiteral("Avtal.PDF")),
        dir.filePath(QStringLiteral("Avtal")), QString(), QStringLiteral("' OR 1=1 --")};
    for (const QString &miss : misses)
        EXPECT_EQ(repository->latestDraft(miss), std::nullopt) << miss.toStdString();
}

TEST_F(DraftRepositoryTest, FileURLNamesTheCopyOrNothing)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("d"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    EXPECT_EQ(repository->fileURL(draft), std::nullopt);

    draft.localFileName = QStringLiteral("0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162.pdf");
    const std::optional<QUrl> url = repository->fileURL(draft);
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(url->isLocalFile());
    // The copy's absence is not checked.
    EXPECT_EQ(url->toLocalFile(),
              dir.filePath(QStringLiteral("Drafts/0b7c9a55-3f5e-4b8a-9a4c-1d2e3f405162.pdf")));

    const DraftDocument created = repository->createDraft(
        QStringLiteral("c"), QUrl::fromLocalFile(pdfAt(QStringLiteral("c.pdf"), "copy")));
    EXPECT_EQ(readFile(repository->fileURL(created)->toLocalFile()), onePagePdf("copy"));
}

TEST_F(DraftRepositoryTest, DraftByIdReadsBackEveryValueAndListOrder)
{
    DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("doc-1"),
                                                QStringLiteral("PENDING"), QStringLiteral("x.pdf"));
    draft.sourcePath = QStringLiteral("/home/a/Avtal.pdf");
    // The 678 milliseconds and the step of a single one between the two times would be lost if
    // times were stored in whole seconds.
    draft.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    draft.updatedAt = draft.createdAt.addMSecs(1);
    draft.baseSnapshotData = QByteArray("{\"name\":\"Avtal\"}");

    // Holds the cases a store easily loses: letters outside ASCII in the name, and a phone that is
    // present but empty, which has to stay distinct from one not given at all.
    DraftParty full =
        DraftParty::create(QStringLiteral("s-9"), 5, QStringLiteral("Åsa Öberg"),
                           QStringLiteral("asa@example.se"), QString(), QStringLiteral("SIGNER"));
    full.signingOrder = 2;
    full.requiredSignature = QStringLiteral("BANKID");
    full.deliveryMethod = QStringLiteral("EMAIL");
    const DraftParty bare =
        DraftParty::create(std::nullopt, 0, QString(), std::nullopt, std::nullopt, QStringLiteral("VIEWER"));
    // Position 5 stands before position 0 on purpose: the list order has to survive storage, and
    // only sortedParties() goes by position.
    draft.parties = {full, bare};

    const PlacedField wire = PlacedField::fromJSON(
        QJsonObject{{QStringLiteral("id"), QStringLiteral("f")},
                    {QStringLiteral("kind"), QStringLiteral("INPUT")},
                    {QStringLiteral("page"), 3},
                    {QStringLiteral("rect"), QJsonObject{{QStringLiteral("x"), 1},
                                                         {QStringLiteral("y"), 2},
                                                         {QStringLiteral("width"), 3},
                                                         {QStringLiteral("height"), 4}}}});
    DraftPlacedField withParty = DraftPlacedField::create(wire, QStringLiteral("block"), full.id);
    // A second field with the same id, this one without block and party, so neither ids nor links
    // may be used to merge or drop rows.
    DraftPlacedField sameId = DraftPlacedField::create(wire, std::nullopt, std::nullopt);
    sameId.wire = QByteArray(); // a field whose wire form does not decode
    draft.fields = {withParty, sameId};
    repository->insertDraft(draft);

    const std::optional<DraftDocument> loaded = repository->draft(draft.id);
    ASSERT_TRUE(loaded.has_value());
    DraftDocument expected = draft;
    for (DraftParty &party : expected.parties)
        party.documentID = draft.id;
    for (DraftPlacedField &field : expected.fields)
        field.documentID = draft.id;
    EXPECT_EQ(*loaded, expected);
    ASSERT_EQ(loaded->parties.size(), 2);
    EXPECT_TRUE(loaded->parties[0].phone.has_value()) << "an empty phone stays present";
    EXPECT_FALSE(loaded->parties[1].email.has_value());
    EXPECT_EQ(loaded->fields[1].wire, QByteArray());
    EXPECT_EQ(loaded->sortedParties().first().id, bare.id);

    EXPECT_EQ(repository->draft(QUuid::createUuid()), std::nullopt);
}

TEST_F(DraftRepositoryTest, InsertingStoresANewDraftAndNeverOverwritesOne)
{
    DraftDocument first =
        DraftDocument::create(QStringLiteral("1"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    DraftDocument second =
        DraftDocument::create(QStringLiteral("2"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    const DraftParty a = DraftParty::create(std::nullopt, 0, QStringLiteral("a"), std::nullopt, std::nullopt,
                                            QStringLiteral("SIGNER"));
    const DraftParty b = DraftParty::create(std::nullopt, 1, QStringLiteral("b"), std::nullopt, std::nullopt,
                                            QStringLiteral("SIGNER"));
    // Both drafts use the field id f, so an id need not be unique across drafts.
    PlacedField field;
    field.id = QStringLiteral("f");
    first.parties = {a, b};
    first.fields = {DraftPlacedField::create(field, std::nullopt, a.id)};
    second.parties = {DraftParty::create(std::nullopt, 0, QStringLiteral("c"), std::nullopt, std::nullopt,
                                         QStringLiteral("SIGNER"))};
    second.fields = {DraftPlacedField::create(field, std::nullopt, std::nullopt)};
    repository->insertDraft(first);
    repository->insertDraft(second);

    // A whole draft never goes over a stored one: the stale copy is refused and nothing changes.
    DraftDocument stale = first;
    // The stale copy lacks party a and the field. If the insert replaced rows, the counts of 2 and
    // 1 below would drop to 1 and 0.
    stale.parties = {b};
    stale.fields.clear();
    stale.name = QStringLiteral("1, renamed");
    EXPECT_THROW(repository->insertDraft(stale), DraftStoreError);

    const DraftDocument loaded = *repository->draft(first.id);
    EXPECT_EQ(loaded.name, QStringLiteral("1"));
    EXPECT_EQ(loaded.parties.size(), 2);
    EXPECT_EQ(loaded.fields.size(), 1);
    EXPECT_EQ(repository->draft(second.id)->parties.size(), 1);
    EXPECT_EQ(repository->draft(second.id)->fields.size(), 1);
    EXPECT_EQ(draftCount(), 2);
}

TEST_F(DraftRepositoryTest, StoreFailuresThrowDraftStoreError)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("d"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    draft.sourcePath = QStringLiteral("/a.pdf");
    draft.parties = {DraftParty::create(std::nullopt, 0, QStringLiteral("p"), std::nullopt, std::nullopt,
                                        QStringLiteral("SIGNER"))};
    repository->insertDraft(draft);
    {
        // The inner scope ends the query before the repository works on the same connection again.
        // Without this table, no whole draft can be read.
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE draft_fields")));
    }
    EXPECT_THROW(repository->draft(draft.id), DraftStoreError);
    EXPECT_THROW(repository->latestDraft(QStringLiteral("/a.pdf")), DraftStoreError);
    EXPECT_THROW(repository->allDrafts(), DraftStoreError);

    // A failed operation changes nothing of what was stored.
    EXPECT_THROW(repository->removeParties(draft.parties[0].id), DraftStoreError);
    // Read by SQL, since draft() can no longer load anything. With one party and one draft stored,
    // the join without a condition gives exactly one row.
    QSqlQuery query(store->database());
    ASSERT_TRUE(query.exec(
        QStringLiteral("SELECT draft_parties.name, drafts.updated_at FROM draft_parties, drafts")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("p"));
    EXPECT_EQ(query.value(1).toLongLong(), draft.updatedAt.toMSecsSinceEpoch());
}

// Removing a draft takes its parties, fields and copy along and leaves every other draft; a copy
// name that leads out of the Drafts folder removes nothing there; a store that fails removes
// nothing at all.
TEST_F(DraftRepositoryTest, DeleteDraftRemovesTheDraftWithItsRowsAndItsCopyOnly)
{
    const DraftDocument kept =
        repository->createDraft(QStringLiteral("Kvar"), QUrl::fromLocalFile(pdfAt("a.pdf")));
    const DraftDocument gone =
        repository->createDraft(QStringLiteral("Bort"), QUrl::fromLocalFile(pdfAt("b.pdf")));
    // Both drafts get a party and a field, so each table holds two rows before the deletion and
    // has to hold one after it.
    for (const DraftDocument &draft : {kept, gone}) {
        const DraftParty party = repository->addParty(draft.id, QStringLiteral("Anna"), std::nullopt,
                                                      std::nullopt, QStringLiteral("SIGNER"));
        PlacedField field;
        field.id = QStringLiteral("f-") + draft.name;
        field.kind = PlacedFieldKind::input;
        field.inputType = PlacedFieldInputType::text;
        field.page = 1;
        repository->upsertFields(field, std::nullopt, party.id, draft.id);
    }
    const QString keptCopy = repository->fileURL(kept)->toLocalFile();
    const QString goneCopy = repository->fileURL(gone)->toLocalFile();
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);

    repository->deleteDraft(gone.id);

    EXPECT_FALSE(repository->draft(gone.id).has_value());
    EXPECT_FALSE(QFileInfo::exists(goneCopy));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toUuid(), gone.id);
    const std::optional<DraftDocument> stillThere = repository->draft(kept.id);
    ASSERT_TRUE(stillThere.has_value());
    EXPECT_EQ(stillThere->parties.size(), 1);
    EXPECT_EQ(stillThere->fields.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(keptCopy));
    for (const QString &table : {QStringLiteral("draft_parties"), QStringLiteral("draft_fields")}) {
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1) << table.toStdString();
    }

    // No such draft: nothing happens.
    repository->deleteDraft(gone.id);
    repository->deleteDraft(QUuid::createUuid());
    // The count is still 1: deleting an unknown draft, or the same one twice, sends no signal.
    EXPECT_EQ(changed.size(), 1);

    // A stored name that leads elsewhere names no copy of the repository's.
    const QString outside = pdfAt("outside.pdf");
    // Seen from the Drafts folder, this name leads to the outside.pdf just written next to it. The
    // row goes, but that file has to stay.
    DraftDocument strange = DraftDocument::create(QStringLiteral("x"), std::nullopt, QStringLiteral("DRAFT"),
                                                  QStringLiteral("../outside.pdf"));
    repository->insertDraft(strange);
    repository->deleteDraft(strange.id);
    EXPECT_FALSE(repository->draft(strange.id).has_value());
    EXPECT_TRUE(QFileInfo::exists(outside));

    // The store refuses: the draft and its copy stay.
    {
        // The trigger makes each DELETE on drafts fail with an error. As it is temporary, it
        // belongs to this connection and is not saved in the database file.
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON drafts "
                                              "BEGIN SELECT RAISE(ABORT, 'test failure'); END")));
    }
    EXPECT_THROW(repository->deleteDraft(kept.id), DraftStoreError);
    EXPECT_TRUE(repository->draft(kept.id).has_value());
    // The copy may be removed only once the database has accepted the deletion; the other way
    // round, a refused deletion would leave a draft without its PDF.
    EXPECT_TRUE(QFileInfo::exists(keptCopy));
}
