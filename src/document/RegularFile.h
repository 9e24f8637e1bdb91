// A regular file opened for reading, and never anything else: the path is checked before it is
// opened and the opened file again, and opening never waits, so a directory, FIFO or device put in
// its place is refused and no thread blocks on it. Not copyable; closes on destruction.
#pragma once

#include "document/FileStamp.h"

#include <QString>

#include <functional>
#include <optional>

class RegularFile {
public:
    enum class Refusal {
        missing,        // nothing at the path (or a folder on it is missing)
        notRegularFile, // a directory, FIFO, device or socket
        unreadable,     // no permission, or an input/output error
    };

    // The stamp of whatever is at the path, without opening it; none when nothing can be read there
    // (a missing file then sets *missing).
    static std::optional<FileStamp> stampOf(const QString &path, bool *missing = nullptr);

    // The file at path, opened; none with the reason in *refusal.
    static std::optional<RegularFile> open(const QString &path, Refusal *refusal);

    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    // The file as it was when opened.
    const FileStamp &stamp() const { return m_stamp; }

    // Reads from the start to the end, handing each piece to sink in order; a sink answering false
    // stops the reading. False when reading failed or the sink stopped it.
    bool readAll(const std::function<bool(const char *data, qint64 size)> &sink);
    // Writes the whole file to target atomically (an interrupted copy leaves nothing there);
    // false when reading or writing failed.
    bool copyTo(const QString &target);

private:
    RegularFile(int descriptor, const FileStamp &stamp);

    int m_fd = -1;
    FileStamp m_stamp;
};
