#include "document/PdfSearchableDocument.h"

#include "document/FileThreadPool.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/mu/PageTextRun.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace {

// A document of fewer pages than this is read on one thread.
constexpr int kPagesForThreads = 8;
// How far readers may run ahead of the page handed on last.
constexpr int kPagesAhead = 64;

// A page's hits, and its text when it has any (the excerpts are cut from it); no hits when the
// page could not be read, and then why.
struct PageResult {
    bool done = false;
    std::optional<QList<SearchHit>> hits;
    QString text;
    std::exception_ptr failure;
};

PageResult readPage(const platform::PdfDocument &document, int index, const QString &text)
{
    PageResult result{true, std::nullopt, {}, {}};
    try {
        QList<SearchHit> hits;
        for (platform::PdfTextHit &found : platform::findInText(document.page(index), text, &result.text)) {
            SearchHit hit;
            hit.selection = {found.selection.pageIndex, found.selection.string,
                             std::move(found.selection.rects)};
            hit.range = TextRange{found.location, found.length};
            hits.append(std::move(hit));
        }
        result.hits = std::move(hits);
    } catch (const std::exception &error) {
        // A damaged page (or memory running out on it) ends the find with what was found before
        // it, and says which page stopped it.
        result.failure = std::make_exception_ptr(SearchPageError(index, error.what()));
    }
    return result;
}

// What the threads of one find share: which page is read next, and the pages read.
struct Pages {
    explicit Pages(int count) : results(std::size_t(count)), count(count) {}

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PageResult> results;
    const int count;
    int next = 0;     // the next page to read
    int handedOn = 0; // pages handed on so far
    // The cap was reached, the caller had enough, a page failed, or the caller's hand-on threw.
    std::atomic<bool> stop = false;
    // Why a reader gave up, when it did (under mutex).
    std::exception_ptr failure;

    // Reads pages in document until none is left or stop is set. Never throws.
    void readIn(const platform::PdfDocument &document, const QString &text)
    {
        try {
            const platform::PageTextRun run;
            for (;;) {
                int index = 0;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock,
                                 [&] { return stop || next >= count || next < handedOn + kPagesAhead; });
                    if (stop || next >= count)
                        return;
                    index = next++;
                }
                PageResult result = readPage(document, index, text);
                {
                    const std::lock_guard lock(mutex);
                    results[size_t(index)] = std::move(result);
                }
                changed.notify_all();
            }
        } catch (const std::exception &) {
            // Nothing may leave a reader's thread: what it could not do ends the find, told there.
            {
                const std::lock_guard lock(mutex);
                stop = true;
                if (!failure)
                    failure = std::current_exception();
            }
            changed.notify_all();
        }
    }

    // The result of page index, once read; takes it.
    PageResult take(int index)
    {
        PageResult result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return results[size_t(index)].done || stop; });
            if (!results[size_t(index)].done)
                return PageResult{true, std::nullopt, {}, failure};
            result = std::move(results[size_t(index)]);
            handedOn = index + 1;
        }
        changed.notify_all();
        return result;
    }

    void stopAll()
    {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
    }
};

PdfSearchableDocument::Readers withDefaults(PdfSearchableDocument::Readers readers)
{
    if (!readers.start)
        readers.start = [](std::function<void()> work) { return std::thread(std::move(work)); };
    if (!readers.fileJobs)
        readers.fileJobs = [](std::function<void()> job) { fileThreadPool()->start(std::move(job)); };
    return readers;
}

} // namespace

PdfSearchableDocument::PdfSearchableDocument(platform::PdfDocument document)
    : PdfSearchableDocument(std::move(document), Readers())
{
}

PdfSearchableDocument::PdfSearchableDocument(platform::PdfDocument document, Readers readers)
    : m_document(std::move(document)), m_readers(withDefaults(std::move(readers))),
      m_twins(std::make_unique<SearchTwins>(m_document, m_readers.fileJobs))
{
}

QList<SearchHit> PdfSearchableDocument::find(const QString &text, int limit) const
{
    QList<SearchHit> hits;
    findByPage(text, limit, [&hits](QList<SearchHit> found, const QString &) {
        hits.append(std::move(found));
        return true;
    });
    return hits;
}

void PdfSearchableDocument::findByPage(const QString &text, int limit, const PageHits &pageDone) const
{
    const int count = m_document.pageCount();
    // Pages are independent: threads read them alongside, the first in the tab's own document, the
    // others each in a twin of it (the tab's document keeps its lock for the view meanwhile), and
    // the hits are handed on here in page order.
    const int wanted = count >= kPagesForThreads ? std::min(m_readers.most, QThread::idealThreadCount()) : 1;
    Pages pages(count);
    std::vector<std::thread> threads;
    // Every thread started is joined on every way out, a throw included: they use this frame.
    const auto joinAll = qScopeGuard([&] {
        pages.stopAll();
        m_twins->wake();
        for (std::thread &thread : threads)
            thread.join();
    });
    if (wanted > 1) {
        try {
            threads.reserve(std::size_t(wanted));
            threads.push_back(m_readers.start([&] { pages.readIn(m_document, text); }));
            for (int i = 1; i < wanted; ++i) {
                threads.push_back(m_readers.start([&] {
                    std::optional<platform::PdfDocument> twin;
                    try {
                        twin = m_twins->take(pages.stop);
                    } catch (const std::exception &) {
                        // Read in the others.
                    }
                    if (!twin)
                        return;
                    pages.readIn(*twin, text);
                    try {
                        m_twins->giveBack(std::move(*twin));
                    } catch (const std::exception &) {
                        // Made anew next time.
                    }
                }));
            }
        } catch (const std::exception &) {
            // No more threads to be had: those started read every page.
        }
    }

    std::optional<platform::PageTextRun> run;
    if (threads.empty())
        run.emplace();
    int total = 0;
    for (int index = 0; index < count && total < limit; ++index) {
        // Without threads, each page is read here as it is handed on.
        PageResult result = threads.empty() ? readPage(m_document, index, text) : pages.take(index);
        if (!result.hits) {
            // Thrown once every thread is joined: the search ends with what it handed on, told why.
            if (result.failure)
                std::rethrow_exception(result.failure);
            break;
        }
        QList<SearchHit> hits = std::move(*result.hits);
        if (hits.size() > limit - total)
            hits.resize(limit - total);
        total += int(hits.size());
        if (!pageDone(std::move(hits), result.text))
            break;
    }
}

QString PdfSearchableDocument::pageText(int pageIndex) const
{
    try {
        return platform::pageText(m_document.page(pageIndex));
    } catch (const std::exception &) {
        return {};
    }
}

void PdfSearchableDocument::endSearches() const
{
    m_twins->release();
}
