#include "canvas/PDFKitViewCoordinator.h"

#include "document/SystemColor.h"
#include "settings/SettingsStore.h"
#include "settings/ZoomRange.h"

#include <algorithm>
#include <cmath>

PDFKitView::Coordinator::Coordinator(PDFKitView *canvas) : parent(canvas) {}

bool PDFKitView::Coordinator::fitToWidth(platform::PdfView *view, double limit)
{
    if (view->pageCount() <= 0 || view->height() <= 100)
        return false;
    // The widest page decides: one scale serves the whole document, and at it no page is cut.
    const double scale = std::clamp(view->scaleToFitWidestPage(fitMargin), ZoomRange::min, limit);
    appliedScale = scale;
    fittedWidth = view->width();
    fittedWidest = view->widestPageWidth();
    fitLimit = limit;
    // What the reader sees at the top stays there: page 1 seen from its top keeps its top in view.
    view->setScaleFactor(scale, QPointF(view->viewport()->width() / 2.0, 0));
    // A document wider than the view all the same (a window too narrow for the least zoom): the
    // page in view is seen whole where it can be.
    view->scrollPageIntoViewSideways(view->currentPageIndex());
    if (const Inputs &in = parent->inputs(); in.scaleFactor.set)
        in.scaleFactor.set(scale);
    return true;
}

void PDFKitView::Coordinator::applyInitialZoom(platform::PdfView *view)
{
    if (!view || m_applyingZoom)
        return;
    // Setting the scale lays the view out again, which calls back here.
    m_applyingZoom = true;
    const Inputs &in = parent->inputs();
    if (m_fitRequested) {
        m_fitRequested = !fitToWidth(view, ZoomRange::max);
        m_applyingZoom = false;
        return;
    }
    if (!appliedScale && !SettingsStore::shared().hasDefaultZoom()) {
        const int page = view->currentPageIndex();
        if (fitToWidth(view, fitMaximum)) {
            if (page <= 0)
                scrollToTop(view);
            else
                view->goToPage(page);
        }
        m_applyingZoom = false;
        return;
    }
    const bool boundMoved =
        in.scaleFactor.get && appliedScale && std::abs(*appliedScale - in.scaleFactor.get()) > 0.001;
    // A document still fitted follows a view made narrower or wider (a column opened or closed
    // beside it, the window resized) and a widest page that changed (sizes read, a page turned,
    // added or deleted), until the user zooms.
    if (fittedWidth && !boundMoved &&
        (*fittedWidth != view->width() || fittedWidest != view->widestPageWidth())) {
        fitToWidth(view, fitLimit);
        m_applyingZoom = false;
        return;
    }
    if (in.scaleFactor.get) {
        const double bound = in.scaleFactor.get();
        if (!appliedScale || std::abs(*appliedScale - bound) > 0.001) {
            appliedScale = bound;
            fittedWidth.reset();
            view->setScaleFactor(bound);
        }
    }
    m_applyingZoom = false;
}

void PDFKitView::Coordinator::requestFitToWidth(platform::PdfView *view)
{
    m_fitRequested = true;
    applyInitialZoom(view);
}

void PDFKitView::Coordinator::applyReadingMode(ReadingMode mode, platform::PdfView *view)
{
    if (!view)
        return;
    switch (mode) {
    case ReadingMode::standard:
        // The window colour of whatever appearance is current, also after it changes.
        view->setBackgroundColor(QColor());
        view->setPageFilter(platform::PageImageFilter::none());
        break;
    case ReadingMode::night:
        view->setBackgroundColor(Qt::white);
        view->setPageFilter(platform::PageImageFilter::invert());
        break;
    case ReadingMode::sepia:
        view->setBackgroundColor(QColor::fromRgbF(0.96f, 0.93f, 0.82f, 1.0f));
        view->setPageFilter(platform::PageImageFilter::sepia(0.75));
        break;
    }
}

void PDFKitView::Coordinator::showSearchMatches(platform::PdfView *view)
{
    if (!view)
        return;
    const SearchHits &hits = parent->inputs().search;
    const bool sameList = shown && shown->generation == hits.generation && shown->matches == hits.matches;
    const bool sameCurrent = shown ? (shown->generation == hits.generation && shown->current == hits.current)
                                   : !hits.current.has_value();
    if (sameList && sameCurrent)
        return;
    shown = hits;
    QColor current = SystemColor::orange();
    current.setAlphaF(float(currentHitAlpha));
    QColor other = SystemColor::yellow();
    other.setAlphaF(float(otherHitAlpha));
    std::vector<platform::PdfHighlight> highlights;
    highlights.reserve(size_t(hits.matches.size()));
    for (int i = 0; i < hits.matches.size(); ++i) {
        const SearchSelection &match = hits.matches[i];
        highlights.push_back({platform::PdfSelection{match.pageIndex, match.string, match.rects},
                              hits.current == i ? current : other});
    }
    view->setHighlightedSelections(std::move(highlights));
    if (!sameCurrent && hits.current && *hits.current >= 0 && *hits.current < hits.matches.size()) {
        const SearchSelection &match = hits.matches[*hits.current];
        view->goToSelection(platform::PdfSelection{match.pageIndex, match.string, match.rects});
    }
}

void PDFKitView::Coordinator::scrollToTop(platform::PdfView *view)
{
    if (view)
        view->scrollToTop();
}

void PDFKitView::Coordinator::handlePageChange(platform::PdfView *view)
{
    if (!view || !view->hasDocument())
        return;
    const int index = view->currentPageIndex();
    if (index < 0)
        return;
    const Inputs &in = parent->inputs();
    if (in.currentPageIndex.get && in.currentPageIndex.get() != index && in.currentPageIndex.set) {
        in.currentPageIndex.set(index);
        emit parent->currentPageIndexChanged();
    }
}

void PDFKitView::Coordinator::handleScaleChange(platform::PdfView *view)
{
    if (!view || !appliedScale)
        return;
    // The user zoomed the view itself: the page is no longer kept fitted.
    if (!m_applyingZoom && std::abs(*appliedScale - view->scaleFactor()) > 0.001)
        fittedWidth.reset();
    appliedScale = view->scaleFactor();
    const Inputs &in = parent->inputs();
    if (in.scaleFactor.get && in.scaleFactor.set && std::abs(*appliedScale - in.scaleFactor.get()) > 0.001)
        in.scaleFactor.set(*appliedScale);
}
