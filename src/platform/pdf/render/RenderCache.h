// The process's rendered page images, for every view, within one memory budget. Over the budget
// it drops what is farthest from being seen: images no client wants any more or whose client
// says they are out of sight (another tab) go first, least recently used first, then the rest
// by their client's distance, farthest first. What is on screen (distance 0) is never dropped:
// a view whose visible tiles alone exceed the budget would otherwise render them forever. A
// client may also cap its own share. GUI thread only.
#pragma once

#include "platform/pdf/render/RenderKey.h"

#include <QHash>
#include <QImage>

#include <functional>

#include <vector>

namespace platform {

class RenderClient;

struct RenderCacheEntry {
    QImage image;         // as drawn (RGB32)
    quint64 revision = 0; // the revision of its page it shows
    QImage shown;         // image as a view paints it (a colour filter applied)
    quint64 shownTag = 0; // which treatment shown has; 0 for none yet
    const RenderClient *owner = nullptr;
    quint64 lastUse = 0;

    qint64 bytes() const;
};

class RenderCache {
public:
    explicit RenderCache(qint64 budget) : m_budget(budget) {}

    qint64 budget() const { return m_budget; }
    // With many documents open their stores could leave no room for the page view's tiles.
    static constexpr qint64 kImageFloorBytes = 64LL << 20;

    // The part of the budget left for page images once the documents' stores are counted: the
    // cache's images and the buffer pool's spare buffers together. Never below kImageFloorBytes
    // (or the whole budget when that is smaller).
    qint64 imageBudget() const;
    // What the cache's own images may hold: the image budget less the room the pool may keep
    // spare buffers in (an eighth, at most ImageBufferPool::kSpareBytes). Without that room an
    // image dropped for a new one would be freed, and the new one faulted in afresh.
    qint64 cacheLimit() const;
    void setBudget(qint64 bytes);
    qint64 bytes() const { return m_bytes; }
    qint64 bytesOf(const RenderClient *owner) const;
    int count() const { return int(m_entries.size()); }

    const RenderCacheEntry *find(const RenderKey &key) const;
    // Marks the image as just seen.
    void touch(const RenderKey &key);
    void insert(const RenderKey &key, RenderCacheEntry entry);
    // The image of key as a view paints it, made by make once per tag (a nonzero value naming
    // the treatment).
    const QImage &shown(const RenderKey &key, quint64 tag, const std::function<QImage(const QImage &)> &make);
    // The keys of one page's images, any scale.
    std::vector<RenderKey> keysOf(quint64 document, int page) const;
    void remove(const RenderKey &key);
    bool isOnScreen(const RenderKey &key) const;
    // The document's images; with an owner, only that owner's.
    void removeDocument(quint64 document, const RenderClient *owner = nullptr);
    void removeOwnedBy(const RenderClient *owner);
    // The owner's images stay; nobody asks it for distances any more.
    void disown(const RenderClient *owner);

    // Within the cache limit, and each client within its own limit; the pool within its room.
    void trim();
    void trimOwner(const RenderClient *owner, qint64 limit);

private:
    qint64 spareRoom() const;
    // Farthest first.
    std::vector<RenderKey> evictionOrder(const RenderClient *only) const;

    qint64 m_budget;
    qint64 m_bytes = 0;
    quint64 m_tick = 0;
    QHash<RenderKey, RenderCacheEntry> m_entries;
    QHash<QPair<quint64, int>, QList<RenderKey>> m_byPage;
};

} // namespace platform
