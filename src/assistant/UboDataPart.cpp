/*
 * Hashes a data part over the three members its equality compares.
 */
#include "assistant/UboDataPart.h"

#include "service/WireHash.h"

size_t qHash(const UboDataPart &v, size_t seed)
{
    return wireHash(seed, v.type, v.id, v.data);
}
