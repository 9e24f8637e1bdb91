#include "document/DocumentFileWrite.h"

#include "document/RegularFile.h"
#include "platform/pdf/WrittenPdfCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentFileWrite", text);
}

DocumentFileWrite failed(const QString &reason)
{
    return {DocumentFileWrite::Outcome::failed, reason};
}

} // namespace

DocumentFileWrite DocumentFileWrite::run(const std::optional<QByteArray> &bytes, const QString &path,
                                         const std::shared_ptr<FileVersionRecord> &record, bool compareFirst)
{
    if (!bytes)
        return failed(tr("Dokumentet kunde inte skrivas som PDF."));
    if (path.isEmpty())
        return failed(tr("Platsen är ingen fil på den här datorn."));
    if (record && compareFirst) {
        const std::optional<FileVersion> known = record->get();
        if (known && known->compareWithFile(path) == FileVersion::Comparison::changed)
            return {Outcome::fileChanged, QString()};
    }

    // Unbuffered, so a full disk shows in the write that meets it, with its error number.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(reasonFor(errno, file.errorString(), path));
    keepAccess(file.handle(), path);
    errno = 0;
    if (file.write(*bytes) != bytes->size())
        return failed(reasonFor(errno, file.errorString(), path));
    errno = 0;
    if (!file.commit())
        return failed(reasonFor(errno, file.errorString(), path));

    if (record) {
        const std::optional<FileStamp> stamp = RegularFile::stampOf(path);
        record->set(stamp ? std::optional(FileVersion::ofWritten(*stamp, *bytes)) : std::nullopt);
    }
    return {Outcome::written, QString()};
}

bool DocumentFileWrite::opensAsPdf(const QByteArray &bytes, int pageCount)
{
    return platform::isSoundlyWritten(bytes, pageCount);
}

void DocumentFileWrite::keepAccess(int handle, const QString &path)
{
    struct stat existing {};
    struct stat written {};
    // stat follows a link to the file it names, which is what is written.
    if (handle < 0 || ::stat(QFile::encodeName(path).constData(), &existing) != 0 ||
        !S_ISREG(existing.st_mode) || ::fstat(handle, &written) != 0)
        return;
    // The group first: changing it may clear the set-group-ID bit, which the mode then sets again.
    // Where the user may not set the group, the file takes the user's own; the save goes on.
    if (written.st_gid != existing.st_gid && ::fchown(handle, uid_t(-1), existing.st_gid) != 0)
        errno = 0;
    if (::fchmod(handle, existing.st_mode & 07777) != 0)
        errno = 0;
}

QString DocumentFileWrite::reasonFor(int error, const QString &systemText, const QString &path)
{
    // Qt refuses a file it may not write before the system is asked, and sets no error number.
    const bool fileExists = !path.isEmpty() && QFileInfo::exists(path);
    if (error == 0 && fileExists && !QFileInfo(path).isWritable())
        error = EACCES;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return tr("Mappen finns inte.");
    case EACCES:
    case EPERM: {
        // A folder that lets the user write in it leaves the file as what refuses (read-only, or
        // marked never to change).
        const QString folder = QFileInfo(path).absolutePath();
        if (fileExists && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
            return tr("Du har inte behörighet att ändra filen.");
        return tr("Du har inte behörighet att spara i mappen.");
    }
    case EROFS:
        return tr("Mappen är skrivskyddad.");
    case ENOSPC:
    case EDQUOT:
        return tr("Det finns inte tillräckligt med ledigt utrymme på disken.");
    default:
        break;
    }
    if (systemText.isEmpty())
        return tr("Filen kunde inte skrivas.");
    return tr("Filen kunde inte skrivas (%1).").arg(systemText);
}
