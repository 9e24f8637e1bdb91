// Holds a document's lock on another thread, as a long render or save of another view would,
// until the test lets go: shows whether a call waits for the document.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "support/WaitLimit.h"

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

namespace testsupport {

class DocumentLockHolder {
public:
    // Returns once the lock is held.
    explicit DocumentLockHolder(platform::PdfDocument document) : m_document(std::move(document))
    {
        m_thread = std::thread([this] {
            platform::drawOnPage(m_document, 0, [this](platform::DrawContext &) {
                m_holding.release();
                // Only so that a caller that does wait is not stuck for ever.
                m_heldToTheEnd = m_letGo.try_acquire_for(kWaitLimit);
            });
        });
        m_holding.acquire();
    }
    ~DocumentLockHolder() { letGo(); }
    DocumentLockHolder(const DocumentLockHolder &) = delete;
    DocumentLockHolder &operator=(const DocumentLockHolder &) = delete;

    // False once the holder gave up waiting: a call that waited for the lock got past it only then.
    bool stillHeld() const { return m_heldToTheEnd; }

    void letGo()
    {
        if (!m_thread.joinable())
            return;
        m_letGo.release();
        m_thread.join();
    }

private:
    platform::PdfDocument m_document;
    std::binary_semaphore m_holding{0};
    std::binary_semaphore m_letGo{0};
    std::atomic<bool> m_heldToTheEnd = true;
    std::thread m_thread;
};

} // namespace testsupport
