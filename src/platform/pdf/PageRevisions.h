// When each page's own content last changed: the document's revision at the last change of its
// drawing, annotations or rotation, by page object. Moving, deleting or inserting pages changes
// no page's content, so a view showing one image per page redraws only the pages that did
// change. Any thread; its own small lock. Private to the PDF layer.
#pragma once

#include <QtGlobal>

#include <mutex>
#include <unordered_map>

namespace platform::detail {

class PageRevisions {
public:
    // The page with objectNumber changed at revision.
    void record(int objectNumber, quint64 revision);
    // Every page changed at revision.
    void recordAll(quint64 revision);
    // 0 for a page unchanged since the document was opened.
    quint64 of(int objectNumber) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<int, quint64> m_pages;
    quint64 m_all = 0;
};

} // namespace platform::detail
