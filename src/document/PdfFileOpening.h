// Opening a file the user named as a PDF: only regular files are read, once, and only PDFs open
// (never images or e-books). A file locked with a password opens only once the prompt gives the
// right one. Anything else answers why it did not open.
#pragma once

#include "document/DocumentSource.h"
#include "platform/pdf/PdfDocument.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Asks for the password of the file; wrongBefore tells that the last answer did not open it.
// None means cancelled.
using PdfPasswordPrompt = std::function<std::optional<QString>(const QUrl &url, bool wrongBefore)>;

enum class PdfOpenFailure {
    notLocalFile,            // an address that names no local file
    missing,                 // no file at the path
    unusableName,            // a name that is not valid UTF-8, which no path of the program can spell
    notRegularFile,          // a directory, FIFO, device or socket
    unreadable,              // no permission, or reading failed
    empty,                   // a file of no bytes
    notPdf,                  // bytes without a PDF header
    damaged,                 // a PDF header, but MuPDF cannot make a document of it
    encryptedForCertificate, // for recipients' certificates (public-key security): no password opens it
    noPages,                 // a document without a page
    copyFailed,              // too large for memory, and no private copy could be made
    cancelled,               // the password prompt was cancelled (or there was none), or the opening was
};

// A PDF opened from a file: the document, the bytes it was read from, and whether those bytes
// carry a signature (found where the file is read, as that scan is slow on a large file).
struct OpenedPdfFile {
    platform::PdfDocument document;
    std::shared_ptr<const DocumentSource> source;
    bool isSigned = false;
};

using PdfOpenResult = std::variant<OpenedPdfFile, PdfOpenFailure>;

// The document in the local file at url, or why there is none.
PdfOpenResult openPdfFile(const QUrl &url, const PdfPasswordPrompt &prompt = {},
                          const DocumentSource::Limits &limits = {});

// The two halves of openPdfFile. The first reads, parses and looks for signatures, on any thread; a
// locked document comes back still locked. The second, on the thread that may ask, asks for the
// password while the document needs one (then looks for signatures) and checks that it has pages.
PdfOpenResult readPdfFile(const QUrl &url, const DocumentSource::Limits &limits = {});
PdfOpenResult unlockPdfFile(PdfOpenResult read, const QUrl &url, const PdfPasswordPrompt &prompt);

// The small password dialog of the document window.
std::optional<QString> askForPdfPassword(const QUrl &url, bool wrongBefore);
