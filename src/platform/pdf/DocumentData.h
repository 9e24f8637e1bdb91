// The shared state behind a PdfDocument and its pages: the document's own MuPDF context, the
// MuPDF document and the bytes it was opened from, which must outlive it, and the document's
// lock. Whoever touches the document or its base context holds that lock (UseDocument); it is
// held to read, build a display list, edit or write, never across a render. Private to
// src/platform/.
#pragma once

#include "platform/pdf/DisplayListCache.h"
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PageRevisions.h"
#include "platform/pdf/PageTable.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/mu/MuHandles.h"
#include "platform/pdf/support/AllocatorThresholds.h"
#include "platform/pdf/support/FairRecursiveMutex.h"

#include <QByteArray>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::detail {

struct DocumentData {
    // twin: a document read alone (PdfDocument::twin), whose objects never meet another's, with
    // MuPDF locks of its own and a store for reading text.
    explicit DocumentData(bool twin = false);
    ~DocumentData();
    DocumentData(const DocumentData &) = delete;
    DocumentData &operator=(const DocumentData &) = delete;

    mu::BaseContext base; // first made, last dropped
    QByteArray bytes;     // fz_open_memory does not copy: kept for the document's whole life
    // The file it was opened from, if any, open for its whole life: MuPDF reads it through its
    // own stream; a twin's bytes are read from it without the lock (PdfDocument::twinBytes).
    std::FILE *file = nullptr;
    mu::Owned<pdf_document> doc;
    bool unlocked = false;     // a password was accepted
    bool lockedAtOpen = false; // it took a password to open; set once, where it is opened
    // Page number → page object, kept while the page tree does not change (under the lock).
    PageTable pages;
    // Recursive: a call of the layer may call another on the same document. Fair: handed over in
    // the order it was asked for.
    mutable FairRecursiveMutex lock;
    // Unique for the process's life (an address may be reused after a document has gone).
    const quint64 id;
    // Grows with every change to the document's content. A page's own revision is the value at
    // the last change that touched it: an edit of its annotations or content touches that page
    // alone, a page-tree edit or a password every page. What was drawn from a page at an older
    // revision of it is out of date; the other pages' images stay good.
    std::atomic<quint64> revision{0};
    std::atomic<quint64> layoutRevision{0}; // the last change that touched every page
    // Its first page image has been drawn (its size is the one kept for the next document).
    std::atomic<bool> firstPageImageDrawn{false};

    // The page count as last read, -1 when not known: kept between page-tree edits so that a
    // caller learns it without waiting for the lock (a long write may hold it). Set and cleared
    // under the lock.
    std::atomic<int> knownPageCount{-1};
    // The same for what reads of every page gave (their objects, boxes, geometries): a view shown
    // again, or a sidebar made anew, reads them without the lock. Set under the lock, read and
    // cleared under knownLock too.
    struct KnownPages {
        std::optional<std::vector<int>> objectNumbers;
        std::map<PdfBox, std::vector<QRectF>> boxes;
        std::map<PdfBox, std::vector<QSizeF>> displaySizes;
        std::optional<std::vector<PageGeometry>> geometries;
        // Read with the page count: what a sidebar's first screen asks for, answered without
        // waiting while page one is recorded for the page view.
        std::vector<int> firstObjectNumbers;
        std::map<PdfBox, QRectF> firstPageBoxes;
        std::map<PdfBox, QSizeF> firstPageDisplaySizes;
    };
    mutable std::mutex knownLock;
    mutable KnownPages known;
    // Held by the one worker loading the page table run by run; another waits here instead of
    // taking runs of its own (which would only keep the document's lock busier).
    mutable std::mutex tableLoading;

    // The page tree changed (or a page turned): what was read of every page is out of date.
    void forgetPageTree()
    {
        knownPageCount = -1;
        const std::lock_guard<std::mutex> held(knownLock);
        known = {};
    }

    void changedAll()
    {
        forgetPageTree();
        const std::lock_guard<std::mutex> held(pageRevisionLock);
        layoutRevision = ++revision;
        pageRevisions.clear();
    }
    void changedPage(int page)
    {
        const std::lock_guard<std::mutex> held(pageRevisionLock);
        pageRevisions[page] = ++revision;
    }
    quint64 revisionOf(int page) const
    {
        const std::lock_guard<std::mutex> held(pageRevisionLock);
        const auto found = pageRevisions.find(page);
        return found == pageRevisions.end() ? layoutRevision.load() : found->second;
    }
    // Per page object, the revision of its content's last change (see contentChanged).
    PageRevisions contentRevisions;
    // Lists of the pages being shown; each holds on to this document's base context.
    DisplayListCache displayLists;

    // A page let go while another thread held the document waits here, dropped by the next
    // thread that takes the lock: letting go of a handle never waits for a long write.
    void dropLater(pdf_page *page) const
    {
        const std::lock_guard<std::mutex> held(letGoLock);
        letGo.push_back(page);
        hasLetGo = true;
    }
    // Under the lock, in the document's context.
    void dropLetGo() const
    {
        if (!hasLetGo)
            return;
        std::vector<pdf_page *> pages;
        {
            const std::lock_guard<std::mutex> held(letGoLock);
            pages.swap(letGo);
            hasLetGo = false;
        }
        for (pdf_page *page : pages)
            fz_drop_page(mu::context(), &page->super);
    }

    // After changedPage or changedAll: the content of the page with objectNumber changed (its
    // drawing, annotations, rotation), unlike a move of it; a page without an object number
    // stands for every page. Under the document's lock, like the change itself.
    void contentChanged(int objectNumber)
    {
        if (objectNumber > 0)
            contentRevisions.record(objectNumber, revision);
        else
            contentRevisions.recordAll(revision);
    }

private:
    mutable std::mutex letGoLock;
    mutable std::vector<pdf_page *> letGo;
    mutable std::atomic<bool> hasLetGo{false};
    mutable std::mutex pageRevisionLock;
    std::unordered_map<int, quint64> pageRevisions; // page index → its own revision
};

// This thread's MuPDF work runs in the document's context, under its lock, while this is alive.
// Work on two documents runs in the one that changes, with both locks held (UseDocuments).
class UseDocument {
public:
    explicit UseDocument(const DocumentData &data) : held(data.lock), use(data.base.get())
    {
        data.dropLetGo();
    }
    // Only when the lock is free now (or this thread holds it): owns() tells.
    UseDocument(const DocumentData &data, std::try_to_lock_t)
        : held(data.lock, std::try_to_lock), use(held.owns_lock() ? data.base.get() : mu::context())
    {
        if (held.owns_lock())
            data.dropLetGo();
    }
    bool owns() const { return held.owns_lock(); }

private:
    std::unique_lock<FairRecursiveMutex> held;
    mu::Use use;
};

// Both documents' locks, taken together so that two threads copying between the same two
// documents in opposite directions cannot hold one each; work runs in target's context.
class UseDocuments {
public:
    UseDocuments(const DocumentData &target, const DocumentData &source)
        : held(target.lock, source.lock), use(target.base.get())
    {
        target.dropLetGo();
    }

private:
    std::scoped_lock<FairRecursiveMutex, FairRecursiveMutex> held;
    mu::Use use;
};

// The document of id has gone: its images in the render cache can never be asked for again and
// are dropped (later, on the GUI thread), and once no document is left, the memory page images
// and documents leave behind is handed back (on the releaser's thread). Any thread; nothing when
// no render service runs. Ends the document's count in goingDocuments() once acted on.
// (DocumentImages.h: the service registers itself.)
void forgetDocumentImages(quint64 id);
// Whether the render service has visible tiles or thumbnails of document id to draw (false
// without a service).
bool rendersUrgently(quint64 id);

inline quint64 nextDocumentId()
{
    static std::atomic<quint64> next{1};
    return next++;
}

// Documents made and not yet wholly freed.
inline std::atomic<int> &liveDocuments()
{
    static std::atomic<int> count{0};
    return count;
}

// Documents freed whose going the render service has yet to act on: their images dropped, and
// the memory handed back when they were the last.
inline std::atomic<int> &goingDocuments()
{
    static std::atomic<int> count{0};
    return count;
}

inline DocumentData::DocumentData(bool twin)
    : base(twin ? mu::kTwinStoreBytes : mu::kDocumentStoreBytes, twin), id(nextDocumentId())
{
    pinAllocatorThresholds();
    ++liveDocuments();
}

inline DocumentData::~DocumentData()
{
    displayLists.clear();
    const UseDocument use(*this);
    if (doc)
        pages.drop(doc.get());
    doc.reset();
    if (file)
        std::fclose(file);
    --liveDocuments();
}

// Frees data, then lets the render service know its document has gone: what it learns then is
// wholly freed.
inline void freeDocument(DocumentData *data)
{
    const quint64 id = data->id;
    // Going before it stops being live, so that no moment shows it as neither.
    ++goingDocuments();
    delete data;
    forgetDocumentImages(id);
}

} // namespace platform::detail
