// Several files read together as one step (the PDFs dropped on a tab's pages, the files merged into
// one tab): read and parsed in the file pool through a PdfOpenQueue, so a slow disk, a dead mount
// or a huge file never holds up the window, and handed on whole on the GUI thread once every file
// of the step is read, steps in the order they were asked for. Destroying it abandons every read
// without waiting, and what they still make reaches no one.
#pragma once

#include "document/PdfOpenQueue.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class PdfReadBatches : public QObject {
    Q_OBJECT

public:
    // The reads of one step, in the order of its files; it may turn the event loop.
    using Receiver = std::function<void(QList<PdfOpenResult> reads)>;

    explicit PdfReadBatches(QObject *parent = nullptr);

    // Starts reading the files; receiver gets them once all are read (at once for no file).
    void read(const QList<QUrl> &urls, Receiver receiver);
    // Whether a step is still being read.
    bool isReading() const { return !m_batches.isEmpty(); }
    // Gives up every step still being read: their receivers are never called, and nothing is told.
    void cancelAll();

    // Replaces how files are read; for tests.
    void setReader(PdfOpenQueue::Reader reader) { m_queue->setReader(std::move(reader)); }

signals:
    // A step was handed on.
    void batchDone();

private:
    struct Batch {
        quint64 lastID = 0;
        QList<PdfOpenResult> reads;
        Receiver receiver;
    };

    void take(const PdfOpenQueue::Entry &entry, PdfOpenResult read);

    PdfOpenQueue *m_queue;
    QList<Batch> m_batches;
};
