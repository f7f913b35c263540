// The pool that a document's parsed elements are allocated from: arenas carved into blocks of
// the element classes' sizes, given back to per-size free lists and freed together once the
// document and every element from it are gone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace html {

// Invariants: every block handed out carries the pool in the word before it; live counts the
// blocks handed out and not given back; the pool deletes itself when its owner let go and live
// is 0. A spin lock guards it, so an element released on another thread gives its block back
// safely.
class element_pool {
public:
    // Arenas start small and double up to the largest size, so that a small document's pool
    // holds little that it does not use.
    static constexpr size_t first_arena_size = 4 * 1024;
    static constexpr size_t largest_arena_size = 64 * 1024;
    static constexpr size_t largest_block = 2048; // larger objects come from malloc

    element_pool() = default;
    element_pool(const element_pool&) = delete;
    element_pool& operator=(const element_pool&) = delete;

    // The owner (the document) lets go: the pool goes once its last block is back.
    void drop_owner();

    // The memory of an element object (null when memory runs out): from the pool that is
    // current on this thread (element_pool_scope), else from malloc.
    static void* allocate_element(size_t size);
    // Gives an element object's memory back where it came from.
    static void free_element(void* object, size_t size);

private:
    ~element_pool();
    static constexpr size_t granule = 8;
    static constexpr int size_classes = int(largest_block / granule) + 1;

    void* take(size_t size);
    // Gives the block back; answers whether the pool is to be deleted.
    bool give_back(void* header, size_t size);
    void lock();
    void unlock() { busy_.store(false, std::memory_order_release); }

    std::atomic<bool> busy_{false};
    bool owned_ = true;
    size_t live_ = 0;
    struct arena {
        arena* next;
        size_t size;
    };
    size_t next_arena_size_ = first_arena_size;
    arena* arenas_ = nullptr;
    char* bump_ = nullptr; // the free part of the newest arena
    char* bump_end_ = nullptr;
    void* free_[size_classes] = {};
};

// The storage of the arrays an element keeps (tool::array's Storage): blocks come from the
// pool that is current on this thread, as the element objects do, so that a parsed tree's
// small arrays are neither taken from nor given back to malloc one by one.
struct element_storage {
    static void* allocate(size_t bytes) {
        void* block = element_pool::allocate_element(bytes);
        if (!block) throw std::bad_alloc();
        return block;
    }
    static void* reallocate(void* block, size_t old_bytes, size_t new_bytes) {
        void* fresh = allocate(new_bytes);
        if (block) {
            std::memcpy(fresh, block, std::min(old_bytes, new_bytes));
            release(block, old_bytes);
        }
        return fresh;
    }
    static void release(void* block, size_t bytes) noexcept {
        element_pool::free_element(block, bytes);
    }
};

// Makes the pool current on this thread for its lifetime (the previous one comes back after).
class element_pool_scope {
public:
    explicit element_pool_scope(element_pool* pool);
    ~element_pool_scope();
    element_pool_scope(const element_pool_scope&) = delete;
    element_pool_scope& operator=(const element_pool_scope&) = delete;

private:
    element_pool* previous_;
};

} // namespace html
