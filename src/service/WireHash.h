// Hashing of the service's wire types: every field in declaration order, with absent optionals,
// lists and maps handled alike, so that values equal by operator== always hash equally.
#pragma once

#include "service/Nullable.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace WireHash {

inline size_t combine(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

// All overloads are declared before any is defined, so that nested containers find each other.
template <typename T> size_t of(const T &value);
template <typename T> size_t of(const std::optional<T> &value);
template <typename T> size_t of(const Nullable<T> &value);
template <typename T> size_t of(const QList<T> &list);
template <typename K, typename V> size_t of(const std::map<K, V> &map);
inline size_t of(double value);

template <typename T> size_t of(const T &value)
{
    return qHash(value, 0);
}

inline size_t of(double value)
{
    return qHash(value == 0 ? 0.0 : value, 0); // -0 equals +0
}

template <typename T> size_t of(const std::optional<T> &value)
{
    return value ? combine(1, of(*value)) : 0;
}

template <typename T> size_t of(const Nullable<T> &value)
{
    return value.isNull() ? 2 : combine(3, of(value.value()));
}

template <typename T> size_t of(const QList<T> &list)
{
    size_t seed = combine(4, size_t(list.size()));
    for (const T &element : list)
        seed = combine(seed, of(element));
    return seed;
}

// std::map iterates in key order, so equal maps hash alike however they were filled.
template <typename K, typename V> size_t of(const std::map<K, V> &map)
{
    size_t seed = combine(5, map.size());
    for (const auto &[key, value] : map)
        seed = combine(combine(seed, of(key)), of(value));
    return seed;
}

} // namespace WireHash

// The hash of a value made of the given fields, in the order given.
template <typename... Fields> size_t wireHash(size_t seed, const Fields &...fields)
{
    ((seed = WireHash::combine(seed, WireHash::of(fields))), ...);
    return seed;
}
