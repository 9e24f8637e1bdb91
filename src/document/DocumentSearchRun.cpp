#include "document/DocumentSearch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPromise>
#include <QtGlobal>

#include <exception>

namespace {

// After the first hits, which go out at once, hits are handed on at most this often, so a
// document full of hits does not redraw the results for every page.
constexpr qint64 kBatchMilliseconds = 50;

} // namespace

void DocumentSearch::searchPages(QPromise<Batch> &promise, std::shared_ptr<const SearchableDocument> document,
                                 QString text)
{
    QHash<int, QString> pageTexts; // each page's text once per run
    Batch batch;
    int found = 0;
    bool sentAny = false;
    QElapsedTimer sinceSent;
    sinceSent.start();
    const auto send = [&] {
        if (batch.isEmpty())
            return;
        promise.addResult(std::exchange(batch, {}));
        sentAny = true;
        sinceSent.restart();
    };
    const auto pageDone = [&](QList<SearchHit> hits, const QString &readText) {
        if (promise.isCanceled())
            return false;
        for (const SearchHit &hit : hits) {
            if (found >= maxMatches)
                break;
            const int pageIndex = hit.selection.pageIndex;
            if (pageIndex < 0)
                continue;
            // The text the find read, else the page read again, once per run.
            const QString *pageText = &readText;
            if (readText.isEmpty()) {
                auto known = pageTexts.find(pageIndex);
                if (known == pageTexts.end())
                    known = pageTexts.insert(pageIndex, document->pageText(pageIndex));
                pageText = &*known;
            }
            batch.append({0, hit.selection, pageIndex,
                          buildSearchSnippet(*pageText, hit.range, hit.selection.string)});
            ++found;
        }
        if (!sentAny || sinceSent.elapsed() >= kBatchMilliseconds)
            send();
        return found < maxMatches;
    };
    try {
        document->findByPage(text, maxMatches, pageDone);
    } catch (const std::exception &error) {
        // The run ends with what it found; the error is told, never thrown at the results' reader.
        qWarning("The search stopped: %s", error.what());
    }
    send();
}
