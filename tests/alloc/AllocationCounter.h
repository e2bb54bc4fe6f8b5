#pragma once
// Counts heap allocations while it is alive. Only the alloc_tests executable links the counting
// operator new (AllocationCounter.cpp).

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const;
};
