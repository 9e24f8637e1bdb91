#include "platform/pdf/ShortHoldMutex.h"

#include <immintrin.h>

#include <chrono>

namespace platform::mu {

void ShortHoldMutex::lock()
{
    // Only this thread can have stored its own id, so a relaxed look is enough to know.
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return;
    }
    // Spins for a few microseconds; a holder that takes longer (one drawing a glyph with
    // FreeType, or not running) gets the processor offered, and one that holds on for long
    // (loading a font) is waited for in short sleeps, so waiters do not burn a processor.
    constexpr int kSpins = 256;
    constexpr int kYields = 64;
    for (int spins = 0, yields = 0; m_held.exchange(true, std::memory_order_acquire);) {
        while (m_held.load(std::memory_order_relaxed)) {
            if (++spins < kSpins) {
                _mm_pause();
                continue;
            }
            spins = 0;
            if (++yields < kYields)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
}

void ShortHoldMutex::unlock()
{
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_held.store(false, std::memory_order_release);
}

} // namespace platform::mu
