// Joins a tab's canvas with the document screen's in-place line editing: a line the canvas hands
// over (the text-editing tool pressed on it) starts an edit, and while it lasts the editor lies
// over the line in the page view, sized and styled for it at the tab's zoom, turned with the line
// when the line is shown on its side or upside down, and follows it when the pages scroll or zoom.
// A line that cannot be replaced gets why not in the editor's place. The editor's text, commit
// and cancel go to the editing state. It lives as long as the canvas.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTransform>

class AppState;
class DocumentScreenInlineEdit;
class DocumentTab;
class InlineEditorBackground;
class PDFKitView;
class QGraphicsProxyWidget;
class QGraphicsView;

class CanvasInlineEditBinding : public QObject {
    Q_OBJECT

public:
    CanvasInlineEditBinding(PDFKitView &canvas, AppState &state, DocumentTab &tab);

    DocumentScreenInlineEdit &inlineEdit() const { return *m_edit; }
    // The editor shown over the line (or why the line cannot be edited); null while no line is
    // edited.
    InlineEditorBackground *editor() const;
    // The editor's quarter turns clockwise on the screen: the line's as it is shown.
    int editorTurns() const { return m_turns; }

private:
    void showEditor();
    void followLine();
    // lineInView: the line's rectangle in the page view, y downward.
    void placeEditor(const QRectF &lineInView);
    void placeRefusal(const QRectF &lineInView);
    // The quarter turns, clockwise on the screen, of the edited line as the view shows it.
    int turnsInView() const;
    void removeEditor();

    QPointer<PDFKitView> m_canvas;
    QPointer<DocumentTab> m_tab;
    DocumentScreenInlineEdit *m_edit;
    QPointer<InlineEditorBackground> m_editor;
    // For a line shown turned: the view the editor is drawn in, turned, over the page view.
    QPointer<QGraphicsView> m_host;
    QGraphicsProxyWidget *m_proxy = nullptr;
    int m_turns = 0;
};
