// Builds one JSON object of the service: absent optionals leave their member out, dates take
// the service's form, a Nullable writes null or its value. Encoding with ServiceJSON::encode
// then sorts the keys and refuses numbers that are not finite.
#pragma once

#include "service/JSONValue.h"
#include "service/Nullable.h"
#include "service/ServiceDate.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

class JSONBuilder {
public:
    JSONBuilder() = default;
    // Starts from members already held (such as members kept from an earlier answer).
    explicit JSONBuilder(QJsonObject start) : m_object(std::move(start)) {}

    JSONBuilder &set(const QString &key, const QJsonValue &value)
    {
        m_object.insert(key, value);
        return *this;
    }
    JSONBuilder &set(const QString &key, const QString &value) { return set(key, QJsonValue(value)); }
    JSONBuilder &set(const QString &key, const char *value) { return set(key, QString::fromUtf8(value)); }
    JSONBuilder &set(const QString &key, bool value) { return set(key, QJsonValue(value)); }
    JSONBuilder &set(const QString &key, double value) { return set(key, QJsonValue(value)); }
    JSONBuilder &set(const QString &key, int value) { return set(key, QJsonValue(value)); }
    JSONBuilder &set(const QString &key, qint64 value) { return set(key, QJsonValue(value)); }
    JSONBuilder &set(const QString &key, const QDateTime &date)
    {
        return set(key, ServiceDate::format(date));
    }
    JSONBuilder &set(const QString &key, const JSONValue &value) { return set(key, value.toJSON()); }
    // A value type that writes itself (a wire type, a word of an open list).
    template <typename T>
    requires requires(const T &value) { value.toJSON(); }
    JSONBuilder &set(const QString &key, const T &value) { return set(key, QJsonValue(value.toJSON())); }
    // An array in list order; an empty list is written as [].
    template <typename T> JSONBuilder &set(const QString &key, const QList<T> &list)
    {
        QJsonArray array;
        for (const T &element : list)
            array.append(valueOf(element));
        return set(key, QJsonValue(array));
    }

    // The JSON value that set() would write for one value.
    template <typename T> static QJsonValue valueOf(const T &value)
    {
        return JSONBuilder().set(QString(), value).m_object.value(QString());
    }

    template <typename T> JSONBuilder &set(const QString &key, const std::optional<T> &value)
    {
        if (value)
            set(key, *value);
        return *this;
    }

    template <typename T> JSONBuilder &set(const QString &key, const std::optional<Nullable<T>> &value)
    {
        if (!value)
            return *this;
        if (value->isNull())
            return set(key, QJsonValue(QJsonValue::Null));
        return set(key, value->value());
    }

    const QJsonObject &json() const { return m_object; }

private:
    QJsonObject m_object;
};
