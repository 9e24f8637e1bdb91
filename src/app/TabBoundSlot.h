// A place in the window layout that shows one view built for a tab. Given another tab it builds a
// fresh view, so no view state carries over from one tab to the next; with no tab it is empty.
// A slot that keeps views keeps each tab's own view, hidden, while that tab is open, so showing
// the tab again shows its view as it was instead of building it anew.
#pragma once

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class DocumentTab;

class TabBoundSlot : public QWidget {
    Q_OBJECT

public:
    using Factory = std::function<QWidget *(DocumentTab &)>;

    // idealWidth, when positive, is the width the slot asks for in a split view.
    explicit TabBoundSlot(Factory factory, int idealWidth = 0, QWidget *parent = nullptr);

    void setKeepsViews(bool keeps) { m_keepsViews = keeps; }

    // Shows the view of tab, building it when the slot showed another tab or none.
    void showTab(DocumentTab *tab);
    // Builds a fresh view of tab even when it is the one already shown.
    void rebuild(DocumentTab *tab);
    // Shows nothing; a slot that keeps views keeps the shown one for its tab.
    void clear();

    QWidget *view() const { return m_view; }

    QSize sizeHint() const override;

private:
    void discard(QWidget *view);

    Factory m_factory;
    int m_idealWidth;
    bool m_keepsViews = false;
    std::optional<QUuid> m_tabID;
    QPointer<QWidget> m_view;
    QHash<QUuid, QPointer<QWidget>> m_kept; // by tab, the shown one included
};
