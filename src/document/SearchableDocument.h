// What a document search runs over: the document's whole-text find and the text of its pages.
// Positions in page text are UTF-16 code units, so QString offsets are used as they are.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One found occurrence as the canvas highlights it: its text and one rectangle per text line,
// in page space, on the page it starts on.
struct SearchSelection {
    int pageIndex = -1; // the first page of the hit; below 0 when it lies on no page
    QString string;
    std::vector<QRectF> rects;

    bool operator==(const SearchSelection &) const = default;
};

// A span of a page's text.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    bool operator==(const TextRange &) const = default;
};

// A page the find could not read: the find ends there, with what it handed on before it.
class SearchPageError : public std::runtime_error {
public:
    SearchPageError(int pageIndex, const std::string &what) : std::runtime_error(what), m_pageIndex(pageIndex)
    {
    }
    int pageIndex() const { return m_pageIndex; }

private:
    int m_pageIndex;
};

struct SearchHit {
    SearchSelection selection;
    // Where the hit lies in its page's text; none when it cannot be placed there.
    std::optional<TextRange> range;
};

class SearchableDocument {
public:
    virtual ~SearchableDocument() = default;

    // Occurrences of text in document order, ignoring case and diacritics; at most limit of them.
    virtual QList<SearchHit> find(const QString &text, int limit) const = 0;

    // The same occurrences handed on as they are found, in document order: pageDone gets the hits
    // of each searched page (an empty list for a page without any), with the page's text when the
    // find read it (else empty: pageText gives it), and answers whether to go on. What pageDone
    // throws, and a page that cannot be read (SearchPageError), leaves findByPage once the find
    // has stopped. Called off the GUI thread by the
    // search. This default finds everything first and hands it on in runs of hits on one page.
    using PageHits = std::function<bool(QList<SearchHit> hits, const QString &pageText)>;
    virtual void findByPage(const QString &text, int limit, const PageHits &pageDone) const;
    // The text of one page; empty when it has none.
    virtual QString pageText(int pageIndex) const = 0;
    // No search runs for now: what searches keep from one to the next may go.
    virtual void endSearches() const {}
};
