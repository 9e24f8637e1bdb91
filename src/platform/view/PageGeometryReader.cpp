#include "platform/view/PageGeometryReader.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace platform {

namespace {

const QEvent::Type kStartReading = QEvent::Type(QEvent::registerEventType());

void readRuns(QPromise<PageGeometry::Run> &promise, const PdfDocument &document, int from)
{
    // Loaded in short holds of the lock, not within the first run.
    document.loadPageTable();
    for (int first = from; !promise.isCanceled();) {
        PageGeometry::Run run;
        try {
            run = PageGeometry::ofRun(document, first, PageGeometryReader::kRunLength);
        } catch (const PdfError &) {
            return; // a broken page tree: the pages not read keep their stand-in
        }
        if (run.pages.empty())
            return;
        first += int(run.pages.size());
        const bool last = first >= run.pageCount;
        promise.addResult(std::move(run));
        if (last)
            return;
    }
}

} // namespace

PageGeometryReader::PageGeometryReader(QObject *parent) : QObject(parent) {}

PageGeometryReader::~PageGeometryReader()
{
    stop();
}

void PageGeometryReader::start(const PdfDocument &document, int from)
{
    stop();
    auto *watcher = new QFutureWatcher<PageGeometry::Run>(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, watcher](int begin, int end) {
        for (int i = begin; i < end && m_watcher == watcher; ++i)
            emit read(watcher->resultAt(i));
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (m_watcher != watcher)
            return;
        stop();
        emit finished();
    });
    // Later, behind what waits to be painted (the tiles that have just arrived): posted with the
    // low priority of Qt's repaint requests, so starting the worker's thread does not come
    // first, and what is rendered meanwhile (the first page) takes the document's lock before
    // the first run, which may hold it to load the page table. The worker holds its own handle:
    // a document closed meanwhile is freed there.
    m_document = document;
    m_from = from;
    QCoreApplication::postEvent(this, new QEvent(kStartReading), Qt::LowEventPriority);
}

void PageGeometryReader::customEvent(QEvent *event)
{
    if (event->type() != kStartReading || !m_watcher || !m_document)
        return; // stopped before it began, or begun by an earlier event
    const PdfDocument document = *std::exchange(m_document, std::nullopt);
    m_watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), readRuns, document, m_from));
}

void PageGeometryReader::stop()
{
    if (!m_watcher)
        return;
    m_watcher->disconnect(this);
    m_watcher->cancel();
    // Later: stop may be called from the watcher's own signal.
    m_watcher->deleteLater();
    m_watcher = nullptr;
    m_document.reset();
}

} // namespace platform
