// The desktop's own file dialog for Qt's file dialogs: where an XDG desktop portal with a file
// chooser runs, Qt is asked for the portal's platform theme, which shows the desktop's dialog
// (in the desktop's language). Elsewhere Qt draws its own dialog. A theme the user chose stays.
#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// Qt's name of the portal's platform theme.
inline constexpr char kPortalTheme[] = "xdgdesktopportal";

// The platform theme to ask Qt for, none to leave Qt's choice: the portal's when the user named no
// theme (chosenTheme empty), the windows go to a screen (not the offscreen or minimal platform) and
// portalAnswers() says a portal with a file chooser runs. portalAnswers is asked only then.
std::optional<QByteArray> fileDialogTheme(const QByteArray &chosenTheme, const QByteArray &qpaPlatform,
                                          const std::function<bool()> &portalAnswers);

// Whether a desktop portal on the session bus answers for its file chooser within timeout.
// Needs no application object.
bool desktopPortalOffersFileChooser(std::chrono::milliseconds timeout);

// Applies fileDialogTheme to this process's environment. Runs before the application object exists.
void useDesktopFileDialogWherePortalRuns();

} // namespace platform
