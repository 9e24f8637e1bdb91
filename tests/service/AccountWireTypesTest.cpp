#include "service/AccountWireTypes.h"

#include "WireTestHelpers.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace wiretest;

namespace {

const char *kMe = R"({
  "userId": "u-1", "email": "anna@example.se", "name": "Anna Berg", "locale": "sv",
  "workspace": {"id": "w-1", "slug": "berg-ab", "name": "Berg AB", "color": "#336699", "icon": "briefcase",
                "permissions": ["documents.read", "documents.write"], "plan": "pro"},
  "organization": {"id": "o-1", "name": "Berg Group", "logo": "https://cdn.example.se/o-1.png",
                   "packageId": "pkg-9", "seats": 12},
  "workspaces": [
    {"id": "w-1", "name": "Berg AB", "slug": "berg-ab", "organizationId": "o-1",
     "organizationName": "Berg Group", "organizationLogo": null, "isCurrent": true,
     "color": "#336699", "icon": "briefcase"},
    {"id": "w-2", "name": "Berg Fastigheter", "slug": "berg-fast", "organizationId": "o-1",
     "organizationName": "Berg Group", "isCurrent": false, "color": "#993366", "icon": "house"}
  ]
})";

} // namespace

TEST(MeWire, ReadsEveryFieldAndIgnoresUnknownMembers)
{
    const Me me = decoded<Me>(object(kMe));
    EXPECT_EQ(me.userId, QStringLiteral("u-1"));
    EXPECT_EQ(me.email, QStringLiteral("anna@example.se"));
    EXPECT_EQ(me.name, QStringLiteral("Anna Berg"));
    EXPECT_EQ(me.workspace.slug, QStringLiteral("berg-ab"));
    EXPECT_EQ(me.workspace.permissions, QStringList({"documents.read", "documents.write"}));
    EXPECT_EQ(me.organization.logo, QStringLiteral("https://cdn.example.se/o-1.png"));
    EXPECT_EQ(me.organization.packageId, QStringLiteral("pkg-9"));
    ASSERT_EQ(me.workspaces.size(), 2);
    EXPECT_TRUE(me.workspaces[0].isCurrent);
    EXPECT_FALSE(me.workspaces[0].organizationLogo.has_value());
    EXPECT_EQ(me.workspaces[1].id, QStringLiteral("w-2"));
    EXPECT_EQ(me.workspaces[1].icon, QStringLiteral("house"));

    // Writing gives back only the listed keys, in key order, and reads back equal.
    const QByteArray written = encoded(me);
    EXPECT_FALSE(written.contains("locale"));
    EXPECT_FALSE(written.contains("plan"));
    EXPECT_FALSE(written.contains("seats"));
    EXPECT_FALSE(written.contains("null"));
    EXPECT_TRUE(
        written.startsWith(R"({"email":"anna@example.se","name":"Anna Berg","organization":{"id":"o-1",)"));
    EXPECT_EQ(decoded<Me>(ServiceJSON::decode(written).toObject()), me);
}

TEST(MeWire, AbsentOptionalsAndEmptyLists)
{
    QJsonObject json = without(object(kMe), QStringLiteral("name"));
    QJsonObject workspace = json.value(QStringLiteral("workspace")).toObject();
    workspace.insert(QStringLiteral("permissions"), QJsonArray());
    json.insert(QStringLiteral("workspace"), workspace);
    json.insert(QStringLiteral("organization"),
                without(json.value(QStringLiteral("organization")).toObject(), QStringLiteral("logo")));
    json.insert(QStringLiteral("workspaces"), QJsonArray());

    const Me me = decoded<Me>(json);
    EXPECT_FALSE(me.name.has_value());
    EXPECT_FALSE(me.organization.logo.has_value());
    EXPECT_TRUE(me.workspace.permissions.isEmpty());
    EXPECT_TRUE(me.workspaces.isEmpty());
    EXPECT_FALSE(me.toJSON().contains(QStringLiteral("name")));
    EXPECT_FALSE(encoded(me).contains("logo"));
    EXPECT_FALSE(decoded<Me>(with(object(kMe), QStringLiteral("name"), null())).name.has_value());
}

TEST(MeWire, BadMembersFailTheWholeUser)
{
    const QJsonObject me = object(kMe);
    const QJsonObject organization = me.value(QStringLiteral("organization")).toObject();
    const QJsonObject workspace = me.value(QStringLiteral("workspace")).toObject();
    QJsonArray entries = me.value(QStringLiteral("workspaces")).toArray();
    QJsonArray badEntries = entries;
    badEntries[1] = with(entries[1].toObject(), QStringLiteral("isCurrent"), QStringLiteral("true"));

    const std::pair<const char *, QJsonObject> cases[] = {
        {"no userId", without(me, QStringLiteral("userId"))},
        {"null email", with(me, QStringLiteral("email"), null())},
        {"name a number", with(me, QStringLiteral("name"), 5)},
        {"no packageId",
         with(me, QStringLiteral("organization"), without(organization, QStringLiteral("packageId")))},
        {"logo an object",
         with(me, QStringLiteral("organization"), with(organization, QStringLiteral("logo"), QJsonObject{}))},
        {"no workspaces", without(me, QStringLiteral("workspaces"))},
        {"null workspaces", with(me, QStringLiteral("workspaces"), null())},
        {"no permissions",
         with(me, QStringLiteral("workspace"), without(workspace, QStringLiteral("permissions")))},
        {"permissions an object", with(me, QStringLiteral("workspace"),
                                       with(workspace, QStringLiteral("permissions"), QJsonObject{}))},
        {"permissions with a number", with(me, QStringLiteral("workspace"),
                                           with(workspace, QStringLiteral("permissions"), QJsonArray{1}))},
        {"isCurrent a string", with(me, QStringLiteral("workspaces"), badEntries)},
        {"no workspace", without(me, QStringLiteral("workspace"))},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails<Me>(json));
    }
}

TEST(MeWire, EqualityAndHashCoverEveryField)
{
    const Me me = decoded<Me>(object(kMe));
    Me other = me;
    EXPECT_EQ(other, me);
    EXPECT_EQ(qHash(other), qHash(me));
    other.workspaces[1].color = QStringLiteral("#000000");
    EXPECT_NE(other, me);
    EXPECT_NE(qHash(other), qHash(me));
    other = me;
    other.organization.logo.reset();
    EXPECT_NE(other, me);
    other = me;
    other.workspace.permissions.append(QStringLiteral("admin"));
    EXPECT_NE(other, me);
}
