// The files being opened in the background, in the order they were asked for. Each is read and
// parsed in the file pool, so a slow disk, a dead mount or a huge file never holds up the window;
// a finished read is handed on only after every earlier one, so tabs and password questions come
// in that order. Cancelling drops an entry at once: its reading stops at the next piece, and what
// it still makes is dropped. Destroying the queue abandons every read without waiting for it.
#pragma once

#include "document/PdfFileOpening.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

template <typename T> class QFutureWatcher;

class PdfOpenQueue : public QObject {
    Q_OBJECT

public:
    // One file being opened: a draft's copy carries the draft's id and name.
    struct Entry {
        quint64 id = 0;
        QUrl url;
        std::optional<QUuid> draftID;
        std::optional<QString> draftName;
        // Read and parsed; it waits for the files opened before it.
        bool isRead = false;

        bool operator==(const Entry &) const = default;
    };

    // Reads and parses the file on a worker; reading stops once cancelled is set.
    using Reader =
        std::function<PdfOpenResult(const QUrl &url, std::shared_ptr<const std::atomic<bool>> cancelled)>;
    // Takes a finished read on the GUI thread; it may turn the event loop (a password question).
    using Receiver = std::function<void(const Entry &entry, PdfOpenResult read)>;

    explicit PdfOpenQueue(Receiver receiver, QObject *parent = nullptr);
    ~PdfOpenQueue() override;

    // Starts reading; answers the entry's id, unique for the queue's life.
    quint64 enqueue(const QUrl &url, std::optional<QUuid> draftID = std::nullopt,
                    std::optional<QString> draftName = std::nullopt);
    // Drops the entry; nothing for an id that is not waiting any more.
    void cancel(quint64 id);
    void cancelAll();

    // The entries not yet handed on, oldest first.
    QList<Entry> entries() const;
    // The waiting entry for this file, if any.
    std::optional<quint64> pendingFor(const QUrl &url) const;

    // Replaces how files are read (readPdfFile in the file pool); for tests.
    void setReader(Reader reader) { m_reader = std::move(reader); }

signals:
    // Emitted whenever an entry joins, is read or leaves.
    void entriesChanged();

private:
    struct Pending {
        Entry entry;
        std::shared_ptr<std::atomic<bool>> cancelled;
        QFutureWatcher<PdfOpenResult> *watcher = nullptr;
        std::optional<PdfOpenResult> read;
    };

    void handOn();

    Receiver m_receiver;
    Reader m_reader;
    QList<std::shared_ptr<Pending>> m_pending;
    quint64 m_lastID = 0;
    bool m_handingOn = false;
};
