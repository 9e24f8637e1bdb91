// Any JSON value held as a plain value: string, number (always a double), bool, object, array
// or null. Objects compare as maps and are written with sorted keys; +0 and -0 are equal.
#pragma once

#include <QJsonValue>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class JSONValue {
public:
    enum class Kind { String, Number, Bool, Object, Array, Null };
    using Object = std::map<QString, JSONValue>;
    using Array = std::vector<JSONValue>;

    JSONValue() = default; // null
    static JSONValue string(QString text);
    static JSONValue number(double value);
    static JSONValue boolean(bool value);
    static JSONValue object(Object members);
    static JSONValue array(Array elements);
    static JSONValue null() { return JSONValue(); }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    // Each accessor gives the payload of its own case and an empty value for the others.
    const QString &toString() const { return m_string; }
    double toNumber() const { return m_number; }
    bool toBool() const { return m_bool; }
    const Object &toObject() const { return m_object; }
    const Array &toArray() const { return m_array; }

    // The member under `key` of an object (a member holding null gives null); nothing when this is
    // not an object or has no such member.
    std::optional<JSONValue> member(const QString &key) const;
    // The member under `key` when it is a string; nothing for any other kind or none.
    std::optional<QString> stringMember(const QString &key) const;

    // Takes any defined JSON value (an undefined one reads as null).
    static JSONValue fromJSON(const QJsonValue &value);
    QJsonValue toJSON() const;

    bool operator==(const JSONValue &other) const;

private:
    Kind m_kind = Kind::Null;
    QString m_string;
    double m_number = 0;
    bool m_bool = false;
    Object m_object;
    Array m_array;
};

size_t qHash(const JSONValue &value, size_t seed = 0);
