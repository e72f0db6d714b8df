#pragma once
// Pooled memory for the engine's small, often made blocks (routine frames and states).
//
// Blocks of up to kMaxPooledBlock bytes come from per-size free lists carved out of large
// slabs, so blocks made one after the other lie next to each other in memory and a walk over
// them stays in cache; freed blocks are reused by the next block of their size. Larger blocks
// go to the global heap. Any thread may allocate and free. Slabs are kept for the life of the
// process. Under AddressSanitizer every block comes from the global heap, so misuse of freed
// blocks is still reported.
#include <cstddef>
#include <new>

namespace engine::detail {

inline constexpr std::size_t kMaxPooledBlock = 512;

void* poolAllocate(std::size_t size);
void poolFree(void* block, std::size_t size) noexcept;

// Standard allocator over the pool (for std::allocate_shared and containers).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { poolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::detail
