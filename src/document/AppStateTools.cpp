/*
 * Keeps the active tool and the markup flag in step with each other and with the current tab,
 * beside plain view flags that signal only on a real change. The tool and markup setters run a
 * rule after their write, and a rule may call either setter again, so one call can nest several
 * writes and signals. The nesting ends once the rules ask for nothing more.
 */
#include "document/AppState.h"
#include "settings/SettingsStore.h"

bool AppState::sidebarShownByDefault()
{
    return SettingsStore::shared().showSidebarByDefault();
}

void AppState::setSidebarVisible(bool visible)
{
    if (m_isSidebarVisible == visible)
        return;
    m_isSidebarVisible = visible;
    emit isSidebarVisibleChanged();
}

void AppState::setContentEditorVisible(bool visible)
{
    if (m_isContentEditorVisible == visible)
        return;
    m_isContentEditorVisible = visible;
    emit isContentEditorVisibleChanged();
}

void AppState::setActiveTool(ActiveTool tool)
{
    if (m_activeTool != tool) {
        m_activeTool = tool;
        emit activeToolChanged();
    }
    // Runs for an unchanged tool too: the tab's access or the markup flag may have changed since
    // the last write.
    applyToolRule();
}

void AppState::setMarkupActive(bool active)
{
    if (m_isMarkupActive != active) {
        m_isMarkupActive = active;
        emit isMarkupActiveChanged();
    }
    applyMarkupRule();
}

void AppState::setFileImporterPresented(bool presented)
{
    if (m_isFileImporterPresented == presented)
        return;
    m_isFileImporterPresented = presented;
    emit isFileImporterPresentedChanged();
}

void AppState::setSearchFocusRequest(int request)
{
    if (m_searchFocusRequest == request)
        return;
    m_searchFocusRequest = request;
    emit searchFocusRequestChanged();
}

void AppState::setTabToolAccessReader(TabToolAccessReader reader)
{
    m_tabToolAccess = std::move(reader);
}

std::optional<TabToolAccess> AppState::activeTabToolAccess() const
{
    const DocumentTab *tab = activeTab();
    if (!tab)
        return std::nullopt;
    if (m_tabToolAccess)
        return m_tabToolAccess(*tab);
    // The lambda holds a bare pointer and asks the tab at each call, while the lock is read once
    // here, so the result must not outlive the tab.
    return TabToolAccess{[tab](ActiveTool tool) { return tab->allowsTool(tool); },
                         tab->lockReason().has_value()};
}

// Each step reads the state its predecessor's writes left: those writes run rules of their own.
void AppState::applyCurrentTabRule()
{
    if (const auto tool = toolForCurrentTab(activeTabToolAccess(), m_activeTool))
        setActiveTool(*tool);
    if (const auto markup = markupForCurrentTab(activeTabToolAccess()))
        setMarkupActive(*markup);
}

void AppState::applyToolRule()
{
    const ToolRuleWrite write = afterToolWrite(activeTabToolAccess(), m_activeTool, m_isMarkupActive);
    // A tool write wins over a markup write; its setter then runs this rule again on the new
    // state.
    if (write.tool)
        setActiveTool(*write.tool);
    else if (write.isMarkupActive)
        setMarkupActive(*write.isMarkupActive);
}

void AppState::applyMarkupRule()
{
    if (const auto tool = toolWhenMarkupOff(m_isMarkupActive, m_activeTool))
        setActiveTool(*tool);
    // Reads both members afresh, since the setter above may have changed them.
    if (const auto tool = toolWhenMarkupOn(m_isMarkupActive, m_activeTool))
        setActiveTool(*tool);
}
