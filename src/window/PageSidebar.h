// The left column of the document window for one tab: its page thumbnails, or its search results
// while the tab's search query, trimmed of spaces and tabs, is not empty. Built for one tab and
// never rebound to another.
#pragma once

#include <QPointer>
#include <QWidget>

class DocumentTab;
class SyncEngine;
class QStackedLayout;
class SearchResultsView;
class ThumbnailListView;

class PageSidebar : public QWidget {
    Q_OBJECT

public:
    // Page edits made here go through `sync` when given, so a draft's placed fields follow their pages.
    explicit PageSidebar(DocumentTab &tab, SyncEngine *sync = nullptr, QWidget *parent = nullptr);

    DocumentTab *tab() const;

    bool showsSearchResults() const;
    ThumbnailListView *thumbnails() const { return m_thumbnails; }

private:
    void chooseContent();
    void followViewMode();

    QPointer<DocumentTab> m_tab;
    QStackedLayout *m_stack;
    ThumbnailListView *m_thumbnails;
    SearchResultsView *m_results;
};
