/*
 * Checks the rules that fit the active tool and markup mode to each other and to the current tab,
 * as plain functions of their arguments with no window behind them. The rules return optional
 * writes, where an empty one means that the value is left alone. The tests cover what the tab
 * permits, what follows a tool write and what follows a change of markup mode.
 */
#include "document/WindowStateRules.h"

#include <gtest/gtest.h>

namespace {

// A tab refusing every tool but select and, where given, fields.
TabToolAccess lockedTab(bool allowsFields)
{
    // The flag is captured by value because the callback outlives this call.
    return {[allowsFields](ActiveTool tool) {
                return tool == ActiveTool::select || (allowsFields && tool == ActiveTool::fields);
            },
            true};
}

const std::optional<TabToolAccess> kNoTab;
const std::optional<TabToolAccess> kOpenTab = TabToolAccess{[](ActiveTool) { return true; }, false};

} // namespace

TEST(WindowStateRules, TheCurrentTabRuleDropsOnlyRefusedToolsAndSwitchesMarkupOffOnlyWhenLocked)
{
    for (const ActiveTool tool : allCases<ActiveTool>()) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        EXPECT_EQ(toolForCurrentTab(kNoTab, tool), std::nullopt);
        EXPECT_EQ(toolForCurrentTab(kOpenTab, tool), std::nullopt);
        // With fields allowed, the locked tab refuses the remaining tools, and a refusal is
        // answered with select, which the tab accepts.
        const bool kept = tool == ActiveTool::select || tool == ActiveTool::fields;
        EXPECT_EQ(toolForCurrentTab(lockedTab(true), tool),
                  kept ? std::nullopt : std::optional(ActiveTool::select));
    }
    EXPECT_EQ(toolForCurrentTab(lockedTab(false), ActiveTool::fields), ActiveTool::select);

    EXPECT_EQ(markupForCurrentTab(kNoTab), std::nullopt);
    EXPECT_EQ(markupForCurrentTab(kOpenTab), std::nullopt);
    // An empty optional does not equal false, so this demands a real write that switches markup
    // off.
    EXPECT_EQ(markupForCurrentTab(lockedTab(true)), false);
}

TEST(WindowStateRules, TheToolRuleMakesOneWrite)
{
    struct Row {
        std::optional<TabToolAccess> tab;
        ActiveTool tool;
        bool markup;
        // The tool to write comes first, then the markup mode; no row fills both.
        ToolRuleWrite write;
    };
    // Highlight with markup off asks for markup on, but with markup already on it asks for
    // nothing. Fields works the other way round, and select leaves either mode as it is.
    const Row rows[] = {
        {kNoTab, ActiveTool::highlight, false, {std::nullopt, true}},
        {kNoTab, ActiveTool::highlight, true, {}},
        {kNoTab, ActiveTool::signature, false, {std::nullopt, true}},
        {kNoTab, ActiveTool::fields, true, {std::nullopt, false}},
        {kNoTab, ActiveTool::fields, false, {}},
        {kNoTab, ActiveTool::select, true, {}},
        {kNoTab, ActiveTool::select, false, {}},
        {kOpenTab, ActiveTool::editText, false, {std::nullopt, true}},
        {kOpenTab, ActiveTool::fields, true, {std::nullopt, false}},
        // A refused tool stops the rule before markup mode is looked at.
        {lockedTab(true), ActiveTool::highlight, false, {ActiveTool::select, std::nullopt}},
        {lockedTab(true), ActiveTool::highlight, true, {ActiveTool::select, std::nullopt}},
        {lockedTab(false), ActiveTool::fields, true, {ActiveTool::select, std::nullopt}},
        {lockedTab(true), ActiveTool::fields, true, {std::nullopt, false}},
        {lockedTab(true), ActiveTool::select, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rawValue(row.tool).toStdString() + (row.markup ? " markup on" : " markup off"));
        EXPECT_EQ(afterToolWrite(row.tab, row.tool, row.markup), row.write);
    }
}

TEST(WindowStateRules, TheMarkupRuleDropsMarkupToolsWhenOffAndFieldsWhenOn)
{
    for (const ActiveTool tool : allCases<ActiveTool>()) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        // The first argument is the markup mode, so passing true to the rule for markup off must
        // give no write, whatever the tool.
        EXPECT_EQ(toolWhenMarkupOff(false, tool),
                  isMarkupTool(tool) ? std::optional(ActiveTool::select) : std::nullopt);
        EXPECT_EQ(toolWhenMarkupOff(true, tool), std::nullopt);
        EXPECT_EQ(toolWhenMarkupOn(true, tool),
                  tool == ActiveTool::fields ? std::optional(ActiveTool::select) : std::nullopt);
        EXPECT_EQ(toolWhenMarkupOn(false, tool), std::nullopt);
    }
}
