// Any bytes through the locator's raw /ByteRange scan, the acceptance of what it finds (and of
// byte ranges made of the input's first 32 bytes, for the overflow rules), the signed content and
// the CMS cut from /Contents.
#include "signatures/LocatedSignature.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(const QList<qint64> &byteRange, const QByteArray &bytes)
{
    const std::optional<std::pair<qint64, qint64>> contents =
        LocatedSignature::contentsRange(byteRange, bytes);
    if (!contents)
        return;
    if (contents->first < 1 || contents->second < contents->first || contents->second >= bytes.size())
        std::abort();
    const LocatedSignature signature{byteRange, std::nullopt};
    if (signature.signedContent(bytes).size() != byteRange[1] + byteRange[3])
        std::abort();
    if (const std::optional<QByteArray> cms = signature.cmsData(bytes)) {
        if (cms->size() > (contents->second - contents->first) / 2)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QList<qint64> &byteRange : LocatedSignature::scanByteRanges(bytes)) {
        if (byteRange.size() != 4)
            std::abort();
        check(byteRange, bytes);
    }
    if (size >= 32) {
        QList<qint64> numbers(4);
        std::memcpy(numbers.data(), data, 32);
        check(numbers, bytes);
    }
    return 0;
}
