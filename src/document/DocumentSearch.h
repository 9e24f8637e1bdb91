// The text search of one tab's document. A change of query or document restarts it: an empty
// query (after trimming spaces and tabs) clears the hits at once, any other waits 0.2 s so only
// the last change of a burst searches. A run searches on a worker and adds its hits as pages are
// done, the first of them made current; it keeps at most 500, and a restart drops what is left.
#pragma once

#include "document/SearchSnippet.h"
#include "document/SearchableDocument.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class DocumentSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int maxMatches = 500;
    static constexpr int debounceMilliseconds = 200;

    struct Match {
        int id = 0; // position in matches
        SearchSelection selection;
        int pageIndex = 0;
        SearchSnippet snippet;

        bool operator==(const Match &) const = default;
    };

    struct PageGroup {
        int pageIndex = 0;
        QString label; // the page number counted from 1
        QList<Match> matches;

        bool operator==(const PageGroup &) const = default;
    };

    // What ended a run before the end of the document: the page it could not read (none when the
    // error was not a page's) and the error's own message. The hits found before it stay.
    struct Failure {
        std::optional<int> pageIndex;
        QString message;

        bool operator==(const Failure &) const = default;
    };

    explicit DocumentSearch(QObject *parent = nullptr);
    ~DocumentSearch() override;

    // Held weakly: the tab owns its document. Setting another document restarts the search.
    std::shared_ptr<const SearchableDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<const SearchableDocument> &document);

    // Stored as typed, untrimmed. A different text restarts the search.
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    // The hits of the last run, in the order the find gave them.
    const QList<Match> &matches() const { return m_matches; }
    // Runs so far; goes up at the start of every run.
    int generation() const { return m_generation; }

    std::optional<int> currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(std::optional<int> index);
    // The match at currentIndex, none when the index is unset or outside matches.
    std::optional<Match> currentMatch() const;

    // The matches grouped by page, pages ascending, each group in the order of matches.
    QList<PageGroup> matchesByPage() const;

    // Moves delta hits on, wrapping at both ends; from no current hit, forwards selects the first
    // and backwards the last. Nothing without matches.
    void step(int delta);

    // Whether a search waits for the end of the typing pause; pendingChanged tells when it starts
    // or stops waiting.
    bool isPending() const { return m_waiting; }
    // Whether a run is still searching; its hits so far are in matches.
    bool isSearching() const { return m_run != nullptr; }
    // Why the last run ended early, when an error ended it; cleared when the next run starts.
    const std::optional<Failure> &failure() const { return m_failure; }

    // The query as searched: spaces and tabs trimmed from both ends, line breaks kept.
    static QString trimmedQuery(const QString &query);

signals:
    void documentChanged();
    void queryChanged();
    void matchesChanged();
    void generationChanged();
    void currentIndexChanged();
    void searchingChanged();
    void pendingChanged();
    void failureChanged();

private:
    // Hits without their ids yet; the last batch of a run an error ended says why.
    struct Batch {
        QList<Match> matches;
        std::optional<Failure> failure;
    };

    void restart();
    void perform();
    void setPending(bool pending);
    void cancelRun();
    void addBatch(const Batch &batch);
    void setFailure(std::optional<Failure> failure);
    // The worker: hits with their snippets, handed on in batches, the first one at once.
    static void searchPages(QPromise<Batch> &promise, std::shared_ptr<const SearchableDocument> document,
                            QString text);

    std::weak_ptr<const SearchableDocument> m_document;
    QString m_query;
    QList<Match> m_matches;
    int m_generation = 0;
    std::optional<int> m_currentIndex;
    std::optional<Failure> m_failure;
    QTimer m_pending;
    bool m_waiting = false;
    QFutureWatcher<Batch> *m_run = nullptr;
};
