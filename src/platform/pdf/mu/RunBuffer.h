// A buffer a page read fills (a page's characters: hundreds of kilobytes), kept by this thread
// for its next page while a PageTextRun lives on it, so the run never faults it in afresh; freed
// once the run ends, and after each use outside a run: a thread of a pool, or the GUI thread,
// would otherwise hold it, sized by documents long closed, for as long as it lives.
#pragma once

#include "platform/pdf/mu/PageTextRun.h"

#include <memory>
#include <new>

namespace platform::mu {

template <class T> class RunBuffer {
public:
    RunBuffer() : m_item(std::move(kept()))
    {
        if (!m_item)
            m_item = std::make_unique<T>();
    }
    ~RunBuffer()
    {
        if (!PageTextRun::isRunning())
            return;
        if (!kept())
            kept() = std::move(m_item);
        try {
            PageTextRun::atEnd(&release);
        } catch (const std::bad_alloc &) {
            release(); // not kept, rather than kept past the run
        }
    }
    RunBuffer(const RunBuffer &) = delete;
    RunBuffer &operator=(const RunBuffer &) = delete;
    T &operator*() const { return *m_item; }
    T *operator->() const { return m_item.get(); }

private:
    static std::unique_ptr<T> &kept()
    {
        thread_local std::unique_ptr<T> item;
        return item;
    }
    static void release() { kept().reset(); }

    std::unique_ptr<T> m_item;
};

} // namespace platform::mu
