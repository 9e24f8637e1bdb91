// What a new placed field of each input type looks like before the user sizes it, and the symbol
// that stands for the type. Types compare by their exact word: an unknown one, or one in another
// letter case, takes the last row.
#pragma once

#include "service/WireVocabularies.h"

#include <QSizeF>
#include <QString>

// Points of page space: signature 180 × 50, initials 60 × 40, date 100 × 24, checkbox 16 × 16,
// any other 160 × 24.
QSizeF defaultFieldSize(const PlacedFieldInputType &type);

// The symbol name of the type's icon.
QString fieldSymbolName(const PlacedFieldInputType &type);
