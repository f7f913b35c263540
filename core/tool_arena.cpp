// Arenas' blocks and the end of the objects that live in them.
#include "core/tool_arena.h"

#include "core/tool_memory.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VANTLE_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VANTLE_ARENA_POISONS 1
#endif
#endif

namespace tool {

namespace {

// The head of a block, rounded up so that the first piece is aligned.
constexpr size_t head_bytes(size_t head) {
    return (head + arena::alignment - 1) & ~(arena::alignment - 1);
}

} // namespace

void arena::unpoison(void* piece, size_t bytes) {
#ifdef VANTLE_ARENA_POISONS
    ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
#else
    (void)piece;
    (void)bytes;
#endif
}

void arena::poison(void* piece, size_t bytes) {
#ifdef VANTLE_ARENA_POISONS
    ASAN_POISON_MEMORY_REGION(piece, bytes);
#else
    (void)piece;
    (void)bytes;
#endif
}

arena::~arena() {
    for (block_head* b = blocks_; b;) {
        block_head* next = b->next;
        unpoison(b, b->bytes);
        free_block(b);
        b = next;
    }
}

void* arena::take_from_new_block(size_t bytes) {
    const size_t head = head_bytes(sizeof(block_head));
    // A piece larger than a quarter of the next block gets a block of its own, so that the
    // room left in the current block is not given up for it.
    if (bytes > next_block_bytes_ / 4) {
        auto* own = static_cast<block_head*>(allocate_block(head + bytes));
        own->bytes = head + bytes;
        own->next = blocks_;
        blocks_ = own;
        block_bytes_ += own->bytes;
        return reinterpret_cast<char*>(own) + head;
    }
    const size_t block_size = next_block_bytes_;
    auto* block = static_cast<block_head*>(allocate_block(block_size));
    block->bytes = block_size;
    block->next = blocks_;
    blocks_ = block;
    block_bytes_ += block_size;
    next_block_bytes_ = std::min(next_block_bytes_ * 2, largest_block_bytes);
    next_ = reinterpret_cast<char*>(block) + head;
    end_ = reinterpret_cast<char*>(block) + block_size;
    poison(next_, size_t(end_ - next_));
    void* piece = next_;
    next_ += bytes;
    unpoison(piece, bytes);
    return piece;
}

void arena_resource::finalize() {
    if (!arena_) {
        delete this;
        return;
    }
    // The count is held past the destructor, which ends the object's own handle.
    handle<arena> held = std::move(arena_);
    size_t bytes = arena_bytes_;
    this->~arena_resource();
    arena::poison(this, bytes);
}

} // namespace tool
