/*
 * Builds the page view, its overlays and its input chain once, then brings later input changes to
 * them through updateView(). The page view's signals run the other way, to the coordinator, which
 * writes page and zoom changes back through the bindings in m_inputs. The callbacks given to the
 * view and the chain read m_inputs or the coordinator when they run, so new inputs reach them
 * without rewiring. makeView() has to run before the setters, which dereference m_pdfView.
 */
#include "canvas/PDFKitView.h"

#include "canvas/AnnotationResizeOverlay.h"
#include "canvas/CanvasInputChain.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/EditorPopovers.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "canvas/ShapePreview.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/PDFViewerViewModel.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

// Keeps the overlays covering the page view's viewport exactly.
class OverlayFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only direct children of the viewport that carry the property are resized; its other
        // children keep their geometry.
        if (event->type() == QEvent::Resize) {
            auto *port = static_cast<QWidget *>(watched);
            for (QObject *child : port->children())
                if (auto *overlay = qobject_cast<QWidget *>(child);
                    overlay && overlay->property("canvasOverlay").toBool())
                    overlay->setGeometry(port->rect());
        }
        return false;
    }
};

void attachOverlay(platform::PdfView *view, QWidget *overlay)
{
    // setParent() hides a widget, hence the show() at the end. A caller that wants the overlay
    // hidden has to hide it after this call.
    overlay->setParent(view->viewport());
    overlay->setProperty("canvasOverlay", true);
    overlay->setGeometry(view->viewport()->rect());
    overlay->show();
}

} // namespace

PDFKitView::PDFKitView(QWidget *parent) : QWidget(parent), m_coordinator(std::make_unique<Coordinator>(this))
{
    // handlePageChange() needs both get and set to record a page, so without a host the canvas
    // binds its own variable.
    m_inputs.currentPageIndex = {[this] { return m_ownCurrentPage; },
                                 [this](const int &index) { m_ownCurrentPage = index; }};
    makeView();
}

// Defined here, where Coordinator is a complete type, as deleting it through the unique_ptr
// requires.
PDFKitView::~PDFKitView() = default;

void PDFKitView::makeView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pdfView = new DrawablePDFView(this);
    layout->addWidget(m_pdfView);
    if (m_inputs.document)
        m_pdfView->setDocument(*m_inputs.document);
    m_pdfView->setDisplayMode(m_inputs.displayMode == PDFDisplayMode::singlePage
                                  ? platform::PdfView::DisplayMode::SinglePage
                                  : platform::PdfView::DisplayMode::SinglePageContinuous);
    Coordinator *coordinator = m_coordinator.get();
    DrawablePDFView *view = m_pdfView;
    connect(view, &platform::PdfView::pageChanged, this,
            [coordinator, view] { coordinator->handlePageChange(view); });
    connect(view, &platform::PdfView::scaleChanged, this,
            [coordinator, view] { coordinator->handleScaleChange(view); });
    // The view's own layouts give the initial fit its next chance.
    connect(view, &platform::PdfView::laidOut, this,
            [coordinator, view] { coordinator->applyInitialZoom(view); });
    view->viewport()->installEventFilter(new OverlayFollower(view));
    coordinator->overlayPDFView = view;

    auto *preview = new ShapePreview(view, nullptr);
    attachOverlay(view, preview);
    coordinator->shapePreview = preview;
    setResizeOverlay(new AnnotationResizeOverlay);

    view->host.edits = [this] { return m_inputs.isPDFLocked ? nullptr : m_inputs.edits.data(); };
    view->host.isLocked = [this] { return m_inputs.isPDFLocked; };
    // A write only holds the document back for a while: what an editor committed waits for it.
    view->host.editsForCommit = [this] {
        // Not locked gives the edits; locked gives them only while isDocumentWritten is set, and
        // null otherwise.
        return m_inputs.isPDFLocked && !m_inputs.isDocumentWritten ? nullptr : m_inputs.edits.data();
    };
    view->host.annotationAdded = [this] {
        if (m_inputs.onAnnotationAdded)
            m_inputs.onAnnotationAdded();
    };
    view->host.placementDone = [this] {
        if (m_inputs.onPlacementDone)
            m_inputs.onPlacementDone();
    };
    installEditorPopovers(*view);
    view->host.select = [coordinator](const platform::PdfAnnotation &annotation) {
        coordinator->selectAnnotation(annotation);
    };

    auto *chain = new CanvasInputChain(view->viewport());
    // Built afresh at each call, so an overlay swapped in later takes its place in the order.
    chain->links = [coordinator] {
        std::vector<CanvasInputHandler *> links{coordinator};
        if (AnnotationResizeOverlay *frame = coordinator->frame())
            links.push_back(frame);
        // A cross-cast from the widget to the handler interface: an empty slot, or an overlay that
        // is no handler, gives null and adds no link.
        if (auto *field = dynamic_cast<CanvasInputHandler *>(coordinator->fieldOverlay.data()))
            links.push_back(field);
        return links;
    };
    chain->beforePageViewRelease = [coordinator](const CanvasMouse &) {
        coordinator->applyMarkupToSelection();
    };
    chain->cursor = [coordinator](QPointF point) { return coordinator->toolCursor(point); };
    coordinator->applyReadingMode(m_inputs.readingMode, view);
}

void PDFKitView::setInfoBar(QWidget *bar)
{
    layout()->addWidget(bar);
}

platform::PdfView *PDFKitView::pdfView() const
{
    return m_pdfView;
}

void PDFKitView::setInputs(const Inputs &inputs)
{
    // Replaces every input at once, including the zoom binding made by bindViewerViewModel() and
    // the hits set by bindSearch(). To change one field, start from a copy of inputs().
    m_inputs = inputs;
    if (!m_inputs.currentPageIndex.get)
        m_inputs.currentPageIndex = {[this] { return m_ownCurrentPage; },
                                     [this](const int &index) { m_ownCurrentPage = index; }};
    updateView();
}

void PDFKitView::bindViewerViewModel(PDFViewerViewModel *model)
{
    // Without this, a model bound earlier would go on triggering updates and fit requests.
    for (const auto &connection : std::as_const(m_viewModelConnections))
        disconnect(connection);
    m_viewModelConnections.clear();
    if (!model) {
        // With no getter, applyInitialZoom() leaves the scale alone unless a fit is due.
        m_inputs.scaleFactor = {};
        updateView();
        return;
    }
    // The binding can outlive the model. Once the model is gone, reads give 1.0 and writes do
    // nothing.
    QPointer<PDFViewerViewModel> guarded(model);
    m_inputs.scaleFactor = {[guarded] { return guarded ? guarded->scaleFactor() : 1.0; },
                            [guarded](const double &scale) {
                                if (guarded)
                                    guarded->setScaleFactor(scale);
                            }};
    // Read once at binding; the connections below do not follow later changes of it.
    m_inputs.displayMode = model->displayMode();
    // A zoom made in the view comes back here: handleScaleChange() stores it as appliedScale, then
    // writes it to the model, whose signal runs updateView(). The loop ends in applyInitialZoom(),
    // which ignores a bound scale within 0.001 of the applied one: with 1.25 applied and 1.25 read
    // back, nothing is set.
    m_viewModelConnections = {
        connect(model, &PDFViewerViewModel::scaleFactorChanged, this, &PDFKitView::updateView),
        connect(model, &PDFViewerViewModel::fitToWidthRequested, this,
                [this] { m_coordinator->requestFitToWidth(m_pdfView); }),
    };
    updateView();
}

void PDFKitView::bindSearch(DocumentSearch *search)
{
    for (const auto &connection : std::as_const(m_searchConnections))
        disconnect(connection);
    m_searchConnections.clear();
    // Rebuilds the hits from scratch each time. A null or destroyed search leaves them empty,
    // which clears the highlights, and the index is passed on only while there is a current match.
    auto refresh = [this, guarded = QPointer<DocumentSearch>(search)] {
        SearchHits hits;
        if (guarded) {
            hits.generation = guarded->generation();
            for (const DocumentSearch::Match &match : guarded->matches())
                hits.matches << match.selection;
            hits.current = guarded->currentMatch() ? guarded->currentIndex() : std::nullopt;
        }
        m_inputs.search = hits;
        updateView();
    };
    if (search) {
        // A search's hits take the page: a framed annotation is let go.
        m_searchConnections << connect(search, &DocumentSearch::queryChanged, this, [this, search] {
            if (!search->query().isEmpty())
                dropAnnotationFrame();
        });
        // One search step may fire several of these signals. That costs little, since
        // showSearchMatches() returns early when generation, matches and current index are
        // unchanged.
        m_searchConnections << connect(search, &DocumentSearch::matchesChanged, this, refresh);
        m_searchConnections << connect(search, &DocumentSearch::currentIndexChanged, this, refresh);
        m_searchConnections << connect(search, &DocumentSearch::generationChanged, this, refresh);
    }
    // Takes over the results the search already has, or clears the old ones when unbinding.
    refresh();
}

void PDFKitView::setDocument(const std::optional<platform::PdfDocument> &document)
{
    m_inputs.document = document;
    updateView();
}

void PDFKitView::setReadingMode(ReadingMode mode)
{
    m_inputs.readingMode = mode;
    updateView();
}

void PDFKitView::setDisplayMode(PDFDisplayMode mode)
{
    m_inputs.displayMode = mode;
    updateView();
}

int PDFKitView::currentPageIndex() const
{
    return m_inputs.currentPageIndex.get ? m_inputs.currentPageIndex.get() : m_ownCurrentPage;
}

void PDFKitView::setCurrentPageIndex(int index)
{
    // The index is stored unchecked and read back by updateView(), which ignores one out of range:
    // 7 in a document of 5 pages turns no page.
    if (m_inputs.currentPageIndex.set)
        m_inputs.currentPageIndex.set(index);
    updateView();
}

void PDFKitView::setFieldOverlay(QWidget *overlay)
{
    // The old overlay is deleted from the event loop, so it may be replaced from within its own
    // handler. The new one must be a different widget, or it would be deleted as well.
    if (m_coordinator->fieldOverlay)
        m_coordinator->fieldOverlay->deleteLater();
    m_coordinator->fieldOverlay = overlay;
    if (!overlay)
        return;
    attachOverlay(m_pdfView, overlay);
    // lower() puts it beneath the shape preview too, not just the frame.
    overlay->lower();
    if (m_coordinator->resizeOverlay)
        m_coordinator->resizeOverlay->raise();
}

void PDFKitView::setResizeOverlay(QWidget *overlay)
{
    if (m_coordinator->resizeOverlay)
        m_coordinator->resizeOverlay->deleteLater();
    m_coordinator->resizeOverlay = overlay;
    if (!overlay)
        return;
    // Read before attachOverlay(), whose show() clears the hidden state.
    const bool hidden = overlay->isHidden();
    attachOverlay(m_pdfView, overlay);
    overlay->raise();
    if (auto *frame = qobject_cast<AnnotationResizeOverlay *>(overlay)) {
        // Shown only while something is framed.
        frame->setVisible(!hidden && frame->target());
        m_coordinator->wireResizeOverlay(frame);
    }
}

QWidget *PDFKitView::fieldOverlay() const
{
    return m_coordinator->fieldOverlay;
}

QWidget *PDFKitView::resizeOverlay() const
{
    return m_coordinator->resizeOverlay;
}

void PDFKitView::updateView()
{
    Coordinator *coordinator = m_coordinator.get();
    coordinator->parent = this;
    platform::PdfView *view = m_pdfView;
    // Compares the address of the shared data, not the content, so setting the same document again
    // keeps its frame and any shape drag. With no document in the inputs, the one shown stays.
    const bool sameDocument =
        view->hasDocument() && m_inputs.document && &view->document()->data() == &m_inputs.document->data();
    if (m_inputs.document && !sameDocument) {
        view->setDocument(*m_inputs.document);
        // What was framed or being drawn belongs to the document shown before.
        coordinator->dropSelection();
        coordinator->shapeDragStart.reset();
        coordinator->shapeDragPage.reset();
    }
    view->setDisplayMode(m_inputs.displayMode == PDFDisplayMode::singlePage
                             ? platform::PdfView::DisplayMode::SinglePage
                             : platform::PdfView::DisplayMode::SinglePageContinuous);
    // Zoom comes before the page turn: the first fit settles on the page view's own current page,
    // and goToPage() below then moves to the bound one.
    coordinator->applyInitialZoom(view);
    coordinator->applyReadingMode(m_inputs.readingMode, view);
    const int index = currentPageIndex();
    // A page that is already current is not gone to again. This also ends the round trip of a page
    // change the view itself reported through handlePageChange().
    if (view->hasDocument() && index >= 0 && index < view->pageCount() && view->currentPageIndex() != index)
        view->goToPage(index);
    dropStaleSelection();
    if (m_inputs.activeTool != ActiveTool::shape && coordinator->shapeDragStart) {
        // A drag the shape tool no longer finishes leaves nothing behind.
        coordinator->shapeDragStart.reset();
        coordinator->shapeDragPage.reset();
        if (coordinator->shapePreview)
            coordinator->shapePreview->setShape(std::nullopt);
    }
    // The steps above may have moved or scaled what the frame surrounds, so it is repainted.
    if (coordinator->overlayPDFView && coordinator->resizeOverlay)
        coordinator->resizeOverlay->update();
    // Comes last because a newly current hit scrolls the view to itself, which the page turn above
    // would undo if it ran afterwards.
    coordinator->showSearchMatches(view);
}

void PDFKitView::dropAnnotationFrame()
{
    // Null when another kind of widget fills the frame's slot.
    AnnotationResizeOverlay *frame = m_coordinator->frame();
    if (frame && frame->target() && frame->target()->isAnnotation())
        m_coordinator->dropSelection();
}

// The check for a write has to come before the one for the lock: a write may set isPDFLocked too,
// and the frame would then be dropped during every such write. It also keeps isValid() from being
// called meanwhile.
void PDFKitView::dropStaleSelection()
{
    AnnotationResizeOverlay *frame = m_coordinator->frame();
    // A document being written does not change: its frame stays, and nothing is read meanwhile.
    if (m_inputs.isDocumentWritten)
        return;
    // A locked document keeps its annotations where they are; a removed one has no frame.
    if (frame && frame->target() && frame->target()->isAnnotation() &&
        (m_inputs.isPDFLocked || !frame->target()->isValid()))
        m_coordinator->dropSelection();
}
