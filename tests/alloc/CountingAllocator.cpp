// The global operator new and delete of the allocation test executable: plain malloc and free,
// counted while an AllocationCounter is alive.
#include <cstdlib>
#include <new>

#include "alloc/AllocationCounter.h"

namespace alloc_test {
// Both atomics are constant-initialised, so an operator new call made while other files' statics
// are being constructed already finds a false flag and a zero count.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace alloc_test

namespace {
using alloc_test::gAllocations;
using alloc_test::gCounting;

// Counts before asking for memory, so a request that ends in bad_alloc is counted as well. Relaxed
// order is enough because the flag and the count publish no other data.
void* countedAlloc(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here, so an empty request asks
    // for one byte and still gets a pointer of its own.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t n, std::align_val_t al) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(al);
    // aligned_alloc is given a size that is a multiple of the alignment, so n is rounded up: 20
    // bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
// The nothrow forms share the counted path and turn its bad_alloc into the null their callers test
// for; letting it escape a noexcept function would end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t al) { return countedAlignedAlloc(n, al); }
void* operator new[](std::size_t n, std::align_val_t al) { return countedAlignedAlloc(n, al); }
// free releases memory from malloc and from aligned_alloc alike, so the delete forms can ignore
// size and alignment. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
