/*
 * Builds the preset combo boxes of a party's form, pairing raw words to store with a function from
 * DraftLabels that turns each into its label.
 */
#include "signing/PartyChoices.h"

#include "signing/DraftLabels.h"
#include "signing/VocabularyBox.h"

namespace PartyChoices {

VocabularyBox *roleBox()
{
    return new VocabularyBox(
        {QStringLiteral("SIGNER"), QStringLiteral("REVIEWER"), QStringLiteral("ORGANIZER")},
        [](const QString &word) { return DraftLabels::role(SignerRole(word)); });
}

VocabularyBox *deliveryBox()
{
    return new VocabularyBox(
        {QStringLiteral("EMAIL"), QStringLiteral("SMS"), QStringLiteral("EMAIL_AND_SMS"),
         QStringLiteral("NONE")},
        [](const QString &word) { return DraftLabels::deliveryMethod(DeliveryMethod(word)); });
}

VocabularyBox *methodBox(const QList<SignatureMethod> &methods)
{
    QStringList codes;
    for (const SignatureMethod &method : methods)
        codes.append(method.code.rawValue());
    // The function holds its own copy of the list, so labelling does not depend on the caller's
    // list staying alive. The last argument is the label for no method.
    return new VocabularyBox(
        codes,
        [methods](const QString &code) { return *DraftLabels::signatureType(SignatureType(code), methods); },
        DraftLabels::tr("Ej vald"));
}

} // namespace PartyChoices
