#include "document/DocumentSearch.h"

#include <QHash>

#include <map>

DocumentSearch::DocumentSearch(QObject *parent) : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(debounceMilliseconds);
    connect(&m_pending, &QTimer::timeout, this, &DocumentSearch::perform);
}

void DocumentSearch::setDocument(const std::shared_ptr<const SearchableDocument> &document)
{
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
    m_pending.stop();
    if (trimmedQuery(m_query).isEmpty())
        perform();
    else
        m_pending.start();
}

void DocumentSearch::perform()
{
    m_pending.stop();
    setCurrentIndex(std::nullopt);
    ++m_generation;
    emit generationChanged();

    const QString text = trimmedQuery(m_query);
    const std::shared_ptr<const SearchableDocument> document = m_document.lock();
    QList<Match> found;
    if (document && !text.isEmpty()) {
        QHash<int, QString> pageTexts; // each page's text once per run
        for (const SearchHit &hit : document->find(text, maxMatches).mid(0, maxMatches)) {
            const int pageIndex = hit.selection.pageIndex;
            if (pageIndex < 0)
                continue;
            auto pageText = pageTexts.find(pageIndex);
            if (pageText == pageTexts.end())
                pageText = pageTexts.insert(pageIndex, document->pageText(pageIndex));
            found.append({int(found.size()), hit.selection, pageIndex,
                          buildSearchSnippet(*pageText, hit.range, hit.selection.string)});
        }
    }
    m_matches = found;
    emit matchesChanged();
    if (!m_matches.isEmpty())
        setCurrentIndex(0);
}
