// The toolbar's page-layout picker "Visning": one exclusive icon button per view mode, selecting
// the current tab's mode and writing a different choice to it. Without a current tab it shows
// continuous pages and is disabled.
#pragma once

#include "settings/ViewMode.h"

#include <QHash>
#include <QWidget>

class AppState;
class QButtonGroup;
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
    QButtonGroup *m_group;
    QHash<ViewMode, QToolButton *> m_buttons;
};
