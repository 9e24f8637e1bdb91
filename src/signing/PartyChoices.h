// The drop-downs of a party's form, shared by the add-party sheet and the party editor: the roles
// and delivery methods offered, and the service's signing methods after "Ej vald". Each shows the
// words by their labels and stores the raw word.
#pragma once

#include "service/ContactWireTypes.h"

class VocabularyBox;

namespace PartyChoices {

// Signer, reviewer, organiser.
VocabularyBox *roleBox();
// E-mail, SMS, both, none (delivery in the app is not offered).
VocabularyBox *deliveryBox();
// "Ej vald", then the methods in the service's order.
VocabularyBox *methodBox(const QList<SignatureMethod> &methods);

} // namespace PartyChoices
