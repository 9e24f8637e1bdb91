// The toolbar's page-layout picker "Visning": one icon button per view mode, exactly the current
// tab's mode checked, writing a different choice to it; each button is a Tab stop of its own.
// Without a current tab it shows continuous pages and is disabled.
#pragma once

#include "settings/ViewMode.h"

#include <QHash>
#include <QWidget>

class AppState;
class QToolButton;

class ViewModePicker : public QWidget {
    Q_OBJECT

public:
    explicit ViewModePicker(AppState &state, QWidget *parent = nullptr);

    QToolButton *button(ViewMode mode) const { return m_buttons.value(mode); }

private:
    void choose(ViewMode mode);
    void refresh();

    AppState &m_state;
    QHash<ViewMode, QToolButton *> m_buttons;
};
