#include "window/SearchResultsView.h"

#include "widgets/ToneLabel.h"

#include "document/DocumentSearch.h"
#include "window/SearchResultRow.h"
#include "window/SidebarFonts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString failureSentence(const DocumentSearch::Failure &failure)
{
    if (failure.pageIndex)
        return SearchResultsView::tr("Sökningen avbröts på sida %1, som inte kunde läsas (%2).")
            .arg(*failure.pageIndex + 1)
            .arg(failure.message);
    return SearchResultsView::tr("Sökningen avbröts: %1").arg(failure.message);
}

} // namespace

SearchResultsView::SearchResultsView(DocumentSearch &search, QWidget *parent)
    : QWidget(parent), m_search(&search), m_stack(new QStackedLayout),
      m_failure(new ToneLabel(QString(), TextTone::error)),
      m_empty(new ToneLabel(tr("Inga träffar"), TextTone::secondary)), m_scroll(new QScrollArea),
      m_scrolling(new QPropertyAnimation(this))
{
    // Why a run ended early stays above its hits, wherever the list is scrolled.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_failure);
    column->addLayout(m_stack, 1);
    m_failure->setWordWrap(true);
    m_failure->setFont(sidebar::calloutFont());
    m_failure->setContentsMargins(18, 8, 18, 4);
    m_failure->hide();
    m_empty->setWordWrap(true);
    m_scrolling->setPropertyName("value");
    m_scrolling->setDuration(200);
    m_scrolling->setEasingCurve(QEasingCurve::OutCubic);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(sidebar::calloutFont());
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);

    connect(&search, &DocumentSearch::matchesChanged, this, &SearchResultsView::showMatches);
    // "Inga träffar" waits for a run that found nothing: not while a query waits for its run to start
    // or the run still searches.
    for (auto signal : {&DocumentSearch::searchingChanged, &DocumentSearch::pendingChanged})
        connect(&search, signal, this, [this] {
            if (m_search && m_search->matches().isEmpty())
                rebuild();
        });
    connect(&search, &DocumentSearch::failureChanged, this, &SearchResultsView::showFailure);
    connect(&search, &DocumentSearch::currentIndexChanged, this, [this] {
        markCurrentMatch();
        scrollToCurrentMatch();
    });
    rebuild();
}

void SearchResultsView::select(int matchID)
{
    if (m_search)
        m_search->setCurrentIndex(matchID);
}

bool SearchResultsView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

QString SearchResultsView::failureText() const
{
    if (m_failure->isVisibleTo(this))
        return m_failure->text();
    return showsEmptyState() && m_search && m_search->failure() ? m_empty->text() : QString();
}

void SearchResultsView::showFailure()
{
    if (!m_search || m_search->matches().isEmpty()) {
        rebuild(); // said in place of "Inga träffar"
        return;
    }
    const std::optional<DocumentSearch::Failure> &failure = m_search->failure();
    m_failure->setText(failure ? failureSentence(*failure) : QString());
    m_failure->setVisible(failure.has_value());
}

bool SearchResultsView::isScrolling() const
{
    return m_scrolling->state() == QAbstractAnimation::Running;
}

QList<QPair<QString, QString>> SearchResultsView::headers() const
{
    QList<QPair<QString, QString>> texts;
    for (const auto &[page, count] : m_headers)
        texts.append(qMakePair(page->text(), count->text()));
    return texts;
}

void SearchResultsView::showMatches()
{
    if (!m_search || !m_column || m_search->generation() != m_shownGeneration ||
        m_search->matches().size() < m_shownCount) {
        rebuild();
        return;
    }
    // A run adds pages in order; hits of an earlier page than the last shown need the whole list.
    const QList<DocumentSearch::Match> &matches = m_search->matches();
    for (qsizetype i = m_shownCount; i < matches.size(); ++i) {
        if (matches[i].pageIndex < m_lastPageIndex) {
            rebuild();
            return;
        }
    }
    append();
}

void SearchResultsView::rebuild()
{
    m_rows.clear();
    m_headers.clear();
    m_column = nullptr;
    m_shownGeneration = m_search ? m_search->generation() : -1;
    m_shownCount = 0;
    m_lastPageIndex = -1;
    m_lastPageCount = 0;
    if (!m_search || m_search->matches().isEmpty()) {
        // Before the first hits of a run there is nothing to say yet.
        const bool searched = m_search && !m_search->isPending() && !m_search->isSearching();
        // A run an error ended found nothing before it: that is said, not "Inga träffar".
        const bool failed = m_search && m_search->failure();
        m_empty->setText(failed     ? failureSentence(*m_search->failure())
                         : searched ? tr("Inga träffar")
                                    : QString());
        m_failure->hide();
        m_scrolling->stop();
        delete m_scroll->takeWidget();
        m_stack->setCurrentWidget(m_empty);
        return;
    }

    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(2);
    m_column->setContentsMargins(10, 0, 10, 12);
    m_column->addStretch();
    for (const DocumentSearch::PageGroup &group : m_search->matchesByPage()) {
        addPageHeader(group.pageIndex, group.matches.size());
        for (const DocumentSearch::Match &match : group.matches)
            addRow(match);
        m_lastPageIndex = group.pageIndex;
        m_lastPageCount = group.matches.size();
    }
    m_shownCount = m_search->matches().size();
    // A new widget starts scrolled to the top: each search begins a fresh list.
    m_scrolling->stop();
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_stack->setCurrentWidget(m_scroll);
    markCurrentMatch();
    showFailure();
}

void SearchResultsView::append()
{
    const QList<DocumentSearch::Match> &matches = m_search->matches();
    const qsizetype firstNew = m_rows.size();
    for (qsizetype i = m_shownCount; i < matches.size(); ++i) {
        const DocumentSearch::Match &match = matches[i];
        if (match.pageIndex != m_lastPageIndex) {
            m_lastPageIndex = match.pageIndex;
            m_lastPageCount = 0;
            addPageHeader(match.pageIndex, 0);
        }
        ++m_lastPageCount;
        m_headers.constLast().second->setText(tr("%1").arg(m_lastPageCount));
        addRow(match);
    }
    m_shownCount = matches.size();
    // The scroll area learns of a grown list only from a later layout pass; until then it squeezes
    // the rows into the old height. Tell it now, so the range and row places are right at once.
    QEvent grown(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &grown);
    const std::optional<int> current = m_search->currentIndex();
    for (qsizetype i = firstNew; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(current && *current == m_rows[i]->matchID());
}

void SearchResultsView::addPageHeader(int pageIndex, qsizetype count)
{
    QFont headerFont = sidebar::captionFont();
    headerFont.setWeight(QFont::DemiBold);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 12, 8, 2);
    auto *page = new ToneLabel(tr("Sida %1").arg(pageIndex + 1), TextTone::secondary);
    auto *number = new ToneLabel(tr("%1").arg(count), TextTone::secondary);
    for (QLabel *label : {page, number})
        label->setFont(headerFont);
    row->addWidget(page);
    row->addStretch();
    row->addWidget(number);
    m_column->insertWidget(m_column->count() - 1, header); // above the closing stretch
    header->show();                                        // the list may already be on screen
    m_headers.append(qMakePair(page, number));
}

void SearchResultsView::addRow(const DocumentSearch::Match &match)
{
    auto *result = new SearchResultRow(match);
    connect(result, &SearchResultRow::selected, this, &SearchResultsView::select);
    m_column->insertWidget(m_column->count() - 1, result);
    result->show();
    m_rows.append(result);
}

void SearchResultsView::markCurrentMatch()
{
    const std::optional<int> current = m_search ? m_search->currentIndex() : std::nullopt;
    for (SearchResultRow *row : std::as_const(m_rows))
        row->setSelected(current && *current == row->matchID());
}

void SearchResultsView::scrollToCurrentMatch()
{
    const std::optional<int> current = m_search ? m_search->currentIndex() : std::nullopt;
    if (!current)
        return;
    for (SearchResultRow *row : std::as_const(m_rows)) {
        if (row->matchID() != *current)
            continue;
        if (QWidget *content = m_scroll->widget())
            content->layout()->activate();
        // The least movement that shows the whole row, eased in over a fifth of a second.
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const int top = row->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
        const int viewHeight = m_scroll->viewport()->height();
        int target = bar->value();
        if (top < target)
            target = top;
        else if (top + row->height() > target + viewHeight)
            target = top + row->height() - viewHeight;
        target = std::clamp(target, bar->minimum(), bar->maximum());
        m_scrolling->stop();
        if (target == bar->value())
            return;
        m_scrolling->setTargetObject(bar);
        m_scrolling->setStartValue(bar->value());
        m_scrolling->setEndValue(target);
        m_scrolling->start();
        return;
    }
}
