// One message of an assistant conversation: its id, who wrote it and its parts in order. This is
// the one JSON form of a message, used by the chat request and by saved conversations alike: known
// parts are reduced to their known keys, every other part travels back unchanged.
#pragma once

#include "assistant/UboPart.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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

    // What the pane shows of the message, each in part order. The texts leave out blank ones and
    // the provider's compaction summaries; the visible tool calls leave out the tools in
    // hiddenToolNames(); the pending approvals are the calls waiting for the user, hidden tools
    // included; the follow-up suggestions are the first "suggestFollowUps" call's input strings,
    // trimmed, blank ones dropped, at most two.
    QStringList visibleTexts() const;
    QList<UboToolCall> visibleToolCalls() const;
    QList<UboToolCall> pendingApprovals() const;
    QStringList followUpSuggestions() const;

    bool operator==(const UboMessage &) const = default;
};

// The tools whose calls never show as steps: "suggestFollowUps" and "searchTools".
const QSet<QString> &hiddenToolNames();

size_t qHash(const UboMessage &value, size_t seed = 0);
