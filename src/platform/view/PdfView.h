// The page view: a scroll area that shows a PdfDocument's pages one below the other (or one at a
// time), zoomed, with text selection and highlighted selections drawn over them. Pages are
// rendered off the GUI thread by the render service, in tiles at the screen's pixel ratio, and
// kept in its cache; until a tile arrives its page shows a placeholder (or a tile of another
// zoom), so scrolling never waits for MuPDF. Destroying the view never waits for a render.
// Coordinates: "view" is the viewport's widget space, "page" is PDF page space (points,
// unrotated, origin bottom-left, y up).
#pragma once

#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PdfSelection.h"
#include "platform/pdf/PdfTextChar.h"
#include "platform/pdf/links/PdfLink.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/support/SpareBlocks.h"
#include "platform/pdf/text/PdfTextSelection.h"
#include "platform/view/PageGeometryReader.h"
#include "platform/view/PageImageFilter.h"
#include "platform/view/PageTextReads.h"
#include "platform/view/PdfViewTiles.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct PdfHighlight {
    PdfSelection selection;
    QColor color; // alpha included

    bool operator==(const PdfHighlight &) const = default;
};

class PdfView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class DisplayMode { SinglePage, SinglePageContinuous };

    static constexpr double minScale = 0.1;
    static constexpr double maxScale = 10.0;
    static constexpr double zoomStep = 1.25;
    // Margins around pages in points.
    static constexpr double topInset = 16;
    static constexpr double pageGap = 8;
    static constexpr double sideInset = 8;

    explicit PdfView(QWidget *parent = nullptr);
    ~PdfView() override;

    bool hasDocument() const { return m_document.has_value(); }
    const std::optional<PdfDocument> &document() const { return m_document; }
    // Shows document from its first page; rendering of the previous one is dropped.
    void setDocument(const PdfDocument &document);
    void clearDocument();
    // After the document changed: reads page sizes and rotations again and renders anew; when no
    // page moved or changed size, only the pages whose content changed are rendered anew.
    void layoutDocumentView();
    // Renders one page anew (its content or annotations changed); its old image stands in until
    // the new one arrives.
    void reloadPage(int index);

    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);

    // The zoom: 1 shows a page at its real size, as the screen's logical dpi gives it.
    double scaleFactor() const { return m_scale; }
    // Clamped into minScale ... maxScale; the point of the page under anchor (viewport
    // coordinates; the viewport's centre when absent) stays where it is.
    void setScaleFactor(double scale, std::optional<QPointF> anchor = std::nullopt);
    void zoomIn();
    void zoomOut();
    // View pixels per page point: the scale factor times logical dpi / 72, the one conversion
    // between the two.
    double pixelsPerPoint() const { return m_scale * m_unit; }
    // The scale at which the page fills the viewport's width less margins.
    double scaleToFitWidth(int pageIndex) const;
    // The widest page as shown (its turn applied), in points; 0 without pages. Pages whose size is
    // not read yet count with the size that stands in for theirs.
    double widestPageWidth() const;
    // The scale at which the widest page fills the view's width less margin pixels, so that no
    // page needs a horizontal scroll bar, whether the vertical one shows or not; the current scale
    // without pages.
    double scaleToFitWidestPage(double margin) const;

    int pageCount() const { return int(m_pages.size()); }
    // Whether every page has its own size. A large document shows at once with its first page's
    // size standing in for the pages not read yet; their sizes arrive from a worker, and the
    // page at the top of the viewport stays where it is as they do.
    bool isPageGeometryComplete() const { return m_unreadPages == 0 && !m_geometryReader.isReading(); }
    // Whether tiles of page index are on their way from the render service.
    bool isPageRequested(int index) const;
    // The page crossing the viewport's horizontal centre line (or the nearest), -1 without pages.
    int currentPageIndex() const { return m_currentPage; }
    void goToPage(int index);
    // Goes to the destination's page with the top of the area it names at the top of the viewport
    // and, on a page wider than the viewport, its left at the left, as the page is shown (see
    // ShownDestination); a coordinate it leaves null keeps what the viewport's top-left corner
    // shows now. A page whose geometry is still being read is gone to again once it is read.
    void goToDestination(const PdfDestination &destination);
    // Scrolls the selection's first line into the middle when it is not fully visible.
    void goToSelection(const PdfSelection &selection);
    // The very top of the document, top margin included.
    void scrollToTop();
    // When the page is no wider than the viewport but part of it is out of view to a side,
    // scrolls sideways to centre it; a wider page is left where the reader put it. The current
    // page is brought so whenever it changes.
    void scrollPageIntoViewSideways(int index);

    // Conversions for any page, shown or not, at the current layout and scroll.
    QRectF pageRect(int index) const; // the page's rectangle in viewport coordinates
    QPointF convertToView(QPointF pagePoint, int pageIndex) const;
    QRectF convertToView(const QRectF &pageRect, int pageIndex) const;
    QPointF convertToPage(QPointF viewPoint, int pageIndex) const;
    QRectF convertToPage(const QRectF &viewRect, int pageIndex) const;
    // The page's box as shown (the crop box) in page space, as the view read it: no document access.
    // Empty for a page the view does not have.
    QRectF shownPageBox(int page) const;
    // The page's quarter turn as shown (0, 90, 180 or 270), as the view read it; 0 for a page the
    // view does not have.
    int shownRotation(int page) const;
    // The page under point; with nearest, the closest page when the point is between pages.
    int pageAt(QPointF viewPoint, bool nearest = false) const;
    // The pages any part of which is in the viewport, in order.
    std::vector<int> visiblePages() const;

    // Text selection, made by pressing and dragging over the pages.
    bool hasSelection() const
    {
        return m_selectionAnchor.has_value() && m_selectionAnchor != m_selectionFocus;
    }
    // One selection per page touched, pages ascending.
    std::vector<PdfSelection> currentSelection() const;
    std::vector<PdfSelection> selectionsByLine() const;
    // The selection's lines on the pages in view whose text the view has read: what it paints.
    // The text of a page in view not read yet is read on a worker, and the view paints again when
    // it arrives: painting never reads a page on the GUI thread.
    std::vector<PdfSelection> selectionsInView() const;
    // The selected text as copied: a row of a page's text on one line (copiedText), pages after
    // each other.
    QString selectedString() const;
    void setSelection(TextPosition from, TextPosition to);
    // Selects all the text of the page; a page without text (or not read while the document is
    // held) selects nothing.
    void selectPageText(int page);
    void clearSelection();
    // The selection colour; alpha included.
    void setSelectionColor(const QColor &color);

    // A click (press and release without a drag) on a link inside the document goes to its target.
    std::optional<PdfLink> linkAt(QPointF viewPoint) const;

    // While held, another thread writes the document and the view reads nothing of it, so the GUI
    // thread never waits: text and links come from pages read before, a drag over other pages
    // selects nothing, and a click on a page whose links were not read is followed once the
    // document is let go.
    bool isDocumentHeld() const { return m_documentHeld; }
    void setDocumentHeld(bool held);

    // Selections drawn over the pages in their colours (search hits, for instance).
    const std::vector<PdfHighlight> &highlightedSelections() const { return m_highlights; }
    void setHighlightedSelections(std::vector<PdfHighlight> highlights);

    // What the view paints behind the pages; the filter applies to it as to the pages. An invalid
    // colour (the default) paints the palette's window colour, so it follows appearance changes.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    PageImageFilter pageFilter() const { return m_filter; }
    void setPageFilter(const PageImageFilter &filter);

    // A cap on this view's tiles in the render service's cache (which has a budget for the
    // whole process); negative for none.
    qint64 cacheLimit() const { return m_renderer.limit(); }
    void setCacheLimit(qint64 bytes);
    qint64 cacheBytes() const { return m_renderer.bytes(); }
    // True when every tile of the visible pages at the current scale is rendered.
    bool isRenderComplete() const;
    // True while a tile of the visible pages at the current scale is on its way.
    bool isVisibleRenderPending() const;

signals:
    void pageChanged();
    void scaleChanged();
    void selectionChanged();
    void documentChanged();
    // After each layout pass (size, scale, mode or document changed).
    void laidOut();
    // Pages first … first + count - 1 have their own geometry now.
    void pageGeometryRead(int first, int count);
    // A tile arrived and was drawn.
    void tileRendered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Small, as a document may have thousands: the page's geometry is one of m_shapes, which
    // most pages share.
    struct PageSlot {
        int shape = 0;        // in m_shapes
        QRectF frame;         // in document coordinates at the current scale; empty when not laid out
        quint64 revision = 0; // the page's revision when it was last read
    };
    const PageGeometry &geometryOf(int page) const { return m_shapes[size_t(m_pages[size_t(page)].shape)]; }
    // The index in m_shapes of geometry, added when it is not there.
    int shapeOf(const PageGeometry &geometry);

    void readPages();
    // Starts reading the unread pages' sizes once no visible tile is on its way: the read
    // loads the page table and would compete with the first page's render.
    void measureWhenShown();
    void geometryArrived(const PageGeometry::Run &run);
    void relayout();
    QPointF contentOffset() const; // document coordinates of the viewport's top-left
    QPointF toDocument(QPointF viewPoint) const;
    QPointF fromDocument(QPointF documentPoint) const;
    void updateCurrentPageFromScroll();
    void setCurrentPage(int index);
    struct WantedTile {
        RenderKey key;
        double distance = 0; // from the viewport's centre, view pixels
        bool visible = false;
    };
    double renderScale() const;
    std::vector<WantedTile> wantedTiles(int margin) const;
    // The size of the page's whole image at a render scale.
    QSize pagePixels(int page, double scale) const;
    void scheduleRendering();
    void requestTiles();
    void tileArrived(const RenderKey &key, const QImage &image);
    // After page's size changed: its tiles cut for the old size would spill over its edge.
    void dropTilesOffGrid(int page);
    double tileDistance(const RenderKey &key) const;
    // Where the tile of key shows in the viewport at the current zoom.
    QRectF tileRect(const RenderKey &key) const;
    const std::vector<PdfTextChar> &charactersOf(int page) const;
    // Keeps page's characters; beyond a few pages, those neither in view nor at an end of the
    // selection go.
    const std::vector<PdfTextChar> &keepCharacters(int page, std::vector<PdfTextChar> characters) const;
    void textArrived(int page, std::vector<PdfTextChar> characters);
    // Null while the document is held and the page's links were not read yet.
    const std::vector<PdfLink> *linksOf(int page) const;
    // Whether page index has its own geometry, not page one's stand-in.
    bool isPageMeasured(int index) const;
    // Scrolls to destination on its page; kept gives the coordinates the destination leaves null.
    void showDestination(const PdfDestination &destination, QPointF kept);
    // Shows the destination gone to while its page was not measured, once it is.
    void showPendingDestination();
    void paintPage(QPainter &painter, int index, const QRectF &target);
    void paintSelections(QPainter &painter);
    std::optional<TextPosition> textPositionAt(QPointF viewPoint) const;

    std::optional<PdfDocument> m_document;
    std::vector<PageSlot, SpareBlockAllocator<PageSlot>> m_pages; // made anew with every document
    std::vector<PageGeometry> m_shapes; // the distinct geometries of the pages, most recent last
    QSizeF m_documentSize;
    DisplayMode m_displayMode = DisplayMode::SinglePageContinuous;
    double m_scale = 1.0;
    double m_unit; // view pixels per point at scale 1
    int m_currentPage = -1;
    bool m_quietScroll = false; // programmatic scrolls that keep the current page

    RenderClient m_renderer;
    bool m_scheduled = false;
    quint64 m_readRevision = 0; // the document's layout revision when its pages were read
    PageGeometryReader m_geometryReader;
    int m_unreadPages = 0;       // pages whose geometry is page one's stand-in
    bool m_measureWaits = false; // the reader waits for the visible pages to be drawn

    mutable QHash<int, std::vector<PdfTextChar>> m_characters;
    mutable PageTextReads m_textReads; // of the pages a selection is painted on
    mutable QHash<int, std::vector<PdfLink>> m_links;
    bool m_documentHeld = false;
    struct PagePoint {
        int page = 0;
        QPointF point; // page space
    };
    std::optional<PagePoint> m_clickWhenLetGo; // a click that met unread links while held
    struct PendingDestination {
        PdfDestination destination;
        QPointF kept; // page space: what the corner showed when it was gone to
    };
    std::optional<PendingDestination> m_pendingDestination;
    std::optional<TextPosition> m_selectionAnchor;
    std::optional<TextPosition> m_selectionFocus;
    bool m_selecting = false;
    QColor m_selectionColor{0, 122, 255, 80};

    std::vector<PdfHighlight> m_highlights;
    QColor m_background;
    PageImageFilter m_filter;
};

} // namespace platform
