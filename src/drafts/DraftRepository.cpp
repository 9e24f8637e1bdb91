#include "drafts/DraftRepository.h"

#include "drafts/DraftRows.h"
#include "drafts/DraftSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");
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
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            throw DraftStoreError(QStringLiteral("The file %1 could not be read: %2")
                                      .arg(QDir::toNativeSeparators(source), input.errorString()));
        if (output.write(chunk) != chunk.size())
            throw DraftStoreError(QStringLiteral("The copy %1 could not be written: %2")
                                      .arg(QDir::toNativeSeparators(target), output.errorString()));
    }
    if (!output.commit())
        throw DraftStoreError(QStringLiteral("The copy %1 could not be written: %2")
                                  .arg(QDir::toNativeSeparators(target), output.errorString()));
}

} // namespace

DraftRepository::DraftRepository(DraftStore &store, const QString &filesDirectory, QObject *parent)
    : QObject(parent), m_store(store),
      m_filesDirectory(QDir::cleanPath(filesDirectory.isEmpty() ? defaultFilesDirectory() : filesDirectory))
{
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
    return QDir::cleanPath(QFileInfo(fileURL.toLocalFile()).absoluteFilePath());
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

std::optional<DraftDocument> DraftRepository::firstDraft(const QString &selection, const QString &value) const
{
    const QSqlDatabase database = m_store.database();
    QSqlQuery query = draftsql::prepare(
        database,
        QStringLiteral("SELECT %1 FROM drafts %2 LIMIT 1").arg(draftrows::kDraftColumns, selection));
    query.bindValue(QStringLiteral(":value"), value);
    draftsql::run(query);
    const QList<DraftDocument> found = draftrows::readDrafts(database, query);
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
    if (!sourceURL.isLocalFile())
        throw DraftStoreError(QStringLiteral("%1 is not a local file.").arg(sourceURL.toDisplayString()));
    const QString fileName =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".pdf");
    copyFile(sourceURL.toLocalFile(), QDir(m_filesDirectory).filePath(fileName));

    DraftDocument draft = DraftDocument::create(name, std::nullopt, kDraftStatus, fileName);
    draft.sourcePath = standardizedPath(sourceURL);
    save(draft);
    return draft;
}

void DraftRepository::save(const DraftDocument &draft)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    draftrows::writeDraft(database, draft);
    transaction.commit();
}

bool DraftRepository::replaceFields(DraftDocument &draft, const QList<DraftPage> &before,
                                    const QList<DraftPage> &after)
{
    QList<DraftPlacedField> fields;
    bool changed = false;
    for (const DraftPlacedField &field : draft.fields) {
        std::optional<PlacedField> placed = field.placedField();
        if (!placed || field.page < 1 || field.page > before.size()) {
            fields.append(field);
            continue;
        }
        const int identity = before[field.page - 1].identity;
        qsizetype at = -1;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i].identity == identity) {
                at = i;
                break;
            }
        }
        if (at < 0) {
            changed = true;
            continue;
        }
        const qint64 page = at + 1;
        const qint64 rotation = ((after[at].rotation % 360) + 360) % 360;
        if (placed->page == page && field.page == page && placed->pageRotation == rotation) {
            fields.append(field);
            continue;
        }
        placed->page = page;
        placed->pageRotation = rotation;
        DraftPlacedField moved = field;
        moved.setPlacedField(placed);
        fields.append(moved);
        changed = true;
    }
    if (!changed)
        return false;

    DraftDocument updated = draft;
    updated.fields = fields;
    updated.updatedAt = QDateTime::currentDateTimeUtc();
    save(updated);
    draft = updated;
    return true;
}
