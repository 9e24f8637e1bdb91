// The left column of the document window for one tab: its page thumbnails, or its search results
// while the tab's search query is not blank. Built for one tab and never rebound to another.
#pragma once

#include <QPointer>
#include <QWidget>

class DocumentTab;

class PageSidebar : public QWidget {
    Q_OBJECT

public:
    explicit PageSidebar(DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const { return m_tab; }

private:
    QPointer<DocumentTab> m_tab;
};
