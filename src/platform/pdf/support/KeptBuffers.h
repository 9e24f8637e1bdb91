// Buffers a reader keeps from one page for the next (a page's characters fill hundreds of
// kilobytes, which fresh memory would fault in page by page), lent to one read at a time. Kept by
// no thread: a thread of a pool that read one large page would hold its buffers for as long as it
// lives. Once the last document has gone, the releaser frees those not lent out
// (releaseKeptBuffers), as they are sized by the pages of documents no longer open.
// Private to src/platform/.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::detail {

// Frees every kind of kept buffer not lent out now.
void releaseKeptBuffers();
// Called by each kind once, before it first keeps a buffer.
void registerKeptBuffers(void (*release)());

template <class T> class KeptBuffers {
public:
    // One buffer, kept or new, until it goes back.
    class Lent {
    public:
        Lent() : m_item(take()) {}
        ~Lent() { giveBack(std::move(m_item)); }
        Lent(const Lent &) = delete;
        Lent &operator=(const Lent &) = delete;
        T &operator*() const { return *m_item; }
        T *operator->() const { return m_item.get(); }

    private:
        std::unique_ptr<T> m_item;
    };

    // Buffers kept now, not lent out.
    static std::size_t keptCount()
    {
        Pool &all = pool();
        const std::lock_guard<std::mutex> held(all.mutex);
        return all.idle.size();
    }
    static void release()
    {
        std::vector<std::unique_ptr<T>> going;
        Pool &all = pool();
        {
            const std::lock_guard<std::mutex> held(all.mutex);
            going.swap(all.idle);
        }
    }

private:
    struct Pool {
        std::mutex mutex;
        std::vector<std::unique_ptr<T>> idle;
    };
    // Never destroyed: reads may end on threads that outlive static destruction.
    static Pool &pool()
    {
        static Pool *instance = [] {
            registerKeptBuffers(&KeptBuffers::release);
            return new Pool;
        }();
        return *instance;
    }
    static std::unique_ptr<T> take()
    {
        Pool &all = pool();
        {
            const std::lock_guard<std::mutex> held(all.mutex);
            if (!all.idle.empty()) {
                std::unique_ptr<T> item = std::move(all.idle.back());
                all.idle.pop_back();
                return item;
            }
        }
        return std::make_unique<T>();
    }
    static void giveBack(std::unique_ptr<T> item)
    {
        Pool &all = pool();
        const std::lock_guard<std::mutex> held(all.mutex);
        all.idle.push_back(std::move(item));
    }
};

} // namespace platform::detail
