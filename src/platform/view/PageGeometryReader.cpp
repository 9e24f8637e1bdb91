#include "platform/view/PageGeometryReader.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace platform {

namespace {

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
    // On the next turn of the event loop: what is rendered meanwhile (the first page, asked for
    // now) takes the document's lock before the first run, which may hold it to load the page
    // table. The worker holds its own handle: a document closed meanwhile is freed there.
    QMetaObject::invokeMethod(
        watcher,
        [this, watcher, document, from] {
            if (m_watcher != watcher)
                return; // stopped before it began
            watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), readRuns, document, from));
        },
        Qt::QueuedConnection);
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
}

} // namespace platform
