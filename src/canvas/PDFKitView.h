// The PDF canvas of one shown tab: hosts the page view and, over it, the placed-field overlay and
// the selection frame; under it the host may put a row of notices. The host sets the inputs and
// binds the zoom and the current page two ways; every input change runs the update step, which
// keeps the page view in step. Mouse input on the pages runs through one chain: the active tool,
// then the selection frame, then the placed-field overlay, then the page view. All behaviour lives
// in the companion PDFKitView::Coordinator.
#pragma once

#include "document/PDFDisplayMode.h"
#include "document/SearchableDocument.h"
#include "platform/pdf/PdfDocument.h"
#include "settings/ActiveTool.h"
#include "settings/ReadingMode.h"
#include "widgets/EditCommandTarget.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnnotationManagerViewModel;
class AppState;
class DocumentEdits;
class DocumentSearch;
class DrawablePDFView;
struct PDFTextLine;
class DocumentTab;
class PDFViewerViewModel;
class QUndoStack;
namespace platform {
class PdfView;
}

// A two-way binding: the canvas reads the value with get and writes the user's changes with set.
template <typename T> struct CanvasBinding {
    std::function<T()> get;
    std::function<void(const T &)> set;
};

class PDFKitView : public QWidget, public EditCommandTarget {
    Q_OBJECT

public:
    class Coordinator;

    // The search hits as the canvas compares them: a new run (generation) makes new hits.
    struct SearchHits {
        int generation = 0;
        QList<SearchSelection> matches;
        std::optional<int> current; // index into matches

        bool operator==(const SearchHits &) const = default;
    };

    // The canvas inputs, set by the host before update().
    struct Inputs {
        std::optional<platform::PdfDocument> document;
        ReadingMode readingMode = ReadingMode::standard;
        PDFDisplayMode displayMode = PDFDisplayMode::singlePageContinuous;
        CanvasBinding<double> scaleFactor;
        CanvasBinding<int> currentPageIndex;
        ActiveTool activeTool = ActiveTool::select;
        QColor highlightColor;
        QColor underlineColor;
        QColor strikethroughColor;
        double annotationOpacity = 0.4;
        QPointer<AnnotationManagerViewModel> annotationViewModel;
        // Every change of the document's annotations goes through these edits, which mark the
        // tab modified and put each creation on its undo stack.
        QPointer<DocumentEdits> edits;
        // The annotations changed (after the edits took the change).
        std::function<void()> onAnnotationAdded;
        QPointer<QUndoStack> undoManager;
        std::function<void()> onPlacementDone;
        // The edit-text tool picked a line: the line in page space, its rectangle in the view and
        // the page it lies on (with several pages in view, not always the current one).
        std::function<void(const PDFTextLine &, const QRectF &, int pageIndex)> onTextLineTapped;
        // Locked, or held by a write for now: no tool changes the document.
        bool isPDFLocked = false;
        // A writer holds the document: the canvas reads nothing of it and keeps what it frames.
        bool isDocumentWritten = false;
        SearchHits search;
    };

    // Makes the coordinator and then the page view with its overlay slots.
    explicit PDFKitView(QWidget *parent = nullptr);
    ~PDFKitView() override;

    const Inputs &inputs() const { return m_inputs; }
    // Replaces the inputs and runs the update step.
    void setInputs(const Inputs &inputs);

    // Conveniences that bind an input to its source and update on its changes.
    void bindViewerViewModel(PDFViewerViewModel *model);
    void bindSearch(DocumentSearch *search);
    // Follows a tab: its document, zoom and display mode, current page (both ways), reading mode,
    // search hits, annotation state with its markup colours, edits, undo stack and lock. The tool
    // stays the host's. Null unbinds.
    void bindTab(DocumentTab *tab);
    // Follows the window's active tool; a finished one-shot placement switches back to select.
    void bindTool(AppState *state);
    void setDocument(const std::optional<platform::PdfDocument> &document);
    void setReadingMode(ReadingMode mode);
    void setDisplayMode(PDFDisplayMode mode);
    // The current page when no host binds it.
    int currentPageIndex() const;
    void setCurrentPageIndex(int index);

    // The overlays, laid over the page view exactly: the field overlay below the selection frame.
    // A field overlay that is also a CanvasInputHandler is the input chain's link after the frame.
    // The canvas makes its own selection frame; another widget set in its place only paints.
    void setFieldOverlay(QWidget *overlay);
    void setResizeOverlay(QWidget *overlay);
    QWidget *fieldOverlay() const;
    QWidget *resizeOverlay() const;

    // A row under the page view (an information bar) for what the host has to tell about the
    // document: it takes a height of its own, so it never covers a page. The canvas owns it.
    void setInfoBar(QWidget *bar);

    platform::PdfView *pdfView() const;
    DrawablePDFView *drawableView() const { return m_pdfView; }
    Coordinator *coordinator() const { return m_coordinator.get(); }

    // The update step: brings the page view in step with the inputs.
    void updateView();

    // The Edit menu on the page: copy puts the selected text on the clipboard, its lines joined
    // by line breaks; select all selects the text of the current page. Nothing is cut or pasted.
    bool canPerform(Command command) const override;
    void perform(Command command) override;
    QList<QMetaObject::Connection> watchEditCommands(const std::function<void()> &changed) override;

signals:
    // The canvas wrote the user's page change into the current page binding.
    void currentPageIndexChanged();

private:
    void makeView();
    // Drops the frame of an annotation that is gone, or of any annotation while locked.
    void dropStaleSelection();
    // Drops the frame of an annotation (not of a placed field): it belongs to the select tool.
    void dropAnnotationFrame();

    Inputs m_inputs;
    std::unique_ptr<Coordinator> m_coordinator;
    DrawablePDFView *m_pdfView = nullptr;
    int m_ownCurrentPage = 0;
    QList<QMetaObject::Connection> m_viewModelConnections;
    QList<QMetaObject::Connection> m_searchConnections;
    QList<QMetaObject::Connection> m_tabConnections;
    QMetaObject::Connection m_toolConnection;
};
