// One saved assistant conversation as the list of saved chats shows it. Read strictly: a required
// member missing, null or of the wrong kind fails the reading (and with it the whole list).
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct UboConversationSummary {
    QString id;
    std::optional<QString> title;
    QString scope;
    std::optional<QString> documentId;
    std::optional<QString> templateId;
    std::optional<QString> contextLabel;
    QDateTime lastMessageAt;

    // Throws DecodingError; "lastMessageAt" is an ISO-8601 date-time, with or without fractions.
    static UboConversationSummary fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const UboConversationSummary &) const = default;
};

size_t qHash(const UboConversationSummary &value, size_t seed = 0);
