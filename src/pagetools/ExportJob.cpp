/*
 * Opens the byte copy as a document, hands it to the operation with a progress object, and turns
 * the operation's answer or a thrown error into a Result.
 */
#include "pagetools/ExportJob.h"

#include "pagetools/ExportFileError.h"
#include "pagetools/PDFToolsError.h"
#include "platform/pdf/PdfDocument.h"

ExportJob::ExportJob(QByteArray bytes, QString path, Operation operation, QObject *parent)
    : QObject(parent), m_bytes(std::move(bytes)), m_path(std::move(path)), m_operation(std::move(operation))
{
}

ExportJob::Result ExportJob::run()
{
    const PDFTools::PageProgress progress(
        [this](int pages) {
            // Tested before the signal, so a job seen as cancelled reports no further page;
            // answering false tells the operation to stop.
            if (m_cancelled)
                return false;
            emit pagesDone(pages);
            return true;
        },
        [this] { return bool(m_cancelled); });
    // ExportFileError is a std::exception too, so its handler stands before the general one, which
    // drops the specific reason.
    try {
        const platform::PdfDocument copy = platform::PdfDocument::fromData(m_bytes);
        const bool written = m_operation(copy, m_path, progress);
        return {written ? Outcome::written : Outcome::cancelled, QString()};
    } catch (const PDFToolsError &error) {
        return {Outcome::failed, error.description()};
    } catch (const ExportFileError &error) {
        return {Outcome::failed, error.description()};
    } catch (const std::exception &) {
        // A copy MuPDF cannot read back, or memory running out on a huge document.
        return {Outcome::failed, PDFToolsError::writeFailed().description()};
    }
}
