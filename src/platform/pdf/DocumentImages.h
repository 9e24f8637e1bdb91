// The render service's images of documents as the core reaches them: the service stands above the
// core and registers itself while it runs, so a document that goes (on any thread) has its images
// dropped, and a page table read on a worker yields to renders the user waits for. Private to
// src/platform/.
#pragma once

#include <QtGlobal>

#include <functional>

namespace platform::detail {

class DocumentImages {
public:
    // The document of id has gone: its images can never be asked for again. Ends the document's
    // count in goingDocuments() once acted on. Called under the registration's lock: never waits.
    virtual void forgetDocument(quint64 id) = 0;
    // Whether visible tiles or thumbnails of document id wait to be drawn.
    virtual bool rendersUrgently(quint64 id) const = 0;
    // Ends the threads that draw if nothing waits to be drawn, each once done with what it does;
    // the next request starts them anew. The allocator keeps a cache of small blocks for each
    // thread, filled by what it frees and scattered over memory it then cannot give back, until
    // the thread ends. Returns what waits for them to end, run once the registration's lock is let
    // go; the images stay registered until it has run. Called under the registration's lock.
    virtual std::function<void()> endIdleThreads() = 0;

protected:
    ~DocumentImages() = default;
};

// Registers images as the ones told (nullptr: none, as when no render service runs).
void setDocumentImages(DocumentImages *images);
// Ends the registered service's idle threads and waits for them (DocumentImages::endIdleThreads).
void endIdleRenderThreads();

} // namespace platform::detail
