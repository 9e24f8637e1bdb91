// The window toolbar's search field "Sök": shows the current tab's search query and stores every
// edit in it unchanged (the search trims and debounces), steps to the next hit on Return, and
// takes the keyboard focus on every search-focus request of the window state.
#pragma once

#include <QLineEdit>

class AppState;

class ToolbarSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit ToolbarSearchField(AppState &state, QWidget *parent = nullptr);

private:
    void store(const QString &text);
    void refresh();
    void takeFocus();

    AppState &m_state;
};
