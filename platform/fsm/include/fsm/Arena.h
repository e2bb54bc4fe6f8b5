#pragma once
// Memory handed out piece after piece and given back all at once, when the arena goes. A machine
// places its variables' values and its actions in one, in load order, so that the frame walks them
// in the order they sit in memory.
#include <cstddef>
#include <cstdint>
#include <memory_resource>

namespace fsm {

class Arena final : public std::pmr::memory_resource {
public:
    explicit Arena(std::uint32_t firstBlock) : nextBlock_(firstBlock) {}
    ~Arena() override;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Makes room for `bytes` more, one piece after another, in one block, now: a loader that knows
    // what a machine will place reserves it so that the machine takes one block of its size (for
    // pieces of at most a pointer's alignment, as a machine's values and actions are).
    void reserve(std::size_t bytes);

private:
    struct Block {
        Block* previous;
    };
    // Blocks double up to this size, so that a large machine does not reserve far beyond its need.
    static constexpr std::uint32_t kLargestGrowth = 64 * 1024;

    void addBlock(std::size_t bytes);
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    Block* head_ = nullptr;
    std::byte* cursor_ = nullptr;
    std::uint32_t left_ = 0;  // bytes free behind the cursor in the newest block
    std::uint32_t nextBlock_;
};

}  // namespace fsm
