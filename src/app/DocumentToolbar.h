// The document group at the end of the window's toolbar, for the current tab: the draft's sync
// status (with a draft only), "Markering", "Parter och fält", "Signaturer" (a signed PDF only),
// "Ubo" and "Skicka". It keeps no state: every item reads the window state and the current tab
// whenever they change, and every action writes them, on the tab current when it runs. In a
// narrow window it gives way by levels the toolbar sets: first its buttons drop their text (icon
// and tooltip stay; the sync status its long title), then its items go behind the toolbar's "››"
// one by one, "Ubo" first and "Skicka" and the sync status last.
#pragma once

#include "settings/InspectorPane.h"
#include "widgets/ToolButtonMeasure.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class DocumentTab;
class ProminentButton;
class QHBoxLayout;
class QSpacerItem;
class QToolButton;
class SyncEngine;
class SyncStatusButton;

class DocumentToolbar : public QWidget {
    Q_OBJECT

public:
    // Without an engine there is no sync status item.
    DocumentToolbar(AppState &state, SyncEngine *sync, QWidget *parent = nullptr);
    ~DocumentToolbar() override;

    // The current tab has a draft whose status is no longer "DRAFT".
    bool isSent() const;

    // The send button's action: the sheet for a draft with parties, else the fields tool and the
    // parties pane, so that parties come first.
    void send();
    // The toggles' writes.
    void setFieldsOn(bool on);
    void setPaneOn(InspectorPane pane, bool on);

    // The group's width at each level: 0 with text, 1 without, and from 2 on with one more item
    // behind "››" each (as many levels as items are present now).
    QList<int> levelWidths() const;
    int level() const { return m_level; }
    void setLevel(int level);
    // For each present item now behind "››", in the group's order, a button in parent that does
    // what the item does; the sync status's popover then opens below anchor.
    QList<QWidget *> makeStandIns(QWidget *parent, QWidget *anchor) const;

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
    // The items present for the current tab, in the order they go behind "››".
    QList<QWidget *> presentInGivingWayOrder() const;
    bool isPresent(const QWidget *item) const;
    // Shows the present items the level leaves in the group, with or without text.
    void applyLevel();
    int itemWidth(QWidget *item, bool withText) const;

    AppState &m_state;
    QPointer<SyncEngine> m_sync;
    QHBoxLayout *m_syncSlot;
    QSpacerItem *m_syncSpacer = nullptr;
    QPointer<SyncStatusButton> m_syncButton;
    std::optional<QPair<QUuid, QUuid>> m_syncFor; // tab and draft the sync item shows
    QToolButton *m_markup;
    QToolButton *m_fields;
    QToolButton *m_signatures;
    QToolButton *m_assistant;
    ProminentButton *m_send;
    bool m_signaturesPresent = false;
    int m_level = 0;
    ToolButtonMeasure m_measure;
};
