// Enumerations that persist as a raw text: each declares allCases<E>() and rawValue(E), and
// fromRaw<E> gives the case whose raw value equals a text exactly (letter case and diacritics count).
#pragma once

#include <QList>
#include <QString>

#include <optional>

template <typename E> QList<E> allCases();

template <typename E> std::optional<E> fromRaw(const QString &raw)
{
    for (const E value : allCases<E>()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

// A case's raw value and the source text of its title, for the lookup tables behind rawValue.
struct RawName {
    QString raw;
    const char *title; // marked with QT_TRANSLATE_NOOP in the enumeration's context
};

// The title translated in the enumeration's context (the Swedish text when there is no translation).
QString translatedTitle(const char *context, const RawName &name);
