// The parties pane of the inspector: the parties of the tab's draft, adding one (which first turns
// a plain PDF into a draft), editing and deleting them, and the settings of the placed field
// selected on the page. Every change goes to the draft repository by id and is followed by a
// scheduled sync; the pane never talks to the service about the draft itself. A change that
// arrives late (an editor or field settings closing after their party or field went, or after the
// draft was sent) is dropped, never written back.
#pragma once

#include "drafts/DraftModels.h"
#include "service/ContactWireTypes.h"
#include "signing/NewParty.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AddPartySheet;
class DocumentTab;
class FieldSettings;
class PartyEditor;
class PartyRow;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SyncEngine;

class PartiesPanel : public QWidget {
    Q_OBJECT

public:
    // Without a sync engine the pane shows the parties but changes nothing.
    PartiesPanel(DocumentTab &tab, SyncEngine *sync, QWidget *parent = nullptr);
    ~PartiesPanel() override;

    // With a draft: whether it may still be edited; without: whether one can be made (a file and a
    // sync engine). Decides whether the add buttons show.
    bool isEditable() const;
    const QList<SignatureMethod> &methods() const { return m_methods; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QUuid> &editingPartyID() const { return m_editingPartyID; }

    QList<PartyRow *> rows() const;
    QToolButton *addButton() const { return m_addButton; }
    QPushButton *emptyStateAddButton() const { return m_emptyAdd; }
    FieldSettings *fieldSettings() const;
    PartyEditor *editor() const;
    AddPartySheet *addPartySheet() const;

    // Fills the signing methods once while signed in; a failure leaves them empty.
    QCoro::Task<> loadSignatureMethods();
    // The tab's draft, made from its file when it has none. A save or write of the file that runs
    // ends first. Unsaved edits go into the draft's copy, written from the tab's document, and
    // never into the file; when the copy cannot be made or taken by the tab, the tab stays as it
    // was, nothing of the try is left (no draft, copy or sync record) and "Kunde inte förbereda
    // dokumentet." shows. A document locked with a password never becomes a draft: the pane says
    // so and nothing is copied.
    QCoro::Task<std::optional<DraftDocument>> prepareDraft();
    // Adds the party with its signing method and delivery in one step: all of it or nothing.
    QCoro::Task<> addParty(NewParty party);
    void updateParty(const QUuid &partyID, const std::function<void(DraftParty &)> &change);
    void deleteParty(const QUuid &partyID);
    // Writes the field back under its id, only while the draft still holds it.
    void updateField(const PlacedField &field);

    void openAddPartySheet();
    // The party's editor next to its row, while the draft may be edited.
    void openEditor(const QUuid &partyID);

signals:
    // An add ended, whatever its outcome.
    void addFinished();
    void methodsChanged();
    void errorMessageChanged();
    // The rows were built anew.
    void rowsChanged();
    // Making the tab's draft from its file ended, made or not.
    void draftPreparationEnded();

private:
    void rebuild();
    void rebuildRows();
    void rebuildFieldSettings();
    void showContextMenu(const QUuid &partyID, const QPoint &globalPosition);
    void setErrorMessage(std::optional<QString> message);
    static QString notPreparedMessage();
    static QString lockedDocumentMessage();
    // Whether the tab's document is locked with a password; then the pane says it cannot be sent.
    bool refusesLockedDocument();
    bool isSignedIn() const;
    // The tab's draft as stored now, when it may still be edited and holds changes of the pane.
    std::optional<DraftDocument> editableDraft() const;

    QPointer<DocumentTab> m_tab;
    QPointer<SyncEngine> m_sync;
    QList<SignatureMethod> m_methods;
    std::optional<QUuid> m_editingPartyID;
    std::optional<QString> m_errorMessage;
    bool m_loadingMethods = false;
    bool m_preparingDraft = false;

    QToolButton *m_addButton;
    QLabel *m_error;
    QWidget *m_list;
    QWidget *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_emptyState;
    QPushButton *m_emptyAdd;
    QWidget *m_fieldDivider;
    QVBoxLayout *m_fieldSlot;
    QPointer<FieldSettings> m_fieldSettings;
    QPointer<PartyEditor> m_editor;
    QPointer<AddPartySheet> m_sheet;
};
