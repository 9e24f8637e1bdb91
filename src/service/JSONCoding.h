// The service's JSON coding: compact UTF-8 with object members in ascending key order and only
// finite numbers. Failures are exceptions whose texts are technical and never shown to the user.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <exception>

// A JSON text or value that does not have the shape the reader asked for.
class DecodingError : public std::exception {
public:
    enum class Kind { TypeMismatch, KeyNotFound, ValueNotFound, DataCorrupted };

    DecodingError(Kind kind, QString codingPath, QString message);

    Kind kind() const { return m_kind; }
    const QString &codingPath() const { return m_codingPath; }
    // The reader's own message, e.g. "Not an ISO-8601 date: 2024-05-01".
    const QString &description() const { return m_message; }
    // Kind, coding path and message in one line, as carried by an unreadable answer.
    QString technicalDescription() const;
    const char *what() const noexcept override;

private:
    Kind m_kind;
    QString m_codingPath;
    QString m_message;
    QByteArray m_what;
};

// A value that cannot be written as the service's JSON (a number that is not finite, an invalid date).
class EncodingError : public std::exception {
public:
    explicit EncodingError(QString description);
    const QString &description() const { return m_description; }
    const char *what() const noexcept override;

private:
    QString m_description;
    QByteArray m_what;
};

namespace ServiceJSON {

// Writes one JSON value of any type; object keys come out sorted. Throws EncodingError when a
// number anywhere inside is not finite, so nothing half-right is ever sent or stored.
QByteArray encode(const QJsonValue &value);

// Reads one JSON value of any type from UTF-8 bytes; throws DecodingError on malformed JSON.
QJsonValue decode(const QByteArray &bytes);

} // namespace ServiceJSON
