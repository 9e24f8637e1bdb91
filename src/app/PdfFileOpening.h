// Reading a file the user named as a PDF: only PDF files open (never images or e-books), and a
// file that needs a password to open counts as unreadable.
#pragma once

#include "platform/PdfDocument.h"

#include <QUrl>

#include <optional>

// The document in the local file at url; none when it cannot be read as a PDF.
std::optional<platform::PdfDocument> openPdfFile(const QUrl &url);
