/*
 * Passes calls from the core to the one registered render service, or answers for it when there is
 * none. The pointer is read and used under one lock, so setDocumentImages() cannot change it
 * during a call.
 */
#include "platform/pdf/DocumentImages.h"

#include "platform/pdf/DocumentData.h"

#include <mutex>

namespace platform::detail {

namespace {

// Guards the registration, so the service cannot end between the look and its answer.
std::mutex g_registrationLock;
DocumentImages *g_images = nullptr;

} // namespace

void setDocumentImages(DocumentImages *images)
{
    const std::lock_guard<std::mutex> held(g_registrationLock);
    g_images = images;
}

void forgetDocumentImages(quint64 id)
{
    const std::lock_guard<std::mutex> held(g_registrationLock);
    if (!g_images) {
        // No service will act on this document, so the count freeDocument() raised is ended here.
        --goingDocuments();
        return;
    }
    g_images->forgetDocument(id);
}

bool rendersUrgently(quint64 id)
{
    const std::lock_guard<std::mutex> held(g_registrationLock);
    return g_images && g_images->rendersUrgently(id);
}

void endIdleRenderThreads()
{
    std::function<void()> waitForEnd;
    {
        const std::lock_guard<std::mutex> held(g_registrationLock);
        if (g_images)
            waitForEnd = g_images->endIdleThreads();
    }
    // Waiting outside the lock lets other threads go on calling the functions above meanwhile.
    if (waitForEnd)
        waitForEnd();
}

} // namespace platform::detail
