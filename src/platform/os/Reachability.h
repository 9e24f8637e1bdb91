// Whether the network can be used, and a signal when that may have changed. The sync engine
// watches one source; tests drive a fake. NetworkReachability asks Qt's network information
// backend and counts the network as usable when no backend can be loaded.
#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>

namespace platform {

class ReachabilitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isReachable() const = 0;

signals:
    void reachabilityChanged(bool reachable);
};

class NetworkReachability : public ReachabilitySource {
    Q_OBJECT
public:
    explicit NetworkReachability(QObject *parent = nullptr);

    bool isReachable() const override;

    // Online, reachable sites and an unknown state are usable; no network or a local one is not.
    static bool isUsable(QNetworkInformation::Reachability reachability);

private:
    QPointer<QNetworkInformation> m_information;
};

} // namespace platform
