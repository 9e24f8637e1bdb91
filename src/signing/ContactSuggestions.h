// The rules of the contact search's list: which of the service's answers show, how a contact is
// named, and how the arrow keys move the highlight.
#pragma once

#include "service/ContactWireTypes.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace ContactSuggestions {

inline constexpr int kMaximumRows = 6;

// In the service's order: a contact whose lower-cased address is among `existingEmails` or was
// seen earlier in the answer goes; contacts without an address stay. At most six.
QList<Contact> filter(const QList<Contact> &contacts, const QSet<QString> &existingEmails);

// First and last name joined by a space, blanks trimmed.
QString displayName(const Contact &contact);

// The highlight after one step (+1 down, -1 up) among `count` rows: from none, down lands on the
// first row and up on the last; the ends hold, no wrapping. None when there are no rows.
std::optional<int> moveHighlight(std::optional<int> highlighted, int step, int count);

} // namespace ContactSuggestions
