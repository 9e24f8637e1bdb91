// A ZIP archive assembled in memory from stored (uncompressed) entries with UTF-8 names: local
// headers and data, then the central directory and its end record. Every entry carries the same
// fixed date (1980-01-01 00:00), so the same entries in the same order always give the same bytes.
// No compression, encryption, extra fields, comments, data descriptors, ZIP64 or directory
// entries. An entry or an archive beyond the format's 16- and 32-bit fields is refused with
// std::length_error and nothing changes, so a truncated field is never written.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

class ZipArchiveWriter {
public:
    // Appends one entry. Throws std::length_error (the writer unchanged) past 65535 entries, for a
    // name over 65535 UTF-8 bytes, data of 4 GiB or more, or a header that would start beyond
    // 4 GiB.
    void addStoredEntry(const QString &name, QByteArrayView data);
    // The complete archive; the writer stays as it is. Throws std::length_error when the central
    // directory would be or start beyond 4 GiB.
    QByteArray finish() const &;
    // The same for a writer that is done: its entries become the archive without a copy.
    QByteArray finish() &&;

    const QByteArray &output() const { return m_output; }
    const QByteArray &centralDirectory() const { return m_centralDirectory; }
    std::uint16_t entryCount() const { return m_entryCount; }

private:
    // The end-of-central-directory record.
    void appendEnd(QByteArray &archive) const;

    QByteArray m_output;
    QByteArray m_centralDirectory;
    std::uint16_t m_entryCount = 0;
};
