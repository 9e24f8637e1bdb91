// The three exports of a PDF document: a password-protected copy, a Word document of its text
// and an Excel workbook of its tables. Each reads the document only and writes its file
// atomically: a failed or cancelled export leaves whatever was at the destination untouched. They
// run on the calling thread; give them a document no other thread uses meanwhile (the export
// commands open a private copy of the tab's bytes on a worker).
#pragma once

#include "pagetools/AttributedRun.h"
#include "tables/TableReader.h"
#include "pagetools/XLSXSheet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {
class PdfDocument;
class PdfPage;
} // namespace platform

namespace PDFTools {

// Told the number of pages done after each page; answers false to cancel the export. It may also
// be asked, between the stages of reading a page, whether the export was cancelled meanwhile.
class PageProgress {
public:
    PageProgress() = default;
    // A report alone: cancelled only by its answer.
    template <class Report>
        requires std::is_invocable_r_v<bool, Report, int>
    PageProgress(Report report) : m_report(std::move(report))
    {
    }
    PageProgress(std::function<bool(int)> report, std::function<bool()> cancelled)
        : m_report(std::move(report)), m_cancelled(std::move(cancelled))
    {
    }

    explicit operator bool() const { return bool(m_report); }
    bool operator()(int pagesDone) const { return m_report(pagesDone); }
    bool cancelled() const { return m_cancelled && m_cancelled(); }

private:
    std::function<bool(int)> m_report;
    std::function<bool()> m_cancelled;
};

using TableCell = tables::Cell;
// Tables row by row, one after another with an empty row between two tables.
using TableRows = QList<QList<TableCell>>;

// A page's tables: each table's rows in reading order (a table that reads right to left from its
// rightmost column, its cells' words as they read: TableDirection), one empty row between two
// tables; and the way most of their text reads.
struct PageTables {
    TableRows rows;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The page's tables (tables/TableReader.h); none when cancelled says so between two stages.
std::optional<PageTables> pageTables(const platform::PdfPage &page, const tables::Cancelled &cancelled = {});
// Their rows alone.
std::optional<TableRows> detectTables(const platform::PdfPage &page, const tables::Cancelled &cancelled = {});
// The cells' texts.
QList<QStringList> tableTexts(const TableRows &rows);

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
// One sheet "Sida N" for each page N that holds tables, set right to left when most of their text
// reads right to left. Throws PDFToolsError::noTables when no page does.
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
