/*
 * Remembers a file's stamp and content, and later tells whether the file at a path still matches.
 * A version holds either the source it was read from or a hash of the bytes written, and
 * contentHash makes the two comparable.
 */
#include "document/FileVersion.h"

#include "document/RegularFile.h"

#include <QCryptographicHash>

namespace {

// Not for security: only to tell two contents apart, and fast on large files.
constexpr auto kHashAlgorithm = QCryptographicHash::Blake2b_256;

} // namespace

FileVersion FileVersion::ofSource(std::shared_ptr<const DocumentSource> source)
{
    FileVersion version;
    // The stamp is taken before the move, which leaves source empty.
    version.m_stamp = source->stamp();
    version.m_source = std::move(source);
    return version;
}

FileVersion FileVersion::ofWritten(const FileStamp &stamp, QByteArrayView bytes)
{
    FileVersion version;
    version.m_stamp = stamp;
    version.m_hash = hashOf(bytes);
    return version;
}

QByteArray FileVersion::hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, kHashAlgorithm);
}

QByteArray FileVersion::contentHash() const
{
    // A version with a source is hashed anew on each call; nothing is cached.
    return m_source ? hashOf(m_source->bytes()) : m_hash;
}

FileVersion::Comparison FileVersion::compareWithFile(const QString &path) const
{
    RegularFile::Refusal refusal{};
    std::optional<RegularFile> file = RegularFile::open(path, &refusal);
    if (!file) {
        switch (refusal) {
        case RegularFile::Refusal::missing:
            return Comparison::missing;
        case RegularFile::Refusal::notRegularFile:
            return Comparison::changed;
        case RegularFile::Refusal::unreadable:
            break;
        }
        return Comparison::unknown;
    }
    // A differing stamp settles the answer without reading the content, so even a rewrite with
    // identical bytes counts as changed.
    if (!(file->stamp() == m_stamp))
        return Comparison::changed;
    // Hashed piece by piece as it is read, so the whole file need not be gathered in memory here.
    QCryptographicHash hash(kHashAlgorithm);
    const bool read = file->readAll([&hash](const char *data, qint64 size) {
        hash.addData(QByteArrayView(data, size));
        return true;
    });
    if (!read)
        return Comparison::unknown;
    return hash.result() == contentHash() ? Comparison::same : Comparison::changed;
}
