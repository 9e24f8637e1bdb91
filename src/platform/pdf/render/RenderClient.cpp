/*
 * Tracks one view's open requests by key and passes them to the shared render service, so a key
 * has at most one job here at a time. The service removes the entry when it delivers the job's
 * image; withdrawing removes it here. When the service's cache ranks images for eviction, it asks
 * back through distanceOf.
 */
#include "platform/pdf/render/RenderClient.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/render/RenderService.h"

#include <limits>

namespace platform {

RenderClient::RenderClient(QObject *parent) : QObject(parent)
{
    // Creates the service first, so a client with static storage is destroyed before the service
    // its destructor uses.
    RenderService::instance();
}

RenderClient::~RenderClient()
{
    withdrawAll();
    setShownPages(std::nullopt, {});
    RenderService::instance().cache().disown(this);
}

void RenderClient::request(const PdfDocument &document, const RenderKey &key, RenderPriority priority,
                           double distance)
{
    RenderService &service = RenderService::instance();
    auto it = m_jobs.constFind(key);
    if (it != m_jobs.cend()) {
        service.reprioritise(*it, priority, distance);
        return;
    }
    m_jobs.insert(key, service.submit(this, document, key, priority, distance));
}

void RenderClient::withdraw(const RenderKey &key)
{
    auto it = m_jobs.find(key);
    if (it == m_jobs.end())
        return;
    const quint64 job = *it;
    // The entry goes first: the service may emit requestEnded inside its withdraw, and a slot must
    // already see the key as free.
    m_jobs.erase(it);
    RenderService::instance().withdraw(job);
}

void RenderClient::withdrawIf(const std::function<bool(const RenderKey &)> &superseded)
{
    std::vector<RenderKey> keys;
    for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
        if (superseded(it.key()))
            keys.push_back(it.key());
    for (const RenderKey &key : keys)
        withdraw(key);
}

void RenderClient::withdrawAll()
{
    withdrawIf([](const RenderKey &) { return true; });
}

const RenderCacheEntry *RenderClient::cached(const RenderKey &key) const
{
    return RenderService::instance().cache().find(key);
}

bool RenderClient::isFresh(const PdfDocument &document, const RenderKey &key) const
{
    const RenderCacheEntry *entry = cached(key);
    return entry && entry->revision == document.data().revisionOf(key.page);
}

void RenderClient::setDistance(std::function<double(const RenderKey &)> distance)
{
    m_distance = std::move(distance);
}

double RenderClient::distanceOf(const RenderKey &key) const
{
    return m_distance ? m_distance(key) : std::numeric_limits<double>::infinity();
}

void RenderClient::setShownPages(const std::optional<PdfDocument> &document, std::vector<int> pages)
{
    const auto viewer = quint64(quintptr(this));
    // Moving to another document clears this viewer's pages on the old one; for the same document
    // the call below is enough.
    if (m_shownDocument && (!document || !m_shownDocument->isSameDocument(*document)))
        m_shownDocument->data().displayLists.setShown(viewer, {});
    m_shownDocument = document;
    if (m_shownDocument)
        m_shownDocument->data().displayLists.setShown(viewer, std::move(pages));
}

void RenderClient::setLimit(qint64 bytes)
{
    m_limit = bytes;
    // Applied at once to images already cached; later ones are held to the cap as the service
    // delivers them.
    if (bytes >= 0)
        RenderService::instance().cache().trimOwner(this, bytes);
}

qint64 RenderClient::bytes() const
{
    return RenderService::instance().cache().bytesOf(this);
}

} // namespace platform
