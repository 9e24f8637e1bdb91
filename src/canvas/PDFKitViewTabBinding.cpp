/*
 * Feeds the page view's inputs from one tab and from the application's active tool, and keeps them
 * current through signals. Binding a tab first cuts the links to the previous one, then copies the
 * tab's present state, connects its changes and binds the viewer model and the search last.
 * Handlers for the lock, the writing state and the tool store the new value before they call
 * updateView, so that step sees it. The tool's connection is kept apart from the tab's, so
 * changing tabs leaves it in place.
 */
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "platform/view/PdfView.h"

#include <QUndoStack>

void PDFKitView::bindTab(DocumentTab *tab)
{
    // The handlers belong to this view and would outlive the switch: a tab still open in the
    // background would go on overwriting the inputs of the one shown.
    for (const auto &connection : std::as_const(m_tabConnections))
        disconnect(connection);
    m_tabConnections.clear();
    if (!tab) {
        bindViewerViewModel(nullptr);
        bindSearch(nullptr);
        // Without a tab the page index lives in the view itself, so reading and setting it still
        // work.
        m_inputs.currentPageIndex = {[this] { return m_ownCurrentPage; },
                                     [this](const int &index) { m_ownCurrentPage = index; }};
        m_inputs.annotationViewModel = nullptr;
        m_inputs.edits = nullptr;
        m_inputs.undoManager = nullptr;
        m_inputs.onAnnotationAdded = {};
        m_inputs.isPDFLocked = false;
        m_inputs.isDocumentWritten = false;
        // The old tab may have been writing when it was unbound; its signal no longer arrives here
        // to lift the hold.
        m_pdfView->setDocumentHeld(false);
        updateView();
        return;
    }
    QPointer<DocumentTab> guarded(tab);
    m_inputs.document = tab->document();
    m_inputs.readingMode = tab->readingMode();
    // These accessors stay in the inputs and can be called after the tab is gone: reading then
    // gives page 0 and setting does nothing. The connected handlers can hold the plain pointer,
    // since a connection ends with its sender.
    m_inputs.currentPageIndex = {[guarded] { return guarded ? guarded->currentPageIndex() : 0; },
                                 [guarded](const int &index) {
                                     if (guarded)
                                         guarded->setCurrentPageIndex(index);
                                 }};
    AnnotationManagerViewModel *tool = &tab->annotationViewModel();
    m_inputs.annotationViewModel = tool;
    // Any one change reads all four values again. No update step is needed, as
    // applyMarkupToSelection reads them when it makes a mark.
    auto readMarkup = [this, tool] {
        m_inputs.highlightColor = tool->highlightColor();
        m_inputs.annotationOpacity = tool->highlightOpacity();
        m_inputs.underlineColor = tool->underlineColor();
        m_inputs.strikethroughColor = tool->strikethroughColor();
    };
    readMarkup();
    for (auto changed : {&AnnotationManagerViewModel::highlightColorChanged,
                         &AnnotationManagerViewModel::highlightOpacityChanged,
                         &AnnotationManagerViewModel::underlineColorChanged,
                         &AnnotationManagerViewModel::strikethroughColorChanged})
        m_tabConnections << connect(tool, changed, this, readMarkup);
    m_inputs.edits = &tab->edits();
    m_inputs.undoManager = &tab->undoStack();
    // The edits mark the tab modified with every change they make.
    m_inputs.onAnnotationAdded = {};
    // Only a snapshot: the draft, file check and writing handlers below must each read it again,
    // or tools would go by an old lock.
    m_inputs.isPDFLocked = tab->editLockReason().has_value();
    m_inputs.isDocumentWritten = tab->isWritingDocument();
    m_pdfView->setDocumentHeld(tab->isWritingDocument());

    m_tabConnections << connect(tab, &DocumentTab::documentChanged, this,
                                [this, tab] { setDocument(tab->document()); });
    // Pages moved, or a page's content changed in place (a replaced line): draw them anew.
    m_tabConnections << connect(tab, &DocumentTab::pageRevisionChanged, this, [this] {
        m_pdfView->layoutDocumentView();
        dropStaleSelection();
    });
    m_tabConnections << connect(tab, &DocumentTab::readingModeChanged, this,
                                [this, tab] { setReadingMode(tab->readingMode()); });
    // No input is stored here, since currentPageIndex reads the tab's index at each call.
    m_tabConnections << connect(tab, &DocumentTab::currentPageIndexChanged, this, &PDFKitView::updateView);
    // The lock follows the linked draft's upload.
    m_tabConnections << connect(tab, &DocumentTab::draftChanged, this, [this, tab] {
        m_inputs.isPDFLocked = tab->editLockReason().has_value();
        updateView();
    });
    // While the file's objects are checked, and on a file found damaged, tools are refused.
    m_tabConnections << connect(tab, &DocumentTab::fileCheckChanged, this, [this, tab] {
        m_inputs.isPDFLocked = tab->editLockReason().has_value();
        updateView();
    });
    // While the tab writes its document, tools are refused and the view reads nothing of it.
    m_tabConnections << connect(tab, &DocumentTab::writingDocumentChanged, this, [this, tab] {
        m_inputs.isPDFLocked = tab->editLockReason().has_value();
        m_inputs.isDocumentWritten = tab->isWritingDocument();
        // The hold is set before updateView, so the update step already runs under the new state.
        m_pdfView->setDocumentHeld(tab->isWritingDocument());
        updateView();
    });
    // Each of these runs the update step with everything above in place.
    bindViewerViewModel(&tab->viewerViewModel());
    bindSearch(&tab->search());
}

void PDFKitView::bindTool(AppState *state)
{
    disconnect(m_toolConnection);
    if (!state) {
        m_inputs.activeTool = ActiveTool::select;
        m_inputs.onPlacementDone = {};
        updateView();
        return;
    }
    QPointer<AppState> guarded(state);
    m_inputs.activeTool = state->activeTool();
    // Called through the coordinator's placementDone after a shape or text box is placed. It is
    // kept in the inputs, so it guards against a state destroyed meanwhile.
    m_inputs.onPlacementDone = [guarded] {
        if (guarded)
            guarded->setActiveTool(ActiveTool::select);
    };
    m_toolConnection = connect(state, &AppState::activeToolChanged, this, [this, state] {
        m_inputs.activeTool = state->activeTool();
        // Going back to select keeps the frame, so what was just placed and selected remains
        // framed when its tool gives way.
        if (m_inputs.activeTool != ActiveTool::select)
            dropAnnotationFrame();
        updateView();
    });
    updateView();
}
