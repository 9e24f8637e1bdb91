// The pane the inspector column shows for a tab. No raw values, no list of cases and no title:
// the toolbar and the inspector switch panes by setting the tab's pane.
#pragma once

#include <QHashFunctions>

enum class InspectorPane {
    parties,    // the draft's parties and placed fields for signing
    signatures, // the PDF's digital signatures and their validation
    ubo,        // the assistant pane
};

inline size_t qHash(InspectorPane pane, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(pane), seed);
}
