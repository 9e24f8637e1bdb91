#include "service/AccountWireTypes.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

WorkspaceSummary WorkspaceSummary::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    WorkspaceSummary s;
    s.id = r.identifier(QStringLiteral("id"));
    s.name = r.string(QStringLiteral("name"));
    s.slug = r.string(QStringLiteral("slug"));
    s.organizationId = r.string(QStringLiteral("organizationId"));
    s.organizationName = r.string(QStringLiteral("organizationName"));
    s.organizationLogo = r.optionalString(QStringLiteral("organizationLogo"));
    s.isCurrent = r.boolean(QStringLiteral("isCurrent"));
    s.color = r.string(QStringLiteral("color"));
    s.icon = r.string(QStringLiteral("icon"));
    return s;
}

QJsonObject WorkspaceSummary::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("slug"), slug)
        .set(QStringLiteral("organizationId"), organizationId)
        .set(QStringLiteral("organizationName"), organizationName)
        .set(QStringLiteral("organizationLogo"), organizationLogo)
        .set(QStringLiteral("isCurrent"), isCurrent)
        .set(QStringLiteral("color"), color)
        .set(QStringLiteral("icon"), icon)
        .json();
}

Me::ActiveWorkspace Me::ActiveWorkspace::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    ActiveWorkspace w;
    w.id = r.identifier(QStringLiteral("id"));
    w.slug = r.string(QStringLiteral("slug"));
    w.name = r.string(QStringLiteral("name"));
    w.color = r.string(QStringLiteral("color"));
    w.icon = r.string(QStringLiteral("icon"));
    w.permissions = r.list(QStringLiteral("permissions"), &JSONReader::asString);
    return w;
}

QJsonObject Me::ActiveWorkspace::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("slug"), slug)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("color"), color)
        .set(QStringLiteral("icon"), icon)
        .set(QStringLiteral("permissions"), permissions)
        .json();
}

Me::Organization Me::Organization::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Organization o;
    o.id = r.string(QStringLiteral("id"));
    o.name = r.string(QStringLiteral("name"));
    o.logo = r.optionalString(QStringLiteral("logo"));
    o.packageId = r.string(QStringLiteral("packageId"));
    return o;
}

QJsonObject Me::Organization::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("logo"), logo)
        .set(QStringLiteral("packageId"), packageId)
        .json();
}

Me Me::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Me me;
    me.userId = r.string(QStringLiteral("userId"));
    me.email = r.string(QStringLiteral("email"));
    me.name = r.optionalString(QStringLiteral("name"));
    me.workspace = r.member(QStringLiteral("workspace"), &ActiveWorkspace::fromJSON);
    me.organization = r.member(QStringLiteral("organization"), &Organization::fromJSON);
    me.workspaces = r.list(QStringLiteral("workspaces"), &WorkspaceSummary::fromJSON);
    return me;
}

QJsonObject Me::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("userId"), userId)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("workspace"), workspace)
        .set(QStringLiteral("organization"), organization)
        .set(QStringLiteral("workspaces"), workspaces)
        .json();
}

size_t qHash(const WorkspaceSummary &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.slug, v.organizationId, v.organizationName, v.organizationLogo,
                    v.isCurrent, v.color, v.icon);
}

size_t qHash(const Me::ActiveWorkspace &v, size_t seed)
{
    return wireHash(seed, v.id, v.slug, v.name, v.color, v.icon, v.permissions);
}

size_t qHash(const Me::Organization &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.logo, v.packageId);
}

size_t qHash(const Me &v, size_t seed)
{
    return wireHash(seed, v.userId, v.email, v.name, v.workspace, v.organization, v.workspaces);
}
