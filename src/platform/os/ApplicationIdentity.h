// The application's identity on Linux: the names Qt uses for the settings file, the data folder,
// the keychain service and the desktop entry. Set once, before any of those is touched.
#pragma once

#include <QString>

namespace platform {

inline const QString kOrganizationName = QStringLiteral("Mirvo");
inline const QString kApplicationName = QStringLiteral("desktop");
inline const QString kApplicationDisplayName = QStringLiteral("Mirvo");
inline const QString kDesktopFileName = QStringLiteral("se.mirvo.desktop");
// The file name of the application's binary, as installed.
inline const QString kExecutableName = QStringLiteral("mirvo");

// Sets the organisation, application and display names and the desktop file name on the
// application object; settings are kept in INI format under the user's config folder.
void applyApplicationIdentity();

} // namespace platform
