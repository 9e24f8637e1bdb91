/*
 * Scans the document for unloadable objects, in the file pool or on the calling thread; both ways
 * end in one setter that updates the two check flags and signals.
 */
#include "document/DocumentTab.h"

#include "document/FileThreadPool.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

void DocumentTab::checkFileObjects(bool wait)
{
    if (m_stopFileCheck)
        m_stopFileCheck->store(true);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopFileCheck = stop;
    // Captures copies and not the tab, so a check still running in the pool never reaches into a
    // destroyed tab.
    const auto check = [document = m_document, stop] {
        try {
            return document.firstUnloadableObject(stop.get()).has_value();
        } catch (const platform::PdfError &) {
            // Not even the cross-reference table could be read again: what the reader took in
            // stands, and a save will tell.
            return false;
        }
    };
    if (wait) {
        setFileCheck(false, check());
        return;
    }
    // The previous damage verdict stands until the new one arrives.
    setFileCheck(true, m_isDamaged);
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, stop] {
        watcher->deleteLater();
        // A newer check has put its own flag in the member, so a superseded result is dropped
        // here.
        if (stop == m_stopFileCheck && !stop->load())
            setFileCheck(false, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(fileThreadPool(), check));
}

void DocumentTab::setFileCheck(bool checking, bool damaged)
{
    if (checking == m_isCheckingFile && damaged == m_isDamaged)
        return;
    m_isCheckingFile = checking;
    m_isDamaged = damaged;
    emit fileCheckChanged();
}
