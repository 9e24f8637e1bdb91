#include "assistant/UboDataPart.h"

#include "service/wire-hash.h"

size_t qHash(const UboDataPart &v, size_t seed)
{
    return wireHash(seed, v.type, v.id, v.data);
}
