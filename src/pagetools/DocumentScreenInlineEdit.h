// The document screen's in-place editing of one line of page text. The canvas hands over a line
// pressed with the text-editing tool, with its rectangle in the view and its page; the screen
// shows an editor over it and reads and writes the text being edited here. A line the engine
// cannot redraw as it is shown (CorePDFDocument::canReplace) is refused at once: the screen shows
// why in the editor's place, and its commit changes nothing. A cancel, or choosing
// any tool but text editing, ends the edit without a change. A commit ends it and replaces the
// line, on the page it was pressed on, in the tab's document through the tab's edits, then writes
// the tab's file as the text-line editor panel does. A write that fails is told as a failed save
// tells it (the tab's reporter: by default the box "Kunde inte spara" with the save's own reason),
// with no word of success, and the tab stays unsaved. Commits run in the order made, each on the
// document the one before left, so a quick second commit loses neither. GUI thread only.
#pragma once

#include "document/DocumentEdits.h"
#include "document/DocumentFileWrite.h"
#include "document/DocumentTab.h"
#include "pdf/PDFTextLine.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class ContentEditorViewModel;

class DocumentScreenInlineEdit : public QObject {
    Q_OBJECT

public:
    DocumentScreenInlineEdit(AppState &state, DocumentTab &tab, QObject *parent = nullptr);

    // The line being edited; none while idle.
    const std::optional<PDFTextLine> &inlineEditLine() const { return m_line; }
    const QString &inlineEditText() const { return m_text; }
    // The line being edited cannot be replaced: what to show instead of an editor; none otherwise.
    std::optional<QString> inlineEditRefusal() const;
    void setInlineEditText(const QString &text);
    // The line's rectangle in the canvas's view when it was pressed (y downward); empty while idle.
    QRectF inlineEditViewRect() const { return m_viewRect; }
    // Where the page the line was pressed on is now; none while idle or once that page is gone.
    // While the tab writes its document, where it was after the last change of the pages.
    std::optional<int> inlineEditPageIndex() const;

    // The text-line editor's model that performs each replacement: its working state and last
    // error tell how the latest one went (the editor itself shows neither).
    ContentEditorViewModel &contentEditor() const { return *m_contentEditor; }

    void beginInlineEdit(const PDFTextLine &line, const QRectF &viewRect, int pageIndex);
    void cancelInlineEdit();
    // Ends the edit, and replaces the line unless the tab has no file or its PDF is locked. The
    // text goes as it stands, also unchanged or empty.
    void commitInlineEdit();
    // Any tool but text editing ends the edit; the window state's tool changes call it.
    void toolDidChange();

signals:
    // An edit began, or ended by cancel, commit or a tool change.
    void inlineEditChanged();
    void inlineEditTextChanged();
    // A commit's replacement is in the tab's document and its file write has started.
    void lineReplaced();
    // That write failed: why, in the save's own words ("”a.pdf” kunde inte sparas." and the
    // reason, or that another program changed the file).
    void writeFailed(const QString &text);

private:
    void reset();
    // The commit's replacement, on the page where it is now; no write holds the document.
    void replace(const PDFTextLine &line, const QString &text, const PageRef &page, const QUrl &url);
    void applyEditedPDF(const platform::PdfDocument &edited, const QUrl &url);
    void tellWriteFailed(const DocumentFileWrite &write, const QUrl &url);
    QCoro::Task<> tell(DocumentTab::SaveFailureReporter reporter, QString fileName, QString reason);

    AppState &m_state;
    QPointer<DocumentTab> m_tab;
    ContentEditorViewModel *m_contentEditor;
    std::optional<PDFTextLine> m_line;
    bool m_refused = false;
    std::optional<PageRef> m_page;
    // Where that page was after the last change of the pages: answered while a write holds the
    // document, when its page tree may not be read.
    std::optional<int> m_pageIndex;
    QString m_text;
    QRectF m_viewRect;
    // A failure is being told: one told at a time, as later ones say the same of the same file.
    bool m_telling = false;
};
