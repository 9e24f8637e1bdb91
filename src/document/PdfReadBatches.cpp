#include "document/PdfReadBatches.h"

#include <QPointer>

PdfReadBatches::PdfReadBatches(QObject *parent)
    : QObject(parent), m_queue(new PdfOpenQueue([this](const PdfOpenQueue::Entry &entry,
                                                       PdfOpenResult read) { take(entry, std::move(read)); },
                                                this))
{
}

void PdfReadBatches::read(const QList<QUrl> &urls, Receiver receiver)
{
    if (urls.isEmpty()) {
        QPointer<PdfReadBatches> self(this);
        receiver({});
        if (self)
            emit batchDone();
        return;
    }
    Batch batch;
    batch.receiver = std::move(receiver);
    // The batch waits in the list before its first read can end.
    m_batches.append(std::move(batch));
    for (const QUrl &url : urls)
        m_batches.last().lastID = m_queue->enqueue(url);
}

void PdfReadBatches::cancelAll()
{
    // The steps go first: reads the queue still hands on while cancelling find no step to join.
    m_batches.clear();
    m_queue->cancelAll();
}

void PdfReadBatches::take(const PdfOpenQueue::Entry &entry, PdfOpenResult read)
{
    // The queue hands reads on in order, so they belong to the oldest step still open.
    if (m_batches.isEmpty())
        return;
    m_batches.first().reads.append(std::move(read));
    if (entry.id != m_batches.first().lastID)
        return;
    Batch done = m_batches.takeFirst();
    QPointer<PdfReadBatches> self(this);
    done.receiver(std::move(done.reads));
    if (self)
        emit batchDone();
}
