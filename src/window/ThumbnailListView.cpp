#include "window/ThumbnailListView.h"

#include "widgets/ToneLabel.h"

#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "pdf/PageThumbnail.h"
#include "platform/pdf/PdfPage.h"
#include "widgets/SteadyScrollBar.h"
#include "widgets/SystemSymbol.h"
#include "window/FileDropFrame.h"
#include "window/PageDropIndicator.h"
#include "window/SidebarFonts.h"
#include "window/ThumbnailCardView.h"

#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int kPaddingY = 12 - ThumbnailCardView::kMargin;
// The clear area after the last card.
constexpr int kEndZone = 12;
constexpr int kHintPaddingX = 20;
constexpr int kHintPaddingBottom = 16;
// Object numbers standing in: a page not read yet, and (less the row) one that could not be.
constexpr int kUnread = -2;
constexpr int kUnobtainable = -3;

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
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(m_content);

    connect(&tab, &DocumentTab::documentChanged, this, [this] {
        // Another document brings other pages: no card carries over.
        discardCards(m_cards);
        discardCards(m_spare);
        m_cards.clear();
        m_spare.clear();
        m_cardsByPage.clear();
        rebuild();
    });
    // Only a page edit changes the pages; the modified flag alone changes none.
    connect(&tab, &DocumentTab::pageRevisionChanged, this, &ThumbnailListView::rebuild);
    connect(&tab, &DocumentTab::currentPageIndexChanged, this, &ThumbnailListView::markCurrentPage);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ThumbnailListView::placeCards);
    // The lock comes with the draft and decides whether the hint shows.
    connect(&tab, &DocumentTab::draftChanged, this, &ThumbnailListView::layOutCards);
    connect(&tab, &DocumentTab::fileCheckChanged, this, &ThumbnailListView::layOutCards);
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
    placeCards();
}

ThumbnailListView::PageList ThumbnailListView::readPages(const platform::PdfDocument &document)
{
    // Read from the page table and the page dictionaries, without loading a page; the table is
    // loaded a run of pages at a time, so renders get the document in between.
    document.loadPageTable();
    PageList pages;
    pages.layoutRevision = document.layoutRevision();
    try {
        const std::vector<QSizeF> sizes = document.pageDisplaySizes(platform::PdfBox::Crop);
        pages.sizes.assign(sizes.begin(), sizes.end());
    } catch (const platform::PdfError &) {
        return pages; // a page tree that cannot be read shows no cards
    }
    pages.objects.reserve(pages.sizes.size());
    for (int i = 0; i < int(pages.sizes.size()); ++i) {
        try {
            pages.objects.push_back(document.pageObjectNumber(i));
        } catch (const platform::PdfError &) {
            pages.objects.push_back(-1); // a page that cannot be obtained gets no card
        }
    }
    return pages;
}

void ThumbnailListView::stopReading()
{
    if (!m_reading)
        return;
    m_reading->disconnect(this);
    m_reading->cancel();
    m_reading->deleteLater();
    m_reading = nullptr;
}

void ThumbnailListView::rebuild()
{
    if (!m_tab)
        return;
    stopReading();
    const platform::PdfDocument &document = m_tab->document();
    if (document.readsEveryPageCheaply()) {
        takePages(readPages(document));
        return;
    }
    // A large document: the first page's shape stands in for the pages a worker has not read yet.
    PageList standIn;
    try {
        standIn.layoutRevision = document.layoutRevision();
        standIn.sizes.assign(size_t(document.pageCount()),
                             document.pageDisplaySize(0, platform::PdfBox::Crop));
        standIn.objects.assign(standIn.sizes.size(), kUnread);
    } catch (const platform::PdfError &) {
        standIn = {};
    }
    takePages(standIn);
    auto *watcher = new QFutureWatcher<PageList>(this);
    m_reading = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        stopReading();
        if (!m_tab || watcher->future().resultCount() == 0)
            return;
        const PageList pages = watcher->result();
        // Pages changed while they were read, and no rebuild said so yet.
        if (pages.layoutRevision != m_tab->document().layoutRevision()) {
            rebuild();
            return;
        }
        takePages(pages);
    });
    // On the next turn of the event loop: the first page asked for meanwhile goes first.
    QMetaObject::invokeMethod(
        watcher,
        [this, watcher, document] {
            if (m_reading == watcher)
                watcher->setFuture(QtConcurrent::run(&ThumbnailListView::readPages, document));
        },
        Qt::QueuedConnection);
}

void ThumbnailListView::takePages(const PageList &pages)
{
    const platform::PdfDocument &document = m_tab->document();
    m_objects.clear();
    m_indices.clear();
    m_aspects.clear();
    m_objects.reserve(pages.objects.size());
    m_indices.reserve(pages.objects.size());
    m_aspects.reserve(pages.objects.size());
    for (int i = 0; i < int(pages.objects.size()); ++i) {
        if (pages.objects[size_t(i)] == -1)
            continue;
        m_objects.push_back(pages.objects[size_t(i)]);
        m_indices.push_back(i);
        m_aspects.push_back(pageThumbnailAspect(pages.sizes[size_t(i)]));
    }
    // Cards stay with their pages; those of pages that are gone are put aside. The pages are
    // looked up among the few cards, not the other way round: a document has thousands of pages.
    QHash<int, ThumbnailCardView *> kept;
    if (!m_cardsByPage.isEmpty())
        for (const int object : m_objects)
            if (const auto card = m_cardsByPage.constFind(object); card != m_cardsByPage.cend())
                kept.insert(object, card.value());
    QList<ThumbnailCardView *> gone;
    for (auto it = m_cardsByPage.cbegin(); it != m_cardsByPage.cend(); ++it)
        if (!kept.contains(it.key()))
            gone.append(it.value());
    discardCards(gone);
    m_cardsByPage = kept;
    // Only the pages whose content changed are drawn again; moved pages keep their images.
    for (auto it = m_cardsByPage.cbegin(); it != m_cardsByPage.cend(); ++it)
        it.value()->setRevision(document.pageContentRevision(it.key()));
    layOutCards();
    markCurrentPage();
}

int ThumbnailListView::objectOf(int row)
{
    int &object = m_objects[size_t(row)];
    if (object != kUnread)
        return object;
    try {
        object = m_tab->document().pageObjectNumber(m_indices[size_t(row)]);
    } catch (const platform::PdfError &) {
        object = kUnobtainable - row; // its card has a key of its own until the pages are read
    }
    return object;
}

void ThumbnailListView::discardCards(const QList<ThumbnailCardView *> &cards)
{
    // Later, not now: the page edit may come from the card's own context menu or drag.
    for (ThumbnailCardView *card : cards) {
        card->hide();
        card->deleteLater();
    }
}

ThumbnailCardView *ThumbnailListView::makeCard(int row)
{
    const int index = m_indices[size_t(row)];
    const double aspect = m_aspects[size_t(row)];
    const quint64 revision = m_tab->document().pageContentRevision(objectOf(row));
    ThumbnailCardView *card = nullptr;
    if (!m_spare.isEmpty()) {
        card = m_spare.takeLast();
        card->showPage(index, aspect);
        card->setRevision(revision);
        card->setThumbWidth(thumbWidth());
        card->show();
        return card;
    }
    card = new ThumbnailCardView(m_tab->document(), index, thumbWidth(), aspect, revision, m_content);
    card->show();
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(card, &ThumbnailCardView::tapped, this, [this, card] { selectPage(card->pageIndex()); });
    connect(card, &ThumbnailCardView::dragStarted, this, [this, card] { startDrag(card); });
    connect(card, &QWidget::customContextMenuRequested, this, [this, card](const QPoint &at) {
        const std::unique_ptr<QMenu> menu = contextMenu(card->pageIndex());
        menu->exec(card->mapToGlobal(at));
    });
    return card;
}

int ThumbnailListView::rowAt(int y) const
{
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return std::max(0, int(it - m_tops.begin()) - 1);
}

void ThumbnailListView::placeCards()
{
    if (!m_tab)
        return;
    const int rows = rowCount();
    const int height = std::max(viewport()->height(), 1);
    const int top = verticalScrollBar()->value();
    // A screen above and below: scrolling shows cards that are there already.
    const int first = rows ? rowAt(top - height) : 0;
    const int last = rows ? rowAt(top + 2 * height) : -1;
    QList<ThumbnailCardView *> cards;
    QHash<int, ThumbnailCardView *> byPage;
    QHash<int, ThumbnailCardView *> old = m_cardsByPage;
    for (int row = first; row <= last; ++row) {
        const int object = objectOf(row);
        ThumbnailCardView *card = old.take(object);
        if (card) {
            card->setPageIndex(m_indices[size_t(row)]);
            card->setAspect(m_aspects[size_t(row)]);
            card->setThumbWidth(thumbWidth());
        }
        cards.append(card);
        byPage.insert(object, card);
    }
    // Cards of pages that went out of reach: set aside for the pages coming in.
    for (ThumbnailCardView *card : std::as_const(old)) {
        card->hide();
        card->releaseThumbnail();
        m_spare.append(card);
    }
    for (int row = first; row <= last; ++row) {
        ThumbnailCardView *&card = cards[row - first];
        if (!card) {
            card = makeCard(row);
            byPage.insert(objectOf(row), card);
        }
        card->setDimmed(!m_interactive);
        card->setAttribute(Qt::WA_TransparentForMouseEvents, !m_interactive);
        card->move((viewport()->width() - card->width()) / 2, m_tops[size_t(row)]);
    }
    // No more spares than a screenful of cards needs.
    while (m_spare.size() > std::max<qsizetype>(8, cards.size())) {
        ThumbnailCardView *spare = m_spare.takeFirst();
        spare->deleteLater();
    }
    m_firstRow = first;
    m_cards = cards;
    m_cardsByPage = byPage;
    markCurrentPage();
    placeDropIndicator();
}

void ThumbnailListView::layOutCards()
{
    // Placed by hand: the cards' width follows the list's width, which a layout would fight.
    const int width = viewport()->width();
    const double thumb = thumbWidth();
    m_tops.resize(m_objects.size());
    int y = kPaddingY;
    // Pages mostly share one shape: a card's height is worked out once per run of equal aspects.
    double aspect = -1;
    int step = 0;
    for (size_t row = 0; row < m_objects.size(); ++row) {
        if (m_aspects[row] != aspect) {
            aspect = m_aspects[row];
            step = ThumbnailCardView::sizeFor(thumb, aspect).height() + kCardSpacing;
        }
        m_tops[row] = y;
        y += step;
    }
    // The end zone sits a card gap below the last card's frame, which the margin already holds.
    m_endZoneTop = m_objects.empty() ? y : y - kCardSpacing + 16 - ThumbnailCardView::kMargin;
    y = m_endZoneTop + kEndZone + kPaddingY;
    const bool hinted = m_tab && !m_tab->lockReason();
    if (hinted) {
        const int hintWidth = std::max(1, width - 2 * kHintPaddingX);
        const int hintHeight = m_hint->heightForWidth(hintWidth);
        m_hint->setGeometry(kHintPaddingX, y, hintWidth, hintHeight);
        y += hintHeight + kHintPaddingBottom;
    }
    // Placed before it is shown: a label shown without a size first lays its text out for one.
    m_hint->setVisible(hinted);
    m_content->resize(width, y);
    m_fileFrame->setGeometry(viewport()->geometry());
    placeCards();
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
    return m_interactive && m_tab && !m_tab->editLockReason() && m_tab->document().pageCount() >= 2;
}

void ThumbnailListView::deletePage(int index)
{
    if (!canDeletePage())
        return;
    DocumentTab &tab = *m_tab;
    const int current = tab.currentPageIndex();
    if (!tab.edits().deletePage(m_sync, index))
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
