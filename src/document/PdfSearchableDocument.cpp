#include "document/PdfSearchableDocument.h"

#include "platform/pdf/PdfPage.h"

QList<SearchHit> PdfSearchableDocument::find(const QString &text, int limit) const
{
    QList<SearchHit> hits;
    try {
        const int count = m_document.pageCount();
        for (int index = 0; index < count && hits.size() < limit; ++index) {
            for (platform::PdfTextHit &found : m_document.page(index).findInText(text)) {
                if (hits.size() >= limit)
                    break;
                SearchHit hit;
                hit.selection = {found.selection.pageIndex, found.selection.string,
                                 std::move(found.selection.rects)};
                hit.range = TextRange{found.location, found.length};
                hits.append(std::move(hit));
            }
        }
    } catch (const platform::PdfError &) {
        // A damaged page ends the find with what was found before it.
    }
    return hits;
}

QString PdfSearchableDocument::pageText(int pageIndex) const
{
    try {
        return m_document.page(pageIndex).text();
    } catch (const platform::PdfError &) {
        return {};
    }
}
