// Reads a document's page geometry on a worker, a run of pages at a time, each run under one hold
// of the document's lock: in a large document the first read loads the page table, which parses
// every page object, and the GUI thread must not wait for that. Runs arrive in page order through
// read() on the GUI thread. Stopping or destroying the reader never waits for the worker, and
// nothing of a stopped read arrives.
#pragma once

#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"

#include <QObject>

#include <optional>

template <typename T> class QFutureWatcher;

namespace platform {

class PageGeometryReader : public QObject {
    Q_OBJECT

public:
    // Pages per run: short holds of the lock, so renders get their turn between runs.
    static constexpr int kRunLength = 256;

    explicit PageGeometryReader(QObject *parent = nullptr);
    ~PageGeometryReader() override;

    // Reads pages from, from on, to the document's end; a read under way stops first.
    void start(const PdfDocument &document, int from);
    void stop();
    bool isReading() const { return m_watcher != nullptr; }

signals:
    void read(const platform::PageGeometry::Run &run);
    // Every run read (or the document could not be read further).
    void finished();

protected:
    void customEvent(QEvent *event) override;

private:
    QFutureWatcher<PageGeometry::Run> *m_watcher = nullptr;
    // What start() asked for, until the worker takes it.
    std::optional<PdfDocument> m_document;
    int m_from = 0;
};

} // namespace platform
