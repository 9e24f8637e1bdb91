#include "app/SettingsWindow.h"

SettingsWindow::SettingsWindow(SettingsStore &settings, AppSession &session, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_session(session)
{
}
