// The CRC-32 of ZIP archives (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, result
// complemented), computed a byte at a time through a table built once per process and read-only
// afterwards, so any thread may compute checksums.
#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

class CRC32 {
public:
    static std::uint32_t checksum(QByteArrayView data);
    static const std::array<std::uint32_t, 256> &table();
};
