#include "document/PdfSearchableDocument.h"

#include "platform/pdf/PdfPage.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Pages are read on this many threads at most, each with a document of its own; a document of
// fewer pages than kPagesForThreads is read on one.
constexpr int kMostReaders = 4;
constexpr int kPagesForThreads = 8;
// How far readers may run ahead of the page handed on last.
constexpr int kPagesAhead = 64;

QList<SearchHit> hitsOn(const platform::PdfDocument &document, int index, const QString &text)
{
    QList<SearchHit> hits;
    for (platform::PdfTextHit &found : document.page(index).findInText(text)) {
        SearchHit hit;
        hit.selection = {found.selection.pageIndex, found.selection.string, std::move(found.selection.rects)};
        hit.range = TextRange{found.location, found.length};
        hits.append(std::move(hit));
    }
    return hits;
}

// The page's hits, or none when it could not be read.
struct PageResult {
    bool done = false;
    std::optional<QList<SearchHit>> hits;
};

} // namespace

QList<SearchHit> PdfSearchableDocument::find(const QString &text, int limit) const
{
    QList<SearchHit> hits;
    findByPage(text, limit, [&hits](QList<SearchHit> found) {
        hits.append(std::move(found));
        return true;
    });
    return hits;
}

void PdfSearchableDocument::findByPage(const QString &text, int limit, const PageHits &pageDone) const
{
    int count = 0;
    try {
        count = m_document.pageCount();
    } catch (const platform::PdfError &) {
        return;
    }
    // Pages are independent: other threads read them alongside, each in a twin of the document
    // (the tab's own document keeps its lock for the view meanwhile), and the hits are handed on
    // in page order.
    std::vector<platform::PdfDocument> readers{m_document};
    const int wanted = std::min(kMostReaders, QThread::idealThreadCount());
    if (count >= kPagesForThreads) {
        for (int i = 1; i < wanted; ++i) {
            std::optional<platform::PdfDocument> twin = m_document.twin();
            if (!twin)
                break;
            try {
                if (twin->pageCount() != count)
                    break;
            } catch (const platform::PdfError &) {
                break;
            }
            readers.push_back(std::move(*twin));
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PageResult> results(static_cast<size_t>(count));
    int next = 0;      // the next page to read
    int handedOn = 0;  // pages handed on so far
    bool stop = false; // the cap was reached, the caller had enough, or a page failed
    const auto read = [&](const platform::PdfDocument &document) {
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next < handedOn + kPagesAhead; });
                if (stop || next >= count)
                    return;
                index = next++;
            }
            PageResult result{true, std::nullopt};
            try {
                result.hits = hitsOn(document, index, text);
            } catch (const std::exception &) {
                // A damaged page (or memory running out on it) ends the find with what was found
                // before it; nothing may leave a reader's thread.
            }
            {
                const std::lock_guard lock(mutex);
                results[size_t(index)] = std::move(result);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(readers.size() - 1);
    for (std::size_t i = 1; i < readers.size(); ++i)
        threads.emplace_back(read, std::cref(readers[i]));

    int total = 0;
    if (threads.empty()) {
        // One reader: read each page here, as it is handed on.
        for (int index = 0; index < count && total < limit; ++index) {
            QList<SearchHit> hits;
            try {
                hits = hitsOn(m_document, index, text);
            } catch (const platform::PdfError &) {
                return;
            }
            if (hits.size() > limit - total)
                hits.resize(limit - total);
            total += int(hits.size());
            if (!pageDone(std::move(hits)))
                return;
        }
        return;
    }
    // The tab's own document reads too, between handing on pages.
    std::thread own(read, std::cref(readers.front()));
    const auto finish = [&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        own.join();
        for (std::thread &thread : threads)
            thread.join();
    };
    for (int index = 0; index < count && total < limit; ++index) {
        PageResult result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return results[size_t(index)].done; });
            result = std::move(results[size_t(index)]);
            handedOn = index + 1;
        }
        changed.notify_all();
        if (!result.hits)
            break;
        QList<SearchHit> hits = std::move(*result.hits);
        if (hits.size() > limit - total)
            hits.resize(limit - total);
        total += int(hits.size());
        if (!pageDone(std::move(hits)))
            break;
    }
    finish();
}

QString PdfSearchableDocument::pageText(int pageIndex) const
{
    try {
        return m_document.page(pageIndex).text();
    } catch (const platform::PdfError &) {
        return {};
    }
}
