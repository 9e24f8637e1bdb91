/*
 * Carries a party's values from the draft into plain form fields and back. load fills the gaps of
 * optional values, and change turns the form into a function that the owner can apply later to the
 * party as it then stands.
 */
#include "signing/PartyEditorForm.h"

#include "signing/BlankTrim.h"

namespace {

const QString kSigner = QStringLiteral("SIGNER");

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

PartyEditorForm PartyEditorForm::load(const DraftParty &party)
{
    PartyEditorForm form;
    form.name = party.name;
    form.email = party.email.value_or(QString());
    form.phone = party.phone.value_or(QString());
    form.role = party.role;
    form.signature = party.requiredSignature;
    // A party without a delivery method loads as "EMAIL", and change writes that back even when
    // nothing was edited.
    form.delivery = party.deliveryMethod.value_or(QStringLiteral("EMAIL"));
    form.order = party.signingOrder;
    return form;
}

std::function<void(DraftParty &)> PartyEditorForm::change() const
{
    const QString trimmedName = trimBlanks(name);
    const std::optional<QString> trimmedEmail = nonEmpty(trimBlanks(email));
    const std::optional<QString> trimmedPhone = nonEmpty(trimBlanks(phone));
    const std::optional<QString> keptSignature = role == kSigner ? signature : std::nullopt;
    // Captures copies rather than the form, so the function stays valid after the form is gone.
    return [trimmedName, trimmedEmail, trimmedPhone, role = role, keptSignature, delivery = delivery,
            order = order](DraftParty &party) {
        // A party's name is never replaced by an empty one, whereas an emptied e-mail or phone
        // becomes nullopt.
        if (!trimmedName.isEmpty())
            party.name = trimmedName;
        party.email = trimmedEmail;
        party.phone = trimmedPhone;
        party.role = role;
        party.requiredSignature = keptSignature;
        party.deliveryMethod = delivery;
        party.signingOrder = order;
    };
}

bool PartyEditorForm::losesSignatureFields(const QUuid &partyID, const QList<DraftPlacedField> &fields) const
{
    if (role == kSigner)
        return false;
    for (const DraftPlacedField &field : fields) {
        // Other parties' fields and this party's other kinds of field do not count.
        if (field.partyID == partyID && field.isSignatureOrInitials())
            return true;
    }
    return false;
}
