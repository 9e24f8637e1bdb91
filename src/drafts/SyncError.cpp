/*
 * Gives each kind of sync error two texts: a translated one for the user, or the carried reason,
 * and a fixed identifier.
 */
#include "drafts/SyncError.h"

#include <QCoreApplication>

QString SyncError::description() const
{
    switch (m_kind) {
    case Kind::notSynced:
        return m_text;
    case Kind::missingFile:
        return QCoreApplication::translate("SyncError", "PDF-filen för utkastet saknas på den här datorn.");
    case Kind::unresolvedParty:
        break;
    }
    return QCoreApplication::translate("SyncError", "En ruta hör till en part som inte finns i mirvo ännu.");
}

// Returns string literals only, so nothing is allocated and the pointer outlives the error.
const char *SyncError::what() const noexcept
{
    switch (m_kind) {
    case Kind::notSynced:
        return "SyncError.notSynced";
    case Kind::missingFile:
        return "SyncError.missingFile";
    case Kind::unresolvedParty:
        break;
    }
    return "SyncError.unresolvedParty";
}
