// The signed-in user as the service describes it ("me"): the active workspace, its organisation
// and every workspace the user may work in. Decoding is strict: one bad member anywhere fails the
// whole user; members not listed are ignored.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One workspace the user may switch to.
struct WorkspaceSummary {
    QString id;
    QString name;
    QString slug;
    QString organizationId;
    QString organizationName;
    std::optional<QString> organizationLogo;
    bool isCurrent = false;
    QString color;
    QString icon;

    static WorkspaceSummary fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const WorkspaceSummary &) const = default;
};

struct Me {
    // The workspace the session works in; `slug` names it in web addresses.
    struct ActiveWorkspace {
        QString id;
        QString slug;
        QString name;
        QString color;
        QString icon;
        QList<QString> permissions;

        static ActiveWorkspace fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const ActiveWorkspace &) const = default;
    };

    struct Organization {
        QString id;
        QString name;
        std::optional<QString> logo;
        QString packageId;

        static Organization fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Organization &) const = default;
    };

    QString userId;
    QString email;
    std::optional<QString> name;
    ActiveWorkspace workspace;
    Organization organization;
    QList<WorkspaceSummary> workspaces;

    static Me fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const Me &) const = default;
};

size_t qHash(const WorkspaceSummary &value, size_t seed = 0);
size_t qHash(const Me::ActiveWorkspace &value, size_t seed = 0);
size_t qHash(const Me::Organization &value, size_t seed = 0);
size_t qHash(const Me &value, size_t seed = 0);
