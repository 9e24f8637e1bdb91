/*
 * Creates a shortcut for each key sequence, parented to the host, and routes them to the static
 * step(), which can also be called without an instance.
 */
#include "app/TabSwitchKeys.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"

#include <QShortcut>
#include <QWidget>

TabSwitchKeys::TabSwitchKeys(AppState &state, QWidget *host) : QObject(host), m_state(state)
{
    const auto bind = [this, host](const QList<QKeySequence> &keys, int steps) {
        for (const QKeySequence &key : keys) {
            auto *shortcut = new QShortcut(key, host);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, steps] { step(m_state, steps); });
        }
    };
    bind(nextKeys(), 1);
    bind(previousKeys(), -1);
}

QList<QKeySequence> TabSwitchKeys::nextKeys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
}

QList<QKeySequence> TabSwitchKeys::previousKeys()
{
    // A keyboard sends Shift+Tab as Backtab; the shortcut map takes it for this one too.
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)};
}

void TabSwitchKeys::step(AppState &state, int steps)
{
    const QList<DocumentTab *> &tabs = state.tabs();
    const std::optional<qsizetype> at = state.activeTabIndex();
    // Also keeps the count from being zero in the remainder below.
    if (!at || tabs.size() < 2)
        return;
    const qsizetype count = tabs.size();
    // A C++ remainder takes the sign of its left operand, so count is added before the second one.
    // With three tabs, going back from index 0 gives -1 % 3 = -1, then -1 + 3 = 2, the last tab.
    state.setActiveTabID(tabs[((*at + steps) % count + count) % count]->id());
}
