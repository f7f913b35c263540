// The element pool: the thread's current pool, arenas, size classes and the pool's end.
#include "dom/element_pool.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Blocks on the free lists are poisoned, so that a use after free is still caught.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace html {

namespace {

thread_local element_pool* current_pool = nullptr;

// The word before every element object: its pool, or null for malloc's memory.
constexpr size_t header_size = sizeof(void*);

} // namespace

element_pool_scope::element_pool_scope(element_pool* pool) : previous_(current_pool) {
    current_pool = pool;
}

element_pool_scope::~element_pool_scope() {
    current_pool = previous_;
}

void element_pool::lock() {
    while (busy_.exchange(true, std::memory_order_acquire)) {
    }
}

element_pool::~element_pool() {
    while (arenas_) {
        arena* next = arenas_->next;
        POOL_UNPOISON(arenas_, arenas_->size);
        std::free(arenas_);
        arenas_ = next;
    }
}

void element_pool::drop_owner() {
    lock();
    owned_ = false;
    bool last = live_ == 0;
    unlock();
    if (last) delete this;
}

void* element_pool::take(size_t size) {
    size_t bytes = (size + header_size + granule - 1) / granule * granule;
    int size_class = int(bytes / granule);
    lock();
    void* block = free_[size_class];
    if (block) {
        POOL_UNPOISON(block, bytes);
        free_[size_class] = *static_cast<void**>(block);
    } else {
        if (size_t(bump_end_ - bump_) < bytes) {
            size_t size = next_arena_size_;
            arena* fresh = static_cast<arena*>(std::malloc(size));
            if (!fresh) {
                unlock();
                return nullptr;
            }
            if (next_arena_size_ < largest_arena_size) next_arena_size_ *= 2;
            fresh->next = arenas_;
            fresh->size = size;
            arenas_ = fresh;
            bump_ = reinterpret_cast<char*>(fresh) + sizeof(arena);
            bump_end_ = reinterpret_cast<char*>(fresh) + size;
            POOL_POISON(bump_, size_t(bump_end_ - bump_));
        }
        POOL_UNPOISON(bump_, bytes);
        block = bump_;
        bump_ += bytes;
    }
    ++live_;
    unlock();
    *static_cast<element_pool**>(block) = this;
    return static_cast<char*>(block) + header_size;
}

bool element_pool::give_back(void* header, size_t size) {
    size_t bytes = (size + header_size + granule - 1) / granule * granule;
    int size_class = int(bytes / granule);
    lock();
    *static_cast<void**>(header) = free_[size_class];
    free_[size_class] = header;
    POOL_POISON(header, bytes);
    bool last = --live_ == 0 && !owned_;
    unlock();
    return last;
}

void* element_pool::allocate_element(size_t size) {
    if (current_pool && size <= largest_block) return current_pool->take(size);
    void* block = std::malloc(size + header_size);
    if (!block) return nullptr;
    *static_cast<element_pool**>(block) = nullptr;
    return static_cast<char*>(block) + header_size;
}

void element_pool::free_element(void* object, size_t size) {
    if (!object) return;
    void* header = static_cast<char*>(object) - header_size;
    element_pool* pool = *static_cast<element_pool**>(header);
    if (!pool) {
        std::free(header);
        return;
    }
    if (pool->give_back(header, size)) delete pool;
}

} // namespace html
