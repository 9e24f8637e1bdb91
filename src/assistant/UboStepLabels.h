// The progress labels of the assistant's tool steps: a running and a finished form for a tool name,
// from a table of known tools or composed from a verb and a noun of the name, in Swedish or, when
// the interface language is not Swedish, in English; and the short detail taken from a call's
// input. Pure text work over fixed tables built once.
#pragma once

#include "service/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace UboStepLabels {

struct Label {
    QString active; // while the step runs, "Skickar påminnelse"
    QString done;   // once it has finished, "Skickade påminnelse"
    bool operator==(const Label &) const = default;
};

struct Detail {
    std::optional<QString> primary;
    std::optional<QString> further; // every other detail, joined with " · "
    bool operator==(const Detail &) const = default;
};

// In the language isSwedish() chooses.
Label label(const QString &toolName);
// The known tool's label, else the verb of the name's start and its noun, else "Arbetar"/"Arbetade".
Label swedishLabel(const QString &toolName);
// The name's first word as the verb, the others lowercased after it, else "Working"/"Worked".
Label englishLabel(const QString &toolName);
// The Swedish noun of a name's words: the first known noun, or the more specific known noun that
// follows a general one; a connector word ends the run.
std::optional<QString> noun(const QStringList &words);
// The approvers' addresses, then the input's first detail keys that hold text, trimmed, blank ones
// dropped; nothing for an input that is absent or not an object.
Detail detail(const std::optional<JSONValue> &input);

// Whether labels are written in Swedish: worked out once from the interface languages, unless
// overridden (tests, screenshots).
bool isSwedish();
void overrideIsSwedish(std::optional<bool> swedish);
// The first of the languages that is Swedish or English decides; none of them means Swedish.
bool isSwedishFor(const QStringList &uiLanguages);

} // namespace UboStepLabels
