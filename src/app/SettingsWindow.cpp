/*
 * Wraps one settings view in a dialog that it fills to the edges; the settings and the session are
 * kept by reference, so they must outlive the window.
 */
#include "app/SettingsWindow.h"

#include "app/SettingsView.h"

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
    // Comes after the view has joined the layout, so that the hint takes it into account.
    resize(sizeHint());
    auto *close = new QShortcut(QKeySequence::Close, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QDialog::close);
}
