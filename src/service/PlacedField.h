// A field placed on a page of a service document, filled in by a party when signing. Unlike the
// other wire types it keeps every member it does not know (`extra`) and writes it back, so fields
// changed on the service pass through the application unharmed. Absent optionals stay absent;
// defaults (unit RELATIVE, origin TOP_LEFT, …) are applied only where a field is used.
#pragma once

#include "service/JSONValue.h"
#include "service/WireVocabularies.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PlacedField {
    using Kind = PlacedFieldKind;
    using InputType = PlacedFieldInputType;
    using Unit = PlacedFieldUnit;
    using Origin = PlacedFieldOrigin;

    // Position and size in `unit`; `y` is measured from the corner that `origin` names.
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        // Members other than the four numbers are dropped.
        static Rect fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Rect &) const = default;
    };

    QString id;
    Kind kind;
    std::optional<InputType> inputType;
    std::optional<QString> partyId;
    qint64 page = 1; // counted from 1
    Rect rect;
    std::optional<Unit> unit;
    std::optional<Origin> origin;
    std::optional<double> pageWidth;
    std::optional<double> pageHeight;
    std::optional<qint64> pageRotation;
    std::optional<bool> required;
    std::optional<QString> key;
    std::optional<QString> label;
    std::optional<QStringList> options;
    // Every member of the field object whose name is not one of codingKeys(), as it was read.
    JSONValue::Object extra;

    // The fifteen known member names in declaration order; matched exactly, case counts.
    static const QStringList &codingKeys();

    static PlacedField fromJSON(const QJsonValue &value, const QString &codingPath = {});
    // The `extra` members and the known fields; a known field wins over an `extra` entry of its name.
    QJsonObject toJSON() const;
    bool operator==(const PlacedField &) const = default;
};

size_t qHash(const PlacedField::Rect &value, size_t seed = 0);
size_t qHash(const PlacedField &value, size_t seed = 0);
