// The text-line editor of one tab's current page, shown in a column beside the document: loads the
// page's lines, lets the user pick one and type its new text, and puts each replacement into the
// tab. Built for one tab and never rebound to another. A locked tab disables everything; lines
// read before a change of page or of the tab's document are dropped, as their boxes no longer fit.
#pragma once

#include "pdf/PDFTextLine.h"

#include <QPointer>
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

private:
    void load();
    void select(const PDFTextLine &line);
    void cancel();
    void apply();
    void forgetLines();
    void setLines(std::vector<PDFTextLine> lines);
    void render();

    QPointer<DocumentTab> m_tab;
    ContentEditorViewModel *m_viewModel;
    std::vector<PDFTextLine> m_extractedLines;
    std::optional<PDFTextLine> m_selectedLine;
    QString m_editingText;
    std::optional<QString> m_lastSuccessMessage;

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
