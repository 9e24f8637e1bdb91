// The hits of a tab's text search, shown by the page sidebar in place of the thumbnails while the
// search has a query: grouped by page under a header with the page's number of hits, the current
// match marked and kept in view. It only ever writes the search's current index.
#pragma once

#include "document/DocumentSearch.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QStackedLayout;
class SearchResultRow;
class QVBoxLayout;

class SearchResultsView : public QWidget {
    Q_OBJECT

public:
    explicit SearchResultsView(DocumentSearch &search, QWidget *parent = nullptr);

    // Makes the match with this id the current one.
    void select(int matchID);

    // For tests and the sidebar: whether "Inga träffar" is shown instead of the list.
    bool showsEmptyState() const;
    // What the list says of a run an error ended (above the hits it found, or in place of "Inga
    // träffar" when it found none); empty when none did.
    QString failureText() const;
    QList<SearchResultRow *> rows() const { return m_rows; }
    // Each page header as its two texts: "Sida n" and the number of hits.
    QList<QPair<QString, QString>> headers() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // Whether the list is still moving towards the current match.
    bool isScrolling() const;

private:
    // Hits added to the run shown are appended, so the list keeps its place while a search runs;
    // anything else gives a new list.
    void showMatches();
    // A new list for the hits, starting at the top.
    void rebuild();
    // Adds the run's hits from m_shownCount on below the rows shown.
    void append();
    void addPageHeader(int pageIndex, qsizetype count);
    void addRow(const DocumentSearch::Match &match);
    void markCurrentMatch();
    // Shows why the run ended early, if an error ended it.
    void showFailure();
    // Least movement that brings the current match's row into view.
    void scrollToCurrentMatch();

    QPointer<DocumentSearch> m_search;
    QStackedLayout *m_stack;
    QLabel *m_failure;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QPropertyAnimation *m_scrolling;
    QList<SearchResultRow *> m_rows;
    QList<QPair<QLabel *, QLabel *>> m_headers;
    // What the list shows: the run, how many of its hits, the page of the last one.
    QVBoxLayout *m_column = nullptr;
    int m_shownGeneration = -1;
    qsizetype m_shownCount = 0;
    int m_lastPageIndex = -1;
    qsizetype m_lastPageCount = 0;
};
