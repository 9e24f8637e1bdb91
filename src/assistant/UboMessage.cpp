#include "assistant/UboMessage.h"

#include "service/JSONReader.h"
#include "service/WireHash.h"

#include <QJsonArray>

QString UboMessage::roleWord(Role role)
{
    switch (role) {
    case Role::user:
        return QStringLiteral("user");
    case Role::assistant:
        return QStringLiteral("assistant");
    case Role::system:
        break;
    }
    return QStringLiteral("system");
}

std::optional<UboMessage::Role> UboMessage::roleFromWord(const QString &word)
{
    for (const Role role : {Role::user, Role::assistant, Role::system}) {
        if (word == roleWord(role))
            return role;
    }
    return std::nullopt;
}

UboMessage UboMessage::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    UboMessage message;
    message.id = r.string(QStringLiteral("id"));
    message.role = r.member(QStringLiteral("role"), [](const QJsonValue &member, const QString &path) {
        const QString word = JSONReader::asString(member, path);
        if (const std::optional<Role> role = roleFromWord(word))
            return *role;
        throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                            QStringLiteral("Cannot initialize Role from invalid String value ") + word);
    });
    message.parts = r.list(QStringLiteral("parts"),
                           [](const QJsonValue &part, const QString &) { return UboPart::fromJSON(part); });
    return message;
}

QJsonObject UboMessage::toJSON() const
{
    QJsonArray array;
    for (const UboPart &part : parts)
        array.append(part.toJSON());
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("role"), roleWord(role)},
                       {QStringLiteral("parts"), array}};
}

size_t qHash(const UboMessage &v, size_t seed)
{
    return wireHash(seed, v.id, static_cast<int>(v.role), v.parts);
}
