#include "window/SearchResultsView.h"

#include "widgets/ToneLabel.h"

#include "document/DocumentSearch.h"
#include "window/SearchResultRow.h"
#include "window/SidebarFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

SearchResultsView::SearchResultsView(DocumentSearch &search, QWidget *parent)
    : QWidget(parent), m_search(&search), m_stack(new QStackedLayout(this)),
      m_empty(new ToneLabel(tr("Inga träffar"), TextTone::secondary)), m_scroll(new QScrollArea),
      m_scrolling(new QPropertyAnimation(this))
{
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

    connect(&search, &DocumentSearch::matchesChanged, this, &SearchResultsView::rebuild);
    connect(&search, &DocumentSearch::searchingChanged, this, [this] {
        if (m_search && m_search->matches().isEmpty())
            rebuild();
    });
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

void SearchResultsView::rebuild()
{
    m_rows.clear();
    m_headers.clear();
    if (!m_search || m_search->matches().isEmpty()) {
        // Before the first hits of a run there is nothing to say yet.
        m_empty->setText(m_search && m_search->isSearching() ? QString() : tr("Inga träffar"));
        m_scrolling->stop();
        delete m_scroll->takeWidget();
        m_stack->setCurrentWidget(m_empty);
        return;
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(2);
    column->setContentsMargins(10, 0, 10, 12);
    QFont headerFont = sidebar::captionFont();
    headerFont.setWeight(QFont::DemiBold);
    for (const DocumentSearch::PageGroup &group : m_search->matchesByPage()) {
        auto *header = new QWidget;
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(8, 12, 8, 2);
        auto *page = new ToneLabel(tr("Sida %1").arg(group.label), TextTone::secondary);
        auto *count = new ToneLabel(tr("%1").arg(group.matches.size()), TextTone::secondary);
        for (QLabel *label : {page, count})
            label->setFont(headerFont);
        row->addWidget(page);
        row->addStretch();
        row->addWidget(count);
        column->addWidget(header);
        m_headers.append(qMakePair(page, count));
        for (const DocumentSearch::Match &match : group.matches) {
            auto *result = new SearchResultRow(match);
            connect(result, &SearchResultRow::selected, this, &SearchResultsView::select);
            column->addWidget(result);
            m_rows.append(result);
        }
    }
    column->addStretch();
    // A new widget starts scrolled to the top: each search begins a fresh list.
    m_scrolling->stop();
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_stack->setCurrentWidget(m_scroll);
    markCurrentMatch();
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
