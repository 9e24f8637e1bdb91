#include "platform/os/SchemeHandlerRegistration.h"

#include "platform/os/ApplicationIdentity.h"
#include "platform/os/DesktopEntry.h"
#include "platform/os/MimeAppsList.h"
#include "platform/os/XdgDirectories.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <optional>

namespace platform {

namespace {

const QString kMimeAppsList = QStringLiteral("mimeapps.list");

QString desktopId()
{
    return kDesktopFileName + QStringLiteral(".desktop");
}

QStringList applicationDirs()
{
    QStringList dirs{XdgDirectories::dataHome() + QStringLiteral("/applications")};
    for (const QString &dir : XdgDirectories::dataDirs())
        dirs.append(dir + QStringLiteral("/applications"));
    return dirs;
}

// The file of an installed desktop entry id; an id "vendor-app.desktop" may also live as
// "vendor/app.desktop". Nothing when it is not installed or marked removed.
std::optional<QString> installedEntryPath(const QString &id)
{
    for (const QString &dir : applicationDirs()) {
        QStringList candidates{dir + QLatin1Char('/') + id};
        for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0;
             dash = id.indexOf(QLatin1Char('-'), dash + 1))
            candidates.append(dir + QLatin1Char('/') + id.left(dash) + QLatin1Char('/') + id.mid(dash + 1));
        for (const QString &path : candidates) {
            if (!QFileInfo(path).isFile())
                continue;
            // The first folder holding the id decides, also when it hides the entry.
            const std::optional<DesktopEntry> entry = DesktopEntry::load(path);
            if (!entry || entry->isHidden())
                return std::nullopt;
            return path;
        }
    }
    return std::nullopt;
}

// The mimeapps.list files in the order the desktop consults them.
QStringList mimeAppsListPaths()
{
    QStringList dirs{XdgDirectories::configHome()};
    dirs += XdgDirectories::configDirs();
    dirs.append(XdgDirectories::dataHome() + QStringLiteral("/applications"));
    for (const QString &dir : XdgDirectories::dataDirs())
        dirs.append(dir + QStringLiteral("/applications"));
    QStringList paths;
    for (const QString &dir : dirs) {
        for (const QString &desktop : XdgDirectories::currentDesktops())
            paths.append(dir + QLatin1Char('/') + desktop + QLatin1Char('-') + kMimeAppsList);
        paths.append(dir + QLatin1Char('/') + kMimeAppsList);
    }
    return paths;
}

// Without a chosen default, an installed entry that lists the type.
QString firstEntryListing(const QString &mimeType)
{
    QSet<QString> seen;
    for (const QString &dir : applicationDirs()) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList ids;
        while (it.hasNext()) {
            const QString path = it.next();
            ids.append(QDir(dir).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')));
        }
        ids.sort(); // a stable choice whatever order the folder lists its files in
        for (const QString &id : ids) {
            if (seen.contains(id))
                continue; // a more important folder holds this id
            seen.insert(id);
            const std::optional<QString> path = installedEntryPath(id);
            const std::optional<DesktopEntry> entry = path ? DesktopEntry::load(*path) : std::nullopt;
            if (entry && entry->list(QStringLiteral("MimeType")).contains(mimeType))
                return id;
        }
    }
    return QString();
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace

SchemeHandlerRegistration::SchemeHandlerRegistration(QString scheme, QString executable)
    : m_scheme(std::move(scheme)), m_executable(std::move(executable))
{
}

QString SchemeHandlerRegistration::userEntryPath()
{
    return XdgDirectories::dataHome() + QStringLiteral("/applications/") + desktopId();
}

QString SchemeHandlerRegistration::currentHandlerId() const
{
    const QString type = mimeType();
    for (const QString &listPath : mimeAppsListPaths()) {
        for (const QString &id : MimeAppsList::load(listPath).defaultApplications(type)) {
            if (installedEntryPath(id))
                return id;
        }
    }
    return firstEntryListing(type);
}

QString SchemeHandlerRegistration::currentHandlerProgram() const
{
    const QString id = currentHandlerId();
    const std::optional<QString> path = id.isEmpty() ? std::nullopt : installedEntryPath(id);
    const std::optional<DesktopEntry> entry = path ? DesktopEntry::load(*path) : std::nullopt;
    const QString program = entry ? entry->execProgram() : QString();
    if (program.isEmpty())
        return QString();
    if (!QDir::isAbsolutePath(program))
        return QStandardPaths::findExecutable(program);
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable() ? program : QString();
}

bool SchemeHandlerRegistration::isHandledByMirvo() const
{
    const QString program = currentHandlerProgram();
    return !program.isEmpty() && QFileInfo(program).fileName() == kExecutableName;
}

SchemeHandlerRegistration::Outcome SchemeHandlerRegistration::ensureRegistered() const
{
    if (isHandledByMirvo())
        return Outcome::alreadyHandled;
    if (!QDir::isAbsolutePath(m_executable))
        return Outcome::failed;
    // The entry stands in for the installed one of the same id, so it claims what that one claims.
    const std::optional<QByteArray> entry =
        DesktopEntry::applicationEntry(m_executable, {QStringLiteral("application/pdf"), mimeType()});
    if (!entry || !writeWhole(userEntryPath(), *entry))
        return Outcome::failed;

    // The user's own lists come first; a desktop's list there that names a handler would outrank
    // the plain one, so it gets the default too.
    const QString configHome = XdgDirectories::configHome();
    QStringList lists{configHome + QLatin1Char('/') + kMimeAppsList};
    for (const QString &desktop : XdgDirectories::currentDesktops())
        lists.append(configHome + QLatin1Char('/') + desktop + QLatin1Char('-') + kMimeAppsList);
    for (qsizetype i = 0; i < lists.size(); ++i) {
        MimeAppsList list = MimeAppsList::load(lists[i]);
        if (i > 0 && !list.hasDefaultFor(mimeType()))
            continue;
        list.setDefaultApplication(mimeType(), desktopId());
        if (!writeWhole(lists[i], list.text()))
            return Outcome::failed;
    }
    return Outcome::registered;
}

} // namespace platform
