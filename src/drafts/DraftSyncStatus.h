// Where a draft stands with the service, as the engine publishes it for the interface: failed
// (with the text shown to the user), only on this machine, in step, changes waiting, a sync
// running, or changed on both sides. Equal when the same case and, for failed, the same text.
#pragma once

#include <QString>

class DraftSyncStatus {
public:
    enum class Kind { failed, localOnly, synced, pending, syncing, conflict };

    static DraftSyncStatus failed(QString text) { return DraftSyncStatus(Kind::failed, std::move(text)); }
    static DraftSyncStatus localOnly() { return DraftSyncStatus(Kind::localOnly); }
    static DraftSyncStatus synced() { return DraftSyncStatus(Kind::synced); }
    static DraftSyncStatus pending() { return DraftSyncStatus(Kind::pending); }
    static DraftSyncStatus syncing() { return DraftSyncStatus(Kind::syncing); }
    static DraftSyncStatus conflict() { return DraftSyncStatus(Kind::conflict); }

    Kind kind() const { return m_kind; }
    // The text of failed; empty for the other cases.
    const QString &text() const { return m_text; }

    bool operator==(const DraftSyncStatus &) const = default;

private:
    explicit DraftSyncStatus(Kind kind, QString text = {}) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};
