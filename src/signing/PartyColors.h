// The colour of a party within its draft: six colours taken in turn by the parties' order, so a
// party's colour follows its place (moving or deleting a party recolours the ones behind it).
#pragma once

#include "drafts/DraftModels.h"

#include <QColor>
#include <QList>

namespace PartyColors {

// Blue, green, orange, purple, pink, teal.
const QList<QColor> &palette();

// The palette entry at the party's index in the draft's sorted parties, wrapping after six; a
// party the draft does not hold takes the first colour.
QColor partyColor(const QUuid &partyID, const DraftDocument &draft);

} // namespace PartyColors
