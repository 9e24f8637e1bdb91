/*
 * Turns a URL into an open document by checking the file, loading it and then unlocking it, and
 * folds the failures it handles into an empty optional. The loop here holds the retry state; the
 * prompt just supplies one answer at a time.
 */
#include "app/PdfFileOpening.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

std::optional<platform::PdfDocument> openPdfFile(const QUrl &url, const PdfPasswordPrompt &prompt)
{
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    try {
        platform::PdfDocument document = platform::PdfDocument::fromFile(url.toLocalFile());
        bool wrongBefore = false;
        while (document.needsPassword()) {
            // An empty prompt is never called, since that would throw std::bad_function_call; it
            // counts as a cancelled one.
            const std::optional<QString> password = prompt ? prompt(url, wrongBefore) : std::nullopt;
            if (!password)
                return std::nullopt;
            wrongBefore = !document.authenticate(*password);
            if (!wrongBefore)
                break;
        }
        return document;
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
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
    // An accepted but empty entry still goes back as a password; a cancelled dialog gives none.
    if (!accepted)
        return std::nullopt;
    return password;
}
