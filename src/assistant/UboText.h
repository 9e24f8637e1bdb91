// A piece of an assistant message's text. `state` is the text's progress word ("streaming" while it
// grows, "done" when it has ended; any word is kept); the provider's metadata is carried unread.
#pragma once

#include "service/JSONValue.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct UboText {
    QString text;
    std::optional<QString> state;
    std::optional<JSONValue> providerMetadata;

    // "text" is required; "state" and "providerMetadata" are optional (null reads as absent). Throws
    // DecodingError for a missing text or a member of the wrong kind; other members are dropped.
    static UboText fromJSON(const QJsonValue &value, const QString &codingPath = {});
    // The three members without "type"; absent optionals are left out.
    QJsonObject toJSON() const;
    bool operator==(const UboText &) const = default;
};

size_t qHash(const UboText &value, size_t seed = 0);
