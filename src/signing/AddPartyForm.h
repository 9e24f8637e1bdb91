// The add-party sheet's form as typed, and its rules: when a party may be added and what the
// typed text becomes.
#pragma once

#include "signing/NewParty.h"

struct AddPartyForm {
    QString name;
    QString email;
    QString phone;
    SignerRole role = SignerRole::signer;
    std::optional<QString> signature; // kept while the role changes; dropped for a non-signer
    DeliveryMethod delivery = DeliveryMethod::email;

    // A name or an e-mail address, blanks aside; a telephone number alone is not enough.
    bool canAdd() const;
    // Blanks trimmed; an empty name takes the first non-empty piece of the address cut at "@";
    // empty address and number become none; the signing method only for a signer.
    NewParty newParty() const;
    // A picked contact replaces all three texts, also with an empty one when it lacks a value.
    void fill(const QString &pickedName, const std::optional<QString> &pickedEmail,
              const std::optional<QString> &pickedPhone);
};
