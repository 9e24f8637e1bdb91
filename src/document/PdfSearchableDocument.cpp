#include "document/PdfSearchableDocument.h"

#include "platform/pdf/PdfPage.h"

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
    int total = 0;
    try {
        // Each page takes the document's lock on its own, so others get their turn between pages.
        const int count = m_document.pageCount();
        for (int index = 0; index < count && total < limit; ++index) {
            QList<SearchHit> hits;
            for (platform::PdfTextHit &found : m_document.page(index).findInText(text)) {
                if (total >= limit)
                    break;
                SearchHit hit;
                hit.selection = {found.selection.pageIndex, found.selection.string,
                                 std::move(found.selection.rects)};
                hit.range = TextRange{found.location, found.length};
                hits.append(std::move(hit));
                ++total;
            }
            if (!pageDone(std::move(hits)))
                return;
        }
    } catch (const platform::PdfError &) {
        // A damaged page ends the find with what was found before it.
    }
}

QString PdfSearchableDocument::pageText(int pageIndex) const
{
    try {
        return m_document.page(pageIndex).text();
    } catch (const platform::PdfError &) {
        return {};
    }
}
