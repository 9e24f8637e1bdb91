#include "document/WindowStateRules.h"

std::optional<ActiveTool> toolForCurrentTab(const std::optional<TabToolAccess> &tab, ActiveTool tool)
{
    if (tab && !tab->allows(tool))
        return ActiveTool::select;
    return std::nullopt;
}

std::optional<bool> markupForCurrentTab(const std::optional<TabToolAccess> &tab)
{
    if (tab && tab->isLocked)
        return false;
    return std::nullopt;
}

ToolRuleWrite afterToolWrite(const std::optional<TabToolAccess> &tab, ActiveTool tool, bool isMarkupActive)
{
    if (tab && !tab->allows(tool))
        return {ActiveTool::select, std::nullopt};
    if (isMarkupTool(tool) && !isMarkupActive)
        return {std::nullopt, true};
    if (tool == ActiveTool::fields && isMarkupActive)
        return {std::nullopt, false};
    return {};
}

std::optional<ActiveTool> toolWhenMarkupOff(bool isMarkupActive, ActiveTool tool)
{
    if (!isMarkupActive && isMarkupTool(tool))
        return ActiveTool::select;
    return std::nullopt;
}

std::optional<ActiveTool> toolWhenMarkupOn(bool isMarkupActive, ActiveTool tool)
{
    if (isMarkupActive && tool == ActiveTool::fields)
        return ActiveTool::select;
    return std::nullopt;
}
