// The twelve tools of the document window. A tool's raw value is its persisted form (the
// visible-tools setting stores raw values) and its identity; every other member is a fixed lookup.
#pragma once

#include "settings/RawValue.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

enum class ActiveTool {
    select,
    markup,
    highlight,
    strikethrough,
    underline,
    text,
    addText,
    editText,
    shape,
    stamp,
    signature,
    fields,
};

// The twelve tools in the order of the tool row.
template <> QList<ActiveTool> allCases<ActiveTool>();

QString rawValue(ActiveTool tool);
// The translated title; markup and highlight share theirs ("Överstrykning").
QString displayTitle(ActiveTool tool);
// The symbol name of the tool's icon; markup and highlight share theirs.
QString systemImage(ActiveTool tool);
// The one capital letter that selects the tool, none for editText, stamp and fields.
std::optional<QString> shortcutLabel(ActiveTool tool);
// Every tool that changes page content: all but select and fields.
bool isMarkupTool(ActiveTool tool);
// The tools that act on a text selection: markup, highlight, strikethrough, underline.
bool isTextMarkup(ActiveTool tool);

inline size_t qHash(ActiveTool tool, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tool), seed);
}
