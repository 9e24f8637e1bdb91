// The PDF blocks of a service document with the fields placed on their pages, and the body that
// creates, replaces (matched by id) and removes the fields of one block. Decoding is strict: one
// bad field fails its block and the whole list.
#pragma once

#include "service/PlacedField.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PdfBlock {
    QString id;
    qint64 position = 0; // the block's place in the document
    std::optional<qint64> numPages;
    QList<PlacedField> placedFields;

    static PdfBlock fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const PdfBlock &) const = default;
};

// The answer of reading a document's blocks.
struct PdfBlockList {
    QList<PdfBlock> data;

    static PdfBlockList fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const PdfBlockList &) const = default;
};

// Both lists are always written, an empty one as [].
struct PlacedFieldsUpdate {
    QList<PlacedField> upsert;
    QStringList remove;

    static PlacedFieldsUpdate fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const PlacedFieldsUpdate &) const = default;
};

size_t qHash(const PdfBlock &value, size_t seed = 0);
size_t qHash(const PdfBlockList &value, size_t seed = 0);
size_t qHash(const PlacedFieldsUpdate &value, size_t seed = 0);
