#include "PrivateDesktop.h"

#include "support/WaitLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testsupport {

PrivateDesktop::PrivateDesktop()
{
    for (const char *dir : {"config", "data", "share", "etc-xdg"})
        QDir().mkpath(path(QString::fromLatin1(dir)));
    setVariable("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    setVariable("XDG_DATA_HOME", dataHome().toLocal8Bit());
    setVariable("XDG_DATA_DIRS", systemDataDir().toLocal8Bit());
    setVariable("XDG_CONFIG_DIRS", path(QStringLiteral("etc-xdg")).toLocal8Bit());
    // Whatever desktop the tests run under, the desktop tools here take their generic way.
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "XDG_MENU_PREFIX", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER"})
        setVariable(name, std::nullopt);
    // Nor can they ask a session bus which desktop runs.
    setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path(QStringLiteral("no-bus")).toLocal8Bit());
}

PrivateDesktop::~PrivateDesktop()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void PrivateDesktop::setVariable(const char *name, const std::optional<QByteArray> &value)
{
    if (!m_saved.contains(name))
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

void PrivateDesktop::prependToPath(const QString &dir)
{
    setVariable("PATH", dir.toLocal8Bit() + ':' + qgetenv("PATH"));
}

void PrivateDesktop::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

QString PrivateDesktop::queryDefault(const QString &mimeType)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(kWaitLimitMs) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("failed: ") + process.errorString();
    if (process.exitCode() != 0)
        return QStringLiteral("failed: exit ") + QString::number(process.exitCode());
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace testsupport
