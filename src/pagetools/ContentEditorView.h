// The text-line editor of one tab's current page, shown in a column beside the document: loads the
// page's lines, lets the user pick one and type its new text, and puts each replacement into the
// tab, telling once its file is written, or why not (the tab then stays unsaved). Built for one
// tab and never rebound to another. A locked tab disables everything; lines
// read before a change of page or of the tab's document are dropped, as their boxes no longer fit.
#pragma once

#include "document/DocumentFileWrite.h"
#include "pdf/PDFTextLine.h"

#include <QFuture>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <vector>

class ContentEditorViewModel;
class DocumentTab;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TextLineEditRow;

class ContentEditorView : public QWidget {
    Q_OBJECT

public:
    explicit ContentEditorView(DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const;
    ContentEditorViewModel &viewModel() const { return *m_viewModel; }

    const std::vector<PDFTextLine> &extractedLines() const { return m_extractedLines; }
    const std::optional<PDFTextLine> &selectedLine() const { return m_selectedLine; }
    const QString &editingText() const { return m_editingText; }
    const std::optional<QString> &lastSuccessMessage() const { return m_lastSuccessMessage; }
    // Why the file was not written after the last replacement (the save's own words); none while
    // it is written, or being written.
    const std::optional<QString> &writeFailure() const { return m_writeFailure; }
    // A replacement's file is being written.
    bool isWriting() const { return m_writes > 0; }

private:
    void load();
    void select(const PDFTextLine &line);
    void cancel();
    void apply();
    void awaitWrite(const QFuture<DocumentFileWrite> &written, const QUrl &url);
    void forgetLines();
    void setLines(std::vector<PDFTextLine> lines);
    void render();

    QPointer<DocumentTab> m_tab;
    ContentEditorViewModel *m_viewModel;
    std::vector<PDFTextLine> m_extractedLines;
    std::optional<PDFTextLine> m_selectedLine;
    QString m_editingText;
    std::optional<QString> m_lastSuccessMessage;
    std::optional<QString> m_writeFailure;
    int m_writes = 0;

    QWidget *m_form;
    QPushButton *m_loadButton;
    QWidget *m_busyRow;
    QWidget *m_successRow;
    QLabel *m_successText;
    QLabel *m_hint;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    std::vector<TextLineEditRow *> m_rowViews;
    QWidget *m_errorSection;
    QLabel *m_errorText;
};
