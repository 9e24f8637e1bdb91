#include "document/DocumentFileWrite.h"

#include "document/RegularFile.h"
#include "platform/pdf/PdfDocument.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cerrno>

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
        return failed(reasonFor(errno, file.errorString()));
    errno = 0;
    if (file.write(*bytes) != bytes->size())
        return failed(reasonFor(errno, file.errorString()));
    errno = 0;
    if (!file.commit())
        return failed(reasonFor(errno, file.errorString()));

    if (record) {
        const std::optional<FileStamp> stamp = RegularFile::stampOf(path);
        record->set(stamp ? std::optional(FileVersion::ofWritten(*stamp, *bytes)) : std::nullopt);
    }
    return {Outcome::written, QString()};
}

bool DocumentFileWrite::opensAsPdf(const QByteArray &bytes, int pageCount)
{
    try {
        return platform::PdfDocument::fromData(bytes).pageCount() == pageCount;
    } catch (const platform::PdfError &) {
        return false;
    }
}

QString DocumentFileWrite::reasonFor(int error, const QString &systemText)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return tr("Mappen finns inte.");
    case EACCES:
    case EPERM:
        return tr("Du har inte behörighet att spara i mappen.");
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
