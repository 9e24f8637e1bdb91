#include "platform/pdf/ImageBufferPool.h"

#include <algorithm>
#include <cstdlib>

namespace platform::detail {

namespace {

// What the cleanup of an image learns: the buffer and its size.
struct Lease {
    unsigned char *buffer;
    size_t bytes;
};

} // namespace

ImageBufferPool &ImageBufferPool::instance()
{
    // Never destroyed: images may outlive every static object.
    static auto *pool = new ImageBufferPool;
    return *pool;
}

ImageBufferPool::~ImageBufferPool()
{
    for (auto &[bytes, buffer] : m_spare)
        std::free(buffer);
}

QImage ImageBufferPool::image(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows aligned to 4 bytes, as QImage's own.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    unsigned char *buffer = nullptr;
    size_t leased = bytes;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        // A somewhat larger spare does too (pages of a document differ a little in size).
        auto it = m_spare.lower_bound(bytes);
        if (it != m_spare.end() && it->first <= bytes + bytes / 4) {
            buffer = it->second;
            leased = it->first;
            m_spare.erase(it);
            m_order.erase(std::find(m_order.begin(), m_order.end(), std::make_pair(leased, buffer)));
            m_spareBytes -= leased;
        }
    }
    if (!buffer)
        buffer = static_cast<unsigned char *>(std::malloc(bytes));
    if (!buffer)
        return {};
    auto *lease = new Lease{buffer, leased};
    return QImage(buffer, size.width(), size.height(), bytesPerLine, format, &ImageBufferPool::giveBack,
                  lease);
}

void ImageBufferPool::giveBack(void *info)
{
    auto *lease = static_cast<Lease *>(info);
    instance().keep(lease->buffer, lease->bytes);
    delete lease;
}

void ImageBufferPool::keep(unsigned char *buffer, size_t bytes)
{
    std::vector<unsigned char *> freed;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (bytes > kSpareBytes) {
            freed.push_back(buffer);
        } else {
            m_spare.emplace(bytes, buffer);
            m_order.emplace_back(bytes, buffer);
            m_spareBytes += bytes;
            // The oldest spare buffers go first.
            size_t drop = 0;
            while (m_spareBytes > kSpareBytes && drop < m_order.size()) {
                const auto [size, oldest] = m_order[drop++];
                auto range = m_spare.equal_range(size);
                for (auto it = range.first; it != range.second; ++it)
                    if (it->second == oldest) {
                        m_spare.erase(it);
                        break;
                    }
                m_spareBytes -= size;
                freed.push_back(oldest);
            }
            m_order.erase(m_order.begin(), m_order.begin() + qsizetype(drop));
        }
    }
    for (unsigned char *old : freed)
        std::free(old);
}

size_t ImageBufferPool::spareBytes() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_spareBytes;
}

} // namespace platform::detail
