// The request bodies and the file choice that belong to the REST client's own operations: asking
// for an upload slot, sending a document for signing, and which file of a document to download.
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Body of asking for an upload slot; every member always written.
struct UploadRequest {
    QString fileName;
    QString contentType;
    qint64 fileSize = 0; // bytes

    QJsonObject toJSON() const;
    bool operator==(const UploadRequest &) const = default;
};

// Body of sending a document; without a message it is the empty object.
struct SendBody {
    std::optional<QString> customMessage;

    QJsonObject toJSON() const;
    bool operator==(const SendBody &) const = default;
};

enum class DownloadFileType { Signed, Original, Journal };

// "SIGNED", "ORIGINAL" or "JOURNAL", as sent in the query item "type".
QString downloadFileTypeText(DownloadFileType type);
