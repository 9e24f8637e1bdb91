/*
 * Keeps display lists by page and answers a lookup only with a list of the very revision asked
 * for. Storing a list or changing what a viewer shows ends in trim(), which takes out lists of
 * unshown pages until those left fit the memory bound; shown pages do not count towards it. One
 * mutex guards the lists, the shown pages and the tick that orders uses.
 */
#include "platform/pdf/DisplayListCache.h"

#include "platform/pdf/PageDisplayList.h"

#include <algorithm>
#include <tuple>

namespace platform::detail {

std::shared_ptr<const PageDisplayList> DisplayListCache::find(int page, quint64 revision)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    auto it = m_lists.find(page);
    // A list of another revision stays where it is, its last use unchanged, until insert()
    // replaces it or it is dropped.
    if (it == m_lists.end() || it->second.list->revision() != revision)
        return nullptr;
    it->second.lastUse = ++m_tick;
    return it->second.list;
}

void DisplayListCache::insert(int page, std::shared_ptr<const PageDisplayList> list)
{
    // Lists let go of here are dropped after the lock: dropping one runs MuPDF.
    std::vector<std::shared_ptr<const PageDisplayList>> dropped;
    const std::lock_guard<std::mutex> held(m_mutex);
    Entry &entry = m_lists[page];
    // A slow recording that finishes late must not replace a newer list; one of the same revision
    // does replace it. The list passed in must not be null, as its revision and size are read here
    // and in trim().
    if (entry.list && entry.list->revision() > list->revision())
        return;
    dropped.push_back(std::move(entry.list));
    entry.list = std::move(list);
    entry.lastUse = ++m_tick;
    trim(dropped);
}

void DisplayListCache::setShown(quint64 viewer, std::vector<int> pages)
{
    std::vector<std::shared_ptr<const PageDisplayList>> dropped;
    const std::lock_guard<std::mutex> held(m_mutex);
    if (pages.empty())
        m_shown.erase(viewer);
    else
        m_shown[viewer] = std::move(pages);
    // Pages this viewer no longer shows count towards the bound from now on, so the lists may have
    // to shrink although none was added.
    trim(dropped);
}

void DisplayListCache::clear()
{
    // Declared before the lock guard: locals are destroyed in reverse order, so the lists go once
    // the mutex is free. What viewers show is kept.
    std::unordered_map<int, Entry> dropped;
    const std::lock_guard<std::mutex> held(m_mutex);
    dropped.swap(m_lists);
}

int DisplayListCache::count() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return int(m_lists.size());
}

bool DisplayListCache::isShown(int page) const
{
    // Takes no lock: trim() calls it with m_mutex held, and that mutex is not recursive.
    for (const auto &[viewer, pages] : m_shown)
        if (std::find(pages.begin(), pages.end(), page) != pages.end())
            return true;
    return false;
}

void DisplayListCache::trim(std::vector<std::shared_ptr<const PageDisplayList>> &dropped)
{
    // A list larger than the whole bound goes first (it would push out every other and then go
    // itself), then the least recently used.
    std::vector<std::tuple<bool, quint64, int>> unshown;
    size_t bytes = 0;
    for (const auto &[page, entry] : m_lists)
        if (!isShown(page)) {
            // False sorts before true, so oversized lists lead. With a bound of 8 MB and unshown
            // lists of 2, 3 and 10 MB, used in that order, the 10 MB one goes first and the 5 MB
            // left fit; by last use alone all three would go.
            unshown.emplace_back(entry.list->bytes() <= m_unshownBytes, entry.lastUse, page);
            bytes += entry.list->bytes();
        }
    if (bytes <= m_unshownBytes)
        return;
    std::sort(unshown.begin(), unshown.end());
    for (size_t i = 0; i < unshown.size() && bytes > m_unshownBytes; ++i) {
        auto it = m_lists.find(std::get<2>(unshown[i]));
        bytes -= it->second.list->bytes();
        dropped.push_back(std::move(it->second.list));
        m_lists.erase(it);
    }
}

} // namespace platform::detail
