/*
 * Derives a party's colour from its position in the draft's sorted order, so nothing is stored per
 * party.
 */
#include "signing/PartyColors.h"

#include "document/SystemColor.h"

namespace PartyColors {

const QList<QColor> &palette()
{
    static const QList<QColor> colors{SystemColor::blue(),   SystemColor::green(), SystemColor::orange(),
                                      SystemColor::purple(), SystemColor::pink(),  SystemColor::teal()};
    return colors;
}

QColor partyColor(const QUuid &partyID, const DraftDocument &draft)
{
    const QList<DraftParty> parties = draft.sortedParties();
    qsizetype index = 0;
    // Index stays 0 when no id matches. The eighth party has index 7, and 7 % 6 = 1 gives green.
    for (qsizetype i = 0; i < parties.size(); ++i) {
        if (parties.at(i).id == partyID) {
            index = i;
            break;
        }
    }
    return palette().at(index % palette().size());
}

} // namespace PartyColors
