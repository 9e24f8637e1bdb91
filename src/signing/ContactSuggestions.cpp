/*
 * Holds no state and touches no widget: each result depends on the arguments alone.
 */
#include "signing/ContactSuggestions.h"

#include "signing/BlankTrim.h"

#include <algorithm>

namespace ContactSuggestions {

QList<Contact> filter(const QList<Contact> &contacts, const QSet<QString> &existingEmails)
{
    QSet<QString> seen = existingEmails;
    QList<Contact> kept;
    for (const Contact &contact : contacts) {
        if (contact.email) {
            const QString address = contact.email->toLower();
            // existingEmails is compared as given, so its entries must be in lower case to match.
            if (seen.contains(address))
                continue;
            seen.insert(address);
        }
        kept.append(contact);
        // Tested after a contact is kept, so skipped duplicates do not use up the six places.
        if (kept.size() == kMaximumRows)
            break;
    }
    return kept;
}

QString displayName(const Contact &contact)
{
    return trimBlanks(contact.firstName + QLatin1Char(' ') + contact.lastName);
}

std::optional<int> moveHighlight(std::optional<int> highlighted, int step, int count)
{
    if (count <= 0)
        return std::nullopt;
    // None starts just outside the rows: with 3 rows, down gives -1 + 1 = 0 and up gives 3 - 1 =
    // 2. The clamp holds a further step down at 2.
    const int start = highlighted ? *highlighted : (step > 0 ? -1 : count);
    return std::clamp(start + step, 0, count - 1);
}

} // namespace ContactSuggestions
