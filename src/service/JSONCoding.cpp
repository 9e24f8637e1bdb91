/*
 * Turns JSON values into bytes and back, and builds the exceptions that report failures. Encoding
 * first walks the whole value for numbers it must refuse and only then serialises it, so a refused
 * value yields no bytes. Both directions use a surrounding array to handle scalars as well as
 * objects and arrays.
 */
#include "service/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

QString kindName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::TypeMismatch:
        return QStringLiteral("typeMismatch");
    case DecodingError::Kind::KeyNotFound:
        return QStringLiteral("keyNotFound");
    case DecodingError::Kind::ValueNotFound:
        return QStringLiteral("valueNotFound");
    case DecodingError::Kind::DataCorrupted:
        break;
    }
    return QStringLiteral("dataCorrupted");
}

// Descends depth first and extends the path on the way, so an infinite price in the third entry of
// items is reported at items[2].price. Without this check Qt would write such a number as null.
void checkFinite(const QJsonValue &value, const QString &path)
{
    if (value.isDouble()) {
        if (!std::isfinite(value.toDouble()))
            throw EncodingError(QStringLiteral("Number is not finite at ") +
                                (path.isEmpty() ? QStringLiteral("<root>") : path));
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            checkFinite(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            checkFinite(it.value(), path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key());
    }
}

} // namespace

// The text for what() is built from the three members before it, so m_what must stay declared
// last. Storing the bytes keeps the pointer that what() returns valid as long as the exception
// lives.
DecodingError::DecodingError(Kind kind, QString codingPath, QString message)
    : m_kind(kind), m_codingPath(std::move(codingPath)), m_message(std::move(message)),
      m_what(technicalDescription().toUtf8())
{
}

QString DecodingError::technicalDescription() const
{
    const QString path = m_codingPath.isEmpty() ? QStringLiteral("<root>") : m_codingPath;
    return kindName(m_kind) + QStringLiteral(" at ") + path + QStringLiteral(": ") + m_message;
}

const char *DecodingError::what() const noexcept
{
    return m_what.constData();
}

EncodingError::EncodingError(QString description)
    : m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

const char *EncodingError::what() const noexcept
{
    return m_what.constData();
}

namespace ServiceJSON {

QByteArray encode(const QJsonValue &value)
{
    checkFinite(value, QString());
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar is written inside a one-element array and taken out again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 1.5 the wrapped text is [1.5], five bytes; dropping the first and last leaves 1.5.
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue decode(const QByteArray &bytes)
{
    // Wrapping in an array lets the document parser read scalars too; anything that is not
    // exactly one value fails to parse or yields a different element count.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + bytes + QByteArray("]"), &error);
    // The size test catches what the parser accepts: empty input becomes [] with no element, and
    // 1,2 becomes [1,2] with two. In those cases there is no parser error to append to the
    // message.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw DecodingError(DecodingError::Kind::DataCorrupted, QString(),
                            QStringLiteral("The given data was not valid JSON.") +
                                (error.error != QJsonParseError::NoError
                                     ? QStringLiteral(" ") + error.errorString()
                                     : QString()));
    return document.array().first();
}

} // namespace ServiceJSON
