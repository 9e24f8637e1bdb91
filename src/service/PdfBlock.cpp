#include "service/PdfBlock.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

PdfBlock PdfBlock::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    PdfBlock b;
    b.id = r.identifier(QStringLiteral("id"));
    b.position = r.integer(QStringLiteral("position"));
    b.numPages = r.optionalInteger(QStringLiteral("numPages"));
    b.placedFields = r.list(QStringLiteral("placedFields"), &PlacedField::fromJSON);
    return b;
}

QJsonObject PdfBlock::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("position"), position)
        .set(QStringLiteral("numPages"), numPages)
        .set(QStringLiteral("placedFields"), placedFields)
        .json();
}

PdfBlockList PdfBlockList::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    return PdfBlockList{r.list(QStringLiteral("data"), &PdfBlock::fromJSON)};
}

QJsonObject PdfBlockList::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("data"), data).json();
}

PlacedFieldsUpdate PlacedFieldsUpdate::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    return PlacedFieldsUpdate{r.list(QStringLiteral("upsert"), &PlacedField::fromJSON),
                              r.list(QStringLiteral("remove"), &JSONReader::asString)};
}

QJsonObject PlacedFieldsUpdate::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("upsert"), upsert).set(QStringLiteral("remove"), remove).json();
}

size_t qHash(const PdfBlock &v, size_t seed)
{
    return wireHash(seed, v.id, v.position, v.numPages, v.placedFields);
}

size_t qHash(const PdfBlockList &v, size_t seed)
{
    return wireHash(seed, v.data);
}

size_t qHash(const PlacedFieldsUpdate &v, size_t seed)
{
    return wireHash(seed, v.upsert, v.remove);
}
