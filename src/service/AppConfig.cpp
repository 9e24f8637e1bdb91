#include "service/AppConfig.h"

#include "platform/os/DeviceName.h"

#include <QCoreApplication>

#ifndef MIRVO_SERVICE_URL
#define MIRVO_SERVICE_URL "https://app.mirvo.se"
#endif

namespace {

const QUrl &configuredBaseURL()
{
    // Parsed once per process; the constant is fixed at build time.
    static const QUrl url = QUrl(QStringLiteral(MIRVO_SERVICE_URL), QUrl::StrictMode);
    return url;
}

} // namespace

AppConfig AppConfig::defaults()
{
    AppConfig config;
    config.baseURL = configuredBaseURL();
    const QString version = QCoreApplication::applicationVersion();
    config.appVersion = version.isEmpty() ? QStringLiteral("0") : version;
    const QString name = platform::DeviceName::current();
    // A system without any name is still a Linux computer.
    config.deviceName = name.isEmpty() ? QStringLiteral("Linux") : name;
    return config;
}
