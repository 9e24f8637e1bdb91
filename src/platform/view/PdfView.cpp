#include "platform/view/PdfView.h"

#include "platform/pdf/render/RenderService.h"
#include "widgets/BandedImage.h"
#include "widgets/SteadyScrollBar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {

PdfView::PdfView(QWidget *parent)
    : QAbstractScrollArea(parent), m_unit(logicalDpiX() / 72.0),
      m_textReads(
          [this](int page, std::vector<PdfTextChar> characters) { textArrived(page, std::move(characters)); })
{
    m_renderer.setDistance([this](const RenderKey &key) { return tileDistance(key); });
    connect(&m_renderer, &RenderClient::rendered, this, &PdfView::tileArrived);
    connect(&m_geometryReader, &PageGeometryReader::read, this, &PdfView::geometryArrived);
    connect(&m_geometryReader, &PageGeometryReader::finished, this, [this] {
        // Runs read before a change nobody has told the view about yet.
        if (m_document && m_document->layoutRevision() != m_readRevision)
            layoutDocumentView();
    });
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal, this));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    setFocusPolicy(Qt::StrongFocus);
}

// The renderer withdraws what is still on its way; nothing waits for it.
PdfView::~PdfView() = default;

void PdfView::setDocument(const PdfDocument &document)
{
    m_document = document;
    m_currentPage = -1;
    clearSelection();
    m_highlights.clear();
    readPages();
    m_quietScroll = true;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_quietScroll = false;
    setCurrentPage(m_pages.empty() ? -1 : 0);
    // Asked for now, not on the next turn of the event loop: the user waits for this page.
    requestTiles();
    emit documentChanged();
}

void PdfView::clearDocument()
{
    m_document.reset();
    clearSelection();
    m_highlights.clear();
    readPages();
    setCurrentPage(-1);
    emit documentChanged();
}

void PdfView::readPages()
{
    m_renderer.withdrawAll();
    if (m_document && m_document->layoutRevision() != m_readRevision) {
        // Pages may have moved: old tiles would stand in for the wrong page.
        RenderService::instance().cache().removeDocument(m_document->id(), &m_renderer);
        m_readRevision = m_document->layoutRevision();
    }
    m_characters.clear();
    m_textReads.forget();
    m_links.clear();
    m_clickWhenLetGo.reset(); // its page may be another now
    m_pendingDestination.reset();
    m_pages.clear();
    m_shapes.clear();
    m_geometryReader.stop();
    m_measureWaits = false;
    m_unreadPages = 0;
    if (m_document) {
        try {
            if (std::optional<std::vector<PageGeometry>> all = PageGeometry::ofAllAtOnce(*m_document)) {
                m_pages.reserve(all->size());
                for (const PageGeometry &geometry : *all)
                    m_pages.push_back(PageSlot{shapeOf(geometry), {}, 0});
            } else {
                // Page one's size stands in for the others until a worker has read them.
                const PageGeometry::Run first = PageGeometry::ofRun(*m_document, 0, 1);
                if (!first.pages.empty()) {
                    m_pages.assign(size_t(first.pageCount), PageSlot{shapeOf(first.pages.front()), {}, 0});
                    m_unreadPages = first.pageCount - 1;
                    m_measureWaits = m_unreadPages > 0;
                }
            }
        } catch (const PdfError &) {
            // A broken page tree shows no pages rather than taking the window down.
            m_pages.clear();
            m_shapes.clear();
            m_unreadPages = 0;
        }
        for (int index = 0; index < pageCount(); ++index)
            m_pages[size_t(index)].revision = m_document->pageRevision(index);
    }
    relayout();
    if (m_document && !m_pages.empty())
        emit pageGeometryRead(0, m_unreadPages > 0 ? 1 : pageCount());
}

int PdfView::shapeOf(const PageGeometry &geometry)
{
    // Pages come in runs of one shape: the last few shapes are looked at, not all of them.
    constexpr int kLookedAt = 8;
    const int count = int(m_shapes.size());
    for (int i = count - 1; i >= std::max(0, count - kLookedAt); --i) {
        const PageGeometry &shape = m_shapes[size_t(i)];
        if (shape.size == geometry.size && shape.toDisplay == geometry.toDisplay &&
            shape.fromDisplay == geometry.fromDisplay)
            return i;
    }
    m_shapes.push_back(geometry);
    return count;
}

void PdfView::geometryArrived(const PageGeometry::Run &run)
{
    if (!m_document)
        return;
    if (run.layoutRevision != m_readRevision || run.pageCount != pageCount()) {
        // The pages changed after they were read; whoever changed them lays the view out again,
        // but the stand-ins must not outlive a change that nobody reported.
        layoutDocumentView();
        return;
    }
    // Where the reader is: the page at the top of the viewport and how far down it.
    const QPointF top(viewport()->width() / 2.0, 0);
    const int anchor = pageAt(top, true);
    double along = 0;
    if (anchor >= 0) {
        const QRectF frame = m_pages[size_t(anchor)].frame;
        if (frame.height() > 0)
            along = (toDocument(top).y() - frame.top()) / frame.height();
    }
    bool resized = false;
    for (size_t i = 0; i < run.pages.size(); ++i) {
        PageSlot &slot = m_pages[size_t(run.first) + i];
        const bool changed = geometryOf(run.first + int(i)).size != run.pages[i].size;
        slot.shape = shapeOf(run.pages[i]);
        if (changed)
            dropTilesOffGrid(run.first + int(i));
        resized = resized || changed;
    }
    m_unreadPages = std::max(0, m_unreadPages - int(run.pages.size()));
    if (resized) {
        relayout();
        if (anchor >= 0) {
            const QRectF frame = m_pages[size_t(anchor)].frame;
            m_quietScroll = true;
            verticalScrollBar()->setValue(int(std::lround(frame.top() + along * frame.height())));
            m_quietScroll = false;
            updateCurrentPageFromScroll();
        }
    } else {
        viewport()->update(); // a turned page converts anew
    }
    showPendingDestination();
    emit pageGeometryRead(run.first, int(run.pages.size()));
}

void PdfView::measureWhenShown()
{
    if (!m_measureWaits || !m_document || isVisibleRenderPending())
        return;
    m_measureWaits = false;
    m_geometryReader.start(*m_document, 1);
}

bool PdfView::isPageRequested(int index) const
{
    if (!m_document || index < 0 || index >= pageCount())
        return false;
    const int scaleKey = renderScaleKey(renderScale());
    for (const QRect &tile : tileAreas(pagePixels(index, scaleKey / 1000.0)))
        if (m_renderer.isRequested(RenderKey{m_document->id(), index, scaleKey, tile}))
            return true;
    return false;
}

QRectF PdfView::shownPageBox(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const PageGeometry &geometry = geometryOf(page);
    return geometry.fromDisplay.mapRect(QRectF(QPointF(), geometry.size));
}

int PdfView::shownRotation(int page) const
{
    return page < 0 || page >= pageCount() ? 0 : geometryOf(page).rotation();
}

void PdfView::layoutDocumentView()
{
    if (m_document && !m_pages.empty() && m_document->layoutRevision() == m_readRevision &&
        m_document->pageCount() == pageCount()) {
        // No page moved or changed size: only pages whose content changed are drawn anew.
        for (int index = 0; index < pageCount(); ++index)
            if (m_pages[size_t(index)].revision != m_document->pageRevision(index))
                reloadPage(index);
        return;
    }
    const int current = m_currentPage;
    readPages();
    if (current >= 0 && current < pageCount())
        m_currentPage = current;
    else
        setCurrentPage(m_pages.empty() ? -1 : 0);
    relayout();
}

void PdfView::reloadPage(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    m_characters.remove(index);
    m_textReads.forget(index);
    m_links.remove(index);
    // What is on its way for the page shows its old content. Its old tiles stay on screen until the
    // new ones arrive (which repaint), so the page never flashes blank.
    if (m_document) {
        m_pages[size_t(index)].revision = m_document->pageRevision(index);
        m_renderer.withdrawIf([index](const RenderKey &key) { return key.page == index; });
    }
    // Asked for at once: the user waits for this page, and nothing else moved.
    requestTiles();
}

void PdfView::setDisplayMode(DisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    relayout();
    if (m_currentPage >= 0)
        goToPage(m_currentPage);
}

void PdfView::relayout()
{
    m_unit = logicalDpiX() / 72.0;
    const double s = pixelsPerPoint();
    double width = 0;
    for (const PageSlot &slot : m_pages)
        width = std::max(width, m_shapes[size_t(slot.shape)].size.width() * s);
    width += 2 * sideInset * s;
    double y = topInset * s;
    if (m_displayMode == DisplayMode::SinglePage) {
        // Every page sits where the shown one is, so conversions work for any page.
        double height = 0;
        for (PageSlot &slot : m_pages) {
            const QSizeF size = m_shapes[size_t(slot.shape)].size * s;
            slot.frame = QRectF(QPointF((width - size.width()) / 2, y), size);
        }
        if (m_currentPage >= 0 && m_currentPage < pageCount())
            height = m_pages[size_t(m_currentPage)].frame.height();
        m_documentSize = QSizeF(width, y + height + sideInset * s);
    } else {
        for (PageSlot &slot : m_pages) {
            const QSizeF size = m_shapes[size_t(slot.shape)].size * s;
            slot.frame = QRectF(QPointF((width - size.width()) / 2, y), size);
            y += size.height() + pageGap * s;
        }
        if (!m_pages.empty())
            y -= pageGap * s;
        m_documentSize = QSizeF(width, y + sideInset * s);
    }
    if (m_pages.empty())
        m_documentSize = QSizeF();
    const QSize port = viewport()->size();
    m_quietScroll = true;
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_documentSize.width())) - port.width()));
    horizontalScrollBar()->setPageStep(port.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_documentSize.height())) - port.height()));
    verticalScrollBar()->setPageStep(port.height());
    m_quietScroll = false;
    viewport()->update();
    scheduleRendering();
    emit laidOut();
}

QPointF PdfView::contentOffset() const
{
    const QSize port = viewport()->size();
    const double centreX = std::max(0.0, (port.width() - m_documentSize.width()) / 2);
    const double centreY = m_displayMode == DisplayMode::SinglePage
                               ? std::max(0.0, (port.height() - m_documentSize.height()) / 2)
                               : 0.0;
    return QPointF(horizontalScrollBar()->value() - centreX, verticalScrollBar()->value() - centreY);
}

QPointF PdfView::toDocument(QPointF viewPoint) const
{
    return viewPoint + contentOffset();
}

QPointF PdfView::fromDocument(QPointF documentPoint) const
{
    return documentPoint - contentOffset();
}

void PdfView::setScaleFactor(double scale, std::optional<QPointF> anchor)
{
    scale = std::clamp(scale, minScale, maxScale);
    if (scale == m_scale)
        return;
    const QPointF at = anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    const QPointF before = toDocument(at);
    // Keep the page point under the anchor; between pages, scale the document point.
    const int page = pageAt(at, false);
    std::optional<QPointF> pagePoint;
    if (page >= 0)
        pagePoint = convertToPage(at, page);
    const double ratio = scale / m_scale;
    m_scale = scale;
    relayout();
    QPointF after = before * ratio;
    if (pagePoint) {
        const PageSlot &slot = m_pages[size_t(page)];
        after = slot.frame.topLeft() + geometryOf(page).toDisplay.map(*pagePoint) * pixelsPerPoint();
    }
    const QSize port = viewport()->size();
    const double centreX = std::max(0.0, (port.width() - m_documentSize.width()) / 2);
    const double centreY = m_displayMode == DisplayMode::SinglePage
                               ? std::max(0.0, (port.height() - m_documentSize.height()) / 2)
                               : 0.0;
    m_quietScroll = true;
    horizontalScrollBar()->setValue(int(std::lround(after.x() - at.x() + centreX)));
    verticalScrollBar()->setValue(int(std::lround(after.y() - at.y() + centreY)));
    m_quietScroll = false;
    updateCurrentPageFromScroll();
    viewport()->update();
    scheduleRendering();
    emit scaleChanged();
}

void PdfView::zoomIn()
{
    setScaleFactor(m_scale * zoomStep);
}

void PdfView::zoomOut()
{
    setScaleFactor(m_scale / zoomStep);
}

double PdfView::scaleToFitWidth(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return m_scale;
    const double width = geometryOf(pageIndex).size.width();
    if (width <= 0)
        return m_scale;
    return std::clamp(viewport()->width() / ((width + 2 * sideInset) * m_unit), minScale, maxScale);
}

double PdfView::widestPageWidth() const
{
    double widest = 0;
    for (const PageSlot &slot : m_pages)
        widest = std::max(widest, m_shapes[size_t(slot.shape)].size.width());
    return widest;
}

double PdfView::scaleToFitWidestPage(double margin) const
{
    const double widest = widestPageWidth();
    if (widest <= 0)
        return m_scale;
    const double unit = logicalDpiX() / 72.0;
    // The document is the widest page and its insets; the vertical scroll bar takes its width
    // from the viewport as soon as the pages are taller than the view. A pixel spare for rounding.
    const double port = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width() - 1;
    const double byMargin = (width() - margin) / (widest * unit);
    const double whole = port / ((widest + 2 * sideInset) * unit);
    return std::clamp(std::min(byMargin, whole), minScale, maxScale);
}

void PdfView::setCurrentPage(int index)
{
    if (index == m_currentPage)
        return;
    m_currentPage = index;
    if (m_displayMode == DisplayMode::SinglePage)
        relayout();
    // Pages of another width (landscape among portrait) make the document wider than the page:
    // the page the reader comes to is shown whole where it can be.
    scrollPageIntoViewSideways(index);
    emit pageChanged();
}

void PdfView::scrollPageIntoViewSideways(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    const QRectF frame = pageRect(index);
    const double port = viewport()->width();
    // Half a pixel either way is the rounding of the scroll position.
    if (frame.width() > port + 0.5 || (frame.left() >= -0.5 && frame.right() <= port + 0.5))
        return;
    m_quietScroll = true;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    int(std::lround(frame.center().x() - port / 2.0)));
    m_quietScroll = false;
    viewport()->update();
    scheduleRendering();
}

void PdfView::updateCurrentPageFromScroll()
{
    if (m_pages.empty() || m_displayMode == DisplayMode::SinglePage)
        return;
    const double centre = toDocument(QPointF(0, viewport()->height() / 2.0)).y();
    // Frames run down the document: the first page whose bottom is below the line, or the
    // nearer of it and the page above when the line falls in the gap.
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), centre,
                               [](const PageSlot &slot, double y) { return slot.frame.bottom() < y; });
    int index = int(it - m_pages.begin());
    if (index >= pageCount())
        index = pageCount() - 1;
    else if (index > 0 && m_pages[size_t(index)].frame.top() > centre &&
             centre - m_pages[size_t(index - 1)].frame.bottom() < m_pages[size_t(index)].frame.top() - centre)
        --index;
    setCurrentPage(index);
}

void PdfView::goToPage(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    m_pendingDestination.reset(); // the reader goes elsewhere
    if (m_displayMode == DisplayMode::SinglePage) {
        setCurrentPage(index);
        m_quietScroll = true;
        verticalScrollBar()->setValue(0);
        m_quietScroll = false;
        viewport()->update();
        scheduleRendering();
        return;
    }
    m_quietScroll = true;
    verticalScrollBar()->setValue(int(std::floor(m_pages[size_t(index)].frame.top())));
    m_quietScroll = false;
    setCurrentPage(index);
    viewport()->update();
    scheduleRendering();
}

void PdfView::goToSelection(const PdfSelection &selection)
{
    if (selection.pageIndex < 0 || selection.pageIndex >= pageCount() || selection.rects.empty())
        return;
    m_pendingDestination.reset();
    if (m_displayMode == DisplayMode::SinglePage)
        setCurrentPage(selection.pageIndex);
    const QRectF target = convertToView(selection.rects.front(), selection.pageIndex);
    const QRectF port(QPointF(0, 0), viewport()->size());
    if (!port.contains(target)) {
        const QPointF centre = toDocument(target.center());
        if (target.top() < 0 || target.bottom() > port.height())
            verticalScrollBar()->setValue(int(std::lround(centre.y() - port.height() / 2)));
        if (target.left() < 0 || target.right() > port.width())
            horizontalScrollBar()->setValue(int(std::lround(centre.x() - port.width() / 2)));
    }
    viewport()->update();
}

void PdfView::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

QRectF PdfView::pageRect(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    return m_pages[size_t(index)].frame.translated(-contentOffset());
}

QPointF PdfView::convertToView(QPointF pagePoint, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return {};
    const PageSlot &slot = m_pages[size_t(pageIndex)];
    return fromDocument(slot.frame.topLeft() +
                        geometryOf(pageIndex).toDisplay.map(pagePoint) * pixelsPerPoint());
}

QRectF PdfView::convertToView(const QRectF &rect, int pageIndex) const
{
    const QPointF a = convertToView(rect.topLeft(), pageIndex);
    const QPointF b = convertToView(rect.bottomRight(), pageIndex);
    return QRectF(a, b).normalized();
}

QPointF PdfView::convertToPage(QPointF viewPoint, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return {};
    const PageSlot &slot = m_pages[size_t(pageIndex)];
    return geometryOf(pageIndex).fromDisplay.map((toDocument(viewPoint) - slot.frame.topLeft()) /
                                                 pixelsPerPoint());
}

QRectF PdfView::convertToPage(const QRectF &rect, int pageIndex) const
{
    const QPointF a = convertToPage(rect.topLeft(), pageIndex);
    const QPointF b = convertToPage(rect.bottomRight(), pageIndex);
    return QRectF(a, b).normalized();
}

int PdfView::pageAt(QPointF viewPoint, bool nearest) const
{
    if (m_pages.empty())
        return -1;
    if (m_displayMode == DisplayMode::SinglePage) {
        if (m_currentPage < 0)
            return -1;
        return nearest || pageRect(m_currentPage).contains(viewPoint) ? m_currentPage : -1;
    }
    const QPointF point = toDocument(viewPoint);
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), point.y(),
                               [](const PageSlot &slot, double y) { return slot.frame.bottom() < y; });
    int index = int(it - m_pages.begin());
    if (index < pageCount() && m_pages[size_t(index)].frame.contains(point))
        return index;
    if (!nearest)
        return -1;
    if (index >= pageCount())
        return pageCount() - 1;
    if (index > 0 && point.y() - m_pages[size_t(index - 1)].frame.bottom() <
                         m_pages[size_t(index)].frame.top() - point.y())
        return index - 1;
    return index;
}

std::vector<int> PdfView::visiblePages() const
{
    std::vector<int> pages;
    if (m_pages.empty())
        return pages;
    if (m_displayMode == DisplayMode::SinglePage) {
        if (m_currentPage >= 0)
            pages.push_back(m_currentPage);
        return pages;
    }
    const QRectF port(contentOffset(), viewport()->size());
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), port.top(),
                               [](const PageSlot &slot, double y) { return slot.frame.bottom() < y; });
    for (; it != m_pages.end() && it->frame.top() <= port.bottom(); ++it)
        if (it->frame.intersects(port))
            pages.push_back(int(it - m_pages.begin()));
    return pages;
}

void PdfView::setHighlightedSelections(std::vector<PdfHighlight> highlights)
{
    m_highlights = std::move(highlights);
    viewport()->update();
}

void PdfView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    viewport()->update();
}

void PdfView::setPageFilter(const PageImageFilter &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    viewport()->update();
}

void PdfView::setCacheLimit(qint64 bytes)
{
    m_renderer.setLimit(bytes);
}

void PdfView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QColor background = m_background.isValid() ? m_background : palette().color(QPalette::Window);
    // The background only around the pages: a page paints every pixel inside its edge, and
    // filling under it first doubled the memory written by a paint.
    const std::vector<int> pages = visiblePages();
    QRegion around(viewport()->rect());
    for (int index : pages) {
        const QRectF frame = pageRect(index);
        // Pixels wholly inside the page, whatever rounding its edge meets.
        const QPoint from(int(std::ceil(frame.left())) + 1, int(std::ceil(frame.top())) + 1);
        const QPoint to(int(std::floor(frame.right())) - 1, int(std::floor(frame.bottom())) - 1);
        if (to.x() > from.x() && to.y() > from.y())
            around -= QRect(from, to).adjusted(0, 0, -1, -1);
    }
    const QColor shownBackground = m_filter.apply(background);
    // Tall fills in bands, as all below: Qt hands each fill of many rows to its thread pool.
    for (const QRect &rect : around)
        fillRectInBands(painter, rect, shownBackground);
    for (int index : pages)
        paintPage(painter, index, pageRect(index));
    paintSelections(painter);
    // A repaint for any other reason (exposure, a new screen's pixel ratio) asks for what is missing.
    scheduleRendering();
}

void PdfView::paintPage(QPainter &painter, int index, const QRectF &target)
{
    const QColor edge = m_filter.apply(QColor(200, 200, 200));
    const QColor paper = m_filter.apply(QColor(Qt::white));
    const int current = renderScaleKey(renderScale());
    const quint64 revision = m_document ? m_document->pageRevision(index) : 0;
    RenderCache &cache = RenderService::instance().cache();
    const std::vector<RenderKey> keys =
        m_document ? cache.keysOf(m_document->id(), index) : std::vector<RenderKey>{};
    // Current tiles do not overlap: when their areas add up to the page's, nothing of the paper
    // under them shows and it is not filled (a full-page fill each paint).
    qint64 covered = 0;
    for (const RenderKey &key : keys)
        if (key.scaleKey == current && cache.find(key)->revision == revision)
            covered += qint64(key.area.width()) * key.area.height();
    const QSize pixels = pagePixels(index, current / 1000.0);
    // A thin edge keeps pages apart from a background of their own colour (night mode).
    const QRectF outer = target.adjusted(-1, -1, 1, 1);
    painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), 1), edge);
    painter.fillRect(QRectF(outer.left(), target.bottom(), outer.width(), 1), edge);
    fillRectInBands(painter, QRectF(outer.left(), target.top(), 1, target.height()), edge);
    fillRectInBands(painter, QRectF(target.right(), target.top(), 1, target.height()), edge);
    if (covered == 0 || covered < qint64(pixels.width()) * pixels.height())
        fillRectInBands(painter, target, paper);
    if (!m_document)
        return;
    const QPointF origin = target.topLeft();
    const double ratio = viewport()->devicePixelRatioF();
    const QPointF snapped(std::round(origin.x() * ratio) / ratio, std::round(origin.y() * ratio) / ratio);
    const quint64 filterTag = qHashMulti(1, int(m_filter.kind), m_filter.intensity) | 1;
    // Tiles of another scale or an older revision stand in, stretched, until the current ones arrive.
    for (int pass = 0; pass < 2; ++pass) {
        for (const RenderKey &key : keys) {
            const RenderCacheEntry *entry = cache.find(key);
            const bool sameScale = key.scaleKey == current;
            const bool isCurrent = sameScale && entry->revision == revision;
            if ((pass == 1) != isCurrent)
                continue;
            // Tiles of the current scale (an older revision's too) go pixel for pixel onto the
            // device grid (a plain copy, no filtering); other scales are stretched smoothly.
            const double toView = sameScale ? 1 / ratio : pixelsPerPoint() / key.scale();
            const QRectF area((sameScale ? snapped : origin) + QPointF(key.area.topLeft()) * toView,
                              QSizeF(key.area.size()) * toView);
            if (!area.intersects(viewport()->rect()))
                continue;
            if (isCurrent)
                cache.touch(key);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !sameScale);
            painter.drawImage(area, cache.shown(key, filterTag, [this](const QImage &image) {
                return m_filter.apply(image).convertToFormat(QImage::Format_RGB32);
            }));
        }
    }
}

void PdfView::paintSelections(QPainter &painter)
{
    const QRectF port(QPointF(0, 0), viewport()->size());
    for (const PdfHighlight &highlight : m_highlights)
        for (const QRectF &rect : highlight.selection.rects) {
            const QRectF shown = convertToView(rect, highlight.selection.pageIndex);
            if (shown.intersects(port))
                painter.fillRect(shown, highlight.color);
        }
    if (!hasSelection())
        return;
    for (const PdfSelection &line : selectionsInView())
        for (const QRectF &rect : line.rects)
            painter.fillRect(convertToView(rect, line.pageIndex), m_selectionColor);
}

void PdfView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    updateCurrentPageFromScroll();
}

void PdfView::scrollContentsBy(int, int)
{
    if (!m_quietScroll) {
        updateCurrentPageFromScroll();
        m_pendingDestination.reset(); // the reader has moved on
    }
    viewport()->update();
    scheduleRendering();
}

void PdfView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0)
            setScaleFactor(m_scale * std::pow(zoomStep, steps), event->position());
        event->accept();
        return;
    }
    if (m_displayMode == DisplayMode::SinglePage) {
        QScrollBar *bar = verticalScrollBar();
        const int delta = event->angleDelta().y();
        if (delta < 0 && bar->value() == bar->maximum() && m_currentPage + 1 < pageCount()) {
            goToPage(m_currentPage + 1);
            event->accept();
            return;
        }
        if (delta > 0 && bar->value() == bar->minimum() && m_currentPage > 0) {
            goToPage(m_currentPage - 1);
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PdfView::keyPressEvent(QKeyEvent *event)
{
    // Home and End, with or without Ctrl, go to the first and the last page; the scroll area
    // itself knows neither key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier) && pageCount() > 0) {
        if (event->key() == Qt::Key_Home) {
            goToPage(0);
            scrollToTop();
        } else {
            goToPage(pageCount() - 1);
        }
        event->accept();
        return;
    }
    if (m_displayMode == DisplayMode::SinglePage) {
        if (event->key() == Qt::Key_PageDown && m_currentPage + 1 < pageCount()) {
            goToPage(m_currentPage + 1);
            return;
        }
        if (event->key() == Qt::Key_PageUp && m_currentPage > 0) {
            goToPage(m_currentPage - 1);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace platform
