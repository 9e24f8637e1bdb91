// The application's one link to its self-updater, kept for the whole run: an observable copy of
// whether a check can start (current from construction, announced only when it changes), a
// user-initiated check, and the two automatic settings, which live in the updater.
#pragma once

#include "settings/UpdateSettings.h"

#include <QMetaObject>

#include <memory>

namespace platform {
class Updater;
}

class AppUpdater : public UpdateSettings {
    Q_OBJECT

public:
    // Over the application's updater, started at once: with a feed and automatic checks on, it
    // checks now and then daily.
    explicit AppUpdater(QObject *parent = nullptr);
    // Over a given updater, which may outlive this object; its owner starts it.
    explicit AppUpdater(std::shared_ptr<platform::Updater> controller, QObject *parent = nullptr);
    ~AppUpdater() override;

    platform::Updater &controller() const { return *m_controller; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    void checkForUpdates();

    bool hasUpdateFeed() const override;
    bool checksForUpdatesAutomatically() const override;
    void setChecksForUpdatesAutomatically(bool on) override;
    bool downloadsUpdatesAutomatically() const override;
    void setDownloadsUpdatesAutomatically(bool on) override;

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void receive(bool canCheck);

    const std::shared_ptr<platform::Updater> m_controller;
    QMetaObject::Connection m_subscription;
    bool m_canCheckForUpdates = false;
};
