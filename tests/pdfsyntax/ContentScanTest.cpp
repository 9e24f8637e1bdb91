// A /DA read token by token: which names it uses.
#include "pdfsyntax/ContentScan.h"

#include <gtest/gtest.h>

using pdfsyntax::ContentScan;

TEST(ContentScanTest, NamesOfADefaultAppearance)
{
    EXPECT_EQ(ContentScan::names("/Helv 12 Tf 0 g"), QSet<QByteArray>{"Helv"});
    EXPECT_EQ(ContentScan::names("/He#6Cv 0 Tf /DeviceRGB cs (/Not) Tj"),
              (QSet<QByteArray>{"Helv", "DeviceRGB"}));
    EXPECT_TRUE(ContentScan::names("0 g").isEmpty());
}
