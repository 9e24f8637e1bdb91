// The page sidebar's thumbnail list for one tab: one card per page, the current page marked, a
// click or the up and down arrow keys go to a page, and a card's context menu or the Delete key
// deletes a page. Cards are kept by page object, so a page that changes place keeps its image.
// Page changes run through the tab's page-edit operation; otherwise only the current page index
// is written. Not interactive (the page overview is shown) the cards are dimmed and take no input.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <memory>

class DocumentTab;
class QMenu;
class SyncEngine;
class ThumbnailCardView;

class ThumbnailListView : public QScrollArea {
    Q_OBJECT

public:
    // sync may be null; it is only handed on to the tab's page edits.
    explicit ThumbnailListView(DocumentTab &tab, SyncEngine *sync = nullptr, QWidget *parent = nullptr);

    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);

    // The cards in page order.
    QList<ThumbnailCardView *> cards() const { return m_cards; }
    // max(40, the available width − 40).
    double thumbWidth() const;

    void selectPage(int index);
    // Up −1, down +1: whether the key press was handled (not while the list is not interactive).
    bool moveCurrentPage(int delta);
    // Whether "Radera sida" is offered enabled: interactive, unlocked and at least two pages.
    bool canDeletePage() const;
    void deletePage(int index);
    // The context menu of the card for the page at index.
    std::unique_ptr<QMenu> contextMenu(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Builds the cards for the document's pages again, keeping the card of every page still there.
    void rebuild();
    void layOutCards();
    void markCurrentPage();

    QPointer<DocumentTab> m_tab;
    SyncEngine *m_sync;
    bool m_interactive = true;
    QWidget *m_content;
    QList<ThumbnailCardView *> m_cards;
    QHash<int, ThumbnailCardView *> m_cardsByPage; // by the page's object number
};
