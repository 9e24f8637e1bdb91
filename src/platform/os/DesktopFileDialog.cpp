/*
 * Chooses a platform theme from the environment and, when needed, from a probe of the session bus.
 * useDesktopFileDialogWherePortalRuns() passes the current variables and the probe to
 * fileDialogTheme(), which settles the cases that need no bus first, so the blocking probe runs
 * last or not at all. The probe uses a named connection of its own and closes it before returning.
 */
#include "platform/os/DesktopFileDialog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QString>

namespace platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kProbeConnection = QStringLiteral("mirvo-portal-probe");
// Long enough for the bus to start the portal, short enough not to hold up a start without one.
constexpr std::chrono::milliseconds kProbeTimeout(1500);

// The session bus as this process's environment names it now (the D-Bus library would keep the
// first address it saw), or the user's bus in the runtime folder.
QString sessionBusAddress()
{
    const QString named = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!named.isEmpty())
        return named;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    // With the variable unset the candidate would be plain "/bus", so the folder is checked as
    // well as the socket.
    if (!runtime.isEmpty() && QFileInfo(socket).exists())
        return QStringLiteral("unix:path=") + socket;
    return QString();
}

} // namespace

std::optional<QByteArray> fileDialogTheme(const QByteArray &chosenTheme, const QByteArray &qpaPlatform,
                                          const std::function<bool()> &portalAnswers)
{
    if (!chosenTheme.isEmpty())
        return std::nullopt;
    // Options may follow the platform's name after a colon, so only the beginning is compared.
    if (qpaPlatform.startsWith("offscreen") || qpaPlatform.startsWith("minimal"))
        return std::nullopt;
    // An empty function counts as a portal that does not answer.
    if (!portalAnswers || !portalAnswers())
        return std::nullopt;
    return QByteArray(kPortalTheme);
}

bool desktopPortalOffersFileChooser(std::chrono::milliseconds timeout)
{
    const QString address = sessionBusAddress();
    if (address.isEmpty())
        return false;
    bool answered = false;
    {
        // The inner scope ends this object before disconnectFromBus(): the connection stays open
        // as long as a QDBusConnection still refers to it.
        const QDBusConnection bus = QDBusConnection::connectToBus(address, kProbeConnection);
        if (bus.isConnected()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"));
            get << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
            const QDBusMessage reply = bus.call(get, QDBus::Block, int(timeout.count()));
            // The version itself does not matter: a normal reply shows that the interface exists.
            // An error reply, which a timeout also produces, counts as no.
            answered = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(kProbeConnection);
    return answered;
}

void useDesktopFileDialogWherePortalRuns()
{
    const std::optional<QByteArray> theme =
        fileDialogTheme(qgetenv("QT_QPA_PLATFORMTHEME"), qgetenv("QT_QPA_PLATFORM"),
                        [] { return desktopPortalOffersFileChooser(kProbeTimeout); });
    if (theme)
        qputenv("QT_QPA_PLATFORMTHEME", *theme);
}

} // namespace platform
