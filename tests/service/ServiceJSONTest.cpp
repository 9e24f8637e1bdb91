#include "service/JSONBuilder.h"
#include "service/JSONCoding.h"
#include "service/JSONReader.h"
#include "service/ServiceDate.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

TEST(ServiceDate, ReadsBothFormsAndWritesMilliseconds)
{
    struct Case {
        const char *text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"2024-05-01T09:30:00Z", utc(2024, 5, 1, 9, 30, 0, 0)},
        {"2024-05-01T09:30:00.250Z", utc(2024, 5, 1, 9, 30, 0, 250)},
        {"2024-05-01T09:30:00.2Z", utc(2024, 5, 1, 9, 30, 0, 200)},
        {"2024-05-01T09:30:00.123456Z", utc(2024, 5, 1, 9, 30, 0, 123)},
        {"2024-05-01T11:30:00+02:00", utc(2024, 5, 1, 9, 30, 0, 0)},
        {"2024-05-01T04:00:00-0530", utc(2024, 5, 1, 9, 30, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServiceDate::parse(QString::fromLatin1(c.text)), c.expected);
    }
    EXPECT_EQ(ServiceDate::format(ServiceDate::parse(QStringLiteral("2024-05-01T09:30:00Z"))),
              QStringLiteral("2024-05-01T09:30:00.000Z"));
}

TEST(ServiceDate, WritesUTCWhateverTheZoneOfTheDate)
{
    const QDateTime stockholm(QDate(2024, 5, 1), QTime(11, 30, 0, 250), QTimeZone("Europe/Stockholm"));
    EXPECT_EQ(ServiceDate::format(stockholm), QStringLiteral("2024-05-01T09:30:00.250Z"));
    const QDateTime local(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime);
    EXPECT_EQ(ServiceDate::parse(ServiceDate::format(local)), local);
}

TEST(ServiceDate, RejectsOtherTextsWithTheTextInTheMessage)
{
    for (const char *text :
         {"2024-05-01", "2024-05-01 09:30:00Z", "2024-13-01T09:30:00Z", "2024-02-30T09:30:00Z",
          "2024-05-01T24:00:00Z", "2024-05-01T09:30:00", "2024-05-01T09:30:00.Z", "",
          "２０２４-05-01T09:30:00Z", "2024-05-01T09:30:00Z trailing"}) {
        SCOPED_TRACE(text);
        try {
            ServiceDate::parse(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.description(),
                      QStringLiteral("Not an ISO-8601 date: ") + QString::fromUtf8(text));
            EXPECT_EQ(error.kind(), DecodingError::Kind::DataCorrupted);
        }
    }
}

TEST(ServiceJSON, WritesCompactWithSortedKeys)
{
    const QJsonObject object = JSONBuilder()
                                   .set(QStringLiteral("status"), "DRAFT")
                                   .set(QStringLiteral("b"), QJsonObject{{"z", 1}, {"a", 2}})
                                   .set(QStringLiteral("a"), 1.5)
                                   .set(QStringLiteral("Z"), true)
                                   .json();
    EXPECT_EQ(ServiceJSON::encode(object),
              QByteArray(R"({"Z":true,"a":1.5,"b":{"a":2,"z":1},"status":"DRAFT"})"));
}

TEST(ServiceJSON, NonFiniteNumbersFailInsteadOfBecomingNull)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(ServiceJSON::encode(QJsonObject{{"x", bad}}), EncodingError);
        EXPECT_THROW(ServiceJSON::encode(QJsonObject{{"nested", QJsonArray{1, QJsonObject{{"y", bad}}}}}),
                     EncodingError);
        EXPECT_THROW(ServiceJSON::encode(QJsonValue(bad)), EncodingError);
    }
}

TEST(ServiceJSON, ScalarsAndMalformedInput)
{
    EXPECT_EQ(ServiceJSON::encode(QJsonValue(QStringLiteral("a\"b"))), QByteArray(R"("a\"b")"));
    EXPECT_EQ(ServiceJSON::decode("1"), QJsonValue(1));
    EXPECT_EQ(ServiceJSON::decode(" null "), QJsonValue(QJsonValue::Null));
    for (const char *bad : {"", "{", "1,2", "]", "1],[2", "{\"a\":}", "<html>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ServiceJSON::decode(bad), DecodingError);
    }
}

TEST(ServiceJSON, AbsentOptionalsAreLeftOutAndReadBack)
{
    const std::optional<QString> none;
    const std::optional<QString> empty = QString();
    const QByteArray bytes = ServiceJSON::encode(
        JSONBuilder().set(QStringLiteral("name"), none).set(QStringLiteral("note"), empty).json());
    EXPECT_EQ(bytes, QByteArray(R"({"note":""})"));
    const JSONReader reader = JSONReader::fromBytes(bytes);
    EXPECT_EQ(reader.optionalString(QStringLiteral("name")), std::nullopt);
    EXPECT_EQ(reader.optionalString(QStringLiteral("note")), QString());
}

TEST(ServiceJSON, DatesRoundTripThroughBuilderAndReader)
{
    const QDateTime when = utc(2024, 5, 1, 9, 30, 0, 250);
    const QByteArray bytes = ServiceJSON::encode(JSONBuilder().set(QStringLiteral("at"), when).json());
    EXPECT_EQ(bytes, QByteArray(R"({"at":"2024-05-01T09:30:00.250Z"})"));
    EXPECT_EQ(JSONReader::fromBytes(bytes).date(QStringLiteral("at")), when);
    EXPECT_EQ(JSONReader::fromBytes(R"({"at":"2024-05-01T09:30:00Z"})").date(QStringLiteral("at")),
              utc(2024, 5, 1, 9, 30, 0, 0));
}

TEST(JSONReader, StrictRules)
{
    const JSONReader reader = JSONReader::fromBytes(
        R"({"s":"x","n":null,"i":3,"f":2.5,"b":true,"d":"2024-05-01T09:30:00Z","bad":"yesterday",
            "o":{"inner":"y"},"list":["a","b"],"mixed":["a",1],"big":1e300})");
    EXPECT_EQ(reader.string(QStringLiteral("s")), QStringLiteral("x"));
    EXPECT_EQ(reader.integer(QStringLiteral("i")), 3);
    EXPECT_EQ(reader.number(QStringLiteral("i")), 3.0);
    EXPECT_EQ(reader.number(QStringLiteral("f")), 2.5);
    EXPECT_TRUE(reader.boolean(QStringLiteral("b")));
    EXPECT_EQ(reader.object(QStringLiteral("o")).string(QStringLiteral("inner")), QStringLiteral("y"));
    EXPECT_EQ(reader.list(QStringLiteral("list"), JSONReader::asString), (QList<QString>{"a", "b"}));
    EXPECT_EQ(reader.optionalString(QStringLiteral("n")), std::nullopt);
    EXPECT_EQ(reader.optionalString(QStringLiteral("missing")), std::nullopt);

    struct Failure {
        std::function<void()> read;
        DecodingError::Kind kind;
        const char *path;
    };
    const Failure failures[] = {
        {[&] { reader.string(QStringLiteral("missing")); }, DecodingError::Kind::KeyNotFound, "missing"},
        {[&] { reader.string(QStringLiteral("n")); }, DecodingError::Kind::ValueNotFound, "n"},
        {[&] { reader.string(QStringLiteral("i")); }, DecodingError::Kind::TypeMismatch, "i"},
        {[&] { reader.optionalString(QStringLiteral("i")); }, DecodingError::Kind::TypeMismatch, "i"},
        {[&] { reader.integer(QStringLiteral("f")); }, DecodingError::Kind::DataCorrupted, "f"},
        {[&] { reader.integer(QStringLiteral("s")); }, DecodingError::Kind::TypeMismatch, "s"},
        {[&] { reader.integer(QStringLiteral("big")); }, DecodingError::Kind::DataCorrupted, "big"},
        {[&] { reader.boolean(QStringLiteral("i")); }, DecodingError::Kind::TypeMismatch, "i"},
        {[&] { reader.date(QStringLiteral("i")); }, DecodingError::Kind::TypeMismatch, "i"},
        {[&] { reader.date(QStringLiteral("bad")); }, DecodingError::Kind::DataCorrupted, "bad"},
        {[&] { reader.object(QStringLiteral("o")).integer(QStringLiteral("inner")); },
         DecodingError::Kind::TypeMismatch, "o.inner"},
        {[&] { reader.list(QStringLiteral("mixed"), JSONReader::asString); },
         DecodingError::Kind::TypeMismatch, "mixed[1]"},
        {[&] { reader.list(QStringLiteral("s"), JSONReader::asString); }, DecodingError::Kind::TypeMismatch,
         "s"},
        {[&] { JSONReader reader(QJsonValue(QJsonArray{})); }, DecodingError::Kind::TypeMismatch, ""},
    };
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.path);
        try {
            failure.read();
            ADD_FAILURE() << "no error";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), failure.kind);
            EXPECT_EQ(error.codingPath(), QString::fromLatin1(failure.path));
        }
    }
}

TEST(Nullable, AbsentNullAndValueRoundTrip)
{
    const std::optional<Nullable<QString>> absent;
    const std::optional<Nullable<QString>> cleared = Nullable<QString>::null();
    const std::optional<Nullable<QString>> set = Nullable<QString>(QStringLiteral("ext-1"));
    const QByteArray bytes = ServiceJSON::encode(JSONBuilder()
                                                     .set(QStringLiteral("externalId"), absent)
                                                     .set(QStringLiteral("expiresAt"), cleared)
                                                     .set(QStringLiteral("folderId"), set)
                                                     .json());
    EXPECT_EQ(bytes, QByteArray(R"({"expiresAt":null,"folderId":"ext-1"})"));

    const JSONReader reader = JSONReader::fromBytes(bytes);
    EXPECT_EQ(reader.nullable(QStringLiteral("externalId"), JSONReader::asString), absent);
    EXPECT_EQ(reader.nullable(QStringLiteral("expiresAt"), JSONReader::asString), cleared);
    EXPECT_EQ(reader.nullable(QStringLiteral("folderId"), JSONReader::asString), set);
    EXPECT_THROW(
        JSONReader::fromBytes(R"({"folderId":5})").nullable(QStringLiteral("folderId"), JSONReader::asString),
        DecodingError);
    EXPECT_NE(cleared, set);
}

TEST(Nullable, DatesInsideAChangeBody)
{
    const std::optional<Nullable<QDateTime>> when = Nullable<QDateTime>(utc(2025, 1, 2, 3, 4, 5, 6));
    const QByteArray bytes = ServiceJSON::encode(JSONBuilder().set(QStringLiteral("expiresAt"), when).json());
    EXPECT_EQ(bytes, QByteArray(R"({"expiresAt":"2025-01-02T03:04:05.006Z"})"));
    EXPECT_EQ(JSONReader::fromBytes(bytes).nullable(QStringLiteral("expiresAt"), JSONReader::asDate), when);
}
