// The "Fönster" menu: the first nine tabs, brought forward with Ctrl+1 … Ctrl+9.
#include "app/AppCommands.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace {

constexpr int listedTabs = 9;

} // namespace

void AppCommands::rebuildWindowMenu()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_titleWatch))
        disconnect(connection);
    m_titleWatch.clear();
    m_window->clear();
    // Later: the menu may be running one of them right now.
    for (QAction *old : std::as_const(m_tabActions))
        old->deleteLater();
    m_tabActions.clear();

    const QList<DocumentTab *> &tabs = m_state.tabs();
    for (int at = 0; at < tabs.size() && at < listedTabs; ++at) {
        DocumentTab *tab = tabs[at];
        // The title is shown as it is: an ampersand is no mnemonic here.
        QString title = tab->title();
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto *item = new QAction(title, this);
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + at)));
        connect(item, &QAction::triggered, this, [this, id = tab->id()] { m_state.setActiveTabID(id); });
        m_window->addAction(item);
        for (QWidget *window : std::as_const(m_sharedWith))
            if (window)
                window->addAction(item);
        m_tabActions.append(item);
        m_titleWatch.append(connect(tab, &DocumentTab::titleChanged, this, &AppCommands::rebuildWindowMenu));
    }
    if (!tabs.isEmpty())
        m_window->addSeparator();
}
