// The three facts about this installation that requests to the service need. A plain value:
// callers keep the copy they got from defaults().
#pragma once

#include <QString>
#include <QUrl>

struct AppConfig {
    QUrl baseURL;       // the service's web endpoint: https, no path, no trailing "/"
    QString appVersion; // sent to the service at sign-in
    QString deviceName; // the computer's name as the user sees it

    // A new value on every call: the build's base URL, the application version ("0" when
    // unknown) and the device name: the pretty host name, else the kernel's host name, else "Linux".
    static AppConfig defaults();

    bool operator==(const AppConfig &) const = default;
};
