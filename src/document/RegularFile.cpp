/*
 * Opens a path only if it is a regular file, and reads or copies its bytes through the descriptor
 * it keeps. Opening checks the path first and then the opened descriptor, whose stamp stays with
 * the object. Copying runs on the same read loop, which hands out pieces of at most 1 MiB. Each
 * descriptor has one owner: a move passes it on, and -1 marks an object that holds none.
 */
#include "document/RegularFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr qint64 kPieceBytes = 1024 * 1024;

RegularFile::Refusal refusalFor(int error)
{
    // ENOTDIR counts as missing too: for a/b where a is a plain file, nothing can exist at that
    // path. Other errors, such as EACCES, give unreadable.
    return error == ENOENT || error == ENOTDIR ? RegularFile::Refusal::missing
                                               : RegularFile::Refusal::unreadable;
}

} // namespace

std::optional<FileStamp> RegularFile::stampOf(const QString &path, bool *missing)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    const bool found = !native.isEmpty() && ::stat(native.constData(), &status) == 0;
    if (missing)
        *missing = !found && refusalFor(errno) == Refusal::missing;
    if (!found)
        return std::nullopt;
    return FileStamp::of(status);
}

std::optional<RegularFile> RegularFile::open(const QString &path, Refusal *refusal)
{
    // Writes through refusal without a null check, so callers must pass a valid pointer; success
    // leaves it untouched.
    const auto refuse = [refusal](Refusal why) -> std::optional<RegularFile> {
        *refusal = why;
        return std::nullopt;
    };
    bool missing = false;
    const std::optional<FileStamp> before = stampOf(path, &missing);
    if (!before)
        return refuse(missing ? Refusal::missing : Refusal::unreadable);
    if (!before->isRegularFile)
        return refuse(Refusal::notRegularFile);

    // Something else may have been put at the path since: O_NONBLOCK keeps a FIFO from holding the
    // open, and the opened file is checked again.
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return refuse(refusalFor(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return refuse(Refusal::unreadable);
    }
    const FileStamp opened = FileStamp::of(status);
    if (!opened.isRegularFile) {
        ::close(fd);
        return refuse(Refusal::notRegularFile);
    }
    return RegularFile(fd, opened);
}

RegularFile::RegularFile(int descriptor, const FileStamp &stamp) : m_fd(descriptor), m_stamp(stamp) {}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stamp(other.m_stamp)
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The -1 left in other keeps its destructor from closing the descriptor now held here.
        m_fd = std::exchange(other.m_fd, -1);
        m_stamp = other.m_stamp;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RegularFile::readAll(const std::function<bool(const char *, qint64)> &sink)
{
    // Rewinding lets each call deliver the file from its first byte; a moved-from object fails
    // here.
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    QByteArray piece(kPieceBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(m_fd, piece.data(), size_t(piece.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // A piece may be shorter than the buffer, so the sink must go by the size given; its false
        // ends the reading as a failure.
        if (!sink(piece.constData(), qint64(got)))
            return false;
    }
}

bool RegularFile::copyTo(const QString &target)
{
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    const bool read =
        readAll([&output](const char *data, qint64 size) { return output.write(data, size) == size; });
    // A failed read skips commit, so QSaveFile discards what was written and a file already at
    // target stays as it was.
    return read && output.commit();
}
