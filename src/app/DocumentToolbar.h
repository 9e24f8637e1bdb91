// The document group at the end of the window's toolbar, for the current tab: the draft's sync
// status (with a draft only), "Markering", "Parter och fält", "Signaturer" (a signed PDF only),
// "Ubo" and "Skicka". It keeps no state: every item reads the window state and the current tab
// whenever they change, and every action writes them, on the tab current when it runs.
#pragma once

#include "settings/InspectorPane.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class DocumentTab;
class ProminentButton;
class QHBoxLayout;
class QToolButton;
class SyncEngine;
class SyncStatusButton;

class DocumentToolbar : public QWidget {
    Q_OBJECT

public:
    // Without an engine there is no sync status item.
    DocumentToolbar(AppState &state, SyncEngine *sync, QWidget *parent = nullptr);

    // The current tab has a draft whose status is no longer "DRAFT".
    bool isSent() const;

    // The send button's action: the sheet for a draft with parties, else the fields tool and the
    // parties pane, so that parties come first.
    void send();
    // The toggles' writes.
    void setFieldsOn(bool on);
    void setPaneOn(InspectorPane pane, bool on);

    // The sync status item, null while none shows.
    SyncStatusButton *syncStatusButton() const;
    QToolButton *markupToggle() const { return m_markup; }
    QToolButton *fieldsToggle() const { return m_fields; }
    QToolButton *signaturesToggle() const { return m_signatures; }
    QToolButton *assistantToggle() const { return m_assistant; }
    ProminentButton *sendButton() const { return m_send; }

private:
    void showPane(InspectorPane pane);
    bool isShowingPane(InspectorPane pane) const;
    void update();
    void updateSyncItem();

    AppState &m_state;
    QPointer<SyncEngine> m_sync;
    QHBoxLayout *m_syncSlot;
    QPointer<SyncStatusButton> m_syncButton;
    std::optional<QPair<QUuid, QUuid>> m_syncFor; // tab and draft the sync item shows
    QToolButton *m_markup;
    QToolButton *m_fields;
    QToolButton *m_signatures;
    QToolButton *m_assistant;
    ProminentButton *m_send;
};
