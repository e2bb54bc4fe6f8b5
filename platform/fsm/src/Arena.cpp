#include "fsm/Arena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace fsm {

Arena::~Arena() {
    while (head_) {
        Block* previous = head_->previous;
        ::operator delete(head_);
        head_ = previous;
    }
}

void* Arena::do_allocate(std::size_t bytes, std::size_t alignment) {
    auto padding = [&] { return (alignment - reinterpret_cast<std::uintptr_t>(cursor_) % alignment) % alignment; };
    if (!cursor_ || padding() + bytes > left_) {
        const std::size_t size = std::max<std::size_t>(nextBlock_, sizeof(Block) + alignment + bytes);
        if (size > UINT32_MAX) throw std::bad_alloc();  // no action or value comes near
        auto* block = static_cast<Block*>(::operator new(size));
        block->previous = head_;
        head_ = block;
        cursor_ = reinterpret_cast<std::byte*>(block + 1);
        left_ = static_cast<std::uint32_t>(size - sizeof(Block));
        nextBlock_ = std::min(nextBlock_ * 2, std::max(nextBlock_, kLargestGrowth));
    }
    const std::size_t pad = padding();
    void* at = cursor_ + pad;
    cursor_ += pad + bytes;
    left_ -= static_cast<std::uint32_t>(pad + bytes);
    return at;
}

}  // namespace fsm
