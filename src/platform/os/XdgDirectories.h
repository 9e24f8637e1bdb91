// The folders of the XDG base directory rules, read from the environment each time as every other
// desktop program reads them: a variable that is unset, empty or not absolute gives the default.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class XdgDirectories {
public:
    // $XDG_CONFIG_HOME, else ~/.config.
    static QString configHome();
    // $XDG_CONFIG_DIRS, else /etc/xdg; most important first.
    static QStringList configDirs();
    // $XDG_DATA_HOME, else ~/.local/share.
    static QString dataHome();
    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share; most important first.
    static QStringList dataDirs();
    // The names of $XDG_CURRENT_DESKTOP in lower case, most important first; empty outside a desktop.
    static QStringList currentDesktops();
};

} // namespace platform
