#include "platform/pdf/support/ImageBufferPool.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

#include <sys/mman.h>

namespace platform::detail {

namespace {

// What the cleanup of an image learns: the buffer and its size.
struct Lease {
    unsigned char *buffer;
    size_t bytes;
};

// malloc keeps what is freed for its next allocations, in the arena of the thread that made it
// (a render worker's): a page image freed there stays part of the process. A page is drawn into
// every byte of its buffer, so the pages are mapped in at once: one call instead of a fault for
// every 4 KB, which cost a fresh buffer three times as much.
unsigned char *allocate(size_t bytes)
{
    if (bytes < ImageBufferPool::kMappedBytes)
        return static_cast<unsigned char *>(std::malloc(bytes));
    void *mapped =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<unsigned char *>(mapped);
}

// A buffer of allocate(bytes).
void release(unsigned char *buffer, size_t bytes)
{
    if (bytes < ImageBufferPool::kMappedBytes)
        std::free(buffer);
    else
        munmap(buffer, bytes);
}

} // namespace

ImageBufferPool &ImageBufferPool::instance()
{
    // Never destroyed: images may outlive every static object.
    static auto *pool = new ImageBufferPool;
    return *pool;
}

ImageBufferPool::~ImageBufferPool()
{
    dropSpares();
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
    std::optional<Buffer> resized;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_dropping = false;
        ++m_handedOut;
        auto it = fitting(bytes);
        if (it != m_spare.end()) {
            std::tie(leased, buffer) = takeSpare(it);
        } else if (bytes >= kMappedBytes) {
            it = m_spare.lower_bound(bytes);
            // A mapped spare of another size (images of another zoom): its pages are in memory
            // already, and remapped to this size only what it grows by is faulted in.
            const auto below = it == m_spare.begin() ? m_spare.end() : std::prev(it);
            const bool belowMapped = below != m_spare.end() && below->first >= kMappedBytes;
            if (it != m_spare.end() && (!belowMapped || it->first - bytes < bytes - below->first))
                resized = takeSpare(it);
            else if (belowMapped)
                resized = takeSpare(below);
        }
    }
    if (resized) {
        void *moved = mremap(resized->second, resized->first, bytes, MREMAP_MAYMOVE);
        if (moved != MAP_FAILED)
            buffer = static_cast<unsigned char *>(moved);
        else
            release(resized->second, resized->first);
    }
    if (!buffer)
        buffer = allocate(bytes);
    if (!buffer)
        return {};
    auto *lease = new Lease{buffer, leased};
    return QImage(buffer, size.width(), size.height(), bytesPerLine, format, &ImageBufferPool::giveBack,
                  lease);
}

ImageBufferPool::Spares::iterator ImageBufferPool::fitting(size_t bytes)
{
    // A somewhat larger spare does too (pages of a document differ a little in size).
    const auto it = m_spare.lower_bound(bytes);
    return it != m_spare.end() && it->first <= bytes + bytes / 4 ? it : m_spare.end();
}

ImageBufferPool::Buffer ImageBufferPool::takeSpare(Spares::iterator spare)
{
    const Buffer taken(spare->first, spare->second);
    m_spare.erase(spare);
    m_order.erase(std::find(m_order.begin(), m_order.end(), taken));
    m_spareBytes -= taken.first;
    return taken;
}

void ImageBufferPool::giveBack(void *info)
{
    auto *lease = static_cast<Lease *>(info);
    instance().keep(lease->buffer, lease->bytes);
    delete lease;
}

void ImageBufferPool::keep(unsigned char *buffer, size_t bytes)
{
    std::vector<Buffer> freed;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (bytes > m_spareLimit || m_dropping) {
            freed.emplace_back(bytes, buffer);
        } else {
            m_spare.emplace(bytes, buffer);
            m_order.emplace_back(bytes, buffer);
            m_spareBytes += bytes;
            fitLimit(freed);
        }
    }
    for (const auto &[size, old] : freed)
        release(old, size);
}

void ImageBufferPool::fitLimit(std::vector<Buffer> &freed)
{
    // The oldest spare buffers go first.
    size_t drop = 0;
    while (m_spareBytes > m_spareLimit && drop < m_order.size()) {
        const auto [size, oldest] = m_order[drop++];
        auto range = m_spare.equal_range(size);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == oldest) {
                m_spare.erase(it);
                break;
            }
        m_spareBytes -= size;
        freed.emplace_back(size, oldest);
    }
    m_order.erase(m_order.begin(), m_order.begin() + qsizetype(drop));
}

void ImageBufferPool::setSpareLimit(size_t bytes)
{
    std::vector<Buffer> freed;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_spareLimit = std::min(bytes, kSpareBytes);
        fitLimit(freed);
    }
    for (const auto &[size, old] : freed)
        release(old, size);
}

size_t ImageBufferPool::spareLimit() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_spareLimit;
}

void ImageBufferPool::noteFirstPageImage(const QImage &image)
{
    if (!image.isNull())
        m_firstPageBytes.store(size_t(image.sizeInBytes()), std::memory_order_relaxed);
}

size_t ImageBufferPool::spareBytes() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_spareBytes;
}

size_t ImageBufferPool::spareCount() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_spare.size();
}

void ImageBufferPool::dropSpares()
{
    Spares spare;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        spare.swap(m_spare);
        m_order.clear();
        m_spareBytes = 0;
    }
    for (const auto &[bytes, buffer] : spare)
        release(buffer, bytes);
}

size_t ImageBufferPool::imagesHandedOut() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_handedOut;
}

void ImageBufferPool::dropSparesUntilNextImage(size_t handedOut)
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_dropping = m_handedOut == handedOut;
    }
    dropSpares();
}

void ImageBufferPool::dropSparesButFirstPage()
{
    const size_t wanted = m_firstPageBytes.load(std::memory_order_relaxed);
    Spares spare;
    std::optional<Buffer> kept;
    std::optional<Buffer> larger;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (const auto it = fitting(wanted); it != m_spare.end()) {
            kept = takeSpare(it);
        } else if (wanted >= kMappedBytes) {
            // Only images of another zoom are left: the smallest larger one gives its pages.
            if (const auto it = m_spare.lower_bound(wanted); it != m_spare.end())
                larger = takeSpare(it);
        }
        spare.swap(m_spare);
        m_order.clear();
        m_spareBytes = 0;
    }
    for (const auto &[bytes, buffer] : spare)
        release(buffer, bytes);
    if (larger) {
        // Shrinking keeps the buffer where it is and gives the pages past the new end back.
        if (mremap(larger->second, larger->first, wanted, 0) != MAP_FAILED)
            kept = Buffer(wanted, larger->second);
        else
            release(larger->second, larger->first);
    }
    if (kept)
        keep(kept->second, kept->first);
}

} // namespace platform::detail
