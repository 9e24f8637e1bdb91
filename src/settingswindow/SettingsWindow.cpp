/*
 * Hosts the tabbed settings view edge to edge in a dialog and closes it on the platform's close
 * keys. Whenever an action is added, changed or removed on the window, the keys of its own
 * shortcut are worked out anew from the full list, so a removed action gives its key back.
 */
#include "settingswindow/SettingsWindow.h"

#include "settingswindow/SettingsView.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(SettingsStore &settings, AppSession &session, UpdateSettings &updater,
                               QWidget *parent)
    : QDialog(parent), m_settings(settings), m_session(session),
      m_view(new SettingsView(settings, updater, session, this))
{
    setWindowTitle(QStringLiteral("Inställningar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(sizeHint());
    m_close = new QShortcut(QKeySequence::Close, this);
    m_close->setContext(Qt::WindowShortcut);
    connect(m_close, &QShortcut::activated, this, &QDialog::close);
}

void SettingsWindow::actionEvent(QActionEvent *event)
{
    QDialog::actionEvent(event);
    if (!m_close)
        return;
    // Two shortcuts on one key cancel each other out, so the window keeps only the keys no item
    // of its own has.
    QList<QKeySequence> free = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QAction *item : actions()) {
        for (const QKeySequence &key : item->shortcuts())
            free.removeAll(key);
    }
    m_close->setKeys(free);
    // With no key left there is nothing to listen for, so the shortcut is switched off.
    m_close->setEnabled(!free.isEmpty());
}
