/*
 * Computes a checksum by folding each byte into a running value through a 256-entry table.
 */
#include "pagetools/CRC32.h"

namespace {

std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Each round handles one bit: n = 128 shifts down to 1 in seven rounds, and the eighth
        // yields 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

const std::array<std::uint32_t, 256> &CRC32::table()
{
    // A function-local static is initialised once, even with several threads calling at once.
    static const std::array<std::uint32_t, 256> built = makeTable();
    return built;
}

std::uint32_t CRC32::checksum(QByteArrayView data)
{
    const std::array<std::uint32_t, 256> &t = table();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = (crc >> 8) ^ t[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu];
    // Empty data skips the loop and gives 0.
    return crc ^ 0xFFFFFFFFu;
}
