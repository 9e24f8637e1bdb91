/*
 * Runs reads and replacements of text lines one step later than they are asked for. A public call
 * sets the working state, queues a lambda on this object, and that lambda hands the work to
 * DocumentEdits::whenWritten, so that it does not meet a write in progress; a read without edits
 * skips this wait. loadNow and replaceNow then do the work and end it with finish, which clears
 * the working state and stores an error if there is one. There is a single working flag for all
 * calls, so a caller should wait until isWorking is false before the next, as ContentEditorView
 * does.
 */
#include "pagetools/ContentEditorViewModel.h"

#include "document/DocumentEdits.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfPage.h"

#include <QMetaObject>

ContentEditorViewModel::ContentEditorViewModel(QObject *parent) : QObject(parent) {}

void ContentEditorViewModel::loadLines(const platform::PdfDocument &document, int pageIndex,
                                       LinesCompletion completion, DocumentEdits *edits)
{
    start();
    // Queued on this object: dropped with it when the model goes away first.
    QMetaObject::invokeMethod(
        this,
        [this, document, pageIndex, completion = std::move(completion),
         target = QPointer<DocumentEdits>(edits), ofTab = edits != nullptr] {
            // A null target can mean that no edits were given or that they are gone by now; ofTab
            // tells the two apart.
            if (!ofTab) {
                loadNow(document, pageIndex, completion);
                return;
            }
            if (!target) {
                // The tab is gone: the work ends without an error, and the caller still gets its
                // completion, with no lines.
                finish();
                if (completion)
                    completion({});
                return;
            }
            // A write may have started since the call: the read waits for it to end.
            target->whenWritten([=, self = QPointer<ContentEditorViewModel>(this)](DocumentEdits &) {
                // The waiting callback is held by the edits, which may outlive this model, so the
                // model is checked again here.
                if (self)
                    self->loadNow(document, pageIndex, completion);
            });
        },
        Qt::QueuedConnection);
}

void ContentEditorViewModel::loadNow(const platform::PdfDocument &document, int pageIndex,
                                     const LinesCompletion &completion)
{
    // With 3 pages the indexes 0 to 2 pass; 3 or -1 gives an error that names the index. Like the
    // failed read below, it still completes with an empty list.
    if (pageIndex < 0 || pageIndex >= document.pageCount()) {
        finish(ContentEditorError::muPDFError(QStringLiteral("Could not open PDF page at index ") +
                                              QString::number(pageIndex)));
        if (completion)
            completion({});
        return;
    }
    std::vector<PDFTextLine> lines;
    try {
        lines = CorePDFDocument::extractTextLines(document.page(pageIndex));
    } catch (const platform::PdfError &error) {
        // A broken page must not escape the event loop.
        finish(ContentEditorError::muPDFError(QString::fromUtf8(error.what())));
        if (completion)
            completion({});
        return;
    }
    // The state is cleared before the completion, which therefore sees an idle model and may start
    // new work.
    finish();
    if (completion)
        completion(std::move(lines));
}

void ContentEditorViewModel::replaceLine(const QString &newText, DocumentEdits &edits, int pageIndex,
                                         const QRectF &rect, const QString &fontName, double fontSize,
                                         float colorR, float colorG, float colorB, Completion completion)
{
    // Only box, font and colour are known here; the remaining fields, such as those for the text's
    // direction, keep the defaults of PDFTextLine.
    PDFTextLine line;
    line.x = rect.x();
    line.y = rect.y();
    line.width = rect.width();
    line.height = rect.height();
    line.fontName = fontName;
    line.fontSize = fontSize;
    line.colorR = colorR;
    line.colorG = colorG;
    line.colorB = colorB;
    replaceLine(newText, edits, pageIndex, line, std::move(completion));
}

void ContentEditorViewModel::replaceLine(const QString &newText, DocumentEdits &edits, int pageIndex,
                                         const PDFTextLine &line, Completion completion)
{
    start();
    // The page by identity: a page edit before the work runs must not send the line to another page.
    const std::optional<PageRef> page = edits.pageAt(pageIndex);
    // The text, the line and the page are copied into the lambda, because the caller's references
    // may be gone when it runs. The edits are only watched, not kept alive.
    QMetaObject::invokeMethod(
        this,
        [=, this, target = QPointer<DocumentEdits>(&edits), completion = std::move(completion)] {
            // Unlike a read, a replacement that fails does not call its completion; the caller
            // learns of it from lastError.
            if (!target) {
                finish(ContentEditorError::muPDFError(QStringLiteral("Could not open PDF page at index ") +
                                                      QString::number(pageIndex)));
                return;
            }
            // While the document is written the replacement waits for the write to end.
            target->whenWritten([=, self = QPointer<ContentEditorViewModel>(this)](DocumentEdits &) {
                if (self)
                    self->replaceNow(newText, target, pageIndex, page, line, completion);
            });
        },
        Qt::QueuedConnection);
}

void ContentEditorViewModel::replaceNow(const QString &newText, const QPointer<DocumentEdits> &target,
                                        int pageIndex, const std::optional<PageRef> &page, const PDFTextLine &line,
                                        const Completion &completion)
{
    // Drawn the wrong way round or against the page, the new text would be worse than none.
    if (!CorePDFDocument::canReplace(line)) {
        finish(ContentEditorError::lineNotReplaceable());
        return;
    }
    // An index the document does not have goes on to the engine, which names it.
    const int index = page && target ? target->indexOf(*page).value_or(-1) : pageIndex;
    // If the line's page was at index 2 and has moved to 4, index is 4 and the edit follows it. If
    // the page was deleted, index is -1 and the work stops here, with the index first asked for in
    // the message. Without a page from the start, pageIndex passes on unchanged.
    if (!target || (page && index < 0)) {
        finish(ContentEditorError::muPDFError(QStringLiteral("Could not open PDF page at index ") +
                                              QString::number(pageIndex)));
        return;
    }
    // The two error types carry their text differently, but both must be caught: this runs from
    // the event loop, which exceptions must not reach.
    try {
        target->replaceLine(index, line, newText);
    } catch (const CorePDFError &error) {
        finish(ContentEditorError::muPDFError(error.description()));
        return;
    } catch (const platform::PdfError &error) {
        finish(ContentEditorError::muPDFError(QString::fromUtf8(error.what())));
        return;
    }
    finish();
    if (completion)
        completion();
}

void ContentEditorViewModel::start()
{
    // Clearing the error here means that the same failure twice in a row is signalled twice,
    // although setLastError ignores equal values.
    setWorking(true);
    setLastError(std::nullopt);
}

void ContentEditorViewModel::finish(const std::optional<ContentEditorError> &error)
{
    // Listeners hear of the end of the work first and of the error after it, so a view has to
    // follow both signals. Without an error, the empty value from start remains.
    setWorking(false);
    if (error)
        setLastError(error);
}

void ContentEditorViewModel::setWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    emit workingChanged();
}

void ContentEditorViewModel::setLastError(const std::optional<ContentEditorError> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}
