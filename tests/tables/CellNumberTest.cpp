/*
 * Pins down how a cell's text becomes a number and a number becomes a cell's text. Reading gives
 * two independent results, one by Swedish and one by English rules, and the first test compares
 * both for each text. The second test covers what follows from the pair: a single value when they
 * don't conflict, ambiguity when they do. The last two cover writing a double as text and telling
 * clock times from decimals, which look alike when a point parts them.
 */
#include "tables/CellNumber.h"

#include <gtest/gtest.h>

#include <optional>

// Each text's readings: with a decimal comma as Swedish text writes it, with a decimal point as
// English text does.
TEST(CellNumber, ReadsSwedishAndEnglishNumbers)
{
    const std::optional<double> none;
    // Whether a mark can group digits decides many rows. "83,879" has three digits after the
    // comma, so English reads 83879, but "0,123" and "1234,567" have no English reading: a group
    // can't follow a lone zero or four digits.
    const struct {
        const char *text;
        std::optional<double> swedish;
        std::optional<double> english;
    } cases[] = {
        {"42", 42, 42},
        {"-7", -7, -7},
        {"0", 0, 0},
        {"3,5", 3.5, none},
        {"3,50", 3.5, none},
        {"627,4", 627.4, none},
        {"0,123", 0.123, none},
        {"1234,567", 1234.567, none},
        {"3.50", none, 3.5},
        {"8.9", none, 8.9},
        {"10 452 326", 10452326, 10452326},
        {"10\u00a0452\u00a0326", 10452326, 10452326},
        {"10\u202f452\u202f326", 10452326, 10452326},
        {"1 234,5", 1234.5, none},
        {"407 283,6", 407283.6, none},
        {"273.879.750", 273879750, none},
        {"1.234,5", 1234.5, none},
        {"83,190,556", none, 83190556},
        {"17,098,246", none, 17098246},
        {"1,234.5", none, 1234.5},
        // Either way, to different values: the column decides.
        {"83,879", 83.879, 83879},
        {"1,234", 1.234, 1234},
        {"1.000", 1000, 1},
        {"-4,072", -4.072, -4072},
        // No number.
        {"007", none, none},
        {"1 234.5", none, none},
        {"12 34", none, none},
        {"1,23,456", none, none},
        {"1 234.567,8", none, none},
        {"+5", none, none},
        {".5", none, none},
        {"5.", none, none},
        {"1e3", none, none},
        {"5 %", none, none},
        {" 5", none, none},
        {"5 ", none, none},
        // A minus sign as web spreadsheets print it.
        {"\u22127", -7, -7},
        {"\u22124 200", -4200, -4200},
        {"\u22121 250,50", -1250.5, none},
        {"\u2212\u22127", none, none},
        {"7\u2212", none, none},
        {"", none, none},
        {"-", none, none},
    };
    // Comparing optionals checks presence as well as value, so an expected 0 doesn't match a
    // missing reading.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const CellNumber number = CellNumber::read(QString::fromUtf8(c.text));
        EXPECT_EQ(number.swedish, c.swedish);
        EXPECT_EQ(number.english, c.english);
    }
}

TEST(CellNumber, OneValueUnlessItReadsTwoWays)
{
    EXPECT_EQ(CellNumber::read(u"10 452 326").value(), 10452326);
    EXPECT_EQ(CellNumber::read(u"627,4").value(), 627.4);
    EXPECT_EQ(CellNumber::read(u"8.9").value(), 8.9);
    EXPECT_TRUE(CellNumber::read(u"83,879").isAmbiguous());
    // Tests that the optional is empty, not that the value is zero: 83.879 and 83879 differ, so
    // neither is picked.
    EXPECT_FALSE(CellNumber::read(u"83,879").value());
    EXPECT_FALSE(CellNumber::read(u"Jakarta").isNumber());
}

TEST(CellNumber, TheTextASpreadsheetCellHolds)
{
    EXPECT_EQ(CellNumber::text(42), QStringLiteral("42"));
    EXPECT_EQ(CellNumber::text(-0.0), QStringLiteral("0"));
    EXPECT_EQ(CellNumber::text(627.4), QStringLiteral("627.4"));
    EXPECT_EQ(CellNumber::text(10452326), QStringLiteral("10452326"));
    // Doubles this large lie 2 apart, so the literal ending in 67 is already stored as the even
    // neighbour ending in 68.
    EXPECT_EQ(CellNumber::text(12345678901234567.0), QStringLiteral("12345678901234568"));
    EXPECT_EQ(CellNumber::text(1e300), QStringLiteral("1e+300"));
}

// Clock times: an hour up to 24 and minutes up to 59, a point or a colon between; those that can
// be nothing else have a leading zero in the hour or a colon.
TEST(CellNumber, ClockTimes)
{
    // "10.40" may be a time but also the decimal 10.4, so only the first flag is set; "06.25" sets
    // both, as its leading zero rules out a number. The single zero of "0.25" doesn't.
    const struct {
        const char *text;
        bool time, onlyATime;
    } cases[] = {
        {"06.25", true, true},   {"10.40", true, false},   {"14.00", true, false},  {"9.05", true, false},
        {"09:40", true, true},   {"9:40", true, true},     {"24.00", true, false},  {"0.25", true, false},
        {"00.30", true, true},   {"25.00", false, false},  {"10.60", false, false}, {"10.4", false, false},
        {"1.250", false, false}, {"123.45", false, false}, {"10,40", false, false}, {"06.2", false, false},
        {"", false, false},      {"a.bc", false, false},   {"10:4", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CellNumber::isClockTime(QString::fromUtf8(c.text)), c.time);
        EXPECT_EQ(CellNumber::isOnlyATime(QString::fromUtf8(c.text)), c.onlyATime);
    }
}
