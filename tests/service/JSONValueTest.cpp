/*
 * Checks the JSON value type by reading text, comparing and hashing the results, and writing them
 * back. Expected output is compared byte for byte, so key order counts.
 */
#include "service/JSONValue.h"
#include "service/JSONBuilder.h"
#include "service/JSONCoding.h"
#include "service/JSONReader.h"

#include <QSet>

#include <gtest/gtest.h>

// The number 1 and the text "1" must stay different kinds, and an array keeps its order and its
// null.
TEST(JSONValue, DecodesEachKind)
{
    using K = JSONValue::Kind;
    EXPECT_EQ(JSONValue::fromJSON(ServiceJSON::decode("1")), JSONValue::number(1.0));
    EXPECT_EQ(JSONValue::fromJSON(ServiceJSON::decode("true")).kind(), K::Bool);
    EXPECT_EQ(JSONValue::fromJSON(ServiceJSON::decode(R"("1")")), JSONValue::string(QStringLiteral("1")));
    EXPECT_EQ(JSONValue::fromJSON(ServiceJSON::decode("null")).kind(), K::Null);
    EXPECT_EQ(
        JSONValue::fromJSON(ServiceJSON::decode(R"([1,"a",null])")),
        JSONValue::array({JSONValue::number(1), JSONValue::string(QStringLiteral("a")), JSONValue::null()}));
}

// Equal values must hash alike or a QSet would hold both. That includes 0.0 and -0.0, which
// compare equal but differ in their bits.
TEST(JSONValue, EqualityAndHashing)
{
    const JSONValue a = JSONValue::fromJSON(ServiceJSON::decode(R"({"x":1,"y":[true,{"z":null}]})"));
    // The same object with its members reordered and 1 written as 1.0.
    const JSONValue b = JSONValue::fromJSON(ServiceJSON::decode(R"({"y":[true,{"z":null}],"x":1.0})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(JSONValue::number(0.0), JSONValue::number(-0.0));
    EXPECT_EQ(qHash(JSONValue::number(0.0)), qHash(JSONValue::number(-0.0)));
    EXPECT_NE(JSONValue::string(QStringLiteral("1")), JSONValue::number(1));
    EXPECT_NE(JSONValue::array({JSONValue::number(1), JSONValue::number(2)}),
              JSONValue::array({JSONValue::number(2), JSONValue::number(1)}));
    EXPECT_NE(JSONValue::null(), JSONValue::boolean(false));
    const QSet<JSONValue> set{a, b, JSONValue::null()};
    // Two, because a and b collapse into one entry beside null.
    EXPECT_EQ(set.size(), 2);
}

// Sorting applies at each depth, while arrays keep their order.
TEST(JSONValue, WritesObjectsWithSortedKeysWhateverTheReadOrder)
{
    const JSONValue value = JSONValue::fromJSON(ServiceJSON::decode(R"({"b":{"d":1,"c":2},"a":[3.5,"x"]})"));
    EXPECT_EQ(ServiceJSON::encode(value.toJSON()), QByteArray(R"({"a":[3.5,"x"],"b":{"c":2,"d":1}})"));
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold; it is read as the neighbour ending in
// 992.
TEST(JSONValue, LargeIntegersAreDoubles)
{
    const JSONValue value = JSONValue::fromJSON(ServiceJSON::decode("9007199254740993"));
    EXPECT_EQ(value.toNumber(), 9007199254740992.0);
}

TEST(JSONValue, UnknownMembersOfAnOpenPayloadAreKept)
{
    // A payload that names two members and keeps the rest, as the service's open types do.
    const QByteArray answer = R"({"id":"f1","page":2,"vendorHint":{"level":3,"tags":["a"]},"zeta":null})";
    const JSONReader reader = JSONReader::fromBytes(answer);
    // Takes the names already handled and returns the rest, here vendorHint and zeta. A member
    // whose value is null still counts.
    const JSONValue::Object others = reader.otherMembers({QStringLiteral("id"), QStringLiteral("page")});
    ASSERT_EQ(others.size(), 2u);
    EXPECT_TRUE(others.at(QStringLiteral("zeta")).isNull());

    QJsonObject kept;
    for (const auto &[key, value] : others)
        kept.insert(key, value.toJSON());
    // Starts from the kept members and adds the named ones. The result equals the input because
    // that was written with sorted keys.
    JSONBuilder builder(kept);
    builder.set(QStringLiteral("id"), reader.string(QStringLiteral("id")))
        .set(QStringLiteral("page"), reader.integer(QStringLiteral("page")));
    EXPECT_EQ(ServiceJSON::encode(builder.json()), answer);
}
