#include "platform/pdf/support/SpareBlocks.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sb = platform::spareblocks;

namespace {

// Pushes out whatever earlier tests left kept: the oldest blocks go first, so after this the
// spares are blocks of the smallest kept size only.
void keepOnlySmallBlocks()
{
    for (int i = 0; i < sb::kMaxBlocks; ++i)
        platform::freeBlock(std::malloc(sb::kMinBytes));
}

bool sparesKeep()
{
    // Not the size keepOnlySmallBlocks() fills with: its block would only take another's place.
    void *probe = std::malloc(sb::kMinBytes * 3);
    const std::size_t before = platform::spareBlockBytes();
    platform::freeBlock(probe);
    return platform::spareBlockBytes() != before;
}

} // namespace

TEST(SpareBlocks, AFreedLargeBlockServesTheNextRequestOfAboutItsSizeOnly)
{
    if (!sparesKeep())
        GTEST_SKIP() << "blocks are not kept under the address sanitizer";
    keepOnlySmallBlocks();
    const std::size_t size = std::size_t(300) << 10;
    char *block = static_cast<char *>(platform::allocateBlock(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, size);
    const std::size_t usable = malloc_usable_size(block);
    platform::freeBlock(block);

    struct Case {
        const char *what;
        std::size_t request;
        bool takesIt;
    };
    const Case cases[] = {
        {"more than the block holds", usable + 1, false},
        {"less than half of it", usable / 2 - 4096, false},
        {"its own size", size, true},
    };
    for (const Case &c : cases) {
        void *got = platform::allocateBlock(c.request);
        ASSERT_NE(got, nullptr) << c.what;
        EXPECT_EQ(got == block, c.takesIt) << c.what;
        if (got == block) {
            EXPECT_EQ(static_cast<char *>(got)[size - 1], 0x5a) << "handed on as it was, without a fresh mapping";
        }
        std::free(got); // straight back to the allocator: the next case sees the same spares
        if (got == block)
            break;
    }
}

TEST(SpareBlocks, SmallAndHugeBlocksAreNeverKept)
{
    keepOnlySmallBlocks();
    const std::size_t kept = platform::spareBlockBytes();
    for (const std::size_t size : {std::size_t(1), sb::kMinBytes / 2, sb::kMaxBytes + 4096, sb::kMaxBytes * 3}) {
        platform::freeBlock(platform::allocateBlock(size));
        EXPECT_EQ(platform::spareBlockBytes(), kept) << size;
    }
    platform::freeBlock(nullptr);
}

TEST(SpareBlocks, KeepsTheNewestBlocksWithinItsBound)
{
    if (!sparesKeep())
        GTEST_SKIP() << "blocks are not kept under the address sanitizer";
    keepOnlySmallBlocks();
    // Three of these fit in the bound, four do not.
    const std::size_t size = std::size_t(1100) << 10;
    std::vector<void *> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(platform::allocateBlock(size));
    for (void *block : blocks) {
        platform::freeBlock(block);
        EXPECT_LE(platform::spareBlockBytes(), sb::kMaxBytes);
    }
    // The three freed last are kept and handed out first; the small ones went before them.
    std::vector<void *> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(platform::allocateBlock(size));
    EXPECT_EQ(platform::spareBlockBytes(), 0U);
    std::sort(taken.begin(), taken.end());
    std::vector<void *> newest(blocks.begin() + 3, blocks.end());
    std::sort(newest.begin(), newest.end());
    EXPECT_EQ(taken, newest);
    for (void *block : taken)
        std::free(block);
}

// After the last close, the kept blocks larger than an open asks for go; the others stay for it.
TEST(SpareBlocks, DroppingLargeBlocksKeepsThoseAnOpenAsksFor)
{
    if (!sparesKeep())
        GTEST_SKIP() << "blocks are not kept under the address sanitizer";
    keepOnlySmallBlocks();
    void *opening = std::malloc(sb::kLargestOpenBytes - 4096);
    void *drawing = std::malloc(sb::kLargestOpenBytes * 2);
    const std::size_t drawingBytes = malloc_usable_size(drawing);
    platform::freeBlock(opening);
    platform::freeBlock(drawing);
    const std::size_t kept = platform::spareBlockBytes();

    platform::dropSpareBlocksAbove(sb::kLargestOpenBytes);
    EXPECT_EQ(platform::spareBlockBytes(), kept - drawingBytes);
    void *again = platform::allocateBlock(sb::kLargestOpenBytes - 4096);
    EXPECT_EQ(again, opening);
    std::free(again);
}
