// The three rules that keep the active tool and markup mode in step with each other and with what
// the current tab allows. Each function answers the one write its step makes next, or none; the
// window state makes that write through its setter, which runs the written property's rule in turn.
#pragma once

#include "settings/ActiveTool.h"

#include <functional>
#include <optional>

// What the rules need of the current tab: which tools it allows and whether its PDF is locked.
struct TabToolAccess {
    std::function<bool(ActiveTool)> allowsTool;
    bool isLocked = false;

    bool allows(ActiveTool tool) const { return !allowsTool || allowsTool(tool); }
};

// A write the tool rule asks for: at most one of the two is set.
struct ToolRuleWrite {
    std::optional<ActiveTool> tool;
    std::optional<bool> isMarkupActive;
    bool operator==(const ToolRuleWrite &) const = default;
};

// After a write of the current tab, first step: select when the tab refuses the active tool.
std::optional<ActiveTool> toolForCurrentTab(const std::optional<TabToolAccess> &tab, ActiveTool tool);
// Second step: markup mode off on a locked tab, written even when it is off already.
std::optional<bool> markupForCurrentTab(const std::optional<TabToolAccess> &tab);

// After a write of the active tool: select when the tab refuses it, else markup mode on for a
// markup tool and off for fields.
ToolRuleWrite afterToolWrite(const std::optional<TabToolAccess> &tab, ActiveTool tool, bool isMarkupActive);

// After a write of markup mode, first step: with markup mode off a markup tool falls back to select.
std::optional<ActiveTool> toolWhenMarkupOff(bool isMarkupActive, ActiveTool tool);
// Second step: with markup mode on, fields falls back to select.
std::optional<ActiveTool> toolWhenMarkupOn(bool isMarkupActive, ActiveTool tool);
