// An open word list of the service: the value is the word itself, exactly as the service writes
// it. Any word is accepted, held and written back unchanged (an empty one too); letter case
// counts. Conforming types add named constants for the words the application knows.
#pragma once

#include "service/JSONReader.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

template <typename Self> class WireEnum {
public:
    WireEnum() = default;
    explicit WireEnum(QString rawValue) : m_rawValue(std::move(rawValue)) {}
    WireEnum(const char *literal) : m_rawValue(QString::fromUtf8(literal)) {}

    const QString &rawValue() const { return m_rawValue; }

    // One JSON string; any other JSON type (null included) is a type mismatch.
    static Self fromJSON(const QJsonValue &value, const QString &codingPath = {})
    {
        return Self(JSONReader::asString(value, codingPath));
    }
    QJsonValue toJSON() const { return m_rawValue; }

    friend bool operator==(const Self &a, const Self &b) { return a.m_rawValue == b.m_rawValue; }
    friend size_t qHash(const Self &word, size_t seed = 0) { return qHash(word.m_rawValue, seed); }

private:
    QString m_rawValue;
};
