// The document search's view of a PDF: the whole-document find and page text of a PdfDocument.
// Holds a handle to the document, so it stays usable as long as the search holds it. Pages are
// read on up to four threads, each but one in a twin of the document (SearchTwins), kept from one
// search to the next until endSearches.
#pragma once

#include "document/SearchTwins.h"
#include "document/SearchableDocument.h"
#include "platform/pdf/PdfDocument.h"

#include <functional>
#include <memory>
#include <thread>

class PdfSearchableDocument : public SearchableDocument {
public:
    // How a find gets its threads; tests replace them.
    struct Readers {
        // Pages are read on this many threads at most (fewer where the machine has fewer cores).
        int most = 4;
        // Starts a thread running work; throws as std::thread does when none can be had.
        std::function<std::thread(std::function<void()> work)> start;
        // Runs a job that may wait on a file for ever (a twin's bytes): fileThreadPool by default.
        SearchTwins::FileJobs fileJobs;
    };

    explicit PdfSearchableDocument(platform::PdfDocument document);
    PdfSearchableDocument(platform::PdfDocument document, Readers readers);

    QList<SearchHit> find(const QString &text, int limit) const override;
    void findByPage(const QString &text, int limit, const PageHits &pageDone) const override;
    QString pageText(int pageIndex) const override;
    void endSearches() const override;

    const platform::PdfDocument &document() const { return m_document; }
    const SearchTwins &twins() const { return *m_twins; }

private:
    platform::PdfDocument m_document;
    Readers m_readers;
    std::unique_ptr<SearchTwins> m_twins;
};
