#pragma once
// Counts the allocations made while a counter is alive. Valid in the allocation test executable
// only, whose CountingAllocator.cpp replaces the global operator new.
#include <atomic>

namespace alloc_test {

extern std::atomic<bool> gCounting;
extern std::atomic<long> gAllocations;

class AllocationCounter {
public:
    AllocationCounter() {
        gAllocations = 0;
        gCounting = true;
    }
    ~AllocationCounter() { gCounting = false; }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const { return gAllocations.load(); }
};

}  // namespace alloc_test
