/*
 * Both AppState signals and the constructor lead to one rebind, which empties the connection list
 * before refilling it, so connections of two tabs are never held together.
 */
#include "document/CurrentTabBinding.h"

#include "document/AppState.h"

CurrentTabBinding::CurrentTabBinding(AppState &state, Connect connect, std::function<void()> changed,
                                     QObject *parent)
    : QObject(parent), m_state(state), m_connect(std::move(connect)), m_changed(std::move(changed))
{
    QObject::connect(&state, &AppState::tabsChanged, this, &CurrentTabBinding::rebind);
    QObject::connect(&state, &AppState::activeTabIDChanged, this, &CurrentTabBinding::rebind);
    rebind();
}

CurrentTabBinding::~CurrentTabBinding()
{
    // QObject's own teardown ends only connections that involve this object; those from m_connect
    // may link others.
    dropConnections();
}

void CurrentTabBinding::rebind()
{
    dropConnections();
    if (DocumentTab *tab = m_state.activeTab())
        m_connections = m_connect(*tab);
    // Runs without a current tab too.
    m_changed();
}

void CurrentTabBinding::dropConnections()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
}
