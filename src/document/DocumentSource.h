// The bytes a tab's PDF was opened from, read once from the user's file, so nothing another
// program does to that file afterwards changes what the tab shows or saves. Up to a size limit they
// are held in memory; above it in a private copy in the cache folder, which is taken off the folder
// as soon as the document is open (the open descriptors keep it alive, and nothing is left behind
// after a crash). Reading touches no MuPDF state, so it can run on any thread.
#pragma once

#include "document/FileStamp.h"
#include "platform/pdf/PdfDocument.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <variant>

class QTemporaryFile;

class DocumentSource {
public:
    static constexpr qint64 kDefaultMemoryBytes = 512LL * 1024 * 1024;

    struct Limits {
        // Larger files go to a private copy instead of memory.
        qint64 memoryBytes = kDefaultMemoryBytes;
        // Where private copies go; empty for the application's cache folder.
        QString copyFolder;
        // When set (from any thread), reading stops at the next piece and answers cancelled.
        std::shared_ptr<const std::atomic<bool>> cancelled = nullptr;
    };

    enum class Failure {
        missing,        // nothing at the path
        notRegularFile, // a directory, FIFO, device or socket
        unreadable,     // no permission, or reading failed
        copyFailed,     // too large for memory, and the private copy could not be written
        cancelled,      // the reader gave up before the end
    };

    using ReadResult = std::variant<std::shared_ptr<DocumentSource>, Failure>;

    // Reads the regular file at path, whole.
    static ReadResult read(const QString &path, const Limits &limits);
    static ReadResult read(const QString &path) { return read(path, Limits{}); }

    DocumentSource(const DocumentSource &) = delete;
    DocumentSource &operator=(const DocumentSource &) = delete;
    ~DocumentSource();

    // The file as it was when it was read.
    const FileStamp &stamp() const { return m_stamp; }
    // The bytes read; they stay valid while this source lives.
    QByteArray bytes() const { return m_bytes; }
    bool isPrivateCopy() const { return m_copy != nullptr; }

    // The PDF in these bytes. A private copy is opened from its file, which then leaves the cache
    // folder, so it can be opened once only. Throws platform::PdfError when MuPDF cannot read it.
    platform::PdfDocument openDocument();

private:
    DocumentSource() = default;
    static ReadResult readIntoMemory(class RegularFile &file, const Limits &limits);
    static ReadResult readIntoCopy(class RegularFile &file, const Limits &limits);

    FileStamp m_stamp;
    QByteArray m_bytes;
    std::unique_ptr<QTemporaryFile> m_copy;
};
