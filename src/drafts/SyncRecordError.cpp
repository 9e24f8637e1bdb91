/*
 * Turns the kind of failure into the Swedish sentence shown to the user, and keeps the technical
 * detail both as a QString and as the UTF-8 bytes that what() points into.
 */
#include "drafts/SyncRecordError.h"

#include <QCoreApplication>

// m_what is built from m_detail, so m_detail must stay declared before it in the class.
SyncRecordError::SyncRecordError(Kind kind, QString detail)
    : m_kind(kind), m_detail(std::move(detail)), m_what(m_detail.toUtf8())
{
}

QString SyncRecordError::description() const
{
    switch (m_kind) {
    case Kind::damaged:
        return QCoreApplication::translate(
            "SyncRecordError",
            "Synkinformationen för utkastet var skadad och har flyttats undan. Försök igen.");
    case Kind::unreadable:
        return QCoreApplication::translate("SyncRecordError",
                                           "Synkinformationen för utkastet kunde inte läsas. Försök igen.");
    case Kind::unwritable:
        break;
    }
    return QCoreApplication::translate("SyncRecordError",
                                       "Synkinformationen för utkastet kunde inte sparas. Försök igen.");
}
