// One export running on a worker thread: it opens a private copy of the document's bytes, so the
// tab's document is never touched off the GUI thread, runs the export on it and reports each page
// done. cancel() stops it at the next page, an Excel export also between the stages of reading a
// page's tables, and a cancelled export writes nothing. Made and deleted on the GUI thread, after
// run() has returned; run() is the worker's.
#pragma once

#include "pagetools/PDFTools.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

namespace platform {
class PdfDocument;
}

class ExportJob : public QObject {
    Q_OBJECT

public:
    // Answers true when the file was written, false when cancelled; throws PDFToolsError or
    // ExportFileError.
    using Operation = std::function<bool(const platform::PdfDocument &, const QString &path,
                                         const PDFTools::PageProgress &)>;

    enum class Outcome { written, cancelled, failed };
    struct Result {
        Outcome outcome = Outcome::failed;
        QString failure; // the Swedish reason of a failed export
    };

    ExportJob(QByteArray bytes, QString path, Operation operation, QObject *parent = nullptr);

    // On the worker. Never throws.
    Result run();

    // Any thread.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

signals:
    // Emitted from the worker; delivered queued to receivers on the GUI thread.
    void pagesDone(int count);

private:
    QByteArray m_bytes;
    QString m_path;
    Operation m_operation;
    std::atomic<bool> m_cancelled = false;
};
