#include "document/PdfFileOpening.h"

#include "signatures/LocatedSignature.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {

// Readers accept the header anywhere in the first kilobyte.
constexpr qsizetype kHeaderWindow = 1024;

PdfOpenFailure failureFor(DocumentSource::Failure failure, const QString &path)
{
    switch (failure) {
    case DocumentSource::Failure::missing:
        // Bytes of a name that are not UTF-8 reach the program as replacement characters, and the
        // name spelled with those names no file.
        if (path.contains(QChar::ReplacementCharacter))
            return PdfOpenFailure::unusableName;
        return PdfOpenFailure::missing;
    case DocumentSource::Failure::notRegularFile:
        return PdfOpenFailure::notRegularFile;
    case DocumentSource::Failure::unreadable:
        return PdfOpenFailure::unreadable;
    case DocumentSource::Failure::cancelled:
        return PdfOpenFailure::cancelled;
    case DocumentSource::Failure::copyFailed:
        break;
    }
    return PdfOpenFailure::copyFailed;
}

// The form is walked where the document already stands rather than parsed a second time.
bool isSigned(const OpenedPdfFile &opened)
{
    return !LocatedSignature::locate(opened.source->bytes(), opened.document).isEmpty();
}

} // namespace

PdfOpenResult openPdfFile(const QUrl &url, const PdfPasswordPrompt &prompt,
                          const DocumentSource::Limits &limits)
{
    return unlockPdfFile(readPdfFile(url, limits), url, prompt);
}

PdfOpenResult readPdfFile(const QUrl &url, const DocumentSource::Limits &limits)
{
    if (!url.isLocalFile())
        return PdfOpenFailure::notLocalFile;
    const QString path = url.toLocalFile();
    DocumentSource::ReadResult read = DocumentSource::read(path, limits);
    if (const auto *failure = std::get_if<DocumentSource::Failure>(&read))
        return failureFor(*failure, path);
    const std::shared_ptr<DocumentSource> source = std::get<std::shared_ptr<DocumentSource>>(std::move(read));
    const QByteArray bytes = source->bytes();
    if (bytes.isEmpty())
        return PdfOpenFailure::empty;
    if (!QByteArrayView(bytes).first(std::min(bytes.size(), kHeaderWindow)).contains("%PDF-"))
        return PdfOpenFailure::notPdf;
    try {
        OpenedPdfFile opened{source->openDocument(), source};
        // A locked document's form and pages can be read only once it is unlocked.
        if (!opened.document.needsPassword()) {
            opened.isSigned = isSigned(opened);
            // Counted where the file is read: a large page tree takes milliseconds the window
            // would otherwise wait for when the tab is made.
            opened.document.pageCount();
        }
        return opened;
    } catch (const platform::PdfEncryptedForCertificates &) {
        return PdfOpenFailure::encryptedForCertificate;
    } catch (const platform::PdfError &) {
        return PdfOpenFailure::damaged;
    }
}

PdfOpenResult unlockPdfFile(PdfOpenResult read, const QUrl &url, const PdfPasswordPrompt &prompt)
{
    auto *opened = std::get_if<OpenedPdfFile>(&read);
    if (!opened)
        return read;
    platform::PdfDocument &document = opened->document;
    try {
        bool wrongBefore = false;
        const bool wasLocked = document.needsPassword();
        while (document.needsPassword()) {
            const std::optional<QString> password = prompt ? prompt(url, wrongBefore) : std::nullopt;
            if (!password)
                return PdfOpenFailure::cancelled;
            wrongBefore = !document.authenticate(*password);
            // Still "needs" one after the right answer: the check tries the empty password only.
            if (!wrongBefore)
                break;
        }
        if (document.pageCount() == 0)
            return PdfOpenFailure::noPages;
        if (wasLocked)
            opened->isSigned = isSigned(*opened);
    } catch (const platform::PdfError &) {
        return PdfOpenFailure::damaged;
    }
    return read;
}

std::optional<QString> askForPdfPassword(const QUrl &url, bool wrongBefore)
{
    const QString name = url.fileName();
    const QString text =
        wrongBefore ? QCoreApplication::translate("PdfFileOpening", "Fel lösenord. Ange lösenordet för ”%1”:")
                    : QCoreApplication::translate("PdfFileOpening", "Ange lösenordet för ”%1”:");
    bool accepted = false;
    const QString password =
        QInputDialog::getText(nullptr, QCoreApplication::translate("PdfFileOpening", "Lösenordsskyddad PDF"),
                              text.arg(name), QLineEdit::Password, QString(), &accepted);
    if (!accepted)
        return std::nullopt;
    return password;
}
