/*
 * Checks the pane that decides which tools are visible, with one checkbox for each configurable
 * tool. The stored set may also hold tools that have no checkbox, so the ticks and the set are
 * compared separately. Clicks change the set in the store, which is saved as a list of names, and
 * the set is never left empty by the pane in these tests.
 */
#include "SettingsPaneTestSupport.h"

#include "settingswindow/ToolsSettingsPane.h"

#include <QCheckBox>

namespace {

using SettingsToolsPaneTest = SettingsPaneTestBase;

// Asks only about the tools the pane lists, so a stored tool without a checkbox does not show up
// in the result.
QSet<ActiveTool> checkedTools(const ToolsSettingsPane &pane)
{
    QSet<ActiveTool> tools;
    for (const ActiveTool tool : ToolsSettingsPane::configurableTools()) {
        if (pane.toggle(tool)->isChecked())
            tools.insert(tool);
    }
    return tools;
}

} // namespace

TEST_F(SettingsToolsPaneTest, OffersEightToolsByTheirStoredNames)
{
    ToolsSettingsPane pane(m_store);
    QStringList labels;
    for (const ActiveTool tool : ToolsSettingsPane::configurableTools())
        labels.append(pane.toggle(tool)->text());
    EXPECT_EQ(labels, (QStringList{"Markera", "Markering", "Kommentar", "Textruta", "Redigera text", "Former",
                                   "Stämpel", "Namnteckning"}));
    // Tools without a checkbox give a null pointer, so a caller has to check before using toggle()
    // on a tool outside the configurable list.
    for (const ActiveTool tool :
         {ActiveTool::highlight, ActiveTool::strikethrough, ActiveTool::underline, ActiveTool::fields})
        EXPECT_EQ(pane.toggle(tool), nullptr);
}

TEST_F(SettingsToolsPaneTest, DefaultsShowEverythingButTheStamp)
{
    ToolsSettingsPane pane(m_store);
    QSet<ActiveTool> expected = SettingsStore::defaultVisibleTools();
    EXPECT_EQ(checkedTools(pane), expected);
    EXPECT_FALSE(pane.toggle(ActiveTool::stamp)->isChecked());
}

TEST_F(SettingsToolsPaneTest, TogglesWriteTheSet)
{
    ToolsSettingsPane pane(m_store);
    pane.toggle(ActiveTool::stamp)->click();
    pane.toggle(ActiveTool::shape)->click();
    // The stamp starts off and the shape tool on, so one click adds and the other removes.
    QSet<ActiveTool> expected = SettingsStore::defaultVisibleTools();
    expected.insert(ActiveTool::stamp);
    expected.remove(ActiveTool::shape);
    EXPECT_EQ(m_store.visibleTools(), expected);
    // Reads the raw entry to check the names themselves. A set has no fixed order, so both lists
    // are sorted before they are compared.
    QSettings file(iniPath(), QSettings::IniFormat);
    QStringList names = file.value(QStringLiteral("settings.visibleTools")).toStringList();
    names.sort();
    QStringList expectedNames = SettingsStore::visibleToolNames(expected);
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames);
}

TEST_F(SettingsToolsPaneTest, TheLastVisibleToolStaysOn)
{
    ToolsSettingsPane pane(m_store);
    const QList<ActiveTool> tools = ToolsSettingsPane::configurableTools();
    // Each tool but the last can go because another remains. The signature tool comes last, and
    // switching it off would empty the set, so its checkbox goes back on.
    for (const ActiveTool tool : tools)
        pane.toggle(tool)->setChecked(false);
    // Switched off in list order, the last tool of the default set remains.
    EXPECT_EQ(m_store.visibleTools(), QSet<ActiveTool>{ActiveTool::signature});
    EXPECT_TRUE(pane.toggle(ActiveTool::signature)->isChecked());
    EXPECT_EQ(checkedTools(pane), QSet<ActiveTool>{ActiveTool::signature});
    EXPECT_EQ(reread()->visibleTools().contains(ActiveTool::signature), true);
    QSettings file(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("settings.visibleTools")).toStringList(),
              QStringList{"Namnteckning"});
}

TEST_F(SettingsToolsPaneTest, CountsToolsThePaneDoesNotList)
{
    m_store.setVisibleTools({ActiveTool::select, ActiveTool::highlight});
    ToolsSettingsPane pane(m_store);
    EXPECT_EQ(checkedTools(pane), QSet<ActiveTool>{ActiveTool::select});
    // This is the only ticked box, yet it may be switched off: the rule counts the stored set,
    // where highlight remains, and not the ticks.
    pane.toggle(ActiveTool::select)->click();
    EXPECT_EQ(m_store.visibleTools(), QSet<ActiveTool>{ActiveTool::highlight});
    EXPECT_TRUE(checkedTools(pane).isEmpty());
}
