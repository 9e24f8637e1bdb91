#include "pagetools/DocumentScreenInlineEdit.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "document/SaveMessages.h"
#include "pagetools/ContentEditorCommit.h"
#include "pagetools/ContentEditorError.h"
#include "pagetools/ContentEditorViewModel.h"
#include "pdf/CorePDFEngine.h"
#include "tasks/StartTask.h"

#include <QFutureWatcher>

DocumentScreenInlineEdit::DocumentScreenInlineEdit(AppState &state, DocumentTab &tab, QObject *parent)
    : QObject(parent), m_state(state), m_tab(&tab), m_contentEditor(new ContentEditorViewModel(this))
{
    connect(&state, &AppState::activeToolChanged, this, &DocumentScreenInlineEdit::toolDidChange);
    // Changes are refused while a write holds the document, so the page tree can be read here.
    connect(&tab, &DocumentTab::pageRevisionChanged, this, [this] {
        if (m_page && m_tab && !m_tab->isWritingDocument())
            m_pageIndex = m_tab->edits().indexOf(*m_page);
    });
}

void DocumentScreenInlineEdit::setInlineEditText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit inlineEditTextChanged();
}

std::optional<QString> DocumentScreenInlineEdit::inlineEditRefusal() const
{
    if (!m_line || !m_refused)
        return std::nullopt;
    return ContentEditorError::lineNotReplaceable().errorDescription();
}

std::optional<int> DocumentScreenInlineEdit::inlineEditPageIndex() const
{
    if (!m_page || !m_tab)
        return std::nullopt;
    if (m_tab->isWritingDocument())
        return m_pageIndex;
    return m_tab->edits().indexOf(*m_page);
}

void DocumentScreenInlineEdit::beginInlineEdit(const PDFTextLine &line, const QRectF &viewRect, int pageIndex)
{
    if (!m_tab)
        return;
    // The page by identity: a page edit while the editor is open must not send the line elsewhere.
    m_page = m_tab->edits().pageAt(pageIndex);
    m_pageIndex = m_page ? std::optional(pageIndex) : std::nullopt;
    m_line = line;
    m_refused = !CorePDFDocument::canReplace(line);
    m_viewRect = viewRect;
    setInlineEditText(line.text);
    emit inlineEditChanged();
}

void DocumentScreenInlineEdit::cancelInlineEdit()
{
    reset();
}

void DocumentScreenInlineEdit::toolDidChange()
{
    if (m_state.activeTool() != ActiveTool::editText)
        cancelInlineEdit();
}

void DocumentScreenInlineEdit::commitInlineEdit()
{
    if (!m_line || m_refused || !m_tab || !m_tab->url() || m_tab->lockReason()) {
        reset();
        return;
    }
    const PDFTextLine line = *m_line;
    const QString text = m_text;
    const std::optional<PageRef> page = m_page;
    const QUrl url = *m_tab->url();
    // The editor closes before the replacement starts.
    reset();
    if (!page)
        return;
    // Where the page is now is read from the document's page tree, which a running write holds
    // (after a page edit nothing is known of it): the commit is placed once the write ends.
    m_tab->edits().whenWritten([self = QPointer<DocumentScreenInlineEdit>(this), line, text, page = *page,
                                url](DocumentEdits &edits) {
        if (self && !edits.isTabLocked())
            self->replace(line, text, page, url);
    });
}

void DocumentScreenInlineEdit::replace(const PDFTextLine &line, const QString &text, const PageRef &page,
                                       const QUrl &url)
{
    if (!m_tab)
        return;
    const std::optional<int> index = m_tab->edits().indexOf(page);
    if (!index)
        return;
    const platform::PdfDocument document = m_tab->document();
    QPointer<DocumentScreenInlineEdit> self(this);
    m_contentEditor->replaceLine(text, m_tab->edits(), *index, line, [self, document, url] {
        if (self)
            self->applyEditedPDF(document, url);
    });
}

// The line was drawn into the tab's document itself: what is left is the file, written as the
// text-line editor panel writes it (atomically, one write at a time per tab, and only bytes that
// open as a PDF).
void DocumentScreenInlineEdit::applyEditedPDF(const platform::PdfDocument &edited, const QUrl &url)
{
    if (!m_tab)
        return;
    const ContentEditorCommitResult commit = commitLineReplacement(*m_tab, edited, url);
    if (!commit.committed)
        return;
    emit lineReplaced();
    auto *watcher = new QFutureWatcher<DocumentFileWrite>(this);
    connect(watcher, &QFutureWatcher<DocumentFileWrite>::finished, this, [this, watcher, url] {
        watcher->deleteLater();
        tellWriteFailed(watcher->result(), url);
    });
    watcher->setFuture(commit.written);
}

void DocumentScreenInlineEdit::tellWriteFailed(const DocumentFileWrite &write, const QUrl &url)
{
    const std::optional<QString> text = commitFailureText(write, url);
    if (!text)
        return;
    emit writeFailed(*text);
    if (!m_tab || m_telling)
        return;
    const QString name = url.fileName();
    const QString reason = write.outcome == DocumentFileWrite::Outcome::fileChanged ? fileChangedText(name)
                                                                                    : write.failureReason;
    startTask(tell(m_tab->saveFailureReporter(), name, reason));
}

QCoro::Task<> DocumentScreenInlineEdit::tell(DocumentTab::SaveFailureReporter reporter, QString fileName,
                                             QString reason)
{
    QPointer<DocumentScreenInlineEdit> self(this);
    m_telling = true;
    co_await reporter(fileName, reason);
    if (self)
        self->m_telling = false;
}

void DocumentScreenInlineEdit::reset()
{
    const bool wasEditing = m_line.has_value();
    m_line.reset();
    m_refused = false;
    m_page.reset();
    m_pageIndex.reset();
    m_viewRect = QRectF();
    setInlineEditText(QString());
    if (wasEditing)
        emit inlineEditChanged();
}
