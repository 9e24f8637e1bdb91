#include "platform/os/Reachability.h"

#include <QNetworkInformation>

namespace platform {

NetworkReachability::NetworkReachability(QObject *parent) : ReachabilitySource(parent)
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    m_information = QNetworkInformation::instance();
    if (!m_information)
        return;
    connect(m_information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                emit reachabilityChanged(isUsable(reachability));
            });
}

bool NetworkReachability::isReachable() const
{
    return !m_information || isUsable(m_information->reachability());
}

bool NetworkReachability::isUsable(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return false;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    }
    return true;
}

} // namespace platform
