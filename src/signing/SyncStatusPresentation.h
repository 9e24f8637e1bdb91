// How the toolbar shows a draft's sync status: symbol, title, whether the icon is orange or
// pulses, the sentence that explains it and the actions offered. A function of the status alone,
// plus the draft's status word (a sent draft is no longer synced by hand), the service's word when
// the tab holds its copy, and whether the draft's web page is known.
#pragma once

#include "drafts/DraftSyncStatus.h"

#include <QList>
#include <QString>

#include <optional>

enum class SyncStatusAction { upload, retry, syncNow, openWeb, keepMine, useWeb };

struct SyncStatusPresentation {
    QString symbol;
    QString title;
    bool isWarning = false; // orange instead of the text colour
    bool pulses = false;
    QString detail;
    QList<SyncStatusAction> actions;
    bool syncNowEnabled = true;

    static QString symbolFor(const DraftSyncStatus &status);
    static QString titleFor(const DraftSyncStatus &status);
    static SyncStatusPresentation of(const DraftSyncStatus &status, const QString &draftStatus,
                                     const std::optional<QString> &serviceStatus, bool hasWebPage);
    // The button text of an action.
    static QString label(SyncStatusAction action);
};
