#include "service/PlacedField.h"
#include "service/PdfBlock.h"

#include "WireTestHelpers.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

using namespace wiretest;

namespace {

const char *kMinimal =
    R"({"id":"f-1","kind":"INPUT","page":1,"rect":{"x":10,"y":20.5,"width":120,"height":40}})";

const char *kFull = R"({"id":"f-2","kind":"INPUT","inputType":"TEXT","partyId":"p-1","page":2,
  "rect":{"x":0.1,"y":0.2,"width":0.3,"height":0.05},"unit":"RELATIVE","origin":"TOP_LEFT",
  "pageWidth":595.28,"pageHeight":841.89,"pageRotation":90,"required":false,"key":"k","label":"Namn",
  "options":["Ja","Nej"]})";

} // namespace

TEST(PlacedFieldWire, MinimalFieldReadsWithEverythingAbsentAndWritesTheSameFourMembers)
{
    const PlacedField f = decoded<PlacedField>(object(kMinimal));
    EXPECT_EQ(f.id, QStringLiteral("f-1"));
    EXPECT_EQ(f.kind, PlacedFieldKind::input);
    EXPECT_EQ(f.page, 1);
    EXPECT_EQ(f.rect, (PlacedField::Rect{10, 20.5, 120, 40}));
    EXPECT_FALSE(f.inputType || f.partyId || f.unit || f.origin || f.pageWidth || f.pageHeight ||
                 f.pageRotation || f.required || f.key || f.label || f.options);
    EXPECT_TRUE(f.extra.empty());
    EXPECT_EQ(encoded(f), QByteArray(R"({"id":"f-1","kind":"INPUT","page":1,)"
                                     R"("rect":{"height":40,"width":120,"x":10,"y":20.5}})"));
}

TEST(PlacedFieldWire, EveryKnownFieldReadsAndRoundTrips)
{
    const PlacedField f = decoded<PlacedField>(object(kFull));
    EXPECT_EQ(f.inputType, PlacedFieldInputType::text);
    EXPECT_EQ(f.partyId, QStringLiteral("p-1"));
    EXPECT_EQ(f.unit, PlacedFieldUnit::relative);
    EXPECT_EQ(f.origin, PlacedFieldOrigin::topLeft);
    EXPECT_EQ(f.pageWidth, 595.28);
    EXPECT_EQ(f.pageRotation, 90);
    EXPECT_EQ(f.required, false);
    EXPECT_EQ(f.label, QStringLiteral("Namn"));
    EXPECT_EQ(f.options, QStringList({"Ja", "Nej"}));
    EXPECT_TRUE(f.extra.empty());
    EXPECT_EQ(QJsonValue(f.toJSON()), QJsonValue(object(kFull)));
    EXPECT_EQ(PlacedField::fromJSON(ServiceJSON::decode(encoded(f))), f);
}

TEST(PlacedFieldWire, UnknownMembersAreKeptAndWrittenBack)
{
    QJsonObject json = object(kMinimal);
    json.insert(QStringLiteral("style"), QStringLiteral("bold"));
    json.insert(QStringLiteral("anchor"), object(R"({"dx":1.5,"dy":-2})"));
    json.insert(QStringLiteral("choices"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")});
    json.insert(QStringLiteral("validator"), null());
    json.insert(QStringLiteral("extra"), true);                   // the name of the field, not a known key
    json.insert(QStringLiteral("Label"), QStringLiteral("Stor")); // case counts
    json.insert(QStringLiteral("label"), null());                 // known and null: absent, not kept
    json.insert(QStringLiteral("kind"), QStringLiteral("STAMP"));

    const PlacedField f = decoded<PlacedField>(json);
    EXPECT_EQ(f.kind.rawValue(), QStringLiteral("STAMP"));
    EXPECT_FALSE(f.label.has_value());
    EXPECT_EQ(f.extra.size(), 6u);
    EXPECT_EQ(f.extra.at(QStringLiteral("Label")), JSONValue::string(QStringLiteral("Stor")));
    EXPECT_TRUE(f.extra.at(QStringLiteral("validator")).isNull());
    EXPECT_EQ(f.extra.at(QStringLiteral("extra")), JSONValue::boolean(true));
    EXPECT_EQ(f.extra.at(QStringLiteral("anchor")),
              JSONValue::object({{QStringLiteral("dx"), JSONValue::number(1.5)},
                                 {QStringLiteral("dy"), JSONValue::number(-2)}}));

    const QJsonObject written = f.toJSON();
    EXPECT_EQ(QJsonValue(written), QJsonValue(without(json, QStringLiteral("label"))));
    EXPECT_TRUE(written.value(QStringLiteral("validator")).isNull());
    EXPECT_EQ(PlacedField::fromJSON(ServiceJSON::decode(encoded(f))), f);
}

TEST(PlacedFieldWire, MembersInsideTheRectAreDropped)
{
    QJsonObject json = object(kMinimal);
    QJsonObject rect = json.value(QStringLiteral("rect")).toObject();
    rect.insert(QStringLiteral("rotation"), 45);
    json.insert(QStringLiteral("rect"), rect);
    json.insert(QStringLiteral("rotation"), 45);
    const QJsonObject written = decoded<PlacedField>(json).toJSON();
    EXPECT_FALSE(written.value(QStringLiteral("rect")).toObject().contains(QStringLiteral("rotation")));
    EXPECT_EQ(written.value(QStringLiteral("rotation")), QJsonValue(45));
}

TEST(PlacedFieldWire, AKnownFieldWinsOverAnExtraEntryOfItsName)
{
    PlacedField f = decoded<PlacedField>(object(kMinimal));
    f.extra.emplace(QStringLiteral("id"), JSONValue::string(QStringLiteral("other")));
    EXPECT_EQ(f.toJSON().value(QStringLiteral("id")), QJsonValue(QStringLiteral("f-1")));
}

TEST(PlacedFieldWire, BadKnownMembersFailTheField)
{
    const QJsonObject f = object(kMinimal);
    const std::pair<const char *, QJsonObject> cases[] = {
        {"no kind", without(f, QStringLiteral("kind"))},
        {"no id", without(f, QStringLiteral("id"))},
        {"null page", with(f, QStringLiteral("page"), null())},
        {"no rect", without(f, QStringLiteral("rect"))},
        {"rect without height", with(f, QStringLiteral("rect"), object(R"({"x":1,"y":2,"width":3})"))},
        {"rect x a string",
         with(f, QStringLiteral("rect"), object(R"({"x":"1","y":2,"width":3,"height":4})"))},
        {"page a string", with(f, QStringLiteral("page"), QStringLiteral("1"))},
        {"page a fraction", with(f, QStringLiteral("page"), 1.5)},
        {"pageRotation a fraction", with(f, QStringLiteral("pageRotation"), 90.5)},
        {"label a number", with(f, QStringLiteral("label"), 3)},
        {"kind a number", with(f, QStringLiteral("kind"), 3)},
        {"unit a boolean", with(f, QStringLiteral("unit"), true)},
        {"options with a number", with(f, QStringLiteral("options"), QJsonArray{QStringLiteral("a"), 1})},
        {"required a string", with(f, QStringLiteral("required"), QStringLiteral("true"))},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails<PlacedField>(json));
    }
}

TEST(PlacedFieldWire, EqualityAndHash)
{
    const PlacedField f = decoded<PlacedField>(object(kMinimal));
    PlacedField relative = f;
    relative.unit = PlacedFieldUnit::relative;
    EXPECT_NE(relative, f); // drawn alike, but a change to send

    PlacedField a = f, b = f;
    a.extra.emplace(QStringLiteral("x1"), JSONValue::number(1));
    a.extra.emplace(QStringLiteral("a2"), JSONValue::string(QStringLiteral("t")));
    b.extra.emplace(QStringLiteral("a2"), JSONValue::string(QStringLiteral("t")));
    b.extra.emplace(QStringLiteral("x1"), JSONValue::number(1));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.extra[QStringLiteral("x1")] = JSONValue::number(2);
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(PlacedFieldWire, ANumberThatIsNotFiniteCannotBeWritten)
{
    PlacedField f = decoded<PlacedField>(object(kMinimal));
    f.pageWidth = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encoded(f), EncodingError);
}

TEST(PdfBlockWire, BlocksAndTheirFields)
{
    const QJsonObject list = object(R"({"data":[
        {"id":"b-1","position":0,"numPages":3,"placedFields":[]},
        {"id":"b-2","position":1,"placedFields":[{"id":"f-1","kind":"INPUT","page":1,
          "rect":{"x":1,"y":2,"width":3,"height":4},"custom":{"a":[1,2]}}],"source":"scan"}]})");
    const PdfBlockList blocks = decoded<PdfBlockList>(list);
    ASSERT_EQ(blocks.data.size(), 2);
    EXPECT_TRUE(blocks.data[0].placedFields.isEmpty());
    EXPECT_EQ(blocks.data[0].numPages, 3);
    EXPECT_FALSE(blocks.data[1].numPages.has_value());
    ASSERT_EQ(blocks.data[1].placedFields.size(), 1);
    EXPECT_EQ(blocks.data[1].placedFields[0].extra.count(QStringLiteral("custom")), 1u);
    const QByteArray written = encoded(blocks);
    EXPECT_FALSE(written.contains("source"));
    EXPECT_TRUE(written.contains(R"("custom":{"a":[1,2]})"));
    EXPECT_EQ(decoded<PdfBlockList>(ServiceJSON::decode(written).toObject()), blocks);

    const QJsonObject block = list.value(QStringLiteral("data")).toArray()[0].toObject();
    EXPECT_TRUE(fails<PdfBlockList>(
        with(list, QStringLiteral("data"), QJsonArray{without(block, QStringLiteral("placedFields"))})));
    EXPECT_TRUE(fails<PdfBlockList>(
        with(list, QStringLiteral("data"), QJsonArray{with(block, QStringLiteral("placedFields"), null())})));
    EXPECT_TRUE(fails<PdfBlockList>(with(list, QStringLiteral("data"),
                                         QJsonArray{with(block, QStringLiteral("placedFields"),
                                                         QJsonArray{object(R"({"id":"f","page":1})")})})));
    EXPECT_TRUE(fails<PdfBlockList>(without(list, QStringLiteral("data"))));
}

TEST(PdfBlockWire, UpdateAlwaysWritesBothLists)
{
    EXPECT_EQ(encoded(PlacedFieldsUpdate{{}, {QStringLiteral("f-9")}}),
              QByteArray(R"({"remove":["f-9"],"upsert":[]})"));
    EXPECT_EQ(encoded(PlacedFieldsUpdate{}), QByteArray(R"({"remove":[],"upsert":[]})"));
    PlacedField f = decoded<PlacedField>(object(kMinimal));
    f.extra.emplace(QStringLiteral("zIndex"), JSONValue::number(3));
    const PlacedFieldsUpdate update{{f}, {}};
    EXPECT_EQ(encoded(update),
              QByteArray(R"({"remove":[],"upsert":[{"id":"f-1","kind":"INPUT","page":1,)"
                         R"("rect":{"height":40,"width":120,"x":10,"y":20.5},"zIndex":3}]})"));
    EXPECT_EQ(PlacedFieldsUpdate::fromJSON(ServiceJSON::decode(encoded(update))), update);
}
