/*
 * Keeps the rows of the draft store and the PDF copies on disk in step. Reads run in a
 * transaction, so a draft and its parties and fields come from one state; writes commit first and
 * emit draftChanged only afterwards. No transaction covers the files, so the order of steps does:
 * createDraft finishes the copy before it stores the row, and deleteDraft removes the row before
 * the file.
 */
#include "drafts/DraftRepository.h"

#include "drafts/DraftRows.h"
#include "drafts/DraftSql.h"
#include "drafts/FieldRows.h"
#include "drafts/PartyRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");
// 1 << 20 is 1,048,576 bytes, so a large PDF is copied in pieces of 1 MiB and not read into memory
// at once.
constexpr qint64 kCopyChunk = 1 << 20;

// Through QSaveFile, so a failed copy never leaves a partial file under the copy's name.
void copyFile(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        throw DraftStoreError(QStringLiteral("The file %1 could not be read: %2")
                                  .arg(QDir::toNativeSeparators(source), input.errorString()));
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        throw DraftStoreError(QStringLiteral("The copy %1 could not be written: %2")
                                  .arg(QDir::toNativeSeparators(target), output.errorString()));
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kCopyChunk);
        // An empty chunk alone is no failure; only the error state tells a failed read from the
        // end of the input. An empty source skips the loop and gives an empty copy.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            throw DraftStoreError(QStringLiteral("The file %1 could not be read: %2")
                                      .arg(QDir::toNativeSeparators(source), input.errorString()));
        // A short write counts as a failure too, not only the -1 of a failed one.
        if (output.write(chunk) != chunk.size())
            throw DraftStoreError(QStringLiteral("The copy %1 could not be written: %2")
                                      .arg(QDir::toNativeSeparators(target), output.errorString()));
    }
    if (!output.commit())
        throw DraftStoreError(QStringLiteral("The copy %1 could not be written: %2")
                                  .arg(QDir::toNativeSeparators(target), output.errorString()));
}

} // namespace

DraftStoreError DraftRepository::missingDraft(const QUuid &draftID)
{
    return DraftStoreError(
        QStringLiteral("The draft %1 no longer exists.").arg(draftID.toString(QUuid::WithoutBraces)));
}

DraftRepository::DraftRepository(DraftStore &store, const QString &filesDirectory, QObject *parent)
    : QObject(parent), m_store(store),
      m_filesDirectory(QDir::cleanPath(filesDirectory.isEmpty() ? defaultFilesDirectory() : filesDirectory))
{
    // mkpath creates missing parents and succeeds when the folder is already there, so this one
    // call makes both the Drafts folder and its subfolder.
    if (!QDir().mkpath(QDir(m_filesDirectory).filePath(QStringLiteral("sync"))))
        throw DraftStoreError(QStringLiteral("The drafts folder %1 could not be created.")
                                  .arg(QDir::toNativeSeparators(m_filesDirectory)));
}

QString DraftRepository::defaultFilesDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Drafts"));
}

QString DraftRepository::standardizedPath(const QUrl &fileURL)
{
    // "/a/b/../c.pdf" becomes "/a/c.pdf". latestDraft compares the stored text exactly, so its
    // callers need to pass a path in this form. The file need not exist.
    return QDir::cleanPath(QFileInfo(fileURL.toLocalFile()).absoluteFilePath());
}

QList<DraftDocument> DraftRepository::allDrafts() const
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database); // one consistent reading of all three tables
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("SELECT %1 FROM drafts ORDER BY updated_at DESC, rowid DESC")
                      .arg(draftrows::kDraftColumns));
    // Has to be set before the query runs; the rows are read once from first to last, so the
    // result need not be cached.
    query.setForwardOnly(true);
    draftsql::run(query);
    QList<DraftDocument> drafts = draftrows::readDraftRows(query);
    QHash<QUuid, QList<DraftParty>> parties = partyrows::all(database);
    QHash<QUuid, QList<DraftPlacedField>> fields = fieldrows::all(database);
    transaction.commit();
    for (DraftDocument &draft : drafts) {
        // take moves the list out of the hash and gives an empty one for a draft without parties
        // or fields.
        draft.parties = parties.take(draft.id);
        draft.fields = fields.take(draft.id);
    }
    return drafts;
}

std::optional<DraftDocument> DraftRepository::draft(const QUuid &id) const
{
    return firstDraft(QStringLiteral("WHERE id = :value"), id.toString(QUuid::WithoutBraces));
}

std::optional<DraftDocument> DraftRepository::latestDraft(const QString &sourcePath) const
{
    // Of drafts edited in the same millisecond, the one stored last.
    return firstDraft(QStringLiteral("WHERE source_path = :value ORDER BY updated_at DESC, rowid DESC"),
                      sourcePath);
}

// The selection becomes part of the SQL text, so it must be a fixed clause written in this class;
// anything that varies goes through the bound :value. LIMIT 1 follows the selection, so an ORDER
// BY in it decides which draft is found.
std::optional<DraftDocument> DraftRepository::firstDraft(const QString &selection, const QString &value) const
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    QSqlQuery query = draftsql::prepare(
        database,
        QStringLiteral("SELECT %1 FROM drafts %2 LIMIT 1").arg(draftrows::kDraftColumns, selection));
    query.bindValue(QStringLiteral(":value"), value);
    draftsql::run(query);
    const QList<DraftDocument> found = draftrows::readDrafts(database, query);
    transaction.commit();
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<QUrl> DraftRepository::fileURL(const DraftDocument &draft) const
{
    if (!draft.localFileName)
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(m_filesDirectory).filePath(*draft.localFileName));
}

DraftDocument DraftRepository::createDraft(const QString &name, const QUrl &sourceURL)
{
    // Checked first, because toLocalFile gives an empty path for any other kind of URL.
    if (!sourceURL.isLocalFile())
        throw DraftStoreError(QStringLiteral("%1 is not a local file.").arg(sourceURL.toDisplayString()));
    const QString copy = newCopyPath();
    copyFile(sourceURL.toLocalFile(), copy);
    return createDraftOfCopy(name, sourceURL, copy);
}

QString DraftRepository::newCopyPath() const
{
    // A fresh random name for each copy, so two drafts of the same PDF do not share a file and
    // deleting one leaves the other's copy alone.
    const QString fileName =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".pdf");
    return QDir(m_filesDirectory).filePath(fileName);
}

DraftDocument DraftRepository::createDraftOfCopy(const QString &name, const QUrl &sourceURL,
                                                 const QString &copy)
{
    // Only the file name is stored. fileURL and deleteDraft join it to the Drafts folder again, so
    // the copy has to lie directly in that folder.
    DraftDocument draft = DraftDocument::create(name, std::nullopt, kDraftStatus, QFileInfo(copy).fileName());
    draft.sourcePath = standardizedPath(sourceURL);
    try {
        storeNewDraft(draft);
    } catch (...) {
        // No draft names the copy, so nothing would ever remove it.
        QFile::remove(copy);
        throw;
    }
    // Outside the try block, so an exception from a receiver cannot remove the copy of a draft
    // that is already stored.
    emit draftChanged(draft.id);
    return draft;
}

void DraftRepository::deleteDraft(const QUuid &draftID)
{
    // Read before the removal, since the row is what names the copy.
    const std::optional<DraftDocument> found = draft(draftID);
    if (!found)
        return;
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    const bool removed = draftrows::remove(database, draftID);
    transaction.commit();
    // The reading above had a transaction of its own, so the draft may have gone in between; then
    // no file is touched and no signal is sent.
    if (!removed)
        return;
    // Only a plain name inside the Drafts folder: a stored name that leads elsewhere is no copy of
    // ours to remove.
    const std::optional<QString> &name = found->localFileName;
    // "ab.pdf" passes, while "sub/ab.pdf" and "../ab.pdf" do not, as fileName() gives "ab.pdf" for
    // both. "." and ".." equal their own fileName() and need the separate tests.
    if (name && !name->isEmpty() && QFileInfo(*name).fileName() == *name && *name != QLatin1String(".") &&
        *name != QLatin1String(".."))
        QFile::remove(QDir(m_filesDirectory).filePath(*name));
    emit draftChanged(draftID);
}

void DraftRepository::insertDraft(const DraftDocument &draft)
{
    storeNewDraft(draft);
    emit draftChanged(draft.id);
}

void DraftRepository::storeNewDraft(const DraftDocument &draft)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    draftrows::insertDraft(database, draft);
    transaction.commit();
}

void DraftRepository::setServerID(const QString &serverID, const QUuid &draftID)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    // False is taken to mean that no such draft is stored. Throwing here skips both the commit and
    // the signal.
    if (!draftrows::setServerID(database, draftID, serverID, QDateTime::currentDateTimeUtc()))
        throw missingDraft(draftID);
    transaction.commit();
    emit draftChanged(draftID);
}
