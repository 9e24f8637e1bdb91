// Small helpers for the wire type tests: JSON fixtures from text, members changed or removed, and
// the service encoding of a value.
#pragma once

#include "service/JSONCoding.h"

#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

namespace wiretest {

inline QJsonObject object(const char *json)
{
    return ServiceJSON::decode(QByteArray(json)).toObject();
}

inline QJsonObject without(QJsonObject json, const QString &key)
{
    json.remove(key);
    return json;
}

inline QJsonObject with(QJsonObject json, const QString &key, const QJsonValue &value)
{
    json.insert(key, value);
    return json;
}

inline QJsonValue null()
{
    return QJsonValue(QJsonValue::Null);
}

template <typename T> QByteArray encoded(const T &value)
{
    return ServiceJSON::encode(QJsonValue(value.toJSON()));
}

// Decodes like an answer read from the service: from the bytes of the JSON.
template <typename T> T decoded(const QJsonObject &json)
{
    return T::fromJSON(ServiceJSON::decode(ServiceJSON::encode(QJsonValue(json))));
}

template <typename T> bool fails(const QJsonObject &json)
{
    try {
        T::fromJSON(QJsonValue(json));
    } catch (const DecodingError &) {
        return true;
    }
    return false;
}

} // namespace wiretest
