#include "document/DocumentSearch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPromise>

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
    document->findByPage(text, maxMatches, [&](QList<SearchHit> hits) {
        if (promise.isCanceled())
            return false;
        for (const SearchHit &hit : hits) {
            if (found >= maxMatches)
                break;
            const int pageIndex = hit.selection.pageIndex;
            if (pageIndex < 0)
                continue;
            auto pageText = pageTexts.find(pageIndex);
            if (pageText == pageTexts.end())
                pageText = pageTexts.insert(pageIndex, document->pageText(pageIndex));
            batch.append({0, hit.selection, pageIndex,
                          buildSearchSnippet(*pageText, hit.range, hit.selection.string)});
            ++found;
        }
        if (!sentAny || sinceSent.elapsed() >= kBatchMilliseconds)
            send();
        return found < maxMatches;
    });
    send();
}
