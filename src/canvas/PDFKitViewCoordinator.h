// The canvas's companion: keeps the page view in step with the canvas inputs (initial fit to
// width, zoom, page, reading mode, search hits), reports the user's page and zoom changes through
// the bindings, holds the overlays, and is the first link of the input chain: it turns the
// active tool's presses into annotations (through the tab's edits, with an undo step for each
// creation), draws shapes with a live preview and marks the text selection with the markup tools.
// It holds the page view weakly.
#pragma once

#include "canvas/AnnotationResizeOverlay.h"
#include "canvas/CanvasInputHandler.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "canvas/ShapePreview.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class StylableAnnotation;
struct NewAnnotation;

class PDFKitView::Coordinator : public QObject, public CanvasInputHandler {
public:
    explicit Coordinator(PDFKitView *parent);

    // The latest canvas; every handler reads its current inputs.
    PDFKitView *parent = nullptr;
    // The zoom last applied to or read from the page view; none until the initial zoom settles.
    std::optional<double> appliedScale;
    // The view width the document was last fitted to; none once the user zoomed (or no fit ran).
    // A document still fitted is fitted again when the view's width or its widest page (points,
    // fittedWidest) changes, up to fitLimit.
    std::optional<int> fittedWidth;
    double fittedWidest = 0;
    double fitLimit = fitMaximum;
    QPointer<DrawablePDFView> overlayPDFView;
    QPointer<QWidget> resizeOverlay;
    QPointer<QWidget> fieldOverlay;
    QPointer<ShapePreview> shapePreview;
    // The search hits last shown.
    std::optional<SearchHits> shown;
    // A shape drag: its start in the page space of its page.
    std::optional<QPointF> shapeDragStart;
    std::optional<int> shapeDragPage;

    // While "settings.defaultZoom" is absent, fits the first page to the width once the view is
    // laid out; afterwards (or with the setting) applies the bound zoom when it moved by more
    // than 0.001.
    void applyInitialZoom(platform::PdfView *view);
    // Fits the page's width to the view's, as large as it takes, and keeps it fitted; a view not
    // laid out yet is fitted once it is.
    void requestFitToWidth(platform::PdfView *view);
    void applyReadingMode(ReadingMode mode, platform::PdfView *view);
    // Colours the hits (current orange, others yellow) and goes to the current hit when it changed.
    void showSearchMatches(platform::PdfView *view);
    void scrollToTop(platform::PdfView *view);

    void handlePageChange(platform::PdfView *view);
    void handleScaleChange(platform::PdfView *view);

    // The selection frame, when the canvas has one of its own kind.
    AnnotationResizeOverlay *frame() const;
    // Frames the annotation and gives the frame the keyboard focus.
    void selectAnnotation(const platform::PdfAnnotation &annotation);
    // Frames another target (a placed field).
    void selectTarget(std::shared_ptr<ResizableTarget> target);
    // Drops the frame and the tool state's selected annotation.
    void dropSelection();
    // The frame's callbacks: annotations through the edits, fields through fieldFrame.
    void wireResizeOverlay(AnnotationResizeOverlay *frame);

    // What the frame reports about a framed placed field; the field overlay fills these.
    struct FieldFrameHooks {
        std::function<void(ResizableTarget &)> changed;
        std::function<void(ResizableTarget &)> committed;
        std::function<bool(ResizableTarget &)> deleted; // true: the field was deleted
        std::function<void(ResizableTarget &)> deselected;
    };
    FieldFrameHooks fieldFrame;

    // The tool link of the input chain.
    bool press(const CanvasMouse &mouse) override;
    void drag(const CanvasMouse &mouse) override;
    void release(const CanvasMouse &mouse) override;
    // The I-beam over the view for the text tools.
    std::optional<Qt::CursorShape> toolCursor(QPointF point) const;

    bool handleMouseDown(const CanvasMouse &mouse);
    void handleMouseDragged(QPointF point);
    void handleMouseUp(QPointF point);
    // Marks the page view's text selection with the markup tool: one annotation and one undo step
    // per line and page, then clears the selection.
    void applyMarkupToSelection();

    // Makes the annotation on the page through the tab's edits, with an undo step that takes it
    // away again; none when the page cannot take it or there are no edits.
    std::optional<platform::PdfAnnotation> addAnnotation(int pageIndex, const NewAnnotation &annotation);

    static constexpr double currentHitAlpha = 0.55;
    static constexpr double otherHitAlpha = 0.4;
    static constexpr double fitMargin = 48;
    static constexpr double fitMaximum = 1.1;
    // An annotation is under the press when its bounds grown by this much (points) hold it.
    static constexpr double hitTolerance = 6;
    static constexpr double previewThreshold = 4;
    static constexpr double creationThreshold = 8;
    static constexpr double previewAlpha = 0.6;

private:
    bool selectTool(const CanvasMouse &mouse, int page, QPointF at);
    bool addTextBox(int page, QPointF at);
    bool addStamp(int page, QPointF at);
    bool pickText(int page, QPointF at, QPointF viewPoint);
    void notifyAdded();
    void placementDone();

    // Fits the document's widest page as shown to the view's width, at most limit; false when
    // there is no page yet.
    bool fitToWidth(platform::PdfView *view, double limit);

    bool m_applyingZoom = false;
    bool m_fitRequested = false;
    // The framed shape, as the tool state sees it (it holds it weakly).
    std::shared_ptr<StylableAnnotation> m_selectedStyle;
};
