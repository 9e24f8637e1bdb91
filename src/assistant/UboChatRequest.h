// The body of the chat request that starts or continues an assistant run: the whole conversation,
// what it is about (a document or the workspace), and the conversation's and the run's ids. Written
// only; the key order carries no meaning.
#pragma once

#include "assistant/UboMessage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct UboChatRequest {
    struct Context {
        struct Payload {
            QString scope;                     // "document" or "workspace"
            std::optional<QString> documentId; // left out when absent, never written as null

            QJsonObject toJSON() const;
            bool operator==(const Payload &) const = default;
        };

        Payload payload;
        QString workspaceId;
        QString workspaceSlug;

        QJsonObject toJSON() const;
        bool operator==(const Context &) const = default;
    };

    QList<UboMessage> messages;
    Context context;
    QString conversationId;
    QString runId;

    QJsonObject toJSON() const;
    // Compact JSON; throws EncodingError when a number inside is not finite.
    QByteArray encode() const;
    bool operator==(const UboChatRequest &) const = default;
};
