/*
 * Computes changed copies of a placed field; the one passed in stays untouched, and nothing is
 * stored here.
 */
#include "signing/FieldSettingsRules.h"

#include "signing/BlankTrim.h"

std::optional<PlacedField> commitFieldLabel(const PlacedField &field, const QString &text)
{
    const QString trimmed = trimBlanks(text);
    // A missing label counts as empty, so clearing an unlabelled field is no change.
    if (trimmed == field.label.value_or(QString()))
        return std::nullopt;
    PlacedField changed = field;
    changed.label = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    return changed;
}

PlacedField withRequired(const PlacedField &field, bool required)
{
    PlacedField changed = field;
    changed.required = required;
    return changed;
}

bool showsRequiredToggle(const PlacedField &field)
{
    return field.inputType != PlacedFieldInputType::signature &&
           field.inputType != PlacedFieldInputType::initials;
}
