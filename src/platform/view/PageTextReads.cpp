#include "platform/view/PageTextReads.h"

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace platform {

PageTextReads::PageTextReads(Arrived arrived, QObject *parent)
    : QObject(parent), m_arrived(std::move(arrived))
{
}

// A read on its way holds its own handle of the document and finishes unwatched.
PageTextReads::~PageTextReads() = default;

void PageTextReads::read(const PdfDocument &document, int page)
{
    if (m_reading.contains(page))
        return;
    const quint64 number = ++m_reads;
    m_reading.insert(page, number);
    auto *watcher = new QFutureWatcher<std::vector<PdfTextChar>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, page, number] {
        watcher->deleteLater();
        const auto reading = m_reading.constFind(page);
        if (reading == m_reading.cend() || *reading != number)
            return; // forgotten meanwhile
        m_reading.erase(reading);
        m_arrived(page, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [document, page] {
        try {
            return platform::readingCharacters(document.page(page));
        } catch (const std::exception &) {
            // A page whose text cannot be read (damaged, or memory running out) selects nothing.
            return std::vector<PdfTextChar>();
        }
    }));
}

void PageTextReads::forget()
{
    m_reading.clear();
}

void PageTextReads::forget(int page)
{
    m_reading.remove(page);
}

} // namespace platform
