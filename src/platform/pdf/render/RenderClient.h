// One view's handle on the render service (a page view, a thumbnail, a cover): it asks for page
// images, withdraws what it no longer needs, and says how far each of its images is from being
// seen. A withdrawn request is aborted (or never started) and never delivered; destroying the
// client withdraws everything and never waits for a render. GUI thread only.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderCache.h"
#include "platform/pdf/render/RenderKey.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

class RenderClient : public QObject {
    Q_OBJECT

public:
    explicit RenderClient(QObject *parent = nullptr);
    ~RenderClient() override;

    // Asks for key of document; a request already made for key only changes its urgency. The
    // image arrives through rendered() and stays in the service's cache as this client's; a null
    // image says the page is not there.
    void request(const PdfDocument &document, const RenderKey &key, RenderPriority priority,
                 double distance = 0);
    bool isRequested(const RenderKey &key) const { return m_jobs.contains(key); }
    int requestCount() const { return int(m_jobs.size()); }
    void withdraw(const RenderKey &key);
    // Withdraws every request superseded answers true for.
    void withdrawIf(const std::function<bool(const RenderKey &)> &superseded);
    void withdrawAll();

    // The cached image of key, whoever asked for it; null when there is none.
    const RenderCacheEntry *cached(const RenderKey &key) const;
    // Whether the cached image shows document as it is now.
    bool isFresh(const PdfDocument &document, const RenderKey &key) const;

    // How far the image of key is from being seen (view pixels, say); infinity for out of sight.
    // Without a function, every image is out of sight.
    void setDistance(std::function<double(const RenderKey &)> distance);
    double distanceOf(const RenderKey &key) const;

    // The pages of document this client shows: their display lists are kept. None clears it.
    void setShownPages(const std::optional<PdfDocument> &document, std::vector<int> pages);

    // A cap on this client's own images in the cache, within the process's budget; negative for
    // none.
    qint64 limit() const { return m_limit; }
    void setLimit(qint64 bytes);
    qint64 bytes() const;

signals:
    void rendered(const platform::RenderKey &key, const QImage &image);

private:
    friend class RenderService;

    QHash<RenderKey, quint64> m_jobs; // key → job id
    std::function<double(const RenderKey &)> m_distance;
    qint64 m_limit = -1;
    std::optional<PdfDocument> m_shownDocument;
};

} // namespace platform
