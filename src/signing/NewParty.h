// The party the add-party sheet hands to the parties panel, trimmed and complete.
#pragma once

#include "service/WireVocabularies.h"

#include <QString>

#include <optional>

struct NewParty {
    QString name; // may be empty
    std::optional<QString> email;
    std::optional<QString> phone;
    SignerRole role = SignerRole::signer;
    std::optional<QString> signature; // a signing method's code; only for a signer
    DeliveryMethod delivery = DeliveryMethod::email;

    bool operator==(const NewParty &) const = default;
};
