#include "document/DocumentSearch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPromise>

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
        if (batch.matches.isEmpty() && !batch.failure)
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
            batch.matches.append({0, hit.selection, pageIndex,
                                  buildSearchSnippet(*pageText, hit.range, hit.selection.string)});
            ++found;
        }
        if (!sentAny || sinceSent.elapsed() >= kBatchMilliseconds)
            send();
        return found < maxMatches;
    };
    try {
        document->findByPage(text, maxMatches, pageDone);
    } catch (const SearchPageError &error) {
        // The run ends with what it found, and the user is told which page stopped it.
        batch.failure = Failure{error.pageIndex(), QString::fromUtf8(error.what())};
    } catch (const std::exception &error) {
        batch.failure = Failure{std::nullopt, QString::fromUtf8(error.what())};
    }
    // A run cancelled meanwhile is told nothing: its results are dropped.
    if (promise.isCanceled())
        return;
    send();
}
