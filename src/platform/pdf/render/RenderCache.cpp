/*
 * Keeps rendered images in a hash by key, with a second index from document and page to keys, and
 * a running byte total. Changing an entry's images takes its old size off the total and adds the
 * new one, so the total matches the sum over the entries. An insert does not evict: the caller
 * follows it with trim, or with trimOwner for one client's cap. Both walk evictionOrder, which
 * asks the owning clients for distances, so a client must be disowned before it is gone.
 */
#include "platform/pdf/render/RenderCache.h"

#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/support/ImageBufferPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

// Scale 1.5 gives 1500. A scale below 0.0005 rounds to 0, the key that marks a fitted render.
int renderScaleKey(double scale)
{
    return int(std::lround(scale * 1000));
}

qint64 RenderCacheEntry::bytes() const
{
    qint64 total = image.sizeInBytes();
    // Both images share one buffer when the treatment returned its input unchanged; comparing
    // cache keys keeps it from counting twice.
    if (!shown.isNull() && shown.cacheKey() != image.cacheKey())
        total += shown.sizeInBytes();
    return total;
}

qint64 RenderCache::imageBudget() const
{
    const qint64 stores = qint64(mu::BaseContext::storeBytesInUse());
    // With a budget of 256 MiB and stores of 220 MiB, 36 MiB would be left, so the 64 MiB floor
    // applies.
    return std::max(std::min(m_budget, kImageFloorBytes), m_budget - stores);
}

qint64 RenderCache::spareRoom() const
{
    return std::min(qint64(detail::ImageBufferPool::kSpareBytes), imageBudget() / 8);
}

qint64 RenderCache::cacheLimit() const
{
    return imageBudget() - spareRoom();
}

void RenderCache::setBudget(qint64 bytes)
{
    m_budget = bytes;
    trim();
}

qint64 RenderCache::bytesOf(const RenderClient *owner) const
{
    qint64 total = 0;
    for (const RenderCacheEntry &entry : m_entries)
        if (entry.owner == owner)
            total += entry.bytes();
    return total;
}

const RenderCacheEntry *RenderCache::find(const RenderKey &key) const
{
    auto it = m_entries.constFind(key);
    return it == m_entries.cend() ? nullptr : &it.value();
}

void RenderCache::touch(const RenderKey &key)
{
    auto it = m_entries.find(key);
    if (it != m_entries.end())
        it->lastUse = ++m_tick;
}

void RenderCache::insert(const RenderKey &key, RenderCacheEntry entry)
{
    entry.lastUse = ++m_tick;
    auto it = m_entries.find(key);
    // A key already present is in the page index too, so replacing its entry must not append it
    // again.
    if (it != m_entries.end()) {
        m_bytes -= it->bytes();
        *it = std::move(entry);
        m_bytes += it->bytes();
        return;
    }
    m_bytes += entry.bytes();
    m_entries.insert(key, std::move(entry));
    m_byPage[{key.document, key.page}].append(key);
}

const QImage &RenderCache::shown(const RenderKey &key, quint64 tag,
                                 const std::function<QImage(const QImage &)> &make)
{
    static const QImage none;
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return none;
    // The treated image is rebuilt when the tag changes. The reference returned points into the
    // hash, so it lasts only until entries are inserted or removed.
    if (it->shown.isNull() || it->shownTag != tag) {
        m_bytes -= it->bytes();
        it->shown = make(it->image);
        it->shownTag = tag;
        m_bytes += it->bytes();
    }
    return it->shown;
}

std::vector<RenderKey> RenderCache::keysOf(quint64 document, int page) const
{
    const QList<RenderKey> keys = m_byPage.value({document, page});
    return {keys.begin(), keys.end()};
}

void RenderCache::remove(const RenderKey &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    m_bytes -= it->bytes();
    m_entries.erase(it);
    auto page = m_byPage.find({key.document, key.page});
    if (page != m_byPage.end()) {
        page->removeOne(key);
        if (page->isEmpty())
            m_byPage.erase(page);
    }
}

void RenderCache::removeDocument(quint64 document, const RenderClient *owner)
{
    // Keys are gathered first because remove erases from the hash being walked.
    std::vector<RenderKey> keys;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it.key().document == document && (!owner || it->owner == owner))
            keys.push_back(it.key());
    for (const RenderKey &key : keys)
        remove(key);
}

void RenderCache::removeOwnedBy(const RenderClient *owner)
{
    std::vector<RenderKey> keys;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it->owner == owner)
            keys.push_back(it.key());
    for (const RenderKey &key : keys)
        remove(key);
}

void RenderCache::disown(const RenderClient *owner)
{
    // Without an owner, evictionOrder ranks the image as out of sight and calls no client.
    for (RenderCacheEntry &entry : m_entries)
        if (entry.owner == owner)
            entry.owner = nullptr;
}

std::vector<RenderKey> RenderCache::evictionOrder(const RenderClient *only) const
{
    struct Rank {
        bool unseen;  // no client wants it, or it is out of sight
        double value; // unseen: age; else distance
        RenderKey key;
    };
    std::vector<Rank> ranks;
    ranks.reserve(size_t(m_entries.size()));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (only && it->owner != only)
            continue;
        const double distance =
            it->owner ? it->owner->distanceOf(it.key()) : std::numeric_limits<double>::infinity();
        if (std::isinf(distance))
            ranks.push_back({true, double(m_tick - it->lastUse), it.key()});
        else
            ranks.push_back({false, distance, it.key()});
    }
    // Unseen images aged 9 and 2 ticks and seen ones at distances 300 and 0 go in the order 9, 2,
    // 300, 0.
    std::sort(ranks.begin(), ranks.end(), [](const Rank &a, const Rank &b) {
        if (a.unseen != b.unseen)
            return a.unseen;
        return a.value > b.value;
    });
    std::vector<RenderKey> keys;
    keys.reserve(ranks.size());
    for (const Rank &rank : ranks)
        keys.push_back(rank.key);
    return keys;
}

bool RenderCache::isOnScreen(const RenderKey &key) const
{
    const RenderCacheEntry *entry = find(key);
    return entry && entry->owner && entry->owner->distanceOf(key) <= 0;
}

void RenderCache::trim()
{
    detail::ImageBufferPool::instance().setSpareLimit(size_t(spareRoom()));
    const qint64 limit = cacheLimit();
    if (m_bytes <= limit)
        return;
    // Seen images come by falling distance, so at the first one on screen the rest are on screen
    // too and the loop stops, even over the limit.
    for (const RenderKey &key : evictionOrder(nullptr)) {
        if (m_bytes <= limit || isOnScreen(key))
            break;
        remove(key);
    }
}

void RenderCache::trimOwner(const RenderClient *owner, qint64 limit)
{
    qint64 owned = bytesOf(owner);
    if (owned <= limit)
        return;
    for (const RenderKey &key : evictionOrder(owner)) {
        if (owned <= limit || isOnScreen(key))
            break;
        owned -= m_entries.value(key).bytes();
        remove(key);
    }
}

} // namespace platform
