// The render service's images of documents as the core reaches them: the service stands above the
// core and registers itself while it runs, so a document that goes (on any thread) has its images
// dropped, and a page table read on a worker yields to renders the user waits for. Private to
// src/platform/.
#pragma once

#include <QtGlobal>

namespace platform::detail {

class DocumentImages {
public:
    // The document of id has gone: its images can never be asked for again. Ends the document's
    // count in goingDocuments() once acted on. Called under the registration's lock: never waits.
    virtual void forgetDocument(quint64 id) = 0;
    // Whether visible tiles or thumbnails of document id wait to be drawn.
    virtual bool rendersUrgently(quint64 id) const = 0;

protected:
    ~DocumentImages() = default;
};

// Registers images as the ones told (nullptr: none, as when no render service runs).
void setDocumentImages(DocumentImages *images);

} // namespace platform::detail
