/*
 * Hands the identity constants to Qt's process-wide setters, so that whatever Qt derives from them
 * later agrees.
 */
#include "platform/os/ApplicationIdentity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>

namespace platform {

void applyApplicationIdentity()
{
    QCoreApplication::setOrganizationName(kOrganizationName);
    QCoreApplication::setApplicationName(kApplicationName);
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRVO_PLATFORM_VERSION));
    // The cast fails for a console application or when no application object exists; the
    // window-related names are then left unset.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setApplicationDisplayName(kApplicationDisplayName);
        QGuiApplication::setDesktopFileName(kDesktopFileName);
    }
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

} // namespace platform
