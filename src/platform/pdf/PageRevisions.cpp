/*
 * Keeps a revision per page object above one floor shared by all pages.
 */
#include "platform/pdf/PageRevisions.h"

#include <algorithm>

namespace platform::detail {

void PageRevisions::record(int objectNumber, quint64 revision)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    quint64 &page = m_pages[objectNumber];
    // Revisions never go back: 7 followed by 5 stays 7.
    page = std::max(page, revision);
}

void PageRevisions::recordAll(quint64 revision)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_all = std::max(m_all, revision);
    m_pages.clear();
}

quint64 PageRevisions::of(int objectNumber) const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    const auto it = m_pages.find(objectNumber);
    // After recordAll(9), a page then recorded at 12 answers 12, the others 9.
    return std::max(m_all, it == m_pages.end() ? 0 : it->second);
}

} // namespace platform::detail
