// Content read token by token: what paints, and which names a /DA uses.
#include "platform/pdf/ContentScan.h"

#include <gtest/gtest.h>

using platform::ContentScan;

TEST(ContentScanTest, WhatPaints)
{
    const struct {
        const char *content;
        bool paints;
    } rows[] = {
        {"", false},
        {"q Q", false},
        {"0 0 10 10 re W n", false},
        {"1 0 0 rg 0.5 w [3] 0 d 0 0 m 10 10 l", false}, // a path never painted
        {"/Tx BMC EMC", false},
        {"% (PAID) Tj\n", false},
        {"/Tj BMC (Tj) EMC", false}, // a name and a string, no operator
        {"(a \\) Tj (b) EMC", false}, // an escaped parenthesis inside a string
        {"(a (nested) Tj) EMC", false},
        {"<54 6A> EMC << /Tj 1 >> EMC", false},
        {"1 1 1 rg 0 0 10 10 re f", true}, // a white box hides what lies under it
        {"0 0 10 10 re f*", true},
        {"0 0 m 10 10 l S", true},
        {"0 0 m 10 10 l s", true},
        {"0 0 10 10 re B", true},
        {"0 0 10 10 re b*", true},
        {"BT /F1 12 Tf (PAID) Tj ET", true},
        {"BT [(P) 10 (AID)] TJ ET", true},
        {"BT (x) ' ET", true},
        {"BT 0 0 (x) \" ET", true},
        {"/Sh0 sh", true},
        {"/Im1 Do", true},
        {"BI /W 1 /H 1 /BPC 8 /CS /G ID \x01 EI", true},
        {"q 0 0 10 10 re W n Q BT(PAID)Tj ET", true}, // no blank before or after the operator
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.content);
        EXPECT_EQ(ContentScan::paints(QByteArray(row.content)), row.paints);
    }
}

TEST(ContentScanTest, NamesOfADefaultAppearance)
{
    EXPECT_EQ(ContentScan::names("/Helv 12 Tf 0 g"), QSet<QByteArray>{"Helv"});
    EXPECT_EQ(ContentScan::names("/He#6Cv 0 Tf /DeviceRGB cs (/Not) Tj"),
              (QSet<QByteArray>{"Helv", "DeviceRGB"}));
    EXPECT_TRUE(ContentScan::names("0 g").isEmpty());
}
