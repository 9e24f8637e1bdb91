/*
 * Turns an open PDF document into the bytes of an encrypted copy, a Word document or an Excel
 * workbook, and writes them to a path. Each export builds all its bytes in memory before finish
 * asks progress one last time and touches the destination. An empty optional means "cancelled" all
 * the way up the call chain, while failures travel as exceptions. A page that raises PdfError
 * while its text or tables are read is passed over, so it does not stop the export.
 */
#include "pagetools/PDFTools.h"

#include "document/DocumentFileWrite.h"
#include "pagetools/AttributedPageText.h"
#include "pagetools/DOCXWriter.h"
#include "pagetools/ExportFileError.h"
#include "pagetools/PDFToolsError.h"
#include "pagetools/TableDirection.h"
#include "pagetools/XLSXWriter.h"
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/mu/PageTextRun.h"

namespace PDFTools {

namespace {

// A default PageProgress holds no report and counts as consent. Testing it first also keeps an
// empty std::function from being called, which would throw.
bool goOn(const PageProgress &progress, int pagesDone)
{
    return !progress || progress(pagesDone);
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    const DocumentFileWrite result = DocumentFileWrite::run(bytes, path, nullptr, false);
    if (result.outcome != DocumentFileWrite::Outcome::written)
        throw ExportFileError(result.failureReason);
}

// Writes bytes unless the export was cancelled meanwhile.
bool finish(const std::optional<QByteArray> &bytes, const QString &path, const PageProgress &progress,
            int pagesDone)
{
    // After cancelled reading there are no bytes and progress is not asked again. Otherwise the
    // report sees the full count twice for text and tables: three pages give 1, 2, 3 and then 3
    // here.
    if (!bytes || !goOn(progress, pagesDone))
        return false;
    writeAtomically(path, *bytes);
    return true;
}

XLSXSheet sheetOf(const QString &name, const PageTables &tables)
{
    XLSXSheet sheet{name, {}, {}, tables.direction};
    // Texts and numbers grow in step, so one row and column index addresses both. The empty row
    // between two tables becomes an empty list in each.
    for (const QList<TableCell> &row : tables.rows) {
        QStringList texts;
        QList<std::optional<QString>> numbers;
        for (const TableCell &cell : row) {
            texts << cell.text;
            numbers << cell.number;
        }
        sheet.rows << texts;
        sheet.numbers << numbers;
    }
    return sheet;
}

} // namespace

QByteArray protectedCopyData(const platform::PdfDocument &document, const QString &password)
{
    // The limit counts UTF-8 bytes, not characters: 64 letters of two bytes each, such as "å",
    // make 128 and are refused.
    if (password.isEmpty() || password.toUtf8().size() > kMaximumPasswordBytes)
        throw PDFToolsError::writeFailed();
    try {
        // Written without the source's own encryption, so a document opened with a password can
        // be read back and gets the new password only.
        platform::PdfWriteOptions unencrypted;
        unencrypted.encryption = platform::PdfEncryption::None;
        const QByteArray plain = document.write(unencrypted);
        // This error is not a PdfError, so it leaves the try block unchanged.
        if (plain.isEmpty())
            throw PDFToolsError::writeFailed();
        std::optional<QString> language;
        try {
            language = document.language();
        } catch (const platform::PdfError &) {
            // Without a readable language the form fields are still listed.
        }
        // The patch yields bytes, so they are parsed into a second document, which can then be
        // written with encryption.
        const platform::PdfDocument copy =
            platform::PdfDocument::fromData(PDFCatalogPatch::patch(plain, language));
        platform::PdfWriteOptions options;
        options.encryption = platform::PdfEncryption::Aes256;
        options.userPassword = password;
        options.ownerPassword = password;
        return copy.write(options);
    } catch (const platform::PdfError &) {
        throw PDFToolsError::writeFailed();
    }
}

std::optional<std::vector<AttributedRun>> attributedText(const platform::PdfDocument &document,
                                                         const PageProgress &progress)
{
    AttributedRun pageBreak;
    pageBreak.text = QStringLiteral("\f");
    std::vector<AttributedRun> text;
    const int pages = document.pageCount();
    const platform::PageTextRun run;
    for (int i = 0; i < pages; ++i) {
        // Added before the page is read and outside the try block: three pages always give two
        // breaks.
        if (i >= 1)
            text.push_back(pageBreak);
        try {
            // The page is collected in a list of its own, so a failure while reading it leaves no
            // half page in text.
            std::vector<AttributedRun> page = AttributedPageText::of(document.page(i));
            text.insert(text.end(), std::make_move_iterator(page.begin()),
                        std::make_move_iterator(page.end()));
        } catch (const platform::PdfError &) {
            // A page that cannot be read has no text; its page break stays.
        }
        // Asked outside the try block, so unreadable pages count as done too. Cancelling discards
        // the text gathered so far.
        if (!goOn(progress, i + 1))
            return std::nullopt;
    }
    return text;
}

std::optional<PageTables> pageTables(const platform::PdfPage &page, const tables::Cancelled &cancelled)
{
    const std::optional<tables::Reading> reading = tables::read(tables::PageText::of(page), cancelled);
    if (!reading)
        return std::nullopt;
    PageTables tables;
    int balance = 0;
    for (const tables::Table &table : reading->tables) {
        // The test looks at rows already collected, so no separator comes first: tables of two and
        // three rows give six rows, the third one empty.
        if (!tables.rows.isEmpty())
            tables.rows.append(QList<TableCell>());
        tables.rows.append(TableDirection::inReadingOrder(table, reading->words));
        // The balances of the tables are summed: 40 and -10 give 30, so the page is set right to
        // left. A sum of 0 stays left to right.
        balance += TableDirection::letterBalance(table);
    }
    // A sheet has one direction: the one most of its text reads in.
    tables.direction = balance > 0 ? Qt::RightToLeft : Qt::LeftToRight;
    return tables;
}

std::optional<TableRows> detectTables(const platform::PdfPage &page, const tables::Cancelled &cancelled)
{
    std::optional<PageTables> tables = pageTables(page, cancelled);
    if (!tables)
        return std::nullopt;
    return std::move(tables->rows);
}

QList<QStringList> tableTexts(const TableRows &rows)
{
    return tables::texts(rows);
}

std::optional<QList<XLSXSheet>> tableSheets(const platform::PdfDocument &document,
                                            const PageProgress &progress)
{
    QList<XLSXSheet> sheets;
    const int pages = document.pageCount();
    // Lets a page's table reading be stopped between its stages, whereas goOn is asked only once
    // the page is done.
    const auto cancelled = [&progress] { return progress.cancelled(); };
    const platform::PageTextRun run;
    for (int i = 0; i < pages; ++i) {
        try {
            const std::optional<PageTables> tables = pageTables(document.page(i), cancelled);
            // An empty optional is a cancellation and ends the whole export; a page without tables
            // gives a value with no rows instead.
            if (!tables)
                return std::nullopt;
            // Sheets are named by page number, not by position: tables on pages 2 and 5 alone give
            // "Sida 2" and "Sida 5".
            if (!tables->rows.isEmpty())
                sheets.append(sheetOf(QStringLiteral("Sida ") + QString::number(i + 1), *tables));
        } catch (const platform::PdfError &) {
            // A page that cannot be read holds no table.
        }
        if (!goOn(progress, i + 1))
            return std::nullopt;
    }
    return sheets;
}

std::optional<QByteArray> wordData(const platform::PdfDocument &document, const PageProgress &progress)
{
    const std::optional<std::vector<AttributedRun>> text = attributedText(document, progress);
    // Only cancelling ends here; a document without any text still goes to the writer.
    if (!text)
        return std::nullopt;
    return DOCXWriter::documentData(*text);
}

std::optional<QByteArray> excelData(const platform::PdfDocument &document, const PageProgress &progress)
{
    const std::optional<QList<XLSXSheet>> sheets = tableSheets(document, progress);
    if (!sheets)
        return std::nullopt;
    // Checked after cancellation, so a cancelled export is not reported as a document without
    // tables.
    if (sheets->isEmpty())
        throw PDFToolsError::noTables();
    return XLSXWriter::workbookData(*sheets);
}

bool exportProtectedCopy(const platform::PdfDocument &document, const QString &path, const QString &password,
                         const PageProgress &progress)
{
    // Building the copy reports no single pages, so progress is asked here with 0 and again in
    // finish with the page count.
    if (!goOn(progress, 0))
        return false;
    const QByteArray bytes = protectedCopyData(document, password);
    return finish(bytes, path, progress, document.pageCount());
}

bool exportWord(const platform::PdfDocument &document, const QString &path, const PageProgress &progress)
{
    return finish(wordData(document, progress), path, progress, document.pageCount());
}

bool exportExcel(const platform::PdfDocument &document, const QString &path, const PageProgress &progress)
{
    return finish(excelData(document, progress), path, progress, document.pageCount());
}

} // namespace PDFTools
