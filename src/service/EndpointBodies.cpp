/*
 * Writes the small request bodies of the REST client's own operations and maps the download choice
 * to its query text.
 */
#include "service/EndpointBodies.h"

#include "service/JSONBuilder.h"

QJsonObject UploadRequest::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("fileName"), fileName)
        .set(QStringLiteral("contentType"), contentType)
        .set(QStringLiteral("fileSize"), fileSize)
        .json();
}

QJsonObject SendBody::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("customMessage"), customMessage).json();
}

QString downloadFileTypeText(DownloadFileType type)
{
    switch (type) {
    case DownloadFileType::Signed:
        return QStringLiteral("SIGNED");
    case DownloadFileType::Original:
        return QStringLiteral("ORIGINAL");
    // Journal leaves the switch for the return below, which also ends the function for any value
    // without a case.
    case DownloadFileType::Journal:
        break;
    }
    return QStringLiteral("JOURNAL");
}
