/*
 * Serves small blocks from one free list per 16-byte size class, and cuts new ones from a slab
 * when the list is empty. A freed block goes to the head of its list, so the latest one freed is
 * the first reused. One mutex guards the lists and slab positions of every class. Requests above
 * the limit, and all requests in AddressSanitizer builds, go to the global heap.
 */
#include "engine/core/block_pool.h"

#include <array>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define KORVELIN_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELIN_POOL_BYPASS 1
#endif
#endif

namespace engine::detail {

#ifndef KORVELIN_POOL_BYPASS
namespace {

constexpr std::size_t kGranule = 16;  // every block is a multiple of this, aligned to it
// 512 / 16 gives 32 classes.
constexpr std::size_t kClasses = kMaxPooledBlock / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kSlabAlignment = 64;  // a cache line

static_assert(kGranule >= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// The link lives in the freed block's own first bytes, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses> free{};
    // The unused tail of the current slab of each size.
    std::array<char*, kClasses> cursor{};
    std::array<char*, kClasses> end{};
};

// Made on first use and never destroyed: blocks may be freed during static destruction.
Pool& pool() {
    static Pool* instance = new Pool;
    return *instance;
}

constexpr std::size_t classOf(std::size_t size) {
    // Sizes 1 to 16 map to class 0, 17 to 32 to class 1, and 512 to class 31. A size of 0 shares
    // class 0 and still gets a real block.
    return size == 0 ? 0 : (size - 1) / kGranule;
}

}  // namespace
#endif

void* poolAllocate(std::size_t size) {
#ifdef KORVELIN_POOL_BYPASS
    return ::operator new(size);
#else
    if (size > kMaxPooledBlock)
        return ::operator new(size);
    const std::size_t cls = classOf(size);
    const std::size_t blockBytes = (cls + 1) * kGranule;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    if (FreeBlock* block = p.free[cls]) {
        p.free[cls] = block->next;
        return block;
    }
    // Both pointers start out null, so the first request of a class also lands here.
    if (p.cursor[cls] == p.end[cls]) {
        // Rounded down to whole blocks: 48-byte blocks give 1365 per slab, 65520 bytes. The cursor
        // thus meets the end exactly, which the equality test above relies on.
        const std::size_t count = kSlabBytes / blockBytes;
        const std::size_t slabBytes = count * blockBytes;
        char* slab =
            static_cast<char*>(::operator new (slabBytes, std::align_val_t{kSlabAlignment}));
        p.cursor[cls] = slab;
        p.end[cls] = slab + slabBytes;
    }
    void* block = p.cursor[cls];
    p.cursor[cls] += blockBytes;
    return block;
#endif
}

void poolFree(void* block, [[maybe_unused]] std::size_t size) noexcept {
    if (!block)
        return;
#ifdef KORVELIN_POOL_BYPASS
    ::operator delete(block);
#else
    // The size must be the one passed to poolAllocate, since it alone tells which heap or list the
    // block belongs to.
    if (size > kMaxPooledBlock) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = p.free[classOf(size)];
    p.free[classOf(size)] = freed;
#endif
}

}  // namespace engine::detail
