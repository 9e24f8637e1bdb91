// The twins a document's search reads pages in (platform::PdfDocument::twin), opened from the
// document's bytes, kept between searches of the document and let go together, their bytes with
// them. The bytes of a document read from a file are read by a job that may wait on the file for
// ever (fileThreadPool by default): no search waits for them, it reads in the document itself
// meanwhile. Any thread.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SearchTwins {
public:
    // Runs a job that may wait on a file for ever, on a thread of its own.
    using FileJobs = std::function<void(std::function<void()> job)>;

    SearchTwins(platform::PdfDocument document, FileJobs fileJobs);
    ~SearchTwins();
    SearchTwins(const SearchTwins &) = delete;
    SearchTwins &operator=(const SearchTwins &) = delete;

    // A twin for one thread to read pages in: one kept from before, or one opened now from the
    // document's bytes (asked for at the first need; waiting while they are read until stop is
    // set and wake called). None when the document can have none (it changed, took a password or
    // was made here, or its file no longer reads) or once stop is set.
    std::optional<platform::PdfDocument> take(const std::atomic<bool> &stop);
    // A twin taken, kept for the next search.
    void giveBack(platform::PdfDocument twin);
    // Those waiting in take look at their stop again.
    void wake();
    // Lets the twins kept and their bytes go; a read under way stops, and what it read goes too.
    void release();

    // Twins kept now, and whether their bytes are (tests and benches).
    int keptCount() const;
    bool keepsBytes() const;

private:
    struct State;
    std::shared_ptr<State> m_state; // shared with a job reading the bytes
};
