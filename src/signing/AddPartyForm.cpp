/*
 * Trims at the moment of use, so the form itself keeps the text as typed. newParty() does not
 * check canAdd(); the caller has to, or it may get a party with neither name nor address.
 */
#include "signing/AddPartyForm.h"

#include "signing/BlankTrim.h"

#include <QStringList>

bool AddPartyForm::canAdd() const
{
    return !trimBlanks(name).isEmpty() || !trimBlanks(email).isEmpty();
}

NewParty AddPartyForm::newParty() const
{
    const QString trimmedEmail = trimBlanks(email);
    const QString trimmedPhone = trimBlanks(phone);
    NewParty party;
    party.name = trimBlanks(name);
    if (party.name.isEmpty()) {
        // Skipping empty pieces makes "@firm.se" give "firm.se", while a lone "@" gives no piece
        // and leaves the name empty.
        const QStringList pieces = trimmedEmail.split(QLatin1Char('@'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            party.name = pieces.first();
    }
    if (!trimmedEmail.isEmpty())
        party.email = trimmedEmail;
    if (!trimmedPhone.isEmpty())
        party.phone = trimmedPhone;
    party.role = role;
    if (role == SignerRole::signer)
        party.signature = signature;
    party.delivery = delivery;
    return party;
}

void AddPartyForm::fill(const QString &pickedName, const std::optional<QString> &pickedEmail,
                        const std::optional<QString> &pickedPhone)
{
    name = pickedName;
    email = pickedEmail.value_or(QString());
    phone = pickedPhone.value_or(QString());
}
