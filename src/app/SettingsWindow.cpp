#include "app/SettingsWindow.h"

SettingsWindow::SettingsWindow(AppSession &session, QWidget *parent) : QDialog(parent), m_session(session) {}
