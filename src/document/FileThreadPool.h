// The threads for work that may wait on a file for ever (a dead network mount, a FIFO put where a
// file was): apart from the shared pool, so such a wait never holds up searches or renders, and
// never waited for when the application quits.
#pragma once

class QThreadPool;

QThreadPool *fileThreadPool();
