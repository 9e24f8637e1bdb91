#include "document/SearchTwins.h"

#include <exception>
#include <utility>

struct SearchTwins::State {
    State(platform::PdfDocument document, FileJobs fileJobs)
        : document(std::move(document)), fileJobs(std::move(fileJobs))
    {
    }

    const platform::PdfDocument document;
    const FileJobs fileJobs;
    mutable std::mutex mutex;
    std::condition_variable changed;
    enum class Bytes { Unasked, Reading, Ready, None };
    Bytes bytesState = Bytes::Unasked;
    QByteArray bytes; // while Ready: the twins share them
    std::vector<platform::PdfDocument> kept;
    // Raised by release: a read asked for before it is dropped, and so is a twin given back after.
    std::atomic<int> generation{0};
    bool letGo = false;

    void forget()
    {
        bytesState = Bytes::Unasked;
        bytes = QByteArray();
        kept.clear();
    }
};

SearchTwins::SearchTwins(platform::PdfDocument document, FileJobs fileJobs)
    : m_state(std::make_shared<State>(std::move(document), std::move(fileJobs)))
{
}

SearchTwins::~SearchTwins()
{
    // A read under way stops at its next piece; it holds the state until then.
    release();
}

std::optional<platform::PdfDocument> SearchTwins::take(const std::atomic<bool> &stop)
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    s.letGo = false;
    // Twins are of the document as it was read: an edited one is read alone.
    if (s.document.revision() != 0) {
        s.forget();
        s.bytesState = State::Bytes::None;
        return std::nullopt;
    }
    if (!s.kept.empty()) {
        platform::PdfDocument twin = std::move(s.kept.back());
        s.kept.pop_back();
        return twin;
    }
    if (s.bytesState == State::Bytes::Unasked) {
        if (!s.document.readsTwinBytesFromFile()) {
            std::optional<QByteArray> bytes = s.document.twinBytes();
            s.bytesState = bytes ? State::Bytes::Ready : State::Bytes::None;
            s.bytes = bytes ? std::move(*bytes) : QByteArray();
        } else {
            s.bytesState = State::Bytes::Reading;
            const int generation = s.generation;
            const std::shared_ptr<State> shared = m_state;
            lock.unlock();
            try {
                s.fileJobs([shared, generation] {
                    std::optional<QByteArray> bytes;
                    try {
                        bytes = shared->document.twinBytes([&] { return shared->generation == generation; });
                    } catch (const std::exception &) {
                        // Read alone.
                    }
                    {
                        const std::lock_guard held(shared->mutex);
                        if (shared->generation == generation) {
                            shared->bytesState = bytes ? State::Bytes::Ready : State::Bytes::None;
                            shared->bytes = bytes ? std::move(*bytes) : QByteArray();
                        }
                    }
                    shared->changed.notify_all();
                });
            } catch (const std::exception &) {
                lock.lock();
                if (s.generation == generation)
                    s.bytesState = State::Bytes::None;
                lock.unlock();
            }
            lock.lock();
        }
    }
    s.changed.wait(lock, [&] { return stop || s.bytesState != State::Bytes::Reading; });
    if (stop || s.bytesState != State::Bytes::Ready)
        return std::nullopt;
    const QByteArray bytes = s.bytes;
    lock.unlock();
    std::optional<platform::PdfDocument> twin = s.document.twin(bytes);
    if (!twin) {
        // Bytes that do not open once never will.
        lock.lock();
        if (s.bytes.isSharedWith(bytes)) {
            s.bytesState = State::Bytes::None;
            s.bytes = QByteArray();
        }
    }
    return twin;
}

void SearchTwins::giveBack(platform::PdfDocument twin)
{
    State &s = *m_state;
    const std::lock_guard held(s.mutex);
    if (!s.letGo && s.document.revision() == 0)
        s.kept.push_back(std::move(twin));
}

void SearchTwins::wake()
{
    {
        const std::lock_guard held(m_state->mutex);
    }
    m_state->changed.notify_all();
}

void SearchTwins::release()
{
    State &s = *m_state;
    std::vector<platform::PdfDocument> kept;
    {
        const std::lock_guard held(s.mutex);
        ++s.generation;
        s.letGo = true;
        kept.swap(s.kept);
        s.forget();
    }
    s.changed.notify_all();
    // The twins go outside the lock: freeing a document takes a while.
    kept.clear();
}

int SearchTwins::keptCount() const
{
    const std::lock_guard held(m_state->mutex);
    return int(m_state->kept.size());
}

bool SearchTwins::keepsBytes() const
{
    const std::lock_guard held(m_state->mutex);
    return !m_state->bytes.isEmpty();
}
