/*
 * Looks up a character's folded form in two steps: the code divided by 256 picks a block, the
 * remainder a place inside it. A missing block is built whole and then published atomically; it
 * does not change after that, so readers need no lock.
 */
#include "platform/pdf/text/FoldTable.h"

#include "platform/pdf/text/TextFolding.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace platform::detail {

namespace {

constexpr char32_t kBlockSize = 256;
constexpr char32_t kLastCode = 0x10ffff;
constexpr std::size_t kBlocks = (kLastCode + 1) / kBlockSize;

// The folded forms of 256 characters, one after the other in units.
struct Block {
    // Character k's units run from starts[k] up to starts[k + 1]; the extra last entry closes
    // character 255, and equal neighbours mean an empty form.
    std::array<std::uint32_t, kBlockSize + 1> starts{};
    std::vector<char16_t> units;
};

std::unique_ptr<Block> blockFrom(char32_t first)
{
    auto block = std::make_unique<Block>();
    block->units.reserve(kBlockSize);
    for (char32_t k = 0; k < kBlockSize; ++k) {
        block->starts[k] = std::uint32_t(block->units.size());
        const QString folded = foldForSearch(first + k);
        block->units.insert(block->units.end(), folded.utf16(), folded.utf16() + folded.size());
    }
    block->starts[kBlockSize] = std::uint32_t(block->units.size());
    return block;
}

// Filled as blocks are met; a block two threads made at once is kept once. Never freed.
std::array<std::atomic<const Block *>, kBlocks> g_blocks{};

const Block &blockOf(char32_t code)
{
    std::atomic<const Block *> &slot = g_blocks[code / kBlockSize];
    const Block *block = slot.load(std::memory_order_acquire);
    if (block)
        return *block;
    std::unique_ptr<Block> made = blockFrom(code - code % kBlockSize);
    // When another thread was first, the failed exchange puts its block into `block`, and the one
    // made here is deleted on return.
    if (slot.compare_exchange_strong(block, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *block;
}

} // namespace

FoldedUnits foldedUnits(char32_t code)
{
    if (code > kLastCode)
        code = 0xfffd;
    const Block &block = blockOf(code);
    const char32_t k = code % kBlockSize;
    return {block.units.data() + block.starts[k], int(block.starts[k + 1] - block.starts[k])};
}

} // namespace platform::detail
