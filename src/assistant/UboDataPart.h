// A named data item the service sends inside a message: its whole type word ("data-" and the item's
// name), an optional id that later items of the same type replace it by, and its value (null when
// it carried none). It has no JSON of its own: UboPart reads and writes its three keys.
#pragma once

#include "service/JSONValue.h"

#include <QString>

#include <optional>

struct UboDataPart {
    QString type;
    std::optional<QString> id;
    JSONValue data;

    bool operator==(const UboDataPart &) const = default;
};

size_t qHash(const UboDataPart &value, size_t seed = 0);
