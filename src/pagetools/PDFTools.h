// The three exports of a PDF document: a password-protected copy, a Word document of its text
// and an Excel workbook of its tables. Each reads the document only and writes its file
// atomically: a failed or cancelled export leaves whatever was at the destination untouched. They
// run on the calling thread; give them a document no other thread uses meanwhile (the export
// commands open a private copy of the tab's bytes on a worker).
#pragma once

#include "pagetools/AttributedRun.h"
#include "tables/TableDetection.h"
#include "pagetools/XLSXSheet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class PdfDocument;
}

namespace PDFTools {

// Told the number of pages done after each page; answers false to cancel the export.
using PageProgress = std::function<bool(int pagesDone)>;

// Each export answers true when the file was written and false when progress cancelled it
// (nothing written). Failures throw PDFToolsError (its own cases) or ExportFileError (the
// destination could not be written).

// The document encrypted with AES-256: the password opens it and is its owner password, nothing
// is restricted. A document opened with another password gets the new one only. Throws
// PDFToolsError::writeFailed for an empty password, one over 127 UTF-8 bytes, or a document that
// cannot be written.
bool exportProtectedCopy(const platform::PdfDocument &document, const QString &path, const QString &password,
                         const PageProgress &progress = {});
// Every page's text in reading order with its character attributes; a page break between pages,
// also around pages without text.
bool exportWord(const platform::PdfDocument &document, const QString &path,
                const PageProgress &progress = {});
// One sheet "Sida N" for each page N that holds tables. Throws PDFToolsError::noTables when no
// page does.
bool exportExcel(const platform::PdfDocument &document, const QString &path,
                 const PageProgress &progress = {});

// The bytes the exports write; none when cancelled.
QByteArray protectedCopyData(const platform::PdfDocument &document, const QString &password);
std::optional<QByteArray> wordData(const platform::PdfDocument &document, const PageProgress &progress = {});
std::optional<QByteArray> excelData(const platform::PdfDocument &document, const PageProgress &progress = {});

// The attributed text of the whole document: the pages in order, a form feed before every page
// but the first.
std::optional<std::vector<AttributedRun>> attributedText(const platform::PdfDocument &document,
                                                         const PageProgress &progress = {});
// The sheets of the pages with tables, in page order.
std::optional<QList<XLSXSheet>> tableSheets(const platform::PdfDocument &document,
                                            const PageProgress &progress = {});

// Passwords longer than this (in UTF-8 bytes) cannot protect a PDF.
constexpr qsizetype kMaximumPasswordBytes = 127;

} // namespace PDFTools
