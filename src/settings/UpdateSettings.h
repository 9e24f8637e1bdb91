// The two automatic-update settings the general settings pane edits, as the update controller
// offers them, and whether this build updates itself at all (a build without an update feed is
// updated with the system's packages). Every write notifies, whether or not the value changed.
#pragma once

#include <QObject>

class UpdateSettings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool hasUpdateFeed() const = 0;

    virtual bool checksForUpdatesAutomatically() const = 0;
    virtual void setChecksForUpdatesAutomatically(bool on) = 0;
    virtual bool downloadsUpdatesAutomatically() const = 0;
    virtual void setDownloadsUpdatesAutomatically(bool on) = 0;

signals:
    void checksForUpdatesAutomaticallyChanged();
    void downloadsUpdatesAutomaticallyChanged();
};
