#include "service/PlacedField.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

#include <QSet>

PlacedField::Rect PlacedField::Rect::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Rect rect;
    rect.x = r.number(QStringLiteral("x"));
    rect.y = r.number(QStringLiteral("y"));
    rect.width = r.number(QStringLiteral("width"));
    rect.height = r.number(QStringLiteral("height"));
    return rect;
}

QJsonObject PlacedField::Rect::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("x"), x)
        .set(QStringLiteral("y"), y)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .json();
}

const QStringList &PlacedField::codingKeys()
{
    static const QStringList keys = {
        QStringLiteral("id"),         QStringLiteral("kind"),         QStringLiteral("inputType"),
        QStringLiteral("partyId"),    QStringLiteral("page"),         QStringLiteral("rect"),
        QStringLiteral("unit"),       QStringLiteral("origin"),       QStringLiteral("pageWidth"),
        QStringLiteral("pageHeight"), QStringLiteral("pageRotation"), QStringLiteral("required"),
        QStringLiteral("key"),        QStringLiteral("label"),        QStringLiteral("options"),
    };
    return keys;
}

PlacedField PlacedField::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    PlacedField f;
    f.id = r.string(QStringLiteral("id"));
    f.kind = r.member(QStringLiteral("kind"), &Kind::fromJSON);
    f.inputType = r.optionalMember(QStringLiteral("inputType"), &InputType::fromJSON);
    f.partyId = r.optionalString(QStringLiteral("partyId"));
    f.page = r.integer(QStringLiteral("page"));
    f.rect = r.member(QStringLiteral("rect"), &Rect::fromJSON);
    f.unit = r.optionalMember(QStringLiteral("unit"), &Unit::fromJSON);
    f.origin = r.optionalMember(QStringLiteral("origin"), &Origin::fromJSON);
    f.pageWidth = r.optionalNumber(QStringLiteral("pageWidth"));
    f.pageHeight = r.optionalNumber(QStringLiteral("pageHeight"));
    f.pageRotation = r.optionalInteger(QStringLiteral("pageRotation"));
    f.required = r.optionalBoolean(QStringLiteral("required"));
    f.key = r.optionalString(QStringLiteral("key"));
    f.label = r.optionalString(QStringLiteral("label"));
    f.options = r.optionalList(QStringLiteral("options"), &JSONReader::asString);
    static const QSet<QString> known(codingKeys().begin(), codingKeys().end());
    f.extra = r.otherMembers(known);
    return f;
}

QJsonObject PlacedField::toJSON() const
{
    // The extra members go in first so that a known field overwrites one of the same name.
    return JSONBuilder(JSONValue::object(extra).toJSON().toObject())
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("inputType"), inputType)
        .set(QStringLiteral("partyId"), partyId)
        .set(QStringLiteral("page"), page)
        .set(QStringLiteral("rect"), rect)
        .set(QStringLiteral("unit"), unit)
        .set(QStringLiteral("origin"), origin)
        .set(QStringLiteral("pageWidth"), pageWidth)
        .set(QStringLiteral("pageHeight"), pageHeight)
        .set(QStringLiteral("pageRotation"), pageRotation)
        .set(QStringLiteral("required"), required)
        .set(QStringLiteral("key"), key)
        .set(QStringLiteral("label"), label)
        .set(QStringLiteral("options"), options)
        .json();
}

size_t qHash(const PlacedField::Rect &v, size_t seed)
{
    return wireHash(seed, v.x, v.y, v.width, v.height);
}

size_t qHash(const PlacedField &v, size_t seed)
{
    return wireHash(seed, v.id, v.kind, v.inputType, v.partyId, v.page, v.rect, v.unit, v.origin, v.pageWidth,
                    v.pageHeight, v.pageRotation, v.required, v.key, v.label, v.options, v.extra);
}
