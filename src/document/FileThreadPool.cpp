#include "document/FileThreadPool.h"

#include <QThreadPool>

QThreadPool *fileThreadPool()
{
    // Never deleted: deleting a pool waits for its work, and quitting must not wait for a read
    // that never ends. Threads stuck in such a read end with the process.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(16);
        return made;
    }();
    return pool;
}
