// The service's JSON error answer: a required "message", an optional "code" and optional
// validation "issues". An answer of any other shape is not an error body at all.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct APIErrorBody {
    // One validation issue; all three members are required.
    struct Issue {
        QString path;
        QString code;
        QString message;

        static Issue fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Issue &) const = default;
    };

    QString message;
    std::optional<QString> code;
    std::optional<QList<Issue>> issues;

    // Throws DecodingError.
    static APIErrorBody fromJSON(const QJsonValue &value);
    // Nothing when the bytes are empty, not JSON, or not an error body.
    static std::optional<APIErrorBody> decode(const QByteArray &bytes);
    QJsonObject toJSON() const;

    bool operator==(const APIErrorBody &) const = default;
};
