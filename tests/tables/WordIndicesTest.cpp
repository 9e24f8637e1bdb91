// The words a piece holds survive every move the reader's sorts and erasures make of it.
#include "tables/WordIndices.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

tables::WordIndices counted(int from, int count)
{
    tables::WordIndices words;
    for (int i = 0; i < count; ++i)
        words.append(from + i);
    return words;
}

} // namespace

// Moved over one another, held inline or on the heap (over four words), each keeps the words it
// was given, and the one moved from is empty; under `make asan` no buffer is left behind.
TEST(WordIndices, MovedOverAnotherHoldsItsWords)
{
    for (const int held : {0, 3, 4, 5, 40}) {
        for (const int given : {0, 2, 4, 5, 40}) {
            SCOPED_TRACE(testing::Message() << held << " words given " << given);
            tables::WordIndices words = counted(0, held);
            tables::WordIndices other = counted(100, given);
            words = std::move(other);
            EXPECT_EQ(words, counted(100, given));
            EXPECT_TRUE(other.isEmpty());
            other = counted(7, held);
            EXPECT_EQ(other, counted(7, held));
        }
    }
}
