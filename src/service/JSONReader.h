// Strict reading of one JSON object of the service: a required member must be present, not null
// and of its JSON type; an optional member reads a missing key and null alike, but a value of the
// wrong type still fails. Members nobody asks for are ignored. Failures throw DecodingError with
// the coding path of the member.
#pragma once

#include "service/JSONCoding.h"
#include "service/JSONValue.h"
#include "service/Nullable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <optional>

class JSONReader {
public:
    // Throws a type mismatch when the value is not an object.
    explicit JSONReader(const QJsonValue &value, QString codingPath = {});
    // Parses the bytes as one JSON object.
    static JSONReader fromBytes(const QByteArray &bytes);

    const QJsonObject &json() const { return m_object; }
    const QString &codingPath() const { return m_path; }
    QString pathOf(const QString &key) const;
    // Present and not null.
    bool has(const QString &key) const;

    QString string(const QString &key) const;
    // A required string that names a resource of the service, which requests put into addresses:
    // not empty, not "." or ".." (an address would read those as its own folder or the one above).
    QString identifier(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    double number(const QString &key) const;
    std::optional<double> optionalNumber(const QString &key) const;
    qint64 integer(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    QDateTime date(const QString &key) const;
    std::optional<QDateTime> optionalDate(const QString &key) const;
    JSONReader object(const QString &key) const;
    std::optional<JSONReader> optionalObject(const QString &key) const;
    JSONValue value(const QString &key) const; // any value; missing reads as null
    std::optional<JSONValue> optionalValue(const QString &key) const;

    // One member read by decode(value, codingPath): a wire type, a word of an open list.
    template <typename Decode> auto member(const QString &key, Decode decode) const
    {
        return decode(required(key), pathOf(key));
    }
    template <typename Decode> auto optionalMember(const QString &key, Decode decode) const
    {
        using T = decltype(decode(QJsonValue(), QString()));
        return has(key) ? std::optional<T>(member(key, decode)) : std::optional<T>();
    }

    // Lists: every element through decode(value, codingPath); one bad element fails the whole.
    template <typename Decode> auto list(const QString &key, Decode decode) const;
    template <typename Decode> auto optionalList(const QString &key, Decode decode) const;

    // A member of a change body: missing = absent, null = Nullable null, else Nullable value.
    template <typename Decode> auto nullable(const QString &key, Decode decode) const;

    // The members whose keys are not among the given ones, kept as they were read.
    JSONValue::Object otherMembers(const QSet<QString> &knownKeys) const;

    // Element readers for lists and single values.
    static QString asString(const QJsonValue &value, const QString &path);
    static QString asIdentifier(const QJsonValue &value, const QString &path);
    static bool isIdentifier(const QString &text);
    static bool asBoolean(const QJsonValue &value, const QString &path);
    static double asNumber(const QJsonValue &value, const QString &path);
    static qint64 asInteger(const QJsonValue &value, const QString &path);
    static QDateTime asDate(const QJsonValue &value, const QString &path);

private:
    QJsonValue required(const QString &key) const;
    QJsonArray requiredArray(const QString &key) const;

    QJsonObject m_object;
    QString m_path;
};

template <typename Decode> auto JSONReader::list(const QString &key, Decode decode) const
{
    using T = decltype(decode(QJsonValue(), QString()));
    const QJsonArray array = requiredArray(key);
    QList<T> result;
    result.reserve(array.size());
    const QString path = pathOf(key);
    for (qsizetype i = 0; i < array.size(); ++i)
        result.append(decode(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    return result;
}

template <typename Decode> auto JSONReader::optionalList(const QString &key, Decode decode) const
{
    using T = decltype(decode(QJsonValue(), QString()));
    return has(key) ? std::optional<QList<T>>(list(key, decode)) : std::optional<QList<T>>();
}

template <typename Decode> auto JSONReader::nullable(const QString &key, Decode decode) const
{
    using T = decltype(decode(QJsonValue(), QString()));
    if (!m_object.contains(key))
        return std::optional<Nullable<T>>();
    const QJsonValue member = m_object.value(key);
    if (member.isNull())
        return std::optional<Nullable<T>>(Nullable<T>::null());
    return std::optional<Nullable<T>>(Nullable<T>(decode(member, pathOf(key))));
}
