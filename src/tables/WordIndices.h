// The page's words a piece of text or a cell holds, by their index in reading order: a few, kept
// without a heap allocation for the usual cell of up to four words.
#pragma once

#include <QVarLengthArray>

#include <utility>

namespace tables {

class WordIndices : public QVarLengthArray<int, 4> {
    using Base = QVarLengthArray<int, 4>;

public:
    using Base::Base;
    WordIndices() = default;
    WordIndices(const WordIndices &) = default;
    WordIndices(WordIndices &&) noexcept = default;
    WordIndices &operator=(const WordIndices &) = default;
    ~WordIndices() = default;

    // Qt 6.4's move assignment takes the other's heap buffer without freeing its own: every sort,
    // erase or assignment of pieces that held more than four words leaked. Its move constructor is
    // sound, so the own buffer is handed to a temporary that frees it first.
    WordIndices &operator=(WordIndices &&other) noexcept
    {
        if (this != &other) {
            Base released(std::move(static_cast<Base &>(*this)));
            Base::operator=(std::move(static_cast<Base &>(other)));
        }
        return *this;
    }
};

} // namespace tables
