#include "pagetools/PageDragPayload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <cmath>

QByteArray PageDragPayload::encode() const
{
    QJsonArray array;
    for (qint64 index : indices)
        array.append(index);
    return QJsonDocument(QJsonObject{{QStringLiteral("indices"), array}}).toJson(QJsonDocument::Compact);
}

std::optional<PageDragPayload> PageDragPayload::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue member = document.object().value(QStringLiteral("indices"));
    if (!member.isArray())
        return std::nullopt;
    PageDragPayload payload;
    for (const QJsonValue &value : member.toArray()) {
        if (!value.isDouble())
            return std::nullopt;
        const double number = value.toDouble();
        // Whole numbers within the signed 64-bit range only (2^63 itself is out).
        if (std::trunc(number) != number || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0)
            return std::nullopt;
        payload.indices.append(value.toInteger());
    }
    return payload;
}

QMimeData *PageDragPayload::toMimeData() const
{
    auto *data = new QMimeData;
    data->setData(mimeType(), encode());
    return data;
}

std::optional<PageDragPayload> PageDragPayload::fromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    return decode(data->data(mimeType()));
}
