// Pixel buffers of page images handed back when their last image goes and handed out again for
// the next image of the same size or a little smaller: a fresh large buffer costs a page fault on every 4 KB
// it touches, which made up half of a tile's drawing time; a mapped spare of another size is
// remapped to the size asked for, keeping its pages. Keeps unused what the render cache's
// budget leaves room for (setSpareLimit), never more than kSpareBytes. Buffers of kMappedBytes or
// more are mapped from the system of their own, so one freed (or dropped as a spare) gives its
// memory back at once, not to an allocator that would keep it. Any thread. Private to the PDF
// layer.
#pragma once

#include <QImage>

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace platform::detail {

class ImageBufferPool {
public:
    static constexpr size_t kSpareBytes = size_t(32) << 20;
    static constexpr size_t kMappedBytes = size_t(64) << 10;

    static ImageBufferPool &instance();

    // An image of size and format (uninitialised pixels) whose buffer comes back here when its
    // last copy goes. Null when memory runs out.
    QImage image(QSize size, QImage::Format format);

    // A document's first page image (not a thumbnail) was drawn: the next document's first page
    // is most likely of its size, whatever the zoom of what was drawn after it, so that is the
    // size kept once the last document has gone (dropSparesButFirstPage).
    void noteFirstPageImage(const QImage &image);

    size_t spareBytes() const;
    size_t spareCount() const;
    // The most the spare buffers may hold, at most kSpareBytes; the oldest go at once if over.
    void setSpareLimit(size_t bytes);
    size_t spareLimit() const;
    // Frees every spare buffer.
    void dropSpares();
    // Frees every spare buffer but one for the first page image noted last: once no document is
    // open, the next one's first page is drawn into it instead of memory mapped anew. A spare of
    // that size is kept, else a larger mapped one cut down to it.
    void dropSparesButFirstPage();
    // Frees every spare buffer, and until the next image is handed out those that come back later
    // too (a view deleted late, a withdrawn render's result): once no document has been open for a
    // while. handedOut: imagesHandedOut() read before the caller found no document open; if an
    // image was handed out since, one is drawing again and what comes back stays spare.
    void dropSparesUntilNextImage(size_t handedOut);
    // How many images were handed out so far.
    size_t imagesHandedOut() const;

private:
    using Buffer = std::pair<size_t, unsigned char *>; // its size, its pixels

    ImageBufferPool() = default;
    ~ImageBufferPool();
    using Spares = std::multimap<size_t, unsigned char *>;
    // Under m_mutex: a spare of bytes or somewhat more, or m_spare.end().
    Spares::iterator fitting(size_t bytes);
    // Under m_mutex: the spare, no longer counted as one.
    Buffer takeSpare(Spares::iterator spare);
    static void giveBack(void *info);
    void keep(unsigned char *buffer, size_t bytes);
    // Under m_mutex: drops the oldest spares until they fit the limit, adding them to freed.
    void fitLimit(std::vector<Buffer> &freed);

    mutable std::mutex m_mutex;
    Spares m_spare;              // by size
    std::vector<Buffer> m_order; // oldest first, for trimming
    size_t m_spareBytes = 0;
    size_t m_spareLimit = kSpareBytes;
    std::atomic<size_t> m_firstPageBytes{0};
    bool m_dropping = false; // since dropSparesUntilNextImage, no image handed out
    size_t m_handedOut = 0;
};

} // namespace platform::detail
