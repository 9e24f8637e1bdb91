// The File menu's close item: closes the current tab while a document window is in front and a tab
// is current ("Stäng flik"), otherwise the window in front ("Stäng"). The condition is read anew
// for the title and again when the item runs.
#pragma once

#include <QString>

#include <functional>

class AppState;

class CloseCommand {
public:
    // isDocumentWindow unset counts as true; closeKeyWindow unset does nothing.
    CloseCommand(AppState &state, std::function<bool()> isDocumentWindow,
                 std::function<void()> closeKeyWindow);

    bool closesTab() const;
    QString title() const;
    // Closes the current tab (a modified one waits for the unsaved-changes answer), or the window.
    void perform() const;

private:
    AppState &m_state;
    std::function<bool()> m_isDocumentWindow;
    std::function<void()> m_closeKeyWindow;
};
