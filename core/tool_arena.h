// Arenas: many small objects made by one piece of work (the rules of a style sheet's parse)
// taken from a few large blocks instead of one heap block each, and counted objects that live
// in one.
#pragma once

#include "core/tool_resource.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace tool {

// Large blocks handed out in pieces, front to back, and given back all at once when the arena
// goes. Nothing is given back piece by piece. Pieces are taken by one thread at a time; the
// count may change on any thread (objects in the arena hold it, see arena_resource).
class arena : public resource {
public:
    arena() = default;
    ~arena() override;
    arena(const arena&) = delete;
    arena& operator=(const arena&) = delete;

    // A piece of at least bytes, aligned for any scalar kind. Throws std::bad_alloc when no
    // block can be had.
    void* take(size_t bytes) {
        bytes = (bytes + alignment - 1) & ~(alignment - 1);
        if (bytes > size_t(end_ - next_)) return take_from_new_block(bytes);
        void* piece = next_;
        next_ += bytes;
        unpoison(piece, bytes);
        return piece;
    }

    // The bytes of the blocks taken so far.
    size_t block_bytes() const { return block_bytes_; }

    static constexpr size_t alignment = alignof(std::max_align_t);

private:
    struct block_head {
        block_head* next;
        size_t bytes;
    };
    static constexpr size_t first_block_bytes = 4096;
    static constexpr size_t largest_block_bytes = 64 * 1024;

    void* take_from_new_block(size_t bytes);
    // Under the address sanitizer the bytes not handed out (and those of objects ended) are
    // marked unusable, so that a stray read of them is caught as on the heap.
    static void unpoison(void* piece, size_t bytes);
    static void poison(void* piece, size_t bytes);
    friend class arena_resource;

    block_head* blocks_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t next_block_bytes_ = first_block_bytes;
    size_t block_bytes_ = 0;
};

// A counted object that is made either on the heap or in an arena. One made in an arena holds
// one count of the arena while it lives; its last release runs its destructor and then drops
// that count, so that the arena's blocks go with the last of its objects. Sharing is unchanged:
// any owner may hold the object for as long as it likes, on any thread.
class arena_resource : public resource {
public:
    // A new T (deriving from arena_resource) in the arena, or on the heap when it is null.
    template <class T, class... Args>
    static T* make(arena* where, Args&&... args) {
        if (!where) return new T(std::forward<Args>(args)...);
        void* place = where->take(sizeof(T));
        T* made = new (place) T(std::forward<Args>(args)...);
        made->arena_ = where;
        made->arena_bytes_ = sizeof(T);
        return made;
    }

    void finalize() override;

    // The arena the object lives in; null for one on the heap.
    arena* home() const { return arena_.ptr(); }

private:
    handle<arena> arena_;
    size_t arena_bytes_ = 0; // of the most derived object
};

} // namespace tool
