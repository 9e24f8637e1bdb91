// The party editor's form: loaded from a party, and turned into the change that writes it back.
// Values outside the offered choices (an unknown role or delivery method, an order above the
// party count, a method no longer offered) pass through unchanged.
#pragma once

#include "drafts/DraftModels.h"

#include <QString>

#include <functional>
#include <optional>

struct PartyEditorForm {
    QString name;
    QString email;
    QString phone;
    QString role = QStringLiteral("SIGNER");
    std::optional<QString> signature;
    QString delivery = QStringLiteral("EMAIL");
    std::optional<qint64> order;

    static PartyEditorForm load(const DraftParty &party);

    // Applies the form: an empty name keeps the party's; empty e-mail and telephone clear them;
    // the signing method only for a signer; the delivery method always; no order for "at once".
    std::function<void(DraftParty &)> change() const;

    // Whether choosing this role costs the party its signature and initials fields in the draft.
    bool losesSignatureFields(const QUuid &partyID, const QList<DraftPlacedField> &fields) const;
};
