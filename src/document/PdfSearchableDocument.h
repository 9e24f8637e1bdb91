// The document search's view of a PDF: the whole-document find and page text of a PdfDocument.
// Holds a handle to the document, so it stays usable as long as the search holds it.
#pragma once

#include "document/SearchableDocument.h"
#include "platform/pdf/PdfDocument.h"

class PdfSearchableDocument : public SearchableDocument {
public:
    explicit PdfSearchableDocument(platform::PdfDocument document) : m_document(std::move(document)) {}

    QList<SearchHit> find(const QString &text, int limit) const override;
    void findByPage(const QString &text, int limit, const PageHits &pageDone) const override;
    QString pageText(int pageIndex) const override;

    const platform::PdfDocument &document() const { return m_document; }

private:
    platform::PdfDocument m_document;
};
