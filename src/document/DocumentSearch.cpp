/*
 * Runs one text search at a time on a worker and gathers its hits in the thread this object lives
 * in. A changed query or document goes through restart, which cancels the run and then either
 * performs at once or starts the timer. perform clears the old results, starts searchPages and
 * watches its future, and each batch that arrives goes through addBatch into m_matches. m_run is
 * both the handle of the run and the sign that one is searching, so it is changed before
 * searchingChanged is emitted.
 */
#include "document/DocumentSearch.h"

#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <map>
#include <utility>

DocumentSearch::DocumentSearch(QObject *parent) : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(debounceMilliseconds);
    connect(&m_pending, &QTimer::timeout, this, &DocumentSearch::perform);
}

DocumentSearch::~DocumentSearch()
{
    // Deleting the watcher, a child of this object, would not stop the worker. The worker touches
    // no member and holds the document itself, so it may end after this object is gone.
    if (m_run)
        m_run->cancel();
}

void DocumentSearch::setDocument(const std::shared_ptr<const SearchableDocument> &document)
{
    // Documents are compared by address, so a changed document restarts the search only when it
    // comes in a new object. One that has expired compares as null.
    if (document.get() == m_document.lock().get())
        return;
    m_document = document;
    emit documentChanged();
    restart();
}

void DocumentSearch::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    restart();
}

void DocumentSearch::setCurrentIndex(std::optional<int> index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

std::optional<DocumentSearch::Match> DocumentSearch::currentMatch() const
{
    if (!m_currentIndex || *m_currentIndex < 0 || *m_currentIndex >= m_matches.size())
        return std::nullopt;
    return m_matches.at(*m_currentIndex);
}

QList<DocumentSearch::PageGroup> DocumentSearch::matchesByPage() const
{
    // The map's sorted keys give the ascending pages, whatever order the hits came in.
    std::map<int, QList<Match>> byPage;
    for (const Match &match : m_matches)
        byPage[match.pageIndex].append(match);
    QList<PageGroup> groups;
    for (const auto &[pageIndex, matches] : byPage)
        groups.append({pageIndex, QString::number(pageIndex + 1), matches});
    return groups;
}

void DocumentSearch::step(int delta)
{
    const qsizetype count = m_matches.size();
    if (count == 0)
        return;
    if (!m_currentIndex) {
        setCurrentIndex(delta > 0 ? 0 : int(count - 1));
        return;
    }
    // Adding count keeps the sum from going negative for steps back of up to count: from index 0
    // of 5, a delta of -1 gives (0 - 1 + 5) % 5 = 4.
    setCurrentIndex(int((*m_currentIndex + delta + count) % count));
}

QString DocumentSearch::trimmedQuery(const QString &query)
{
    // Tabs and the space separators only: a line break is something to search for.
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype begin = 0;
    qsizetype end = query.size();
    while (begin < end && isBlank(query.at(begin)))
        ++begin;
    while (end > begin && isBlank(query.at(end - 1)))
        --end;
    return query.mid(begin, end - begin);
}

void DocumentSearch::restart()
{
    // The old hits stay until the next run, but nothing more is looked for.
    cancelRun();
    if (trimmedQuery(m_query).isEmpty())
        perform();
    else
        setPending(true);
}

void DocumentSearch::setPending(bool pending)
{
    // Starting a running timer begins its interval anew, which is how a burst of changes ends in
    // one search.
    if (pending)
        m_pending.start();
    else
        m_pending.stop();
    if (std::exchange(m_waiting, pending) != pending)
        emit pendingChanged();
}

void DocumentSearch::perform()
{
    m_pending.stop();
    // Told once the run has started (or found there is nothing to search), so that no one sees a
    // moment with neither a wait nor a run.
    const auto endWait = qScopeGuard([this] {
        if (std::exchange(m_waiting, false))
            emit pendingChanged();
    });
    cancelRun();
    setCurrentIndex(std::nullopt);
    setFailure(std::nullopt);
    ++m_generation;
    emit generationChanged();
    const bool hadMatches = !m_matches.isEmpty();
    m_matches.clear();
    if (hadMatches)
        emit matchesChanged();

    const QString text = trimmedQuery(m_query);
    std::shared_ptr<const SearchableDocument> document = m_document.lock();
    if (!document || text.isEmpty()) {
        // Nothing searched: what searches keep (the twins) goes until the next.
        if (document)
            document->endSearches();
        // With an empty query or no document matchesChanged still goes out exactly once: above
        // when hits were cleared, here when there were none.
        if (!hadMatches)
            emit matchesChanged();
        return;
    }
    m_run = new QFutureWatcher<Batch>(this);
    // Connected before setFuture, so no result can be missed. The range excludes end: 2 to 4 reads
    // results 2 and 3.
    connect(m_run, &QFutureWatcher<Batch>::resultsReadyAt, this, [this, run = m_run](int begin, int end) {
        for (int index = begin; index < end; ++index)
            addBatch(run->resultAt(index));
    });
    connect(m_run, &QFutureWatcher<Batch>::finished, this, [this, run = m_run] {
        if (m_run != run)
            return;
        m_run = nullptr;
        run->deleteLater();
        emit searchingChanged();
    });
    m_run->setFuture(QtConcurrent::run(&DocumentSearch::searchPages, std::move(document), text));
    emit searchingChanged();
}

void DocumentSearch::cancelRun()
{
    if (!m_run)
        return;
    QFutureWatcher<Batch> *run = std::exchange(m_run, nullptr);
    // Disconnected before the cancel, so results already on their way cannot mix with the next
    // run's hits. A slot of the watcher may have led here, hence deleteLater.
    run->disconnect(this);
    // The worker sees this after the page it is on; nothing it finds later arrives.
    run->cancel();
    run->deleteLater();
    emit searchingChanged();
}

void DocumentSearch::setFailure(std::optional<Failure> failure)
{
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    emit failureChanged();
}

void DocumentSearch::addBatch(const Batch &batch)
{
    // Told before the run ends, so whoever waits for its end finds why it ended.
    if (batch.failure)
        setFailure(batch.failure);
    if (batch.matches.isEmpty())
        return;
    for (Match match : batch.matches) {
        if (m_matches.size() >= maxMatches)
            break;
        // The worker leaves every id at 0; with 40 hits kept, the next one gets id 40.
        match.id = int(m_matches.size());
        m_matches.append(std::move(match));
    }
    emit matchesChanged();
    // A hit chosen while the run goes on stays current when later batches arrive.
    if (!m_currentIndex && !m_matches.isEmpty())
        setCurrentIndex(0);
}
