// The display lists of one document's pages: a page's list is kept while a view shows the page
// (so tiles at high zoom do not run its content again), and those of the pages used last within a
// memory bound (a list of a detailed map can hold tens of megabytes, a text page's a few dozen
// kilobytes).
// A list recorded at an older revision of the document is never handed out. Any thread; its own
// small lock, never the document's. Private to the PDF layer.
#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::detail {

class PageDisplayList;

class DisplayListCache {
public:
    // What lists of pages nobody shows may hold together, beyond the shown ones.
    static constexpr size_t kUnshownBytes = size_t(8) << 20;

    explicit DisplayListCache(size_t unshownBytes = kUnshownBytes) : m_unshownBytes(unshownBytes) {}

    // The page's list when it was recorded at revision.
    std::shared_ptr<const PageDisplayList> find(int page, quint64 revision);
    void insert(int page, std::shared_ptr<const PageDisplayList> list);
    // The pages viewer shows now (replacing what it showed before); empty when it shows none.
    void setShown(quint64 viewer, std::vector<int> pages);
    // Drops every list; they go when the last draw using one ends.
    void clear();
    int count() const;

private:
    struct Entry {
        std::shared_ptr<const PageDisplayList> list;
        quint64 lastUse = 0;
    };
    bool isShown(int page) const;
    void trim(std::vector<std::shared_ptr<const PageDisplayList>> &dropped);

    const size_t m_unshownBytes;
    mutable std::mutex m_mutex;
    std::unordered_map<int, Entry> m_lists;
    std::unordered_map<quint64, std::vector<int>> m_shown;
    quint64 m_tick = 0;
};

} // namespace platform::detail
