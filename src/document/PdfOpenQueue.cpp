#include "document/PdfOpenQueue.h"

#include "document/FileThreadPool.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

PdfOpenResult readInPool(const QUrl &url, std::shared_ptr<const std::atomic<bool>> cancelled)
{
    DocumentSource::Limits limits;
    limits.cancelled = std::move(cancelled);
    return readPdfFile(url, limits);
}

} // namespace

PdfOpenQueue::PdfOpenQueue(Receiver receiver, QObject *parent)
    : QObject(parent), m_receiver(std::move(receiver)), m_reader(readInPool)
{
}

PdfOpenQueue::~PdfOpenQueue()
{
    // The reads go on in the pool until their next piece; their results reach no one.
    for (const std::shared_ptr<Pending> &pending : std::as_const(m_pending))
        pending->cancelled->store(true);
}

quint64 PdfOpenQueue::enqueue(const QUrl &url, std::optional<QUuid> draftID, std::optional<QString> draftName)
{
    auto pending = std::make_shared<Pending>();
    pending->entry = Entry{++m_lastID, url, draftID, std::move(draftName)};
    pending->cancelled = std::make_shared<std::atomic<bool>>(false);
    pending->watcher = new QFutureWatcher<PdfOpenResult>(this);
    // The pending entry is held weakly: once it was cancelled or handed on, its read is dropped.
    connect(pending->watcher, &QFutureWatcherBase::finished, this,
            [this, weak = std::weak_ptr<Pending>(pending)] {
                const std::shared_ptr<Pending> done = weak.lock();
                if (!done)
                    return;
                // Taken out, not copied: the watcher goes later, and the document must not
                // live on in it after the tab that holds it has closed.
                done->read = done->watcher->future().takeResult();
                done->entry.isRead = true;
                done->watcher->deleteLater();
                done->watcher = nullptr;
                emit entriesChanged();
                handOn();
            });
    m_pending.append(pending);
    pending->watcher->setFuture(QtConcurrent::run(
        fileThreadPool(), m_reader, url, std::shared_ptr<const std::atomic<bool>>(pending->cancelled)));
    emit entriesChanged();
    return pending->entry.id;
}

void PdfOpenQueue::cancel(quint64 id)
{
    for (qsizetype index = 0; index < m_pending.size(); ++index) {
        const std::shared_ptr<Pending> pending = m_pending.at(index);
        if (pending->entry.id != id)
            continue;
        pending->cancelled->store(true);
        if (QFutureWatcher<PdfOpenResult> *watcher = pending->watcher) {
            // A read that already finished holds its document in the watcher, whose deletion
            // may wait: the document goes now.
            QFuture<PdfOpenResult> read = watcher->future();
            if (read.isFinished() && read.resultCount() > 0)
                (void)read.takeResult();
            watcher->deleteLater();
        }
        m_pending.removeAt(index);
        emit entriesChanged();
        // The entry may have been all that held later ones back.
        handOn();
        return;
    }
}

void PdfOpenQueue::cancelAll()
{
    const QList<Entry> waiting = entries();
    for (const Entry &entry : waiting)
        cancel(entry.id);
}

QList<PdfOpenQueue::Entry> PdfOpenQueue::entries() const
{
    QList<Entry> list;
    for (const std::shared_ptr<Pending> &pending : m_pending)
        list.append(pending->entry);
    return list;
}

std::optional<quint64> PdfOpenQueue::pendingFor(const QUrl &url) const
{
    for (const std::shared_ptr<Pending> &pending : m_pending) {
        if (pending->entry.url == url)
            return pending->entry.id;
    }
    return std::nullopt;
}

void PdfOpenQueue::handOn()
{
    // A receiver that asks for a password turns the event loop, where more reads may finish: they
    // wait for this loop, which takes them in order.
    if (m_handingOn)
        return;
    m_handingOn = true;
    QPointer<PdfOpenQueue> self(this);
    while (!m_pending.isEmpty() && m_pending.first()->read) {
        const std::shared_ptr<Pending> first = m_pending.takeFirst();
        emit entriesChanged();
        if (!self)
            return;
        m_receiver(first->entry, std::move(*first->read));
        if (!self)
            return;
    }
    m_handingOn = false;
}
