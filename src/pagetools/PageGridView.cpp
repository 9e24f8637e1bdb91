/*
 * Shows a document's pages as a centred grid of thumbnails and turns mouse and drag events into
 * taps, page drags and drops. Painting drives the images: imageFor returns what m_images holds and
 * requests a render when that is stale, thumbnailArrived stores the result and repaints the cell,
 * and each paint ends in pruneThumbnails, which lets go of what is far from view. Images are keyed
 * by page object and so follow a page that moves, but render keys name rows, so pagesChanged must
 * withdraw them when the model changes. What a drag carries and what a drop does is decided by
 * m_handlers.
 */
#include "pagetools/PageGridView.h"

#include "document/DocumentTab.h"
#include "pagetools/PageDragPayload.h"
#include "pagetools/PageOrganizerListModel.h"
#include "pagetools/PageThumbnailDelegate.h"
#include "platform/pdf/render/RenderClient.h"
#include "widgets/BusyAnimation.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pages this many screens of rows away keep their images; farther ones let them go.
constexpr int kKeptScreens = 1;

} // namespace

PageGridView::PageGridView(DocumentTab &tab, PageOrganizerListModel &model, QWidget *parent)
    : QListView(parent), m_tab(&tab), m_model(model),
      m_delegate(new PageThumbnailDelegate([this](int row) { return imageFor(row); }, this)),
      m_renderer(new platform::RenderClient(this)), m_busy(new BusyAnimation(this))
{
    setViewMode(QListView::ListMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's built-in dragging stays off because mouseMoveEvent starts the drag itself, with
    // its own payload.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layOutColumns always subtracts the scroll bar's width; keeping the bar visible makes that
    // true for short documents too.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSpacing(0);
    setItemDelegate(m_delegate);
    setModel(&model);
    // The padding around the grid is the grid's own background too.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);

    // Visible rows share distance 0 and all others are infinitely far. With no pages or no cell
    // size yet, every key is far.
    m_renderer->setDistance([this](const platform::RenderKey &key) {
        const std::optional<std::pair<int, int>> rows = visibleRows();
        if (rows && key.page >= rows->first && key.page <= rows->second)
            return 0.0;
        return std::numeric_limits<double>::infinity();
    });
    connect(m_renderer, &platform::RenderClient::rendered, this, &PageGridView::thumbnailArrived);
    connect(m_busy, &BusyAnimation::advanced, this, [this] {
        m_delegate->setBusyPhase(m_busy->phase());
        viewport()->update();
    });
    connect(&model, &QAbstractItemModel::modelReset, this, &PageGridView::pagesChanged);
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // Only these two roles discard pending renders; a change of other roles leaves
                // them running.
                if (roles.contains(Qt::DecorationRole) ||
                    roles.contains(PageOrganizerListModel::PageObjectRole))
                    pagesChanged();
            });
    // The model may already hold pages, and no signal will tell of them, so the row map and the
    // layout are set up once by hand.
    pagesChanged();
    layOutColumns(width());
}

PageGridView::~PageGridView() = default;

void PageGridView::layOutColumns(int width)
{
    const int available =
        std::max(kMinColumn, width - verticalScrollBar()->sizeHint().width() - 2 * kPadding);
    // n columns need n * kMinColumn + (n - 1) * kGap, hence the extra kGap on the left. If the
    // minimum were 100 and the gap 10, 450 available would give 460 / 110 = 4 columns, each (450 -
    // 30) / 4 = 105 wide.
    m_columns = std::max(1, (available + kGap) / (kMinColumn + kGap));
    m_columnWidth = std::min(kMaxColumn, (available - kGap * (m_columns - 1)) / m_columns);
    // The gap is part of the cell, so cells adjoin and visibleRows can divide by the cell height
    // alone.
    const QSize cell(m_columnWidth + kGap, PageThumbnailDelegate::contentHeight(m_columnWidth) + kGap);
    m_delegate->setCellSize(cell, kGap);
    // The grid is centred: what the columns leave over goes to both sides.
    const int used = m_columns * cell.width();
    // A little slack: the list wraps a line whose last cell would touch the viewport's edge.
    const int side = std::max(0, (width - verticalScrollBar()->sizeHint().width() - used) / 2 - 2);
    const QMargins margins(side, kPadding - kGap / 2, side, 0);
    // The viewport's own resize comes back here: only a change of the layout is applied.
    if (viewportMargins() != margins)
        setViewportMargins(margins);
    if (gridSize() != cell)
        setGridSize(cell);
}

void PageGridView::resizeEvent(QResizeEvent *event)
{
    // Also called for the viewport's resizes; the layout follows the whole view's width.
    layOutColumns(width());
    QListView::resizeEvent(event);
}

std::optional<std::pair<int, int>> PageGridView::visibleRows() const
{
    const int rows = m_model.rowCount();
    if (rows == 0)
        return std::nullopt;
    const QSize cell = gridSize();
    if (cell.height() <= 0)
        return std::nullopt;
    // The grid fills rows of m_columns cells from the top of the content.
    const int top = verticalOffset();
    const int firstLine = std::max(0, top / cell.height());
    const int lastLine = std::max(firstLine, (top + viewport()->height() - 1) / cell.height());
    const int first = firstLine * m_columns;
    if (first >= rows)
        return std::nullopt;
    return std::pair(first, std::min(rows - 1, (lastLine + 1) * m_columns - 1));
}

platform::RenderKey PageGridView::keyFor(int row) const
{
    // The size is in device pixels, so another screen ratio or column width makes another key and
    // thereby a new render.
    const double ratio = devicePixelRatioF();
    const QSizeF box = PageThumbnailDelegate::boxSize(m_columnWidth);
    return platform::RenderKey::fitted(
        m_tab ? m_tab->document().id() : 0, row,
        QSize(int(std::lround(box.width() * ratio)), int(std::lround(box.height() * ratio))),
        platform::PdfBox::Crop);
}

// Only looks the image up and never requests one, so pruneThumbnails can call it without starting
// work. A null image means the page has none yet.
QImage PageGridView::thumbnail(int row) const
{
    const QVariant object = m_model.data(m_model.index(row), PageOrganizerListModel::PageObjectRole);
    return object.isValid() ? m_images.value(object.toInt()) : QImage();
}

int PageGridView::pendingThumbnailCount() const
{
    return m_renderer->requestCount();
}

QImage PageGridView::imageFor(int row)
{
    if (!m_tab)
        return {};
    const QVariant objectValue = m_model.data(m_model.index(row), PageOrganizerListModel::PageObjectRole);
    if (!objectValue.isValid())
        return {};
    const int object = objectValue.toInt();
    const platform::RenderKey key = keyFor(row);
    const platform::PdfDocument &document = m_tab->document();
    if (m_renderer->isFresh(document, key)) {
        QImage image = m_renderer->cached(key)->image;
        image.setDevicePixelRatio(devicePixelRatioF());
        // Copied out of the renderer's cache, so the page has something to show later while a
        // render for a new size is pending.
        m_images.insert(object, image);
    } else if (!m_renderer->isRequested(key)) {
        // Repeated paints do not get here while the key is requested. The page object is noted
        // before the request, so an arrival can find it.
        m_requested.insert(key, object);
        m_renderer->request(document, key, platform::RenderPriority::VisibleThumbnail);
    }
    // Until the new image arrives the page shows the one it had.
    return m_images.value(object);
}

void PageGridView::thumbnailArrived(const platform::RenderKey &key, const QImage &image)
{
    // The entry is gone if pagesChanged or scrolling withdrew the request; such an image is
    // dropped.
    const auto it = m_requested.constFind(key);
    if (it == m_requested.cend())
        return;
    // Read before the erase, which invalidates the iterator.
    const int object = *it;
    m_requested.erase(it);
    // A render without an image leaves the page's earlier one in place.
    if (image.isNull())
        return;
    QImage shown = image;
    shown.setDevicePixelRatio(devicePixelRatioF());
    m_images.insert(object, shown);
    // key.page is still this page's row, since pagesChanged empties m_requested whenever it hears
    // of a change.
    viewport()->update(visualRect(m_model.index(key.page)));
}

void PageGridView::pagesChanged()
{
    // Renders asked for before show pages as they were, perhaps at other rows: never shown.
    m_renderer->withdrawAll();
    m_requested.clear();
    // Built anew in full because moving or removing one page shifts the rows of others.
    m_rowOfPage.clear();
    for (int row = 0, rows = m_model.rowCount(); row < rows; ++row)
        m_rowOfPage.insert(m_model.data(m_model.index(row), PageOrganizerListModel::PageObjectRole).toInt(),
                           row);
    // Images of pages that are gone go with them.
    for (auto it = m_images.begin(); it != m_images.end();)
        it = m_rowOfPage.contains(it.key()) ? std::next(it) : m_images.erase(it);
    viewport()->update();
}

void PageGridView::pruneThumbnails()
{
    const std::optional<std::pair<int, int>> rows = visibleRows();
    if (!rows) {
        m_renderer->withdrawAll();
        m_requested.clear();
        m_images.clear();
        m_busy->setRunning(false);
        return;
    }
    const auto [first, last] = *rows;
    // The predicate also removes the key from m_requested, so that map stays in step with the
    // renderer's requests.
    m_renderer->withdrawIf([&](const platform::RenderKey &key) {
        const bool offScreen = key.page < first || key.page > last;
        if (offScreen)
            m_requested.remove(key);
        return offScreen;
    });
    // With rows 20 to 31 visible and one screen kept, the span is 12 and images of rows 8 to 43
    // stay. Requests get no such margin: they end as soon as their row is out of view.
    const int span = (last - first + 1) * kKeptScreens;
    for (auto it = m_images.begin(); it != m_images.end();) {
        const int row = m_rowOfPage.value(it.key(), -1);
        it = (row < first - span || row > last + span) ? m_images.erase(it) : std::next(it);
    }
    // The busy animation runs while at least one visible page lacks an image; the search stops at
    // the first one.
    bool waiting = false;
    for (int row = first; row <= last && !waiting; ++row)
        waiting = thumbnail(row).isNull();
    m_busy->setRunning(waiting);
}

void PageGridView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // Runs after the base class has painted, so images and requests made for this paint are
    // already recorded when it decides what to keep and whether to animate.
    pruneThumbnails();
}

// Only remembers where the press happened. The move or release that follows settles whether it
// becomes a drag or a tap.
void PageGridView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Cleared first, so a press with another button or beside the cells also cancels a pending
    // tap.
    m_pressed.reset();
    if (event->button() == Qt::LeftButton && index.isValid())
        m_pressed = std::pair(event->position().toPoint(), index.row());
}

void PageGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressed->first).manhattanLength() <
        QApplication::startDragDistance())
        return;
    const int row = m_pressed->second;
    // Cleared before the drag starts, so the same press cannot end as a tap as well.
    m_pressed.reset();
    startDrag(row);
}

void PageGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    const int row = m_pressed->second;
    m_pressed.reset();
    // The release must be over the cell that was pressed. Outside the cells indexAt gives row -1,
    // which equals no stored row.
    if (indexAt(event->position().toPoint()).row() == row)
        emit tapped(row, event->modifiers());
}

void PageGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is a click of its own.
    mousePressEvent(event);
}

void PageGridView::keyPressEvent(QKeyEvent *event)
{
    // These keys are the Edit menu's, which acts on the organiser's selection; one it leaves alone
    // (disabled) must not copy a cell's caption instead.
    for (QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll})
        if (event->matches(key)) {
            event->ignore();
            return;
        }
    QListView::keyPressEvent(event);
}

void PageGridView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        emit contextMenuRequested(index.row(), event->globalPos());
}

void PageGridView::startDrag(int row)
{
    if (!m_handlers.dragIndices)
        return;
    // The payload is made as the drag begins, from the selection at that moment.
    const QList<qint64> indices = m_handlers.dragIndices(row);
    if (indices.isEmpty())
        return;
    const QRect cell = visualRect(m_model.index(row));
    auto *drag = new QDrag(this);
    // QDrag takes ownership of the payload.
    drag->setMimeData(PageDragPayload{indices}.toMimeData());
    drag->setPixmap(viewport()->grab(cell));
    // Keeps the picture under the cursor where the cell was: a cursor at (250, 130) over a cell at
    // (200, 100) gives (50, 30).
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - cell.topLeft());
    drag->exec(Qt::MoveAction);
    // exec returns only when the drag has ended, so this clears the highlight however it ended.
    m_model.setDropTarget(std::nullopt);
}

// Gives the row under the point, rowCount() for the end of the document, or nothing below the
// grid. With 5 pages, the free space beside the last one gives 5; in an empty document every point
// gives 0, which is also the end.
std::optional<int> PageGridView::dropTargetAt(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (index.isValid())
        return index.row();
    const int rows = m_model.rowCount();
    if (rows == 0)
        return 0;
    // The grid's rows with the padding around them; not the empty space below.
    const QRect last = visualRect(m_model.index(rows - 1));
    if (viewportPoint.y() <= last.bottom() + kPadding)
        return rows;
    return std::nullopt;
}

void PageGridView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends move events only if the enter was accepted, so both must apply the same test.
    dragMoveEvent(event);
}

void PageGridView::dragMoveEvent(QDragMoveEvent *event)
{
    // Only the format is checked while hovering; the content is not decoded here.
    const bool page = event->mimeData()->hasFormat(PageDragPayload::mimeType());
    const std::optional<int> target = page && m_handlers.acceptsDrops && m_handlers.acceptsDrops()
                                          ? dropTargetAt(event->position().toPoint())
                                          : std::nullopt;
    if (!target) {
        m_model.setDropTarget(std::nullopt);
        event->ignore();
        return;
    }
    // The end of the document is a valid target but has no cell to highlight.
    m_model.setDropTarget(*target < m_model.rowCount() ? std::optional(*target) : std::nullopt);
    // The base class's move handler, which would start scrolling near the edges, is not called, so
    // it is started here.
    startAutoScroll();
    event->acceptProposedAction();
}

void PageGridView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_model.setDropTarget(std::nullopt);
}

void PageGridView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Worked out from the drop position itself, because the model's highlight cannot tell the end
    // of the document from no target.
    const std::optional<int> target = dropTargetAt(event->position().toPoint());
    m_model.setDropTarget(std::nullopt);
    bool handled = false;
    if (target && data->hasFormat(PageDragPayload::mimeType()) && m_handlers.drop) {
        const bool atEnd = *target >= m_model.rowCount();
        // The handler gets the undecoded JSON and the row, or no row for the end; its answer
        // decides whether the drop is accepted.
        handled = m_handlers.drop(data->data(PageDragPayload::mimeType()),
                                  atEnd ? std::nullopt : std::optional(*target));
    }
    if (handled)
        event->acceptProposedAction();
    else
        event->ignore();
}
