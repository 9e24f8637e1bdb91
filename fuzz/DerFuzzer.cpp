// Any bytes through the DER reader, every element's children down to a depth, the time parser on
// every value, and the CMS signer parts and TSTInfo readers on the whole input.
#include "signatures/DER.h"
#include "signatures/SignerParts.h"
#include "signatures/TSTInfo.h"

#include <cstdint>
#include <cstdlib>

namespace {

void walk(QByteArrayView bytes, int depth)
{
    const std::optional<DER::Element> element = DER::read(bytes);
    if (element) {
        // Views never leave the input.
        if (element->raw.data() != bytes.data() || element->raw.size() > bytes.size() ||
            element->value.data() + element->value.size() != element->raw.data() + element->raw.size())
            std::abort();
        // A contents written again reads back with the same tag and contents.
        const QByteArray encoded = DER::encode(element->tag, element->value);
        const std::optional<DER::Element> back = DER::read(encoded);
        if (!back || back->tag != element->tag || back->value != element->value)
            std::abort();
    }
    if (depth == 0)
        return;
    for (const DER::Element &child : DER::children(bytes)) {
        DER::parseTime(child.value);
        walk(child.value, depth - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    walk(bytes, 8);
    DER::parseTime(bytes);
    if (const std::optional<SignerParts> parts = SignerParts::parse(bytes)) {
        // The rewritten CMS is well-formed DER and parses again to the same parts.
        const std::optional<SignerParts> again = SignerParts::parse(parts->withoutUnsignedAttributes);
        if (!again || again->signatureValue != parts->signatureValue || again->timestampToken)
            std::abort();
    }
    if (const std::optional<TSTInfo> info = TSTInfo::parse(bytes))
        info->digest(bytes);
    return 0;
}
