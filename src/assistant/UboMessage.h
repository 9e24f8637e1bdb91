// One message of an assistant conversation: its id, who wrote it and its parts in order. This is
// the one JSON form of a message, used by the chat request and by saved conversations alike: known
// parts are reduced to their known keys, every other part travels back unchanged.
#pragma once

#include "assistant/UboPart.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct UboMessage {
    enum class Role { user, assistant, system };

    QString id;
    Role role = Role::user;
    QList<UboPart> parts;

    // "user", "assistant", "system"; and back, nothing for any other word.
    static QString roleWord(Role role);
    static std::optional<Role> roleFromWord(const QString &word);

    // "id", "role" and "parts" are required; a role outside the three fails the message (DecodingError),
    // a part never does. Other members are dropped.
    static UboMessage fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;

    bool operator==(const UboMessage &) const = default;
};

size_t qHash(const UboMessage &value, size_t seed = 0);
