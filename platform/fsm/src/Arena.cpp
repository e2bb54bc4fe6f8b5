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

void Arena::addBlock(std::size_t size) {
    if (size > UINT32_MAX) throw std::bad_alloc();  // no machine comes near
    auto* block = static_cast<Block*>(::operator new(size));
    block->previous = head_;
    head_ = block;
    cursor_ = reinterpret_cast<std::byte*>(block + 1);
    left_ = static_cast<std::uint32_t>(size - sizeof(Block));
}

void Arena::reserve(std::size_t bytes) {
    if (bytes == 0 || (cursor_ && bytes <= left_)) return;
    // A block starts at the heap's alignment and its pieces just past the header, which leaves
    // them at a pointer's alignment: what machines place (values and actions) asks for no more. A
    // piece that does may need a further block.
    addBlock(sizeof(Block) + bytes);
}

void* Arena::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Alignments are powers of two: the padding is the address's low bits below the next multiple.
    auto padding = [&] { return (0 - reinterpret_cast<std::uintptr_t>(cursor_)) & (alignment - 1); };
    if (!cursor_ || padding() + bytes > left_) {
        addBlock(std::max<std::size_t>(nextBlock_, sizeof(Block) + alignment + bytes));
        nextBlock_ = std::min(nextBlock_ * 2, std::max(nextBlock_, kLargestGrowth));
    }
    const std::size_t pad = padding();
    void* at = cursor_ + pad;
    cursor_ += pad + bytes;
    left_ -= static_cast<std::uint32_t>(pad + bytes);
    return at;
}

}  // namespace fsm
