/*
 * Answers questions about a tool from one constant table with a row per tool. facts() uses the
 * enumeration's value as the index, and the lookups below hand out fields of that row, so none of
 * them searches or keeps state. allCases walks the same table, so the row order is also the order
 * callers see. A new tool needs its enumerator and its row at the same position.
 */
#include "settings/ActiveTool.h"

#include <iterator>

namespace {

struct ToolFacts {
    // Read only by allCases; facts() goes by the row's position and does not compare this field.
    ActiveTool tool;
    // Stored text and title can differ: markup is stored as "Markering" but titled
    // "Överstrykning".
    RawName name;
    QString symbol;
    QString shortcut; // empty: the tool has no key
    bool markupTool;
    // Set only where markupTool is set too: four of the ten markup tools.
    bool textMarkup;
};

// Indexed by the enumeration's value.
// clang-format off
const ToolFacts kTools[] = {
    {ActiveTool::select,
     {QStringLiteral("Markera"), QT_TRANSLATE_NOOP("ActiveTool", "Markera")},
     QStringLiteral("cursorarrow"), QStringLiteral("E"), false, false},
    {ActiveTool::markup,
     {QStringLiteral("Markering"), QT_TRANSLATE_NOOP("ActiveTool", "Överstrykning")},
     QStringLiteral("highlighter"), QStringLiteral("M"), true, true},
    {ActiveTool::highlight,
     {QStringLiteral("Överstrykning"), QT_TRANSLATE_NOOP("ActiveTool", "Överstrykning")},
     QStringLiteral("highlighter"), QStringLiteral("H"), true, true},
    {ActiveTool::strikethrough,
     {QStringLiteral("Genomstrykning"), QT_TRANSLATE_NOOP("ActiveTool", "Genomstrykning")},
     QStringLiteral("strikethrough"), QStringLiteral("K"), true, true},
    {ActiveTool::underline,
     {QStringLiteral("Understrykning"), QT_TRANSLATE_NOOP("ActiveTool", "Understrykning")},
     QStringLiteral("underline"), QStringLiteral("U"), true, true},
    {ActiveTool::text,
     {QStringLiteral("Kommentar"), QT_TRANSLATE_NOOP("ActiveTool", "Kommentar")},
     QStringLiteral("text.bubble"), QStringLiteral("C"), true, false},
    {ActiveTool::addText,
     {QStringLiteral("Textruta"), QT_TRANSLATE_NOOP("ActiveTool", "Textruta")},
     QStringLiteral("textbox"), QStringLiteral("T"), true, false},
    {ActiveTool::editText,
     {QStringLiteral("Redigera text"), QT_TRANSLATE_NOOP("ActiveTool", "Redigera text")},
     QStringLiteral("character.cursor.ibeam"), QString(), true, false},
    {ActiveTool::shape,
     {QStringLiteral("Former"), QT_TRANSLATE_NOOP("ActiveTool", "Former")},
     QStringLiteral("square.on.circle"), QStringLiteral("S"), true, false},
    {ActiveTool::stamp,
     {QStringLiteral("Stämpel"), QT_TRANSLATE_NOOP("ActiveTool", "Stämpel")},
     QStringLiteral("seal"), QString(), true, false},
    {ActiveTool::signature,
     {QStringLiteral("Namnteckning"), QT_TRANSLATE_NOOP("ActiveTool", "Namnteckning")},
     QStringLiteral("signature"), QStringLiteral("G"), true, false},
    {ActiveTool::fields,
     {QStringLiteral("Fält"), QT_TRANSLATE_NOOP("ActiveTool", "Fält")},
     QStringLiteral("rectangle.dashed"), QString(), false, false},
};
// clang-format on

const ToolFacts &facts(ActiveTool tool)
{
    // No range check, so tool must be one of the enumerators: shape is 8 and reads the ninth row.
    return kTools[static_cast<int>(tool)];
}

} // namespace

template <> QList<ActiveTool> allCases<ActiveTool>()
{
    QList<ActiveTool> tools;
    tools.reserve(std::size(kTools));
    for (const ToolFacts &entry : kTools)
        tools.append(entry.tool);
    return tools;
}

QString rawValue(ActiveTool tool)
{
    return facts(tool).name.raw;
}

QString displayTitle(ActiveTool tool)
{
    // The context must equal the one in the table's QT_TRANSLATE_NOOP marks, or no translation is
    // found.
    return translatedTitle("ActiveTool", facts(tool).name);
}

QString systemImage(ActiveTool tool)
{
    return facts(tool).symbol;
}

std::optional<QString> shortcutLabel(ActiveTool tool)
{
    const QString &key = facts(tool).shortcut;
    // The table's empty text becomes no value: select gives "E", editText gives nullopt.
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

bool isMarkupTool(ActiveTool tool)
{
    return facts(tool).markupTool;
}

bool isTextMarkup(ActiveTool tool)
{
    return facts(tool).textMarkup;
}
