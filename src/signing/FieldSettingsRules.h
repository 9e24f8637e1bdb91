// The rules of a placed field's settings. An edited label comes back as a copy with the trimmed
// label (none when empty) and every other member as it was, or as nothing when it is unchanged.
#pragma once

#include "service/PlacedField.h"

#include <optional>

std::optional<PlacedField> commitFieldLabel(const PlacedField &field, const QString &text);

// A copy with `required` set explicitly.
PlacedField withRequired(const PlacedField &field, bool required);

// Whether the field asks whether it must be filled: not for signatures and initials.
bool showsRequiredToggle(const PlacedField &field);
