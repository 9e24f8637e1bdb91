/*
 * Reads members of one JSON object with strict type checks. The required getters fetch the member
 * through one common lookup, then hand it with its path to a static as... function that checks and
 * converts it. The optional getters test for presence first and then call the required getter, so
 * both share the same checks. Nested readers carry their path along, which lets an error deep
 * inside name its full position.
 */
#include "service/JSONReader.h"

#include "service/ServiceDate.h"

#include <cmath>

namespace {

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Only returns the exception; the caller throws it. The found value is described by its type, so
// its content does not end up in the message.
DecodingError mismatch(const QString &path, const QString &expected, const QJsonValue &found)
{
    return DecodingError(DecodingError::Kind::TypeMismatch, path,
                         QStringLiteral("Expected ") + expected + QStringLiteral(" but found ") +
                             typeName(found) + QLatin1Char('.'));
}

} // namespace

JSONReader::JSONReader(const QJsonValue &value, QString codingPath) : m_path(std::move(codingPath))
{
    // The path is already set by the initialiser list, so a mismatch here names the position of
    // the value that should have been an object.
    if (!value.isObject())
        throw mismatch(m_path, QStringLiteral("an object"), value);
    m_object = value.toObject();
}

JSONReader JSONReader::fromBytes(const QByteArray &bytes)
{
    return JSONReader(ServiceJSON::decode(bytes));
}

// Under the path items[2] the key name gives items[2].name; at the root, where the path is empty,
// it is just name.
QString JSONReader::pathOf(const QString &key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

bool JSONReader::has(const QString &key) const
{
    // A missing key comes back from QJsonObject as undefined, so one lookup covers both the
    // missing and the null case.
    const QJsonValue member = m_object.value(key);
    return !member.isUndefined() && !member.isNull();
}

// The two failures stay distinct: a missing key is KeyNotFound, a key holding null is
// ValueNotFound. Callers can therefore rely on getting a value that is neither undefined nor null.
QJsonValue JSONReader::required(const QString &key) const
{
    if (!m_object.contains(key))
        throw DecodingError(DecodingError::Kind::KeyNotFound, pathOf(key),
                            QStringLiteral("No value associated with key \"") + key + QStringLiteral("\"."));
    const QJsonValue member = m_object.value(key);
    if (member.isNull())
        throw DecodingError(DecodingError::Kind::ValueNotFound, pathOf(key),
                            QStringLiteral("Expected a value but found null."));
    return member;
}

QJsonArray JSONReader::requiredArray(const QString &key) const
{
    const QJsonValue member = required(key);
    if (!member.isArray())
        throw mismatch(pathOf(key), QStringLiteral("an array"), member);
    return member.toArray();
}

QString JSONReader::asString(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        throw mismatch(path, QStringLiteral("a string"), value);
    return value.toString();
}

// Compares the whole text, so only the exact dot names are refused; "..." or "a.b" passes.
bool JSONReader::isIdentifier(const QString &text)
{
    return !text.isEmpty() && text != QStringLiteral(".") && text != QStringLiteral("..");
}

QString JSONReader::asIdentifier(const QJsonValue &value, const QString &path)
{
    // The type is checked first, so a number here is a TypeMismatch, while a string that is no
    // identifier is DataCorrupted.
    QString text = asString(value, path);
    if (!isIdentifier(text))
        throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                            QStringLiteral("Not an id: \"") + text + QLatin1Char('"'));
    return text;
}

bool JSONReader::asBoolean(const QJsonValue &value, const QString &path)
{
    if (!value.isBool())
        throw mismatch(path, QStringLiteral("a boolean"), value);
    return value.toBool();
}

double JSONReader::asNumber(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        throw mismatch(path, QStringLiteral("a number"), value);
    return value.toDouble();
}

qint64 JSONReader::asInteger(const QJsonValue &value, const QString &path)
{
    // The range and fraction checks work on the double: 3.0 passes as 3, while 3.5 differs from
    // its truncated value 3 and is refused.
    const double number = asNumber(value, path);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (number != std::trunc(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                            QStringLiteral("Number ") + QString::number(number, 'g', 17) +
                                QStringLiteral(" is not an integer."));
    // Asks the JSON value again instead of casting the double, because Qt can hold an integer that
    // a double cannot. 9007199254740993 would come out of the double as 9007199254740992; here it
    // keeps its last digit.
    return value.toInteger(static_cast<qint64>(number));
}

QDateTime JSONReader::asDate(const QJsonValue &value, const QString &path)
{
    const QString text = asString(value, path);
    try {
        return ServiceDate::parse(text);
    } catch (const DecodingError &error) {
        // The date parser gets only the text and cannot know which member it came from, so its
        // error is thrown again with the same kind and message but this member's path.
        throw DecodingError(error.kind(), path, error.description());
    }
}

QString JSONReader::string(const QString &key) const
{
    return asString(required(key), pathOf(key));
}

QString JSONReader::identifier(const QString &key) const
{
    return asIdentifier(required(key), pathOf(key));
}

std::optional<QString> JSONReader::optionalString(const QString &key) const
{
    // The presence test must come first, since string() throws for a missing or null member. A
    // present member of another type, such as 5, passes the test and still throws.
    return has(key) ? std::optional<QString>(string(key)) : std::nullopt;
}

bool JSONReader::boolean(const QString &key) const
{
    return asBoolean(required(key), pathOf(key));
}

std::optional<bool> JSONReader::optionalBoolean(const QString &key) const
{
    return has(key) ? std::optional<bool>(boolean(key)) : std::nullopt;
}

double JSONReader::number(const QString &key) const
{
    return asNumber(required(key), pathOf(key));
}

std::optional<double> JSONReader::optionalNumber(const QString &key) const
{
    return has(key) ? std::optional<double>(number(key)) : std::nullopt;
}

qint64 JSONReader::integer(const QString &key) const
{
    return asInteger(required(key), pathOf(key));
}

std::optional<qint64> JSONReader::optionalInteger(const QString &key) const
{
    return has(key) ? std::optional<qint64>(integer(key)) : std::nullopt;
}

QDateTime JSONReader::date(const QString &key) const
{
    return asDate(required(key), pathOf(key));
}

std::optional<QDateTime> JSONReader::optionalDate(const QString &key) const
{
    return has(key) ? std::optional<QDateTime>(date(key)) : std::nullopt;
}

JSONReader JSONReader::object(const QString &key) const
{
    // The nested reader gets the full path of the member, so its own errors continue from there.
    return JSONReader(required(key), pathOf(key));
}

std::optional<JSONReader> JSONReader::optionalObject(const QString &key) const
{
    return has(key) ? std::optional<JSONReader>(object(key)) : std::nullopt;
}

JSONValue JSONReader::value(const QString &key) const
{
    // Goes to the object directly instead of through required(), which would throw for a missing
    // or null member.
    return JSONValue::fromJSON(m_object.value(key));
}

std::optional<JSONValue> JSONReader::optionalValue(const QString &key) const
{
    // A member holding null gives nothing here, whereas value() gives a JSONValue of kind Null.
    return has(key) ? std::optional<JSONValue>(value(key)) : std::nullopt;
}

// Together with the members a caller reads by name, this lets it keep the rest of the object.
// Members holding null are included as null values, not dropped.
JSONValue::Object JSONReader::otherMembers(const QSet<QString> &knownKeys) const
{
    JSONValue::Object members;
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        if (!knownKeys.contains(it.key()))
            members.emplace(it.key(), JSONValue::fromJSON(it.value()));
    }
    return members;
}
