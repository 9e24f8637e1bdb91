/*
 * Converts between Qt's JSON types and a plain value type, and compares and hashes such values.
 * The factories set the kind and the one payload that belongs to it, leaving the other payloads at
 * their defaults. Conversion, comparison and hashing switch on the kind and recurse through arrays
 * and objects. Hashing must follow equality: whatever compares equal has to hash alike, or lookups
 * in hashed containers fail.
 */
#include "service/JSONValue.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>

// Starts from a null value and fills in kind and payload together; toJSON, comparison and hashing
// read only the payload that the kind selects.
JSONValue JSONValue::string(QString text)
{
    JSONValue value;
    value.m_kind = Kind::String;
    value.m_string = std::move(text);
    return value;
}

JSONValue JSONValue::number(double number)
{
    JSONValue value;
    value.m_kind = Kind::Number;
    value.m_number = number;
    return value;
}

JSONValue JSONValue::boolean(bool flag)
{
    JSONValue value;
    value.m_kind = Kind::Bool;
    value.m_bool = flag;
    return value;
}

JSONValue JSONValue::object(Object members)
{
    JSONValue value;
    value.m_kind = Kind::Object;
    value.m_object = std::move(members);
    return value;
}

JSONValue JSONValue::array(Array elements)
{
    JSONValue value;
    value.m_kind = Kind::Array;
    value.m_array = std::move(elements);
    return value;
}

std::optional<JSONValue> JSONValue::member(const QString &key) const
{
    if (m_kind != Kind::Object)
        return std::nullopt;
    const auto found = m_object.find(key);
    if (found == m_object.end())
        return std::nullopt;
    return found->second;
}

// Looks the member up itself instead of calling member(), which would copy the whole value,
// possibly a large subtree, before its kind is known.
std::optional<QString> JSONValue::stringMember(const QString &key) const
{
    if (m_kind != Kind::Object)
        return std::nullopt;
    const auto found = m_object.find(key);
    if (found == m_object.end() || found->second.kind() != Kind::String)
        return std::nullopt;
    return found->second.toString();
}

JSONValue JSONValue::fromJSON(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return boolean(json.toBool());
    case QJsonValue::Double:
        // Numbers become doubles, so integers beyond 2^53 may be rounded: 9007199254740993 turns
        // into 9007199254740992.
        return number(json.toDouble());
    case QJsonValue::String:
        return string(json.toString());
    case QJsonValue::Array: {
        Array elements;
        for (const QJsonValue &element : json.toArray())
            elements.push_back(fromJSON(element));
        return array(std::move(elements));
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.emplace(it.key(), fromJSON(it.value()));
        // The class name is needed here because the local variable object hides the factory of
        // that name.
        return JSONValue::object(std::move(members));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return null();
}

QJsonValue JSONValue::toJSON() const
{
    switch (m_kind) {
    case Kind::String:
        return m_string;
    case Kind::Number:
        return m_number;
    case Kind::Bool:
        return m_bool;
    case Kind::Object: {
        QJsonObject object;
        for (const auto &[key, member] : m_object)
            object.insert(key, member.toJSON());
        return object;
    }
    case Kind::Array: {
        QJsonArray array;
        for (const JSONValue &element : m_array)
            array.append(element.toJSON());
        return array;
    }
    case Kind::Null:
        break;
    }
    // An explicit Null is returned because an undefined value would remove the key when inserted
    // into a QJsonObject.
    return QJsonValue(QJsonValue::Null);
}

bool JSONValue::operator==(const JSONValue &other) const
{
    // Kinds must match before payloads are compared, so null, false, 0 and the empty string are
    // all different values.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::String:
        return m_string == other.m_string;
    case Kind::Number:
        // Plain double comparison: +0 equals -0, and NaN does not equal itself, so a value
        // containing NaN is unequal to its own copy.
        return m_number == other.m_number;
    case Kind::Bool:
        return m_bool == other.m_bool;
    case Kind::Object:
        return m_object == other.m_object;
    case Kind::Array:
        return m_array == other.m_array;
    case Kind::Null:
        break;
    }
    return true;
}

size_t qHash(const JSONValue &value, size_t seed)
{
    // Mixes the running hash into each step, which makes the result depend on order: the arrays
    // [1,2] and [2,1] go through different steps.
    const auto combine = [](size_t h, const auto &part) {
        return h ^ (qHash(part, 0) + 0x9e3779b9 + (h << 6) + (h >> 2));
    };
    // The kind goes in first so that empty payloads of different kinds, such as an empty array and
    // an empty object, do not start from the same state.
    seed = combine(seed, static_cast<int>(value.kind()));
    switch (value.kind()) {
    case JSONValue::Kind::String:
        return combine(seed, value.toString());
    case JSONValue::Kind::Number: {
        const double number = value.toNumber() == 0 ? 0.0 : value.toNumber(); // -0 hashes as +0
        return combine(seed, number);
    }
    case JSONValue::Kind::Bool:
        return combine(seed, value.toBool());
    case JSONValue::Kind::Object: {
        // The map is ordered by key, so equal objects hash alike whatever order they were read in.
        for (const auto &[key, member] : value.toObject())
            seed = combine(combine(seed, key), member);
        return seed;
    }
    case JSONValue::Kind::Array:
        for (const JSONValue &element : value.toArray())
            seed = combine(seed, element);
        return seed;
    case JSONValue::Kind::Null:
        break;
    }
    return seed;
}
