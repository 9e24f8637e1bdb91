#include "platform/os/XdgDirectories.h"

#include <QDir>

namespace platform {

namespace {

QString absoluteFromEnvironment(const char *name, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + fallbackBelowHome;
}

QStringList absoluteListFromEnvironment(const char *name, const QStringList &fallback)
{
    QStringList dirs;
    for (const QString &entry : qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are invalid and ignored.
        if (QDir::isAbsolutePath(entry))
            dirs.append(QDir::cleanPath(entry));
    }
    return dirs.isEmpty() ? fallback : dirs;
}

} // namespace

QString XdgDirectories::configHome()
{
    return absoluteFromEnvironment("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QStringList XdgDirectories::configDirs()
{
    return absoluteListFromEnvironment("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
}

QString XdgDirectories::dataHome()
{
    return absoluteFromEnvironment("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QStringList XdgDirectories::dataDirs()
{
    return absoluteListFromEnvironment("XDG_DATA_DIRS",
                                       {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

QStringList XdgDirectories::currentDesktops()
{
    QStringList desktops;
    for (const QString &name :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.append(name.toLower());
    return desktops;
}

} // namespace platform
