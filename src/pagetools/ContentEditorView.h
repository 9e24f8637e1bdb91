// The text-line editor of one tab's current page, shown in a column beside the document. Built for
// one tab and never rebound to another.
#pragma once

#include <QPointer>
#include <QWidget>

class DocumentTab;

class ContentEditorView : public QWidget {
    Q_OBJECT

public:
    explicit ContentEditorView(DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const { return m_tab; }

private:
    QPointer<DocumentTab> m_tab;
};
