// The popover of the sync status button: the status's title, the sentence that explains it and
// the actions that fit it (upload, retry, sync now, open on the web, keep mine, use the web's).
// Every action starts its own task and leaves the popover open; its outcome shows only as the
// engine's next status, which the popover follows in place.
#pragma once

#include "drafts/DraftModels.h"
#include "signing/SyncStatusPresentation.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class DocumentTab;
class QHBoxLayout;
class QLabel;
class QPushButton;
class SyncEngine;

class SyncStatusPopover : public QFrame {
    Q_OBJECT

public:
    SyncStatusPopover(DocumentTab &tab, QUuid draftID, SyncEngine &sync, QWidget *parent = nullptr);

    // The draft's page on the service; none without a service id or a signed-in user.
    std::optional<QUrl> webURL() const;
    // Reads the engine's status again and shows it.
    void refresh();
    const SyncStatusPresentation &presentation() const { return m_shown; }

    // "Ladda upp till mirvo", "Försök igen", "Synka nu": signs in when needed, then syncs now.
    void syncNow();
    void keepMine();
    void useWeb();

    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    // The button of the action while it is offered, else null.
    QPushButton *actionButton(SyncStatusAction action) const { return m_buttons.value(action); }

private:
    std::optional<DraftDocument> draft() const;
    QCoro::Task<> signInAndSync();
    void trigger(SyncStatusAction action);

    QPointer<DocumentTab> m_tab;
    QUuid m_draftID;
    SyncEngine &m_sync;
    SyncStatusPresentation m_shown;
    QLabel *m_title;
    QLabel *m_detail;
    QHBoxLayout *m_actions;
    QHash<SyncStatusAction, QPushButton *> m_buttons;
};
