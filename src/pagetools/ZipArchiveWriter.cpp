/*
 * Builds the archive in two buffers that grow side by side: an added entry puts its local header
 * and data into m_output and a matching record, with the offset where that header began, into
 * m_centralDirectory. Finishing joins the two in that order and closes with the end record, which
 * gives the size of m_output as the directory's offset. Limits are checked before the first byte
 * is appended, so a refused entry leaves both buffers and the count in step.
 */
#include "pagetools/ZipArchiveWriter.h"

#include "pagetools/CRC32.h"

#include <limits>
#include <stdexcept>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralRecordSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint16_t kVersion = 20;      // 2.0, also for stored entries
constexpr std::uint16_t kUtf8Name = 0x0800; // general purpose bit 11
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDosTime = 0x0000; // 00:00:00
constexpr std::uint16_t kDosDate = 0x0021; // 1980-01-01

// Signed 64-bit limits, so that Qt's signed sizes are compared without a change of sign.
constexpr qint64 kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr qint64 kMax16 = std::numeric_limits<std::uint16_t>::max();

// ZIP fields are little-endian whatever the host: 0x0021 is written as the bytes 21 00.
void put16(QByteArray &out, std::uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

// Lowest byte first: 0x04034b50 becomes 50 4B 03 04, the familiar "PK" start.
void put32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

} // namespace

void ZipArchiveWriter::addStoredEntry(const QString &name, QByteArrayView data)
{
    const QByteArray nameBytes = name.toUtf8();
    // Equality is enough, as the count rises by one at a time; one more would wrap it to 0.
    if (m_entryCount == kMax16)
        throw std::length_error("a ZIP archive holds at most 65535 entries");
    if (nameBytes.size() > kMax16)
        throw std::length_error("a ZIP entry name is at most 65535 bytes");
    if (data.size() > kMax32)
        throw std::length_error("a ZIP entry is smaller than 4 GiB");
    if (m_output.size() > kMax32)
        throw std::length_error("a ZIP entry starts below 4 GiB");

    const std::uint32_t crc = CRC32::checksum(data);
    // Taken before the header is appended, since the central record must point at the header's
    // first byte.
    const auto offset = static_cast<std::uint32_t>(m_output.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameLength = static_cast<std::uint16_t>(nameBytes.size());

    // No exact reserve here: growing to each entry's end reallocated (and copied) the archive once
    // per entry; the appends grow it geometrically.
    put32(m_output, kLocalHeaderSignature);
    put16(m_output, kVersion);
    put16(m_output, kUtf8Name);
    put16(m_output, kStored);
    put16(m_output, kDosTime);
    put16(m_output, kDosDate);
    put32(m_output, crc);
    // Compressed and uncompressed size, equal because the entry is stored.
    put32(m_output, size);
    put32(m_output, size);
    put16(m_output, nameLength);
    put16(m_output, 0); // extra field length
    m_output.append(nameBytes);
    m_output.append(data);

    put32(m_centralDirectory, kCentralRecordSignature);
    put16(m_centralDirectory, kVersion); // made by: 2.0, MS-DOS attributes
    put16(m_centralDirectory, kVersion);
    put16(m_centralDirectory, kUtf8Name);
    put16(m_centralDirectory, kStored);
    put16(m_centralDirectory, kDosTime);
    put16(m_centralDirectory, kDosDate);
    put32(m_centralDirectory, crc);
    put32(m_centralDirectory, size);
    put32(m_centralDirectory, size);
    put16(m_centralDirectory, nameLength);
    put16(m_centralDirectory, 0); // extra field length
    put16(m_centralDirectory, 0); // comment length
    put16(m_centralDirectory, 0); // disk number start
    put16(m_centralDirectory, 0); // internal attributes
    put32(m_centralDirectory, 0); // external attributes
    put32(m_centralDirectory, offset);
    m_centralDirectory.append(nameBytes);

    ++m_entryCount;
}

void ZipArchiveWriter::appendEnd(QByteArray &archive) const
{
    // The last entry may start below the limit and still end past it, so the directory's offset
    // needs its own check.
    if (m_centralDirectory.size() > kMax32 || m_output.size() > kMax32)
        throw std::length_error("a ZIP central directory lies below 4 GiB");
    put32(archive, kEndRecordSignature);
    put16(archive, 0); // this disk
    put16(archive, 0); // disk of the central directory
    // The entries on this disk, then in total: the same for an archive in one piece.
    put16(archive, m_entryCount);
    put16(archive, m_entryCount);
    put32(archive, static_cast<std::uint32_t>(m_centralDirectory.size()));
    put32(archive, static_cast<std::uint32_t>(m_output.size()));
    put16(archive, 0); // comment length
}

QByteArray ZipArchiveWriter::finish() const &
{
    QByteArray archive;
    // The end record takes 22 bytes without a comment.
    archive.reserve(m_output.size() + m_centralDirectory.size() + 22);
    archive.append(m_output);
    archive.append(m_centralDirectory);
    appendEnd(archive);
    return archive;
}

QByteArray ZipArchiveWriter::finish() &&
{
    // Built before the move, because appendEnd reads the size of m_output and may throw while the
    // entries must still be there.
    QByteArray end;
    appendEnd(end);
    QByteArray archive = std::move(m_output);
    archive.append(m_centralDirectory);
    archive.append(end);
    // Leaves an empty writer that can take entries again.
    m_output.clear();
    m_centralDirectory.clear();
    m_entryCount = 0;
    return archive;
}
