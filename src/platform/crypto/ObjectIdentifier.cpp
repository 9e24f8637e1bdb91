#include "platform/crypto/ObjectIdentifier.h"

#include <openssl/objects.h>

namespace platform::detail {

QByteArray dottedText(const ASN1_OBJECT *identifier)
{
    const int length = OBJ_obj2txt(nullptr, 0, identifier, 1);
    if (length <= 0)
        return {};
    QByteArray text(length + 1, '\0');
    OBJ_obj2txt(text.data(), length + 1, identifier, 1);
    text.truncate(length);
    return text;
}

} // namespace platform::detail
