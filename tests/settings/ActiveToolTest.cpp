/*
 * Checks the tool enum against a table that spells out each tool's stored name, title, symbol,
 * shortcut and markup flags. The first test walks the table and the enum's case list side by side.
 * The others each pin one rule: which texts parse back to a tool, how two tools with the same
 * title stay separate, and which symbols and shortcuts may repeat. A new or moved tool needs the
 * table changed in step, and a new one also affects the literal counts in the last two tests.
 */
#include "settings/ActiveTool.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct ToolRow {
    ActiveTool tool;
    const char *raw;
    const char *title;
    const char *symbol;   // nullptr: the symbol is ours to choose
    const char *shortcut; // nullptr: no key
    bool markupTool;
    bool textMarkup;
};

// The rows stand in the order allCases gives, because the first test pairs them with the enum by
// index.
const ToolRow kRows[] = {
    {ActiveTool::select, "Markera", "Markera", nullptr, "E", false, false},
    {ActiveTool::markup, "Markering", "Överstrykning", nullptr, "M", true, true},
    {ActiveTool::highlight, "Överstrykning", "Överstrykning", nullptr, "H", true, true},
    {ActiveTool::strikethrough, "Genomstrykning", "Genomstrykning", "strikethrough", "K", true, true},
    {ActiveTool::underline, "Understrykning", "Understrykning", "underline", "U", true, true},
    {ActiveTool::text, "Kommentar", "Kommentar", "text.bubble", "C", true, false},
    {ActiveTool::addText, "Textruta", "Textruta", "textbox", "T", true, false},
    {ActiveTool::editText, "Redigera text", "Redigera text", "character.cursor.ibeam", nullptr, true, false},
    {ActiveTool::shape, "Former", "Former", "square.on.circle", "S", true, false},
    {ActiveTool::stamp, "Stämpel", "Stämpel", nullptr, nullptr, true, false},
    {ActiveTool::signature, "Namnteckning", "Namnteckning", "signature", "G", true, false},
    {ActiveTool::fields, "Fält", "Fält", "rectangle.dashed", nullptr, false, false},
};

} // namespace

TEST(ActiveTool, EveryToolHasTheFactsOfItsRow)
{
    const QList<ActiveTool> tools = allCases<ActiveTool>();
    // Fatal, because the loop indexes kRows by the length of tools: an extra enum case would read
    // past the array.
    ASSERT_EQ(tools.size(), static_cast<qsizetype>(std::size(kRows)));
    for (qsizetype i = 0; i < tools.size(); ++i) {
        const ToolRow &row = kRows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(tools[i], row.tool) << "table order";
        EXPECT_EQ(rawValue(row.tool), QString::fromUtf8(row.raw));
        EXPECT_EQ(displayTitle(row.tool), QString::fromUtf8(row.title));
        if (row.symbol) {
            EXPECT_EQ(systemImage(row.tool), QString::fromUtf8(row.symbol));
        }
        // Also covers the rows without a fixed symbol, such as select and stamp, where any name
        // will do except an empty one.
        EXPECT_FALSE(systemImage(row.tool).isEmpty());
        const std::optional<QString> shortcut =
            row.shortcut ? std::optional<QString>(QString::fromUtf8(row.shortcut)) : std::nullopt;
        // A row without a key expects nullopt, so an empty string returned for such a tool would
        // fail here.
        EXPECT_EQ(shortcutLabel(row.tool), shortcut);
        EXPECT_EQ(isMarkupTool(row.tool), row.markupTool);
        EXPECT_EQ(isTextMarkup(row.tool), row.textMarkup);
        EXPECT_EQ(fromRaw<ActiveTool>(rawValue(row.tool)), row.tool) << "round trip";
    }
}

TEST(ActiveTool, OnlyAnExactRawValueNamesATool)
{
    // Near misses that must not parse: wrong case, a trailing space, a missing diacritic and the
    // enumerator's own name.
    const struct {
        const char *text;
        std::optional<ActiveTool> tool;
    } cases[] = {
        {"Markering", ActiveTool::markup},
        {"markering", std::nullopt},
        {"Markera ", std::nullopt},
        {"", std::nullopt},
        {"Overstrykning", std::nullopt},
        {"Fält", ActiveTool::fields},
        {"FÄLT", std::nullopt},
        {"select", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromRaw<ActiveTool>(QString::fromUtf8(c.text)), c.tool);
    }
}

TEST(ActiveTool, MarkupAndHighlightLookAlikeButStayApart)
{
    EXPECT_EQ(displayTitle(ActiveTool::markup), displayTitle(ActiveTool::highlight));
    EXPECT_EQ(systemImage(ActiveTool::markup), systemImage(ActiveTool::highlight));
    EXPECT_NE(rawValue(ActiveTool::markup), rawValue(ActiveTool::highlight));
    const QSet<ActiveTool> both{ActiveTool::markup, ActiveTool::highlight};
    EXPECT_EQ(both.size(), 2);
}

TEST(ActiveTool, ChosenSymbolsAreDistinctFromEveryOtherTool)
{
    QSet<QString> symbols;
    for (const ActiveTool tool : allCases<ActiveTool>()) {
        if (tool != ActiveTool::highlight)
            symbols.insert(systemImage(tool));
    }
    // Twelve tools less highlight leave 11, so one more shared symbol would shrink the set.
    EXPECT_EQ(symbols.size(), 11) << "only markup and highlight share a symbol";
}

TEST(ActiveTool, ShortcutLabelsAreSingleDistinctCapitals)
{
    QSet<QString> labels;
    int withLabel = 0;
    for (const ActiveTool tool : allCases<ActiveTool>()) {
        const auto label = shortcutLabel(tool);
        if (!label)
            continue;
        ++withLabel;
        SCOPED_TRACE(rawValue(tool).toStdString());
        // Fatal, so that at(0) below never runs on an empty label.
        ASSERT_EQ(label->size(), 1);
        EXPECT_TRUE(label->at(0).isUpper());
        labels.insert(*label);
    }
    EXPECT_EQ(withLabel, 9);
    // As many different labels as labelled tools means that no two tools share a key.
    EXPECT_EQ(labels.size(), 9);
}
