#include "service/APIErrorBody.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"

#include <QJsonArray>

APIErrorBody::Issue APIErrorBody::Issue::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    return Issue{reader.string(QStringLiteral("path")), reader.string(QStringLiteral("code")),
                 reader.string(QStringLiteral("message"))};
}

QJsonObject APIErrorBody::Issue::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("path"), path)
        .set(QStringLiteral("code"), code)
        .set(QStringLiteral("message"), message)
        .json();
}

APIErrorBody APIErrorBody::fromJSON(const QJsonValue &value)
{
    const JSONReader reader(value);
    APIErrorBody body;
    body.message = reader.string(QStringLiteral("message"));
    body.code = reader.optionalString(QStringLiteral("code"));
    body.issues =
        reader.optionalList(QStringLiteral("issues"), [](const QJsonValue &issue, const QString &path) {
            return Issue::fromJSON(issue, path);
        });
    return body;
}

std::optional<APIErrorBody> APIErrorBody::decode(const QByteArray &bytes)
{
    try {
        return fromJSON(ServiceJSON::decode(bytes));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

QJsonObject APIErrorBody::toJSON() const
{
    JSONBuilder builder;
    builder.set(QStringLiteral("message"), message).set(QStringLiteral("code"), code);
    if (issues) {
        QJsonArray array;
        for (const Issue &issue : *issues)
            array.append(issue.toJSON());
        builder.set(QStringLiteral("issues"), QJsonValue(array));
    }
    return builder.json();
}
