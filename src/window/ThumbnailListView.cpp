#include "window/ThumbnailListView.h"

#include "app/DocumentTab.h"
#include "app/SystemSymbol.h"
#include "pagetools/PageDragPayload.h"
#include "platform/PdfPage.h"
#include "window/FileDropFrame.h"
#include "window/PageDropIndicator.h"
#include "window/SidebarFonts.h"
#include "window/SidebarPageEdits.h"
#include "window/TabStripPainting.h"
#include "window/ThumbnailCardView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

// The look's gaps are measured between the boxes; each card carries its margin for ring and shadow.
constexpr int kCardSpacing = 16 - 2 * ThumbnailCardView::kMargin;
constexpr int kPaddingX = 20 - ThumbnailCardView::kMargin;
constexpr int kPaddingY = 12 - ThumbnailCardView::kMargin;
// The clear area after the last card.
constexpr int kEndZone = 12;
// The drop indicator's top lies this far above the top of the box it marks.
constexpr double kIndicatorRise = 9.5;
constexpr int kHintPaddingX = 20;
constexpr int kHintPaddingBottom = 16;

} // namespace

ThumbnailListView::ThumbnailListView(DocumentTab &tab, SyncEngine *sync, QWidget *parent)
    : QScrollArea(parent), m_tab(&tab), m_sync(sync), m_content(new QWidget),
      m_hint(new QLabel(tr("Dra hit en PDF för att lägga till sidorna."), m_content)),
      m_indicator(new PageDropIndicator(m_content)), m_fileFrame(new FileDropFrame(this))
{
    setAcceptDrops(true);
    m_hint->setFont(sidebar::captionFont());
    m_hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_hint->setWordWrap(true);
    QPalette hintPalette = m_hint->palette();
    hintPalette.setColor(QPalette::WindowText, tabstrip::withAlpha(tabstrip::primary(palette()), 0.3));
    m_hint->setPalette(hintPalette);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(m_content);

    connect(&tab, &DocumentTab::documentChanged, this, [this] {
        // Another document brings other pages: no card carries over.
        discardCards(m_cards);
        m_cards.clear();
        m_cardsByPage.clear();
        rebuild();
    });
    connect(&tab, &DocumentTab::pageRevisionChanged, this, &ThumbnailListView::rebuild);
    connect(&tab, &DocumentTab::modifiedChanged, this, &ThumbnailListView::rebuild);
    connect(&tab, &DocumentTab::currentPageIndexChanged, this, &ThumbnailListView::markCurrentPage);
    // The lock comes with the draft and decides whether the hint shows.
    connect(&tab, &DocumentTab::draftChanged, this, &ThumbnailListView::layOutCards);
    rebuild();
}

double ThumbnailListView::thumbWidth() const
{
    return std::max(40, viewport()->width() - 40);
}

void ThumbnailListView::setInteractive(bool interactive)
{
    if (m_interactive == interactive)
        return;
    m_interactive = interactive;
    for (ThumbnailCardView *card : std::as_const(m_cards)) {
        card->setDimmed(!interactive);
        card->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    }
}

void ThumbnailListView::rebuild()
{
    if (!m_tab)
        return;
    const platform::PdfDocument &document = m_tab->document();
    QList<ThumbnailCardView *> cards;
    QHash<int, ThumbnailCardView *> byPage;
    const int count = document.pageCount();
    for (int i = 0; i < count; ++i) {
        int object = 0;
        try {
            object = document.page(i).objectNumber();
        } catch (const platform::PdfError &) {
            continue; // a page that cannot be obtained gets no card
        }
        ThumbnailCardView *card = m_cardsByPage.take(object);
        if (card) {
            card->setPageIndex(i);
            card->setThumbWidth(thumbWidth());
            card->setRevision(m_tab->pageRevision());
        } else {
            card = new ThumbnailCardView(document, i, thumbWidth(), m_tab->pageRevision(), m_content);
            card->show();
            card->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(card, &ThumbnailCardView::tapped, this, [this, card] { selectPage(card->pageIndex()); });
            connect(card, &ThumbnailCardView::dragStarted, this, [this, card] { startDrag(card); });
            connect(card, &QWidget::customContextMenuRequested, this, [this, card](const QPoint &at) {
                const std::unique_ptr<QMenu> menu = contextMenu(card->pageIndex());
                menu->exec(card->mapToGlobal(at));
            });
        }
        card->setDimmed(!m_interactive);
        card->setAttribute(Qt::WA_TransparentForMouseEvents, !m_interactive);
        cards.append(card);
        byPage.insert(object, card);
    }
    // Cards of pages that are gone.
    QList<ThumbnailCardView *> gone;
    for (ThumbnailCardView *card : std::as_const(m_cards))
        if (!cards.contains(card))
            gone.append(card);
    discardCards(gone);
    m_cards = cards;
    m_cardsByPage = byPage;
    layOutCards();
    markCurrentPage();
}

void ThumbnailListView::discardCards(const QList<ThumbnailCardView *> &cards)
{
    // Later, not now: the page edit may come from the card's own context menu or drag.
    for (ThumbnailCardView *card : cards) {
        card->hide();
        card->deleteLater();
    }
}

void ThumbnailListView::layOutCards()
{
    // Placed by hand: the cards' width follows the list's width, which a layout would fight.
    const int width = viewport()->width();
    int y = kPaddingY;
    for (ThumbnailCardView *card : std::as_const(m_cards)) {
        card->setThumbWidth(thumbWidth());
        card->move((width - card->width()) / 2, y);
        y += card->height() + kCardSpacing;
    }
    // The end zone sits a card gap below the last card's frame, which the margin already holds.
    m_endZoneTop = m_cards.isEmpty() ? y : y - kCardSpacing + 16 - ThumbnailCardView::kMargin;
    y = m_endZoneTop + kEndZone + kPaddingY;
    const bool hinted = m_tab && !m_tab->lockReason();
    m_hint->setVisible(hinted);
    if (hinted) {
        const int hintWidth = std::max(1, width - 2 * kHintPaddingX);
        const int hintHeight = m_hint->heightForWidth(hintWidth);
        m_hint->setGeometry(kHintPaddingX, y, hintWidth, hintHeight);
        y += hintHeight + kHintPaddingBottom;
    }
    m_content->resize(width, y);
    m_fileFrame->setGeometry(viewport()->geometry());
    placeDropIndicator();
}

void ThumbnailListView::placeDropIndicator()
{
    if (!m_pageDropTarget || m_cards.isEmpty()) {
        m_indicator->hide();
        return;
    }
    const int target = *m_pageDropTarget;
    const int width = int(thumbWidth());
    int boxTop = m_endZoneTop;
    if (target >= 0 && target < m_cards.size())
        boxTop = m_cards[target]->y() + ThumbnailCardView::kMargin;
    m_indicator->setGeometry((m_content->width() - width) / 2, int(boxTop - kIndicatorRise), width,
                             PageDropIndicator::kHeight);
    m_indicator->show();
    m_indicator->raise();
}

void ThumbnailListView::markCurrentPage()
{
    const int current = m_tab ? m_tab->currentPageIndex() : -1;
    for (ThumbnailCardView *card : std::as_const(m_cards))
        card->setActive(card->pageIndex() == current);
}

void ThumbnailListView::selectPage(int index)
{
    if (!m_interactive || !m_tab)
        return;
    m_tab->setCurrentPageIndex(index);
    setFocus(Qt::MouseFocusReason);
}

bool ThumbnailListView::moveCurrentPage(int delta)
{
    if (!m_interactive || !m_tab)
        return false;
    const int count = m_tab->document().pageCount();
    if (count > 0)
        m_tab->setCurrentPageIndex(std::clamp(m_tab->currentPageIndex() + delta, 0, count - 1));
    return true;
}

bool ThumbnailListView::canDeletePage() const
{
    return m_interactive && m_tab && !m_tab->lockReason() && m_tab->document().pageCount() >= 2;
}

void ThumbnailListView::deletePage(int index)
{
    if (!canDeletePage())
        return;
    DocumentTab &tab = *m_tab;
    const int current = tab.currentPageIndex();
    bool removed = false;
    tab.applyPageEdit(m_sync, [&] {
        try {
            platform::PdfDocument document = tab.document();
            document.removePage(index);
            removed = true;
        } catch (const platform::PdfError &) {
            // an index outside the document removes nothing
        }
        return removed;
    });
    if (!removed)
        return;
    const int after = std::min(index < current ? current - 1 : current, tab.document().pageCount() - 1);
    tab.setCurrentPageIndex(after);
}

std::unique_ptr<QMenu> ThumbnailListView::contextMenu(int index)
{
    auto menu = std::make_unique<QMenu>(this);
    QAction *remove = menu->addAction(systemSymbol(QStringLiteral("trash")), tr("Radera sida"));
    remove->setEnabled(canDeletePage());
    connect(remove, &QAction::triggered, this, [this, index] { deletePage(index); });
    return menu;
}

bool ThumbnailListView::movePage(const std::optional<QList<qint64>> &indices, int target)
{
    m_pageDropTarget.reset();
    placeDropIndicator();
    if (!m_interactive || !m_tab || m_tab->lockReason())
        return false;
    if (!indices || indices->isEmpty())
        return false;
    const qint64 source = indices->first();
    if (source == target || source + 1 == target)
        return false;
    DocumentTab &tab = *m_tab;
    const int count = tab.document().pageCount();
    if (source < 0 || source >= count || target < 0 || target > count)
        return false;
    const int from = int(source);
    const int to = from < target ? target - 1 : target;
    bool moved = false;
    tab.applyPageEdit(m_sync, [&] {
        try {
            platform::PdfDocument document = tab.document();
            ::movePage(document, from, to);
            moved = true;
        } catch (const platform::PdfError &) {
            // a target outside the document moves nothing
        }
        return moved;
    });
    if (!moved)
        return false;
    tab.setCurrentPageIndex(to);
    return true;
}

void ThumbnailListView::updateDropTarget(int target, bool isTargeted)
{
    if (isTargeted)
        m_pageDropTarget = target;
    else if (m_pageDropTarget == target)
        m_pageDropTarget.reset();
    placeDropIndicator();
}

bool ThumbnailListView::acceptFiles(const QList<QUrl> &urls)
{
    updateFileDropTargeting(false);
    if (!m_tab || m_tab->lockReason())
        return false;
    DocumentTab &tab = *m_tab;
    int count = 0;
    tab.applyPageEdit(m_sync, [&] {
        platform::PdfDocument document = tab.document();
        return insertDroppedPDFs(urls, document, count);
    });
    return count > 0;
}

void ThumbnailListView::updateFileDropTargeting(bool hovering)
{
    m_isDropTargeted = hovering && m_tab && !m_tab->lockReason();
    m_fileFrame->setGeometry(viewport()->geometry());
    m_fileFrame->setVisible(m_isDropTargeted);
    m_fileFrame->raise();
}

void ThumbnailListView::startDrag(ThumbnailCardView *card)
{
    if (!m_interactive)
        return;
    // The payload is made as the drag begins, from the card's index at that moment.
    auto *drag = new QDrag(card);
    drag->setMimeData(PageDragPayload{{card->pageIndex()}}.toMimeData());
    drag->setPixmap(card->grab());
    drag->setHotSpot(card->mapFromGlobal(QCursor::pos()));
    drag->exec(Qt::MoveAction);
    updateDropTarget(m_pageDropTarget.value_or(-1), false);
}

std::optional<int> ThumbnailListView::dropTargetAt(const QPoint &viewportPoint) const
{
    const QPoint at = m_content->mapFrom(viewport(), viewportPoint);
    for (int i = 0; i < m_cards.size(); ++i) {
        // A card takes the drop over its frame and the half gaps around it.
        const QRect area = m_cards[i]->geometry().adjusted(-kPaddingX, -kCardSpacing / 2 - 1, kPaddingX,
                                                           kCardSpacing / 2 + 1);
        if (area.contains(at))
            return i;
    }
    if (!m_cards.isEmpty() && at.y() >= m_cards.last()->geometry().bottom())
        return int(m_cards.size());
    return std::nullopt;
}

void ThumbnailListView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void ThumbnailListView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(PageDragPayload::mimeType())) {
        const std::optional<int> target =
            m_interactive ? dropTargetAt(event->position().toPoint()) : std::nullopt;
        if (!target) {
            updateDropTarget(m_pageDropTarget.value_or(-1), false);
            event->ignore();
            return;
        }
        updateDropTarget(*target, true);
        event->acceptProposedAction();
    } else if (data->hasUrls()) {
        updateFileDropTargeting(true);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ThumbnailListView::dragLeaveEvent(QDragLeaveEvent *)
{
    updateDropTarget(m_pageDropTarget.value_or(-1), false);
    updateFileDropTargeting(false);
}

void ThumbnailListView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    bool taken = false;
    if (data->hasFormat(PageDragPayload::mimeType())) {
        const std::optional<int> target = dropTargetAt(event->position().toPoint());
        const std::optional<PageDragPayload> payload = PageDragPayload::fromMimeData(data);
        taken = movePage(payload ? std::optional(payload->indices) : std::nullopt, target.value_or(-1));
    } else if (data->hasUrls()) {
        taken = acceptFiles(data->urls());
    }
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ThumbnailListView::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    switch (event->key()) {
    case Qt::Key_Up:
        handled = moveCurrentPage(-1);
        break;
    case Qt::Key_Down:
        handled = moveCurrentPage(+1);
        break;
    case Qt::Key_Delete:
        if (m_tab)
            deletePage(m_tab->currentPageIndex());
        handled = true;
        break;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    // Arrow keys the dimmed list does not take go on to the window.
    if (handled)
        event->accept();
    else
        event->ignore();
}

void ThumbnailListView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layOutCards();
}
