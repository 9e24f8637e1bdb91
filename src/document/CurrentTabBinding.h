// Keeps a view's connections to the current tab's signals current: whenever the tab list or the
// current tab id changes, the connections made for the previous tab are dropped, `connect` is
// called for the tab now current (if any) and then `changed` runs.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>

class AppState;
class DocumentTab;

class CurrentTabBinding : public QObject {
    Q_OBJECT

public:
    using Connect = std::function<QList<QMetaObject::Connection>(DocumentTab &)>;

    // Binds to the tab current now; `changed` also runs once here.
    CurrentTabBinding(AppState &state, Connect connect, std::function<void()> changed, QObject *parent);
    ~CurrentTabBinding() override;

private:
    void rebind();
    void dropConnections();

    AppState &m_state;
    Connect m_connect;
    std::function<void()> m_changed;
    QList<QMetaObject::Connection> m_connections;
};
