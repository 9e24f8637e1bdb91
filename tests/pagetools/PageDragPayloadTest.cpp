/*
 * Checks the JSON form of a list of page indices both ways, and its passage through QMimeData.
 * Encoding is compared byte for byte; decoding is compared with an optional list, where no value
 * means the whole input is refused. The last test wraps the same JSON as drag data and reads it
 * back.
 */
#include "pagetools/PageDragPayload.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

TEST(PageDragPayload, EncodesCompactJSONWithOnlyTheIndices)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so that row fails if an index
    // passes through floating point on either way.
    const std::pair<QList<qint64>, QByteArray> rows[] = {
        {{2}, R"({"indices":[2]})"},
        {{1, 3, 5}, R"({"indices":[1,3,5]})"},
        {{}, R"({"indices":[]})"},
        {{0, 9007199254740993}, R"({"indices":[0,9007199254740993]})"},
    };
    for (const auto &[indices, json] : rows) {
        EXPECT_EQ(PageDragPayload{indices}.encode(), json);
        EXPECT_EQ(PageDragPayload::decode(json), PageDragPayload{indices}) << json.toStdString();
    }
}

TEST(PageDragPayload, DecodesOnlyAnObjectWithAnArrayOfWholeNumbers)
{
    // An empty array is a payload without indices, not a refusal, and one bad element refuses the
    // whole list. 1.0 counts as whole, and one past the largest qint64 is refused, not wrapped.
    const std::pair<QByteArray, std::optional<QList<qint64>>> rows[] = {
        {R"({"other":true,"indices":[4, 0]})", QList<qint64>{4, 0}},
        {R"( { "indices" : [ ] } )", QList<qint64>{}},
        {R"({"indices":[-1]})", QList<qint64>{-1}},
        {R"({"indices":[1.5]})", std::nullopt},
        {R"({"indices":["1"]})", std::nullopt},
        {R"({"indices":[null]})", std::nullopt},
        {R"({"indices":null})", std::nullopt},
        {R"({"indices":3})", std::nullopt},
        {R"({"pages":[1]})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {R"({"indices":[1e300]})", std::nullopt},
        {R"({"indices":[9223372036854775807, 1.0]})", QList<qint64>{9223372036854775807LL, 1}},
        {R"({"indices":[9223372036854775808]})", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[json, indices] : rows) {
        const std::optional<PageDragPayload> payload = PageDragPayload::decode(json);
        // Has to stop the test on a mismatch, since *indices is read next.
        ASSERT_EQ(payload.has_value(), indices.has_value()) << json.toStdString();
        if (payload) {
            EXPECT_EQ(payload->indices, *indices) << json.toStdString();
        }
    }
}

TEST(PageDragPayload, TravelsAsJSONDataOnly)
{
    const std::unique_ptr<QMimeData> data(PageDragPayload{{3}}.toMimeData());
    EXPECT_EQ(data->formats(), QStringList{"application/json"});
    EXPECT_EQ(PageDragPayload::fromMimeData(data.get()), PageDragPayload{{3}});

    // The same JSON as plain text is refused: the format decides, not the content.
    QMimeData text;
    text.setText(R"({"indices":[3]})");
    EXPECT_FALSE(PageDragPayload::fromMimeData(&text));
    QMimeData broken;
    broken.setData("application/json", "{}");
    EXPECT_FALSE(PageDragPayload::fromMimeData(&broken));
}
