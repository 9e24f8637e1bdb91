// A field of a change body that is cleared (null) or set (a value). Held as
// std::optional<Nullable<T>>, the three states are: absent = member left out = leave unchanged,
// null = member written as JSON null = clear, value = member written as the value = set.
#pragma once

#include <optional>
#include <utility>

template <typename T> class Nullable {
public:
    // The null case: clear the field.
    Nullable() = default;
    // The value case: set the field to this value.
    Nullable(T value) : m_value(std::move(value)) {}

    static Nullable null() { return Nullable(); }

    bool isNull() const { return !m_value.has_value(); }
    // Only for the value case.
    const T &value() const { return *m_value; }

    bool operator==(const Nullable &) const = default;

private:
    std::optional<T> m_value;
};
