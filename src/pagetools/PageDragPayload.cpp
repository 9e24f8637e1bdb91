/*
 * Converts dragged page indices to compact JSON and back, and wraps that JSON in drag data. Both
 * directions rely on the same "indices" member and mimeType(), so they must change together.
 * Decoding is all or nothing: one bad element rejects the payload, but negative numbers,
 * duplicates and an empty list pass.
 */
#include "pagetools/PageDragPayload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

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
        // Whole numbers within the signed 64-bit range only: toInteger falls back to its default for
        // anything else, so two different defaults tell them apart (a double would round 2^63 - 1 up).
        const qint64 number = value.toInteger(0);
        // For 2.5 the two calls give 0 and 1, so it is refused; 7 gives 7 both times.
        if (number != value.toInteger(1))
            return std::nullopt;
        payload.indices.append(number);
    }
    return payload;
}

QMimeData *PageDragPayload::toMimeData() const
{
    // Created without an owner: the caller must delete it or hand it on, for instance to
    // QDrag::setMimeData.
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
