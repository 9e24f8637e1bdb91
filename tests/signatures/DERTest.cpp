/*
 * Checks the DER reader, encoder and time parser against tables of byte strings with their
 * expected results. Reading is covered from one element, through the list of elements in a buffer,
 * to nested ones, and the encoder's output is fed back through the reader. Elements are views into
 * the bytes they were read from, so each test keeps the buffer alive while it looks at them.
 * Malformed input is expected to give no element or no time, or to end a list early.
 */
#include "signatures/DER.h"

#include <gtest/gtest.h>

namespace {

// fromHex skips characters that are not hex digits, so the blanks in the tables only group header
// and contents.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// QDate and QTime do not roll over, so expected times are written already normalised: month 13 of
// 2024 is given as January 2025.
QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

} // namespace

TEST(DERTest, ReadingOneElementFromMalformedAndWellFormedBytes)
{
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<quint8> tag; // none: no element
        QByteArray value;
        // Header and contents together, without bytes that follow: 308105 and five content bytes
        // make 8, while 0402aabbcc gives 4 of its 5 bytes.
        qsizetype rawSize = 0;
    } rows[] = {
        {"nothing", {}, std::nullopt, {}},
        {"one byte", hex("30"), std::nullopt, {}},
        {"empty sequence", hex("3000"), 0x30, {}, 2},
        {"indefinite length", hex("3080020105 0000"), std::nullopt, {}},
        {"five length octets", hex("3085000000000105"), std::nullopt, {}},
        {"long form, missing length octets", hex("3082 01"), std::nullopt, {}},
        {"non-minimal long form", hex("308105 0102030405"), 0x30, hex("0102030405"), 8},
        {"one content byte missing", hex("0403aabb"), std::nullopt, {}},
        {"bytes after the element", hex("0402aabbcc"), 0x04, hex("aabb"), 4},
        {"four length octets", hex("0484 00000002 aabb"), 0x04, hex("aabb"), 8},
        {"length near 2^32 over few bytes", hex("0484ffffffff aabb"), std::nullopt, {}},
        {"high tag number form is one byte", hex("1f0181"), 0x1f, hex("81"), 3},
        {"context-specific constructed", hex("a003020101"), 0xa0, hex("020101"), 5},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = row.bytes;
        const std::optional<DER::Element> element = DER::read(bytes);
        // Stops the test on a mismatch, so that neither optional is dereferenced empty below.
        ASSERT_EQ(element.has_value(), row.tag.has_value());
        if (!element)
            continue;
        EXPECT_EQ(element->tag, *row.tag);
        EXPECT_EQ(element->value.toByteArray(), row.value);
        EXPECT_EQ(element->raw.size(), row.rawSize);
        EXPECT_EQ(element->raw.data(), bytes.constData()); // a view, not a copy
        // Both views end at the same byte: raw only adds the header in front.
        EXPECT_EQ(element->value.data() + element->value.size(), element->raw.data() + element->raw.size());
    }
}

TEST(DERTest, ChildrenStopAtTheFirstUnreadableElement)
{
    // An unreadable element ends the list but keeps those before it. In the last row 3080 stops
    // the walk, so the well-formed 020102 behind it is not reported.
    const struct {
        const char *name;
        QByteArray bytes;
        QList<QByteArray> values;
    } rows[] = {
        {"none", {}, {}},
        {"second cut off", hex("020105 0201"), {hex("05")}},
        {"three", hex("020101 0400 0c026869"), {hex("01"), {}, QByteArray("hi")}},
        {"trailing byte", hex("020101 00"), {hex("01")}},
        {"indefinite in the middle", hex("020101 3080 0000 020102"), {hex("01")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<QByteArray> values;
        for (const DER::Element &child : DER::children(row.bytes))
            values.append(child.value.toByteArray());
        EXPECT_EQ(values, row.values);
    }
}

TEST(DERTest, ChildrenOfAConstructedValueWalkTheSameBuffer)
{
    // The outer header takes bytes 0 and 1, the inner sequence's 2 and 3, the integer's 4 and 5,
    // so its content 07 is at offset 6. The octet string starts at 7.
    const QByteArray bytes = hex("3008 3003 020107 0401ff");
    const std::optional<DER::Element> outer = DER::read(bytes);
    ASSERT_TRUE(outer);
    const QList<DER::Element> kids = DER::children(outer->value);
    ASSERT_EQ(kids.size(), 2);
    const QList<DER::Element> grandchildren = DER::children(kids[0].value);
    ASSERT_EQ(grandchildren.size(), 1);
    EXPECT_EQ(grandchildren[0].value.data(), bytes.constData() + 6);
    EXPECT_EQ(kids[1].tag, 0x04);
}

TEST(DERTest, EncodingUsesTheShortestDefiniteLength)
{
    // 127 is the last size that fits the single length octet. From 128 on, a first octet of 80
    // plus the count of length octets comes before them: 300 is 0x012c, hence 82 01 2c.
    const struct {
        qsizetype size;
        QByteArray header;
    } rows[] = {
        {0, hex("0400")},       {127, hex("047f")},     {128, hex("048180")},     {255, hex("0481ff")},
        {256, hex("04820100")}, {300, hex("0482012c")}, {65535, hex("0482ffff")}, {65536, hex("0483010000")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.size);
        const QByteArray contents(row.size, 'x');
        const QByteArray encoded = DER::encode(0x04, contents);
        EXPECT_EQ(encoded.left(row.header.size()), row.header);
        // Rules out anything missing or added after the header, which the comparison of the first
        // bytes would not notice.
        EXPECT_EQ(encoded.size(), row.header.size() + row.size);
        // A view gives the same as an array, and the reader reads it back.
        EXPECT_EQ(DER::encode(0x04, QByteArrayView(contents)), encoded);
        const std::optional<DER::Element> back = DER::read(encoded);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->value.size(), row.size);
    }
}

TEST(DERTest, GeneralizedTimes)
{
    // Only a point followed by a readable number adds milliseconds, .25 giving 250; with a comma,
    // a bare point or a blank before the Z, the whole second is expected.
    const struct {
        const char *text;
        std::optional<QDateTime> time;
    } rows[] = {
        {"20240105123456Z", utc(2024, 1, 5, 12, 34, 56)},
        {"20240105123456.5Z", utc(2024, 1, 5, 12, 34, 56, 500)},
        {"20240105123456.25Z", utc(2024, 1, 5, 12, 34, 56, 250)},
        {"20240105123456,5Z", utc(2024, 1, 5, 12, 34, 56)},
        {"20240105123456.Z", utc(2024, 1, 5, 12, 34, 56)},
        {"20240105123456.5 Z", utc(2024, 1, 5, 12, 34, 56)},
        {"240105123456Z", std::nullopt},                 // UTCTime
        {"20240105123456+0100", std::nullopt},           // an offset instead of Z
        {"2024010512345Z", std::nullopt},                // thirteen digits
        {"2024010512345xZ", std::nullopt},               // not a number
        {"2024 105123456Z", std::nullopt},               // a blank inside a field
        {"20240105123456z", std::nullopt},               // lower-case zone
        {"20241301000000Z", utc(2025, 1, 1, 0, 0, 0)},   // month 13 rolls over
        {"20240100000000Z", utc(2023, 12, 31, 0, 0, 0)}, // day 0 is the day before the 1st
        {"20240229246000Z", utc(2024, 3, 1, 1, 0, 0)},   // 24:60 rolls into the next day
        {"+1240101000000Z", utc(124, 1, 1, 0, 0, 0)},    // a sign is part of the number
        {"20240105123456.5e300Z", std::nullopt},         // a fraction beyond any calendar
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<QDateTime> parsed = DER::parseTime(QByteArray(row.text));
        ASSERT_EQ(parsed.has_value(), row.time.has_value());
        if (parsed) {
            // QDateTime compares instants, so milliseconds count and are printed on failure.
            EXPECT_EQ(*parsed, *row.time) << parsed->toString(Qt::ISODateWithMs).toStdString();
        }
    }
}
