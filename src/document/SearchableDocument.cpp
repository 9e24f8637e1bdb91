#include "document/SearchableDocument.h"

void SearchableDocument::findByPage(const QString &text, int limit, const PageHits &pageDone) const
{
    QList<SearchHit> run;
    for (SearchHit &hit : find(text, limit)) {
        if (!run.isEmpty() && run.constLast().selection.pageIndex != hit.selection.pageIndex) {
            if (!pageDone(std::exchange(run, {}), QString()))
                return;
        }
        run.append(std::move(hit));
    }
    if (!run.isEmpty())
        pageDone(std::move(run), QString());
}
