/*
 * Chooses between the current tab and the window in front with one test that the title and the
 * action share. The state is held by reference and must outlive the command.
 */
#include "app/CloseCommand.h"

#include "document/AppState.h"

#include <QCoreApplication>

CloseCommand::CloseCommand(AppState &state, std::function<bool()> isDocumentWindow,
                           std::function<void()> closeKeyWindow)
    : m_state(state), m_isDocumentWindow(std::move(isDocumentWindow)),
      m_closeKeyWindow(std::move(closeKeyWindow))
{
}

bool CloseCommand::closesTab() const
{
    // The unset case is tested first, because calling an empty std::function throws.
    const bool documentWindow = !m_isDocumentWindow || m_isDocumentWindow();
    return documentWindow && m_state.activeTab() != nullptr;
}

QString CloseCommand::title() const
{
    return closesTab() ? QCoreApplication::translate("CloseCommand", "Stäng flik")
                       : QCoreApplication::translate("CloseCommand", "Stäng");
}

void CloseCommand::perform() const
{
    if (closesTab()) {
        if (DocumentTab *tab = m_state.activeTab()) {
            m_state.closeTab(tab->id());
            return;
        }
    }
    // Reached when no tab is to be closed: another kind of window is in front, or no tab is
    // current.
    if (m_closeKeyWindow)
        m_closeKeyWindow();
}
