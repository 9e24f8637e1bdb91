// Asks "Spara ändringar?" for the tab that waits to close (AppState::tabPendingClose) in a
// window-modal box over the window content. The box is shown exactly while a tab waits and follows
// it; any answer clears the wait. "Spara" removes the tab only once it is really saved.
#pragma once

#include "app/UnsavedChangesBox.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class AppState;
class DocumentTab;
class QWidget;

class UnsavedChangesPrompt : public QObject {
    Q_OBJECT

public:
    // Lives as long as `content`, the widget the box is attached to.
    UnsavedChangesPrompt(AppState &state, QWidget *content);
    ~UnsavedChangesPrompt() override;

    // The box while it is shown, else null.
    UnsavedChangesBox *box() const { return m_box; }

private:
    void follow();
    void answered();
    void dropBox();

    AppState &m_state;
    QPointer<QWidget> m_content;
    QPointer<UnsavedChangesBox> m_box;
    QPointer<DocumentTab> m_tab;
    QMetaObject::Connection m_titleWatch;
};
