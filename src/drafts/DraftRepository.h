// The one place that creates, finds and edits local drafts: the draft store and the Drafts folder,
// where every draft keeps its own copy of the PDF it was made from and whose "sync" subfolder holds
// the sync records. The folder exists from the repository's creation on.
//
// Drafts are plain values, and every holder (a tab, the sync engine) keeps its own copy. So no
// operation takes a draft to write back: each one names what it changes by id, reads the stored
// rows inside its own transaction, writes only what it changes and commits; a failure rolls the
// whole operation back and throws. After every commit that changed a draft, draftChanged tells
// the holders to read it again.
#pragma once

#include "drafts/DraftModels.h"
#include "drafts/DraftStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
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

    // Every draft with its parties and fields, the one edited last first. Throws DraftStoreError.
    QList<DraftDocument> allDrafts() const;

    // The draft with the id, or none. Throws DraftStoreError when the store cannot be read.
    std::optional<DraftDocument> draft(const QUuid &id) const;

    // Of the drafts made from exactly this path (case-sensitive), the one edited last, or none.
    // Throws DraftStoreError when the store cannot be read.
    std::optional<DraftDocument> latestDraft(const QString &sourcePath) const;

    // Where the draft's PDF copy lives; none when it has no copy. The file itself is not checked.
    std::optional<QUrl> fileURL(const DraftDocument &draft) const;

    // Copies the PDF into the Drafts folder and stores a new draft ("DRAFT", not yet on the
    // service) made from it. Throws DraftStoreError; when the draft cannot be stored its copy is
    // removed again, so nothing is left behind.
    DraftDocument createDraft(const QString &name, const QUrl &sourceURL);
    // The two halves of createDraft, for a caller that copies the file elsewhere (off the GUI
    // thread): a fresh path in the Drafts folder for the copy, and the new draft stored for the
    // copy made there (removed again, as above, when the draft cannot be stored).
    QString newCopyPath() const;
    DraftDocument createDraftOfCopy(const QString &name, const QUrl &sourceURL, const QString &copyPath);

    // Removes the draft with its parties and fields, then its PDF copy; for a draft that never
    // became one (its making failed half way, or it was left so by a failed try). Nothing happens
    // when there is no such draft. Throws DraftStoreError when the store fails, and then nothing
    // was removed; a copy that cannot be removed stays behind, named by no draft.
    void deleteDraft(const QUuid &draftID);

    // Stores a new draft as it is, with its parties and fields. Only for creating drafts: a draft
    // already stored under its id is refused (DraftStoreError), never overwritten.
    void insertDraft(const DraftDocument &draft);

    // Records the id of the draft's document on the service. Throws DraftStoreError, also when the
    // draft no longer exists.
    void setServerID(const QString &serverID, const QUuid &draftID);

    // Adds a party after the others (position one more than the highest, 0 for the first) and
    // answers it as stored. Throws DraftStoreError, also when the draft no longer exists.
    DraftParty addParty(const QUuid &draftID, const QString &name, const std::optional<QString> &email,
                        const std::optional<QString> &phone, const QString &role);

    // Runs change on the party as stored now and stores what it wrote (its id and draft stay).
    // When the role it leaves is not exactly "SIGNER", the party's signature and initials fields
    // go. Nothing happens when there is no such party. change must not call the repository.
    void updateParty(const QUuid &partyID, const std::function<void(DraftParty &)> &change);

    // Removes the party's placed fields of input type SIGNATURE or INITIALS from the draft.
    void removeSignatureFields(const QUuid &draftID, const QUuid &partyID);

    // Removes the party and every field placed for it; the other parties keep their positions.
    // Nothing happens when there is no such party.
    void removeParties(const QUuid &partyID);

    // Stores the field under its id in the draft: the draft's first field with that id takes the
    // new wire form, page, block and party; without one the field is added. Answers the stored
    // field. Throws EncodingError for a field that cannot be encoded (a number that is not
    // finite, in its rectangle or anywhere else) before anything is written, and DraftStoreError,
    // also when the draft no longer exists.
    DraftPlacedField upsertFields(const PlacedField &field, const std::optional<QString> &blockID,
                                  const std::optional<QUuid> &partyID, const QUuid &draftID);

    // Removes every field of the draft with the id; nothing happens when none has it.
    void removeFields(const QString &fieldID, const QUuid &draftID);

    // Keeps the draft's placed fields on their pages after a page edit: a field follows its page
    // (found by identity) to the page's new place and rotation, and goes with a deleted page.
    // Fields on no page of before, or whose wire form does not decode, stay as they are. Answers
    // whether anything changed. Throws DraftStoreError, and then nothing was changed.
    bool replaceFields(const QUuid &draftID, const QList<DraftPage> &before, const QList<DraftPage> &after);

    // Runs change on the draft as stored now (parties and fields in store order) and stores what
    // it changed, all in one transaction: the draft's service id, name, status, edit time and base
    // snapshot; parties added, changed or removed (by id); fields added, changed or removed (a
    // field keeps its row while it keeps its id). Answers whether anything changed. Throws
    // DraftStoreError, also when the draft no longer exists, and what change throws; then nothing
    // was changed. change must not call the repository.
    bool modifyDraft(const QUuid &draftID, const std::function<void(DraftDocument &)> &change);

signals:
    // After every committed change of the draft (its creation included).
    void draftChanged(const QUuid &draftID);

private:
    static DraftStoreError missingDraft(const QUuid &draftID);
    // Inserts the draft in one transaction without telling anyone yet.
    void storeNewDraft(const DraftDocument &draft);
    // The first draft of "SELECT … FROM drafts <selection> LIMIT 1", whose one parameter is :value.
    std::optional<DraftDocument> firstDraft(const QString &selection, const QString &value) const;

    DraftStore &m_store;
    QString m_filesDirectory;
};
