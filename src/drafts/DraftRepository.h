// The one place that creates and finds local drafts: the draft store and the Drafts folder, where
// every draft keeps its own copy of the PDF it was made from and whose "sync" subfolder holds
// the sync records. The folder exists from the repository's creation on.
#pragma once

#include "drafts/DraftModels.h"
#include "drafts/DraftStore.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One page of a document as a page edit sees it: its identity within the document (a copy of a
// page is another page) and its rotation in degrees.
struct DraftPage {
    int identity = 0;
    int rotation = 0;
};

class DraftRepository : public QObject {
    Q_OBJECT
public:
    // Uses the given folder, or "Drafts" in the application's data folder when none is given, and
    // creates it with its "sync" subfolder. Throws DraftStoreError when that fails.
    explicit DraftRepository(DraftStore &store, const QString &filesDirectory = QString(),
                             QObject *parent = nullptr);

    static QString defaultFilesDirectory();

    // The form of a file's path that drafts keep as their source: absolute, "." and ".." removed,
    // symbolic links left as they are.
    static QString standardizedPath(const QUrl &fileURL);

    DraftStore &store() const { return m_store; }
    QString filesDirectory() const { return m_filesDirectory; }

    // The draft with the id, or none. Throws DraftStoreError when the store cannot be read.
    std::optional<DraftDocument> draft(const QUuid &id) const;

    // Of the drafts made from exactly this path (case-sensitive), the one edited last, or none.
    // Throws DraftStoreError when the store cannot be read.
    std::optional<DraftDocument> latestDraft(const QString &sourcePath) const;

    // Where the draft's PDF copy lives; none when it has no copy. The file itself is not checked.
    std::optional<QUrl> fileURL(const DraftDocument &draft) const;

    // Copies the PDF into the Drafts folder and stores a new draft ("DRAFT", not yet on the
    // service) made from it. A copy failure throws before anything is stored; a store failure
    // throws after the copy.
    DraftDocument createDraft(const QString &name, const QUrl &sourceURL);

    // Writes the draft with its parties and fields in one transaction; its lists replace what was
    // stored. Throws DraftStoreError, and then nothing of the draft was changed in the store.
    void save(const DraftDocument &draft);

    // Keeps the draft's placed fields on their pages after a page edit: a field follows its page
    // (found by identity) to the page's new place and rotation, and goes with a deleted page.
    // Fields on no page of before, or whose wire form does not decode, stay as they are. When
    // anything changed the draft is saved (updatedAt now) and true returned. Throws
    // DraftStoreError, and then draft is as it was.
    bool replaceFields(DraftDocument &draft, const QList<DraftPage> &before, const QList<DraftPage> &after);

private:
    // The first draft of "SELECT … FROM drafts <selection> LIMIT 1", whose one parameter is :value.
    std::optional<DraftDocument> firstDraft(const QString &selection, const QString &value) const;

    DraftStore &m_store;
    QString m_filesDirectory;
};
