// One saved assistant conversation with its messages, as the service returns it when it is opened.
// Read strictly, like the summaries; the messages in the one JSON form of a message.
#pragma once

#include "assistant/UboMessage.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct UboConversation {
    QString id;
    std::optional<QString> title;
    QString scope;
    std::optional<QString> documentId;
    QList<UboMessage> messages;

    // Throws DecodingError; "messages" is required (an empty array reads as no messages).
    static UboConversation fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const UboConversation &) const = default;
};

size_t qHash(const UboConversation &value, size_t seed = 0);
