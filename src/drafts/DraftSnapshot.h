// The state of a draft's document on the service as read at one moment: the base that local
// changes are compared with, and the service's side of a conflict. Equality covers all five
// members, so two reads of an unchanged document at different times differ.
#pragma once

#include "service/DocumentWireTypes.h"
#include "service/PdfBlock.h"
#include "service/WireVocabularies.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

struct DraftSnapshot {
    QString name;
    DocumentStatus status;
    QList<DocumentSigner> signers; // in the service's order
    QList<PdfBlock> blocks;        // in the service's order
    QDateTime pulledAt;

    // All five keys are required; other keys are ignored. Throws DecodingError.
    static DraftSnapshot fromJSON(const QJsonValue &value, const QString &codingPath = {});
    // Dates in the service's form; encode with ServiceJSON::encode.
    QJsonObject toJSON() const;

    bool operator==(const DraftSnapshot &) const = default;
};
