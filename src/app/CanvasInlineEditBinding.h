// Joins a tab's canvas with the document screen's in-place line editing: a line the canvas hands
// over (the text-editing tool pressed on it) starts an edit, and while it lasts the editor lies
// over the line in the page view, sized and styled for it at the tab's zoom, and follows it when
// the pages scroll or zoom. The editor's text, commit and cancel go to the editing state. It lives
// as long as the canvas.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class AppState;
class DocumentScreenInlineEdit;
class DocumentTab;
class InlineEditorBackground;
class PDFKitView;

class CanvasInlineEditBinding : public QObject {
    Q_OBJECT

public:
    CanvasInlineEditBinding(PDFKitView &canvas, AppState &state, DocumentTab &tab);

    DocumentScreenInlineEdit &inlineEdit() const { return *m_edit; }
    // The editor shown over the line; null while no line is edited.
    InlineEditorBackground *editor() const;

private:
    void showEditor();
    void followLine();
    // lineInView: the line's rectangle in the page view, y downward.
    void placeEditor(const QRectF &lineInView);

    QPointer<PDFKitView> m_canvas;
    QPointer<DocumentTab> m_tab;
    DocumentScreenInlineEdit *m_edit;
    QPointer<InlineEditorBackground> m_editor;
};
