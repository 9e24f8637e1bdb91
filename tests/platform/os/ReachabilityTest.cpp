#include "platform/os/Reachability.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NetworkReachabilityTest, UsableStates)
{
    using R = QNetworkInformation::Reachability;
    const std::vector<std::pair<R, bool>> cases = {
        {R::Online, true}, {R::Site, true}, {R::Unknown, true}, {R::Local, false}, {R::Disconnected, false}};
    for (const auto &[reachability, usable] : cases)
        EXPECT_EQ(platform::NetworkReachability::isUsable(reachability), usable) << int(reachability);
}

TEST(NetworkReachabilityTest, ReportsTheBackendStateOrReachableWithoutOne)
{
    platform::NetworkReachability reachability;
    QNetworkInformation *information = QNetworkInformation::instance();
    if (information)
        EXPECT_EQ(reachability.isReachable(),
                  platform::NetworkReachability::isUsable(information->reachability()));
    else
        EXPECT_TRUE(reachability.isReachable());
}
