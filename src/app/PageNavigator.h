// The toolbar's page steps: previous button, "page / count" label, next button, all for the
// current tab. A step clamps to the document's pages and writes nothing when the page stays; the
// buttons are disabled only while there is no current tab.
#pragma once

#include <QWidget>

class AppState;
class QLabel;
class QToolButton;

class PageNavigator : public QWidget {
    Q_OBJECT

public:
    explicit PageNavigator(AppState &state, QWidget *parent = nullptr);

    QToolButton *previousButton() const { return m_previous; }
    QLabel *pageLabel() const { return m_label; }
    QToolButton *nextButton() const { return m_next; }

    // The label's text: page number counted from 1 and page count, or "— / —" without a tab.
    static QString pageText(int pageIndex, int pageCount);
    static QString noPageText();

private:
    void step(int delta);
    void refresh();

    AppState &m_state;
    QToolButton *m_previous;
    QLabel *m_label;
    QToolButton *m_next;
};
