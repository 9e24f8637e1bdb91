// What a page drag carries between the page sidebar and the page overview: the zero-based
// indices of the dragged pages in the document where the drag began, as compact JSON
// {"indices":[…]} under the JSON media type. Decoding checks the form only, never a document.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

struct PageDragPayload {
    QList<qint64> indices;

    static QString mimeType() { return QStringLiteral("application/json"); }

    // {"indices":[2,5]} without any whitespace.
    QByteArray encode() const;
    // Needs an object whose "indices" is an array of whole numbers; other members are ignored.
    static std::optional<PageDragPayload> decode(const QByteArray &json);

    // Drag data holding only the JSON form.
    QMimeData *toMimeData() const;
    // The payload of a drop; none when it carries no JSON or the JSON does not decode.
    static std::optional<PageDragPayload> fromMimeData(const QMimeData *data);

    bool operator==(const PageDragPayload &) const = default;
};
