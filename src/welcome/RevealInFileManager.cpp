// No desktop-neutral way selects a file in the file manager without D-Bus, so the folder is opened.
#include "welcome/WelcomeActions.h"

#include <QDesktopServices>
#include <QFileInfo>

void revealInFileManager(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}
