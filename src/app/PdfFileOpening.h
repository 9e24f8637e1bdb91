// Reading a file the user named as a PDF: only PDF files open (never images or e-books). A file
// locked with a password opens only once the prompt gives the right one; without a prompt, or
// when the prompt is cancelled, it counts as unreadable.
#pragma once

#include "platform/PdfDocument.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Asks for the password of the file; wrongBefore tells that the last answer did not open it.
// None means cancelled.
using PdfPasswordPrompt = std::function<std::optional<QString>(const QUrl &url, bool wrongBefore)>;

// The document in the local file at url; none when it cannot be read as a PDF.
std::optional<platform::PdfDocument> openPdfFile(const QUrl &url, const PdfPasswordPrompt &prompt = {});

// The small password dialog of the document window.
std::optional<QString> askForPdfPassword(const QUrl &url, bool wrongBefore);
