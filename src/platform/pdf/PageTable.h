// MuPDF's page number → page object table of one document, kept loaded while nothing changes the
// page tree: without it every page lookup walks the tree from its root, which makes reading all
// pages of a flat tree quadratic. It is dropped before every page-tree edit and loaded again
// after (MuPDF requires that nothing alters the tree while it is loaded). A tree MuPDF cannot
// index (a node without its /Type) keeps the walk. Used under the document's lock. Private to
// the PDF layer.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <atomic>
#include <vector>

namespace platform::detail {

class PageTable {
public:
    // Pages found by walking the tree rather than loading the table for them.
    static constexpr int kWalkedPages = 16;

    PageTable() = default;
    PageTable(const PageTable &) = delete;
    PageTable &operator=(const PageTable &) = delete;

    // The page dictionary of index, borrowed from the document, for reading. Throws PdfError for a
    // page that is not there.
    pdf_obj *lookup(pdf_document *doc, int index);
    // A new indirect reference to the page object of index, to put into the tree again or into
    // another object (detail::objectReference).
    pdf_obj *reference(pdf_document *doc, int index);
    // The page's object number: the table's own entry, without reading the page object.
    int objectNumber(pdf_document *doc, int index);
    // The index of page object page, or -1 when it is none of the document's pages (a page taken
    // out of the tree, another kind of object).
    int indexOf(pdf_document *doc, pdf_obj *page);
    // Loads page index, the table helping. Its page object is an indirect reference that names
    // the page as a written file defines it (MuPDF 1.21 would give the dictionary itself with the
    // table, which has no object number, and the reference of /Kids without it).
    pdf_page *loadPage(pdf_document *doc, int index);

    // MuPDF's own lookups inside a call (grafting a page) hand out a reference to page while the
    // table is loaded, which nobody drops: dropped here, after such a call.
    void releaseInnerLookup(pdf_obj *page);
    // The same for the page of index, looked up by a call (resolving a link's address).
    void releaseInnerLookup(pdf_document *doc, int index);

    // Before the page tree changes.
    void drop(pdf_document *doc);
    // After it changed: loaded pages learn their new numbers, and removed ones are forgotten, so
    // a page is never handed out for a number it no longer has.
    void afterEdit(pdf_document *doc);

    // Read without the document's lock too, as a hint (the table may go the moment after).
    bool isLoaded() const { return m_loaded; }
    // Parses up to budget more objects of the page tree, in tree order, going on from where the
    // last call stopped; true once every one is parsed or the table is loaded (loading it then
    // costs little: MuPDF keeps parsed objects). Lets a worker load the table in short holds of
    // the document's lock.
    bool parseAhead(pdf_document *doc, int budget);
    // Loads the table now (after parseAhead answered true, quickly).
    void load(pdf_document *doc) { ensure(doc); }

private:
    // Makes page's object the reference detail::objectReference gives for it.
    static void asWritten(pdf_document *doc, pdf_page *page);
    // Loads the table unless it is loaded or failed since the last edit.
    void ensure(pdf_document *doc);
    // The same, except for one of the first pages: a walk to it reads a few page objects where
    // loading the table reads them all, so a large document shows its first page without it.
    void ensureFor(pdf_document *doc, int index);

    std::atomic<bool> m_loaded{false};
    bool m_failed = false;
    // parseAhead's place: per open node from the root down, the index of its next kid; empty
    // before the first call. Indices, not objects: they are found again from the root each call.
    std::vector<int> m_parsePath;
    int m_parsed = 0;
    bool m_parsedAll = false;
};

} // namespace platform::detail
