// The page sidebar's thumbnail list for one tab: one card per page, the current page marked, a
// click or the up and down arrow keys go to a page, a card's context menu or the Delete key
// deletes a page, dragging a card moves its page and dropped PDF files append their pages. Cards
// are kept by page object, so a page that changes place keeps its card and image.
// Page changes run through the tab's page-edit operation; otherwise only the current page index
// is written. Not interactive (the page overview is shown) the cards are dimmed and take no input.
// Cards exist only for the pages on screen and a screen above and below; a card scrolled away is
// used again for another page, so a document of thousands of pages costs no more than a short one.
// In a large document the pages' boxes are read on a worker, the first page's shape standing in
// for the others until they arrive.
#pragma once

#include "platform/pdf/support/SpareBlocks.h"
#include "window/ThumbnailCardView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <memory>
#include <optional>
#include <vector>

class DocumentTab;
class FileDropFrame;
class PageDropIndicator;
class QLabel;
class QMenu;
template <typename T> class QFutureWatcher;
class SyncEngine;

class ThumbnailListView : public QScrollArea {
    Q_OBJECT

public:
    // sync may be null; it is only handed on to the tab's page edits.
    explicit ThumbnailListView(DocumentTab &tab, SyncEngine *sync = nullptr, QWidget *parent = nullptr);

    SyncEngine *sync() const { return m_sync; }

    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);

    // The cards there are, in page order: those of the pages on screen and near it.
    QList<ThumbnailCardView *> cards() const { return m_cards; }
    // The page index of the first of cards().
    int firstCardIndex() const { return m_firstRow; }
    // Pages listed (a page that cannot be obtained is not).
    int rowCount() const { return int(m_objects.size()); }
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

    // Whether dragging a card starts a page drag: interactive, and the tab's document is not being
    // written (its pages cannot move before the write ends, as the organiser's cannot).
    bool canDragPages() const;
    // A page payload's indices dropped on the card at target, or after the last card (target =
    // page count): whether the drop was taken. Only the first index moves.
    bool movePage(const std::optional<QList<qint64>> &indices, int target);
    // A page drag entering (or leaving) the card at target or the end zone.
    void updateDropTarget(int target, bool isTargeted);
    std::optional<int> pageDropTarget() const { return m_pageDropTarget; }
    // Dropped files: appends the pages of the PDFs among them, also while dimmed; whether any were.
    bool acceptFiles(const QList<QUrl> &urls);
    void updateFileDropTargeting(bool hovering);
    bool isDropTargeted() const { return m_isDropTargeted; }
    // The hint under the cards, shown only while the tab is not locked.
    QLabel *hint() const { return m_hint; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The look's gaps are measured between the boxes; each card carries a margin for its ring and
    // shadow, which these take back.
    static constexpr int kCardSpacing = 16 - 2 * ThumbnailCardView::kMargin;
    static constexpr int kPaddingX = 20 - ThumbnailCardView::kMargin;

    // Per-page arrays, made anew with every document.
    template <class T> using PageArray = std::vector<T, platform::SpareBlockAllocator<T>>;
    // The pages as read from the document: object numbers and sizes as the pages are shown (crop
    // boxes turned by their rotation), -1 and an empty size for a page that cannot be obtained.
    struct PageList {
        PageArray<int> objects;
        PageArray<QSizeF> sizes;
        quint64 layoutRevision = 0;
    };
    // Reads the document's pages again, keeping the card of every page still there.
    void rebuild();
    // Takes pages as the list's rows, keeping the card of every page still there.
    void takePages(const PageList &pages);
    // The page object of row, read now when only its stand-in was there.
    int objectOf(int row);
    static PageList readPages(const platform::PdfDocument &document);
    void stopReading();
    void discardCards(const QList<ThumbnailCardView *> &cards);
    void layOutCards();
    // Makes the cards of the pages near the screen, keeping those already there, and puts the
    // others aside.
    void placeCards();
    ThumbnailCardView *makeCard(int row);
    // The row whose card covers y of the content (or the nearest before it).
    int rowAt(int y) const;
    void markCurrentPage();
    void startDrag(ThumbnailCardView *card);
    // The page-drop target under a point of the viewport: a card's index, the page count below
    // the last card, none elsewhere.
    std::optional<int> dropTargetAt(const QPoint &viewportPoint) const;
    void placeDropIndicator();

    QPointer<DocumentTab> m_tab;
    SyncEngine *m_sync;
    bool m_interactive = true;
    QWidget *m_content;
    QLabel *m_hint;
    PageDropIndicator *m_indicator;
    FileDropFrame *m_fileFrame;
    std::optional<int> m_pageDropTarget;
    bool m_isDropTargeted = false;
    int m_endZoneTop = 0;
    PageArray<int> m_objects;                      // per page: its object number, the identity of its card
    PageArray<int> m_indices;                      // per page: its index in the document
    PageArray<double> m_aspects;                   // per page
    QFutureWatcher<PageList> *m_reading = nullptr; // the pages read on a worker
    PageArray<int> m_tops;                         // per page: the top of its card in the content
    int m_firstRow = 0;
    QList<ThumbnailCardView *> m_cards;
    QHash<int, ThumbnailCardView *> m_cardsByPage; // by the page's object number
    QList<ThumbnailCardView *> m_spare;            // hidden, to be used again
};
