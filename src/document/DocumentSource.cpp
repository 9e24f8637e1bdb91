/*
 * Reads a file once and hands back either a source holding its bytes or the reason there is none.
 * read opens the file and chooses by its size between a buffer in memory and a temporary file that
 * is then mapped; both ways end in m_bytes, so callers of bytes see no difference. openDocument
 * later parses the buffer, or opens the copy by name and removes that name.
 */
#include "document/DocumentSource.h"

#include "document/RegularFile.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

DocumentSource::Failure failureFor(RegularFile::Refusal refusal)
{
    switch (refusal) {
    case RegularFile::Refusal::missing:
        return DocumentSource::Failure::missing;
    case RegularFile::Refusal::notRegularFile:
        return DocumentSource::Failure::notRegularFile;
    case RegularFile::Refusal::unreadable:
        break;
    }
    return DocumentSource::Failure::unreadable;
}

bool isCancelled(const DocumentSource::Limits &limits)
{
    return limits.cancelled && limits.cancelled->load();
}

QString copyFolderOr(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/documents");
}

} // namespace

DocumentSource::~DocumentSource() = default;

DocumentSource::ReadResult DocumentSource::read(const QString &path, const Limits &limits)
{
    RegularFile::Refusal refusal{};
    std::optional<RegularFile> file = RegularFile::open(path, &refusal);
    if (!file)
        return failureFor(refusal);
    // A file of exactly memoryBytes still goes to memory; one byte more makes a copy.
    if (file->stamp().size > limits.memoryBytes)
        return readIntoCopy(*file, limits);
    return readIntoMemory(*file, limits);
}

DocumentSource::ReadResult DocumentSource::readIntoMemory(RegularFile &file, const Limits &limits)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<DocumentSource> source(new DocumentSource);
    source->m_stamp = file.stamp();
    QByteArray bytes;
    bytes.reserve(file.stamp().size);
    const bool read = file.readAll([&bytes, &limits](const char *data, qint64 size) {
        bytes.append(data, size);
        return !isCancelled(limits);
    });
    // Asked before the read's own result, since the callback also answers false on a cancel and
    // that must not be reported as an unreadable file.
    if (isCancelled(limits))
        return Failure::cancelled;
    if (!read)
        return Failure::unreadable;
    source->m_bytes = bytes;
    return source;
}

DocumentSource::ReadResult DocumentSource::readIntoCopy(RegularFile &file, const Limits &limits)
{
    const QString folder = copyFolderOr(limits.copyFolder);
    std::shared_ptr<DocumentSource> source(new DocumentSource);
    source->m_stamp = file.stamp();
    if (!QDir().mkpath(folder))
        return Failure::copyFailed;
    // Qt fills in the X's with a unique name. The file is removed when copy is destroyed, so the
    // early returns below leave nothing in the folder.
    auto copy = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/open-XXXXXX.pdf"));
    if (!copy->open())
        return Failure::copyFailed;
    bool written = true;
    const bool read = file.readAll([&copy, &written, &limits](const char *data, qint64 size) {
        // Remembers which side failed: a short write becomes copyFailed, any other failed read
        // unreadable.
        written = copy->write(data, size) == size;
        return written && !isCancelled(limits);
    });
    if (isCancelled(limits))
        return Failure::cancelled;
    if (!read)
        return written ? Failure::unreadable : Failure::copyFailed;
    if (!copy->flush())
        return Failure::copyFailed;
    const qint64 size = copy->size();
    // An empty file cannot be mapped, so null is an error only when size is above 0.
    const uchar *mapped = size > 0 ? copy->map(0, size) : nullptr;
    if (size > 0 && !mapped)
        return Failure::copyFailed;
    // fromRawData copies nothing: the bytes lie in the mapping, which lasts only as long as the
    // QTemporaryFile, so m_copy must be kept with them.
    source->m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
    source->m_copy = std::move(copy);
    return source;
}

platform::PdfDocument DocumentSource::openDocument()
{
    if (!m_copy)
        return platform::PdfDocument::fromData(m_bytes);
    const QString path = m_copy->fileName();
    // Off the folder whatever MuPDF says; the descriptors of the copy keep it readable.
    const auto leaveFolder = qScopeGuard([this, path] {
        m_copy->setAutoRemove(false);
        QFile::remove(path);
    });
    return platform::PdfDocument::fromFile(path);
}
