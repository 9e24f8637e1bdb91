// The sheet in which the user sends a tab's local draft for signing: it shows the document, the
// recipients and, when a choice is needed, the workspace; takes an optional message; checks that
// every party can be reached; signs the user in when needed and hands the draft to the sync
// engine. A send closes the sheet when it succeeds and leaves it open with the reason when it
// fails; a send that finds the document sent already with another message says so and stays until
// the user closes it. Whenever else the draft is learned sent while the sheet is open (read after
// a failed send, a sync, a later read-back, another sheet's send), the sheet closes as after a
// successful send. A reason that the draft was not in step goes once the engine reports it in
// step, so the sheet never contradicts the toolbar. A send keeps running after the sheet closes,
// and a sheet opened while one of the draft runs shows it running and starts no second one.
#pragma once

#include "drafts/DraftModels.h"
#include "service/AccountWireTypes.h"
#include "service/AppSession.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class DocumentTab;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class SyncEngine;

using AppSessionState = AppSession::State;

class SendSheet : public QDialog {
    Q_OBJECT

public:
    SendSheet(DocumentTab &tab, DraftDocument draft, SyncEngine &sync, QWidget *parent = nullptr);

    // Whether the workspace row is shown: signed in, the draft not yet on the service, and a user
    // with at least two workspaces.
    static bool showsWorkspacePicker(AppSessionState state, const std::optional<Me> &me,
                                     const DraftDocument &draft);
    // The parties' labels ("A", "A och B", "A, B och C"): name, else e-mail, else "Namnlös part".
    static QString recipientsText(const DraftDocument &draft);
    // The first party that cannot be reached by its delivery method, or no parties at all.
    static std::optional<QString> validationMessage(const DraftDocument &draft);

    bool showsWorkspacePicker() const;
    QString recipientsText() const { return recipientsText(currentDraft()); }
    std::optional<QString> validationMessage() const { return validationMessage(currentDraft()); }

    // The send button's action: checks the parties, then starts the send unless one of the draft
    // is running already.
    void sendAction();
    // Whether a send of this draft runs, started here or from an earlier sheet.
    bool isSending() const;

    // Shown when a send finds the document sent already and its message went nowhere.
    static QString alreadySentText();

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &workspaceID() const { return m_workspaceID; }
    void setWorkspaceID(const std::optional<QString> &id);

    QLabel *documentValue() const { return m_documentValue; }
    QLabel *recipientsValue() const { return m_recipientsValue; }
    QLabel *workspaceLabel() const { return m_workspaceLabel; }
    QComboBox *workspaceBox() const { return m_workspaceBox; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QPlainTextEdit *messageField() const { return m_message; }
    QWidget *activityIndicator() const { return m_indicator; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *sendButton() const { return m_send; }

signals:
    // isSending may read differently.
    void isSendingChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The draft as the tab holds it now; the one given when the tab holds another.
    DraftDocument currentDraft() const;
    QCoro::Task<> send();
    void setErrorMessage(std::optional<QString> message);
    void setSendingHere(bool sending);
    void activeWorkspaceChanged();
    void engineSendingChanged(const QUuid &draftID);
    void engineStatusChanged(const QUuid &draftID);
    // Whether the store holds the draft as sent (no longer a draft).
    bool isDraftSent() const;
    // Closes as after a successful send when the draft is sent, unless a send of this sheet runs
    // or the sheet tells that the message was not sent; answers whether it closed.
    bool closeIfSent();
    void update();
    std::optional<QString> activeWorkspaceID() const;

    QPointer<DocumentTab> m_tab;
    DraftDocument m_draft;
    SyncEngine &m_sync;
    std::optional<QString> m_errorMessage;
    bool m_isSendingHere = false;
    bool m_shownAlreadySent = false;
    // The error shown says the draft was not in step with the service.
    bool m_errorIsNotInStep = false;
    std::optional<QString> m_workspaceID;
    std::optional<QString> m_lastActiveWorkspace;

    QLabel *m_documentValue;
    QLabel *m_recipientsValue;
    QLabel *m_workspaceLabel;
    QComboBox *m_workspaceBox;
    QLabel *m_errorLabel;
    QPlainTextEdit *m_message;
    QWidget *m_indicator;
    QPushButton *m_cancel;
    QPushButton *m_send;
};
