/*
 * Maps a draft's sync status to what the button and its popover show. of() takes symbol and title
 * from the two helpers, then chooses detail and actions in one switch: local-only, conflict and
 * failed return at once with fixed actions, while the other three go on to a shared end that may
 * add "sync now" and the web link. Nothing is kept between calls.
 */
#include "signing/SyncStatusPresentation.h"

#include "signing/DraftLabels.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    // The context is part of the lookup key: under another one the translations would not be found
    // and the Swedish source text would show.
    return QCoreApplication::translate("SyncStatusButton", text);
}

using Kind = DraftSyncStatus::Kind;

} // namespace

QString SyncStatusPresentation::symbolFor(const DraftSyncStatus &status)
{
    // Without a default the compiler can warn when a new kind is not handled. Conflict and failed
    // share the symbol after the switch.
    switch (status.kind()) {
    case Kind::localOnly:
        return QStringLiteral("icloud.slash");
    case Kind::synced:
        return QStringLiteral("checkmark.icloud");
    case Kind::pending:
        return QStringLiteral("icloud");
    case Kind::syncing:
        return QStringLiteral("arrow.triangle.2.circlepath.icloud");
    case Kind::conflict:
    case Kind::failed:
        break;
    }
    return QStringLiteral("exclamationmark.icloud");
}

QString SyncStatusPresentation::titleFor(const DraftSyncStatus &status)
{
    switch (status.kind()) {
    case Kind::localOnly:
        return tr("Bara på den här datorn");
    case Kind::synced:
        return tr("Sparat i mirvo");
    case Kind::pending:
        return tr("Väntar på att synka");
    case Kind::syncing:
        return tr("Synkar med mirvo…");
    case Kind::conflict:
        return tr("Ändrat på två ställen");
    case Kind::failed:
        break;
    }
    return tr("Kunde inte synka");
}

SyncStatusPresentation SyncStatusPresentation::of(const DraftSyncStatus &status, const QString &draftStatus,
                                                  const std::optional<QString> &serviceStatus,
                                                  bool hasWebPage)
{
    SyncStatusPresentation shown;
    shown.symbol = symbolFor(status);
    shown.title = titleFor(status);
    // Any word but exactly this one counts as sent and loses "sync now". A pending draft with a
    // web page offers sync now and the web link as "DRAFT", but only the link under another word.
    const bool isDraft = draftStatus == QStringLiteral("DRAFT");
    const QString changesGoOut = tr("Ändringar i parter och fält skickas till mirvo.");
    switch (status.kind()) {
    case Kind::localOnly:
        shown.detail =
            tr("Parterna och fälten sparas här tills du laddar upp eller skickar. Efter uppladdningen "
               "går PDF:en inte att ändra, bara parter och fält.");
        shown.actions = {SyncStatusAction::upload};
        return shown;
    case Kind::conflict:
        shown.isWarning = true;
        shown.detail = tr("Utkastet har ändrats både här och på webben. Välj vilken version som ska gälla.");
        shown.actions = {SyncStatusAction::keepMine, SyncStatusAction::useWeb};
        return shown;
    case Kind::failed:
        shown.isWarning = true;
        // The failure's own text, passed on without a lookup in the translations.
        shown.detail = status.text();
        shown.actions = {SyncStatusAction::retry};
        return shown;
    case Kind::synced:
        // Once sent, the service's word goes before the draft's own, which serves only when the
        // tab holds no copy.
        shown.detail = isDraft
                           ? tr("Ändringar här och på webben synkas åt båda hållen.")
                           : DraftLabels::documentStatus(DocumentStatus(serviceStatus.value_or(draftStatus)));
        break;
    case Kind::pending:
        shown.detail = changesGoOut;
        break;
    case Kind::syncing:
        shown.detail = changesGoOut;
        shown.pulses = true;
        // The action is still appended below; this flag only disables its button.
        shown.syncNowEnabled = false;
        break;
    }
    // The order of appending is the order of the buttons, left to right.
    if (isDraft)
        shown.actions.append(SyncStatusAction::syncNow);
    if (hasWebPage)
        shown.actions.append(SyncStatusAction::openWeb);
    return shown;
}

QString SyncStatusPresentation::label(SyncStatusAction action)
{
    switch (action) {
    case SyncStatusAction::upload:
        return tr("Ladda upp till mirvo");
    case SyncStatusAction::retry:
        return tr("Försök igen");
    case SyncStatusAction::syncNow:
        return tr("Synka nu");
    case SyncStatusAction::openWeb:
        return tr("Öppna i mirvo");
    case SyncStatusAction::keepMine:
        return tr("Behåll mina");
    case SyncStatusAction::useWeb:
        break;
    }
    return tr("Använd webbens");
}
