// Reads the text lines of a PDF page, and replaces one line through the tab's edit layer (the
// document keeps its identity, its page handles and its undo steps). Each call marks the model working and
// clears the last error before it returns; the work runs later on the GUI thread and is dropped when the
// model is gone by then.
#pragma once

#include "pagetools/ContentEditorError.h"
#include "pdf/PDFTextLine.h"
#include "platform/pdf/PdfDocument.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class DocumentEdits;
struct PageRef;

class ContentEditorViewModel : public QObject {
    Q_OBJECT

public:
    using LinesCompletion = std::function<void(std::vector<PDFTextLine>)>;
    using Completion = std::function<void()>;

    explicit ContentEditorViewModel(QObject *parent = nullptr);

    const std::optional<ContentEditorError> &lastError() const { return m_lastError; }
    bool isWorking() const { return m_isWorking; }

    // Completes with the page's lines in reading order, or with none when the page does not exist.
    // Given the tab's edits, the read waits for a write of the document that runs by then (and
    // completes with none when the tab is gone).
    void loadLines(const platform::PdfDocument &document, int pageIndex, LinesCompletion completion,
                   DocumentEdits *edits = nullptr);

    // Replaces the line in the tab's document through edits and completes only on success; a
    // failure leaves the document as it was. fontSize ≤ 0 draws at 0.75 × the box's height. Only
    // the page at pageIndex changes; when a page edit moves that page before the work runs, the
    // line still lands on it, and when it deletes it nothing changes.
    void replaceLine(const QString &newText, DocumentEdits &edits, int pageIndex, const QRectF &rect,
                     const QString &fontName, double fontSize, float colorR, float colorG, float colorB,
                     Completion completion = {});
    // The same for a line as the engine read it: the new text runs along the line, in its text's
    // direction. A line the engine cannot draw as it is shown (CorePDFDocument::canReplace) is
    // refused with ContentEditorError::lineNotReplaceable, the document untouched.
    void replaceLine(const QString &newText, DocumentEdits &edits, int pageIndex, const PDFTextLine &line,
                     Completion completion = {});

signals:
    void lastErrorChanged();
    void workingChanged();

private:
    // The read of the lines, once no write holds the document.
    void loadNow(const platform::PdfDocument &document, int pageIndex, const LinesCompletion &completion);
    // The replacement itself, once no write holds the document.
    void replaceNow(const QString &newText, const QPointer<DocumentEdits> &target, int pageIndex,
                    const std::optional<PageRef> &page, const PDFTextLine &line, const Completion &completion);
    void start();
    void finish(const std::optional<ContentEditorError> &error = std::nullopt);
    void setWorking(bool working);
    void setLastError(const std::optional<ContentEditorError> &error);

    std::optional<ContentEditorError> m_lastError;
    bool m_isWorking = false;
};
