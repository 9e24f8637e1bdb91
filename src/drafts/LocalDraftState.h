// A stored draft in the form the diff compares with the service's last known state: its name, its
// parties in position order with the party bodies the service would receive, and its placed
// fields decoded, in ascending order of their ids.
#pragma once

#include "drafts/PlannedField.h"
#include "service/DocumentWriteTypes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

struct LocalDraftState {
    struct Party {
        QUuid id;
        std::optional<QString> serverID; // the party's signer on the service, once it has one
        SignerInput input;
        bool operator==(const Party &) const = default;
    };

    struct Field {
        PlannedField planned;           // the stored wire form, decoded, with its local party
        std::optional<QString> blockID; // the service's PDF block, once known
        bool operator==(const Field &) const = default;
    };

    QString name;
    QList<Party> parties;
    QList<Field> fields;
    // The ids of stored fields whose wire form does not decode. They are in no list above; the
    // diff leaves the service's fields of these ids alone rather than remove them for it.
    QSet<QString> unreadableFieldIDs;

    bool operator==(const LocalDraftState &) const = default;
};
