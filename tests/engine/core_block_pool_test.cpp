/*
 * Exercises the block pool through poolAllocate(), poolFree() and PoolAllocator. The helpers fill
 * each block with bytes derived from a tag, so a block that shares memory with another or is
 * overwritten shows up when it is checked before its release. The tests cover reuse within a size
 * class, alignment, overlap, use from several threads and use by standard containers. poolFree()
 * is told the size, so each block must go back with a size of the class it was taken from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/block_pool.h"

using engine::detail::kMaxPooledBlock;
using engine::detail::poolAllocate;
using engine::detail::PoolAllocator;
using engine::detail::poolFree;

namespace {

// Under AddressSanitizer every block comes from the global heap; only the reuse test depends
// on the pool itself, the others hold either way.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolBypassed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. The check is nested
// because a compiler without __has_feature could not parse it on one line with defined().
constexpr bool kPoolBypassed = true;
#else
constexpr bool kPoolBypassed = false;
#endif
#else
constexpr bool kPoolBypassed = false;
#endif

// A plain handle that owns nothing: copies point to the same memory, so only one of them may be
// released. The size is the one asked for, not the rounded size of the class.
struct Block {
    unsigned char* data;
    std::size_t size;
    std::uint64_t tag;
};

// The bytes a block holds: derived from its tag, different for every offset.
unsigned char patternByte(std::uint64_t tag, std::size_t offset) {
    // The product wraps at 64 bits and the shift keeps the top byte, so neighbouring tags give
    // unlike bytes: at offset 0, tag 1 gives 0x9e and tag 2 gives 0x3c.
    return static_cast<unsigned char>((tag * 0x9e3779b97f4a7c15ULL + offset * 131) >> 56);
}

// Writes every byte asked for, up to the last, so a block smaller than its size would spill into
// its neighbour. Size 0 writes nothing but still takes a block that must be released.
Block make(std::size_t size, std::uint64_t tag) {
    auto* data = static_cast<unsigned char*>(poolAllocate(size));
    for (std::size_t i = 0; i < size; ++i)
        data[i] = patternByte(tag, i);
    return {data, size, tag};
}

// Must run before release(), since the memory of a freed block belongs to the pool again.
bool intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.data[i] != patternByte(b.tag, i))
            return false;
    return true;
}

void release(const Block& b) {
    poolFree(b.data, b.size);
}

// Blocks of distinct address ranges: sorted by address, each ends before the next begins.
::testing::AssertionResult disjoint(std::vector<Block> blocks) {
    // The vector is a copy, so sorting it leaves the caller's order alone. Blocks may touch, and a
    // list of one block or none passes.
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.data < b.data; });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i - 1].data + blocks[i - 1].size > blocks[i].data)
            return ::testing::AssertionFailure()
                   << "block of " << blocks[i - 1].size << " bytes overlaps one of "
                   << blocks[i].size << " bytes";
    return ::testing::AssertionSuccess();
}

struct ReuseCase {
    std::size_t freed;
    std::size_t next;
    bool sameClass;
};

// Classes are 16 bytes wide and sizes round up: 33 and 40 both land in the class of 48, while 32
// and 33 are neighbours in different classes. Size 0 shares the class of 16, and 513 lies past the
// largest pooled size.
TEST(BlockPoolTest, AFreedBlockIsReusedByTheNextBlockOfItsSizeClassOnly) {
    if (kPoolBypassed)
        GTEST_SKIP() << "blocks come from the global heap under AddressSanitizer";
    const ReuseCase cases[] = {
        {1, 16, true},    {16, 1, true},    {17, 32, true},    {40, 33, true},
        {497, 512, true}, {512, 500, true}, {0, 16, true},     {16, 17, false},
        {32, 33, false},  {33, 32, false},  {496, 497, false}, {512, 513, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "freed " << c.freed << ", next " << c.next);
        // Nothing may take a block of this class between the free and the next allocation, as the
        // test expects the block freed last to be handed out first.
        void* freed = poolAllocate(c.freed);
        poolFree(freed, c.freed);
        void* next = poolAllocate(c.next);
        if (c.sameClass)
            EXPECT_EQ(next, freed);
        else
            EXPECT_NE(next, freed);
        poolFree(next, c.next);
        if (!c.sameClass) {
            // The freed block still waits for its own class.
            void* again = poolAllocate(c.freed);
            EXPECT_EQ(again, freed);
            poolFree(again, c.freed);
        }
    }

    // A batch freed together comes back as the same set, before any fresh memory.
    std::vector<void*> batch;
    // 100 rounds up to the class of 112, which holds the sizes 97 to 112. The second loop asks for
    // each of these in turn.
    for (int i = 0; i < 64; ++i)
        batch.push_back(poolAllocate(100));
    for (void* b : batch)
        poolFree(b, 100);
    std::vector<void*> reused;
    for (int i = 0; i < 64; ++i)
        reused.push_back(poolAllocate(97 + i % 16));  // all of the 100-byte class
    // The order in which freed blocks come back is not part of the rule, so both lists are sorted
    // and compared as sets.
    std::sort(batch.begin(), batch.end());
    std::sort(reused.begin(), reused.end());
    EXPECT_EQ(reused, batch);
    for (void* b : reused)
        poolFree(b, 100);
}

TEST(BlockPoolTest, EveryBlockIsAlignedTo16AcrossClassesAndSlabs) {
    // All blocks stay live until the end, so the pool has to carve new ones instead of reusing a
    // few. For size 48 that is 1365 + 40 blocks; 1365 of them fill 65520 bytes of a slab, so the
    // rest need another.
    std::vector<Block> blocks;
    for (std::size_t size = 0; size <= kMaxPooledBlock + 64; ++size)
        for (int i = 0; i < 3; ++i)
            blocks.push_back(make(size, size));
    // Enough blocks of some classes to run past the end of a 64 KB slab.
    for (std::size_t size : {std::size_t{48}, std::size_t{512}, std::size_t{208}})
        for (std::size_t i = 0; i < 64 * 1024 / size + 40; ++i)
            blocks.push_back(make(size, i));
    for (const Block& b : blocks)
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.data) % 16, 0u) << "size " << b.size;
    for (const Block& b : blocks)
        release(b);
}

TEST(BlockPoolTest, LiveBlocksOfAnySizeNeverOverlapAndKeepTheirContents) {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= kMaxPooledBlock + 100; size += 7)
        sizes.push_back(size);
    // Each class limit is tested with the size just above it, such as 16 and 17, where a rounding
    // mistake would make a block too small.
    for (std::size_t edge = 16; edge <= kMaxPooledBlock; edge += 16) {
        sizes.push_back(edge);
        sizes.push_back(edge + 1);
    }

    std::vector<Block> live;
    std::uint64_t tag = 1;
    for (int round = 0; round < 12; ++round)
        for (std::size_t size : sizes)
            live.push_back(make(size, tag++));
    ASSERT_TRUE(disjoint(live));

    // Free every third block, then make new ones of shifted sizes: reused blocks must not
    // land on a live one.
    std::vector<Block> kept;
    // Releases a third of the blocks spread over all sizes. From here on live still lists released
    // blocks, so only kept may be used.
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 3 == 0) {
            ASSERT_TRUE(intact(live[i])) << "size " << live[i].size;
            release(live[i]);
        } else {
            kept.push_back(live[i]);
        }
    }
    // live holds twelve rounds of sizes, so exactly a third was freed and as many blocks are made
    // again. The stride of 5 mixes the order of sizes, and the tags go on counting so that no
    // pattern source repeats.
    for (std::size_t i = 0; i < live.size() / 3; ++i)
        kept.push_back(make(sizes[(i * 5) % sizes.size()], tag++));
    ASSERT_TRUE(disjoint(kept));
    for (const Block& b : kept) {
        EXPECT_TRUE(intact(b)) << "size " << b.size;
        release(b);
    }
}

TEST(BlockPoolTest, ThreadsAllocatingAndFreeingTogetherKeepEveryBlockIntact) {
    constexpr int kThreads = 8;
    constexpr int kOperations = 3000;
    constexpr std::size_t kWindow = 48;

    // Blocks handed from one thread to another, freed by the receiver.
    std::mutex mailboxMutex;
    std::vector<Block> mailbox;
    std::atomic<int> ready{0};
    std::atomic<int> damaged{0};

    auto worker = [&](int index) {
        // The seed is fixed for each thread, so the sizes are the same in every run and only the
        // interleaving differs. The generator needs a non-zero state, as zero would stay zero.
        std::uint64_t state = 0x243f6a8885a308d3ULL + static_cast<std::uint64_t>(index) * 7919;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        // The thread's index sits above bit 48 and the counter below it, so 3000 increments cannot
        // run into another thread's tags.
        std::uint64_t tag = static_cast<std::uint64_t>(index) << 48;
        std::vector<Block> own;
        auto check = [&](const Block& b) {
            if (!intact(b))
                damaged.fetch_add(1);
            release(b);
        };
        // All workers wait here for the last one, so that they allocate at the same time instead
        // of one after another.
        ready.fetch_add(1);
        while (ready.load() < kThreads)
            std::this_thread::yield();
        for (int op = 0; op < kOperations; ++op) {
            const std::uint64_t roll = next();
            const std::size_t size = 1 + roll % (kMaxPooledBlock + 80);
            own.push_back(make(size, ++tag));
            if (own.size() > kWindow) {
                const std::size_t victim = (roll >> 20) % own.size();
                Block b = own[victim];
                own[victim] = own.back();
                own.pop_back();
                if ((roll >> 40) % 4 == 0) {
                    std::lock_guard lock(mailboxMutex);
                    mailbox.push_back(b);
                    b = mailbox[(roll >> 8) % mailbox.size()];
                    mailbox[(roll >> 8) % mailbox.size()] = mailbox.back();
                    mailbox.pop_back();
                }
                check(b);
            }
        }
        for (const Block& b : own)
            check(b);
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(worker, i);
    // The workers use the locals of this test by reference, so they must be joined before the
    // results are read and those locals go away.
    for (auto& t : threads)
        t.join();
    for (const Block& b : mailbox) {
        EXPECT_TRUE(intact(b));
        release(b);
    }
    EXPECT_EQ(damaged.load(), 0);
}

TEST(BlockPoolTest, PoolAllocatorServesContainersOnBothSidesOfThePooledLimit) {
    // Grows from pooled blocks into heap blocks; each move must carry the contents over.
    std::vector<std::uint64_t, PoolAllocator<std::uint64_t>> values;
    for (std::uint64_t i = 0; i < 1000; ++i)
        values.push_back(i * i);
    for (std::uint64_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], i * i);

    // allocate_shared places the value and its reference counts in one allocation and rebinds the
    // allocator to its own internal type, so this also covers PoolAllocator's conversion between
    // types.
    std::vector<std::shared_ptr<std::uint64_t>> shared;
    for (std::uint64_t i = 0; i < 200; ++i)
        shared.push_back(std::allocate_shared<std::uint64_t>(PoolAllocator<std::uint64_t>{}, i));
    for (std::uint64_t i = 0; i < shared.size(); ++i)
        ASSERT_EQ(*shared[i], i);
}

}  // namespace
