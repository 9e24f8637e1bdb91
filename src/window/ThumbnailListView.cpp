#include "window/ThumbnailListView.h"

#include "widgets/ToneLabel.h"

#include "document/DocumentTab.h"
#include "platform/pdf/PdfPage.h"
#include "widgets/SystemSymbol.h"
#include "window/FileDropFrame.h"
#include "window/PageDropIndicator.h"
#include "window/SidebarFonts.h"
#include "window/ThumbnailCardView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kPaddingY = 12 - ThumbnailCardView::kMargin;
// The clear area after the last card.
constexpr int kEndZone = 12;
constexpr int kHintPaddingX = 20;
constexpr int kHintPaddingBottom = 16;

} // namespace

ThumbnailListView::ThumbnailListView(DocumentTab &tab, SyncEngine *sync, QWidget *parent)
    : QScrollArea(parent), m_tab(&tab), m_sync(sync), m_content(new QWidget),
      m_hint(new ToneLabel(tr("Dra hit en PDF för att lägga till sidorna."), TextTone::tertiary, m_content)),
      m_indicator(new PageDropIndicator(m_content)), m_fileFrame(new FileDropFrame(this))
{
    setAcceptDrops(true);
    m_hint->setFont(sidebar::captionFont());
    m_hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_hint->setWordWrap(true);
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
