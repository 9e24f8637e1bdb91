// Pixel buffers of page images handed back when their last image goes and handed out again for
// the next image of the same size or a little smaller: a fresh large buffer costs a page fault on every 4 KB
// it touches, which made up half of a tile's drawing time. Keeps at most kSpareBytes unused. Any thread.
// Private to the PDF layer.
#pragma once

#include <QImage>

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace platform::detail {

class ImageBufferPool {
public:
    static constexpr size_t kSpareBytes = size_t(48) << 20;

    static ImageBufferPool &instance();

    // An image of size and format (uninitialised pixels) whose buffer comes back here when its
    // last copy goes. Null when memory runs out.
    QImage image(QSize size, QImage::Format format);

    size_t spareBytes() const;

private:
    ImageBufferPool() = default;
    ~ImageBufferPool();
    static void giveBack(void *info);
    void keep(unsigned char *buffer, size_t bytes);

    mutable std::mutex m_mutex;
    std::multimap<size_t, unsigned char *> m_spare;          // by size
    std::vector<std::pair<size_t, unsigned char *>> m_order; // oldest first, for trimming
    size_t m_spareBytes = 0;
};

} // namespace platform::detail
