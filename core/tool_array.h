// The engine's growable array: one pointer to the first element, with the capacity and the
// length stored in the block just in front of it. A null pointer is the empty array.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "core/tool_memory.h"

namespace tool {

// Plain element kinds are copied as bytes and new ones are zero-filled; every other kind is
// constructed, copied and destroyed element by element. A kind that is trivially copyable but
// has a default constructor of its own (member initialisers) is treated as a class kind so
// that its new elements get their initial values.
template <class T>
struct is_plain_element
    : std::integral_constant<bool, std::is_trivially_copyable<T>::value &&
                                       std::is_trivially_default_constructible<T>::value> {};

// A {pointer, count} view of an array's elements; it owns nothing.
template <class T>
struct array_run {
    T* start;
    int length;
};

// Where an array takes its blocks: the foundation's raw blocks. An owner may give an array a
// storage of its own with the same three operations (release is told the block's size).
struct heap_storage {
    static void* allocate(size_t bytes) { return allocate_block(bytes); }
    static void* reallocate(void* block, size_t old_bytes, size_t new_bytes) {
        return reallocate_block(block, old_bytes, new_bytes);
    }
    static void release(void* block, size_t bytes) noexcept {
        (void)bytes;
        free_block(block);
    }
};

// Invariants: elements_ is null (length 0, capacity 0) or addresses the first element of a
// block holding {capacity, length} (signed 32-bit) just in front of it; elements [0, length)
// are live, [length, capacity) are raw storage. The block never shrinks; clear() frees it.
// A block that cannot be had (memory exhausted, or more than max_capacity() elements) throws
// std::bad_alloc and leaves the array as it was.
template <class T, class Storage = heap_storage>
class array {
    struct header {
        int32_t capacity;
        int32_t length;
    };
    static_assert(alignof(T) <= alignof(std::max_align_t), "array: element alignment too large");
    static constexpr size_t header_offset = alignof(T) > sizeof(header) ? alignof(T)
                                                                        : sizeof(header);
    static constexpr bool plain = is_plain_element<T>::value;

public:
    // Largest block in bytes, header included, as on the 32-bit platform the engine targets;
    // a request past it throws std::bad_alloc as a failed allocation does.
    static constexpr size_t max_block_bytes = 0x7FFFFFFF;
    // Largest capacity a block of this element kind can have.
    static constexpr int max_capacity() {
        return int(std::min<size_t>(INT_MAX, (max_block_bytes - header_offset) / sizeof(T)));
    }

    array() noexcept = default;
    array(const T* run, int count) { append(run, count); }
    array(std::initializer_list<T> list) { append(list.begin(), int(list.size())); }
    array(const array& other) { assign(other); }
    array(array&& other) noexcept : elements_(other.elements_) { other.elements_ = nullptr; }
    ~array() { clear(); }

    array& operator=(const array& other) {
        assign(other);
        return *this;
    }
    array& operator=(array&& other) noexcept {
        if (this != &other) {
            clear();
            elements_ = other.elements_;
            other.elements_ = nullptr;
        }
        return *this;
    }

    int size() const { return elements_ ? head_of()->length : 0; }
    int capacity() const { return elements_ ? head_of()->capacity : 0; }
    bool is_empty() const { return size() == 0; }

    // Sets the length to n (a negative n counts as 0). Shrinking destroys the elements from n
    // on and keeps the block; growing makes the new elements fresh (zero bytes or constructed),
    // reallocating by the growth rule when the capacity is short.
    void set_size(int n) {
        if (n < 0) n = 0;
        int length = size();
        if (n == length) return;
        if (n < length) {
            destroy(elements_ + n, length - n);
            head_of()->length = n;
            return;
        }
        reserve_for(n);
        default_make(elements_ + length, n - length);
        head_of()->length = n;
    }

    // Grows the length to n leaving the new elements' bytes as the block has them (plain kinds
    // only), for a writer that fills them before anything reads them; a smaller n shrinks as
    // set_size(n) does.
    void set_size_unfilled(int n) {
        static_assert(plain, "array::set_size_unfilled: only for plain element kinds");
        if (n < 0) n = 0;
        if (n <= size()) return set_size(n);
        reserve_for(n);
        head_of()->length = n;
    }

    // As set_size(n), the new elements being copies of fill.
    void set_size(int n, const T& fill) {
        if (n < 0) n = 0;
        int length = size();
        if (n <= length) return set_size(n);
        T value(fill); // fill may live in the block that growing frees
        reserve_for(n);
        int i = length;
        try {
            for (; i < n; ++i)
                new (elements_ + i) T(value);
        } catch (...) {
            destroy(elements_ + length, i - length); // the length stays as it was
            throw;
        }
        head_of()->length = n;
    }

    T& operator[](int index) {
        assert(index >= 0 && index < size() && "array: index out of range");
        return elements_[index];
    }
    const T& operator[](int index) const {
        assert(index >= 0 && index < size() && "array: index out of range");
        return elements_[index];
    }

    // The element at index, or default_value when index is outside the array.
    const T& get(int index, const T& default_value) const {
        if (index < 0 || index >= size()) return default_value;
        return elements_[index];
    }
    // The element at index, or the shared default element when index is outside the array.
    const T& get(int index) const { return get(index, default_element()); }

    // The process-wide default element of this kind (zero, null handle, empty pair), made on
    // first use and never changed.
    static const T& default_element() {
        static const T element{};
        return element;
    }

    // Appends one element; returns its index.
    int push(const T& element) {
        int length = size();
        if (length < capacity()) {
            new (elements_ + length) T(element);
            head_of()->length = length + 1;
            return length;
        }
        T value(element); // element may live in the block that growing frees
        return push_grown(std::move(value));
    }
    int push(T&& element) {
        int length = size();
        if (length < capacity()) {
            new (elements_ + length) T(std::move(element));
            head_of()->length = length + 1;
            return length;
        }
        T value(std::move(element));
        return push_grown(std::move(value));
    }

    // Appends count elements copied from run.
    void append(const T* run, int count) {
        if (count <= 0) return;
        assert(run && "array::append: null run");
        int length = size();
        if (count > max_capacity() - length) throw std::bad_alloc();
        if (overlaps(run)) {
            array copy(run, count);
            append(copy.elements_, count);
            return;
        }
        reserve_for(length + count);
        copy_make(elements_ + length, run, count);
        head_of()->length = length + count;
    }
    void append(const array& other) { append(other.elements_, other.size()); }
    // The elements of an array kept in another storage.
    template <class Other>
    void append(const array<T, Other>& other) {
        append(other.head(), other.size());
    }

    void push_front(const T& element) { insert(0, element); }

    // Inserts element before index: a negative index counts as 0, an index at or past the
    // length appends. Returns the index used.
    int insert(int index, const T& element) {
        int length = size();
        if (index < 0) index = 0;
        if (index >= length) return push(element);
        T value(element); // element may live in this array
        set_size(length + 1);
        shift_up(index, 1, length);
        elements_[index] = std::move(value);
        return index;
    }
    // Inserts count elements copied from run before index (index as above).
    int insert(int index, const T* run, int count) {
        int length = size();
        if (index < 0) index = 0;
        if (index > length) index = length;
        if (count <= 0) return index;
        assert(run && "array::insert: null run");
        if (count > max_capacity() - length) throw std::bad_alloc();
        if (overlaps(run)) {
            array copy(run, count);
            return insert(index, copy.elements_, count);
        }
        set_size(length + count);
        shift_up(index, count, length);
        copy_assign(elements_ + index, run, count);
        return index;
    }

    // Removes and returns the element at index, which must be below the length.
    T remove(int index) {
        int length = size();
        assert(index >= 0 && index < length && "array::remove: index out of range");
        if (index < 0 || index >= length) return T();
        T removed(std::move(elements_[index]));
        shift_down(index, 1, length);
        destroy(elements_ + length - 1, 1);
        head_of()->length = length - 1;
        return removed;
    }
    // Removes count elements from index on; the part outside the array is ignored.
    void remove(int index, int count) {
        int length = size();
        if (index < 0 || index >= length || count <= 0) return;
        count = std::min(count, length - index);
        shift_down(index, count, length);
        destroy(elements_ + length - count, count);
        head_of()->length = length - count;
    }
    // Removes the first element equal to key; false when there is none.
    bool remove_value(const T& key) {
        int index = index_of(key);
        if (index < 0) return false;
        remove(index);
        return true;
    }

    // Removes and returns the last element; a default element when the array is empty.
    T pop() {
        int length = size();
        if (length == 0) return T();
        T last_element(std::move(elements_[length - 1]));
        destroy(elements_ + length - 1, 1);
        head_of()->length = length - 1;
        return last_element;
    }

    T& last() {
        assert(size() > 0 && "array::last: empty array");
        return elements_[size() - 1];
    }
    const T& last() const {
        assert(size() > 0 && "array::last: empty array");
        return elements_[size() - 1];
    }

    // The first element, or null when the array is empty.
    T* head() { return size() ? elements_ : nullptr; }
    const T* head() const { return size() ? elements_ : nullptr; }

    T* begin() { return elements_; }
    T* end() { return elements_ + size(); }
    const T* begin() const { return elements_; }
    const T* end() const { return elements_ + size(); }

    // Position of the first element equal to element (linear search), -1 when absent.
    int index_of(const T& element) const {
        int length = size();
        for (int i = 0; i < length; ++i)
            if (elements_[i] == element) return i;
        return -1;
    }

    // Makes this array a copy of other: same length, then element copies.
    void assign(const array& other) {
        if (this == &other) return;
        int n = other.size();
        set_size(n);
        copy_assign(elements_, other.elements_, n);
    }

    void swap(array& other) noexcept { std::swap(elements_, other.elements_); }

    void reverse() {
        using std::swap;
        for (int i = 0, j = size() - 1; i < j; ++i, --j)
            swap(elements_[i], elements_[j]);
    }

    // Destroys the elements and frees the block, leaving the null pointer.
    void clear() {
        if (!elements_) return;
        destroy(elements_, size());
        Storage::release(block_of(), block_bytes(capacity()));
        elements_ = nullptr;
    }

    array_run<T> run() { return {head(), size()}; }
    array_run<const T> run() const { return {head(), size()}; }

    // Gives an array without a block room for 4 zeroed elements, length 0, so that its
    // pointer can be handed out as an empty zero-terminated text.
    void ensure_block() {
        static_assert(plain, "array::ensure_block: only for plain element kinds");
        if (elements_) return;
        reallocate(4);
        std::memset(static_cast<void*>(elements_), 0, 4 * sizeof(T));
    }

private:
    header* head_of() const {
        return reinterpret_cast<header*>(reinterpret_cast<char*>(elements_) - sizeof(header));
    }
    void* block_of() const { return reinterpret_cast<char*>(elements_) - header_offset; }
    static size_t block_bytes(int capacity) { return header_offset + size_t(capacity) * sizeof(T); }

    bool overlaps(const T* p) const {
        std::less<const T*> before;
        return elements_ && !before(p, elements_) && before(p, elements_ + capacity());
    }

    // Makes the capacity at least n: max(4, n) for an array without a block, else
    // capacity * 3 / 2, and at least n.
    void reserve_for(int n) {
        int current = capacity();
        if (n <= current) return;
        if (n > max_capacity()) throw std::bad_alloc();
        int64_t grown = elements_ ? int64_t(current) * 3 / 2 : std::max(4, n);
        grown = std::max<int64_t>(grown, n);
        grown = std::min<int64_t>(grown, max_capacity());
        reallocate(int(grown));
    }

    // Moves the elements into a block of new_capacity; the old block is kept when the new one
    // cannot be had.
    void reallocate(int new_capacity) {
        int length = size();
        size_t bytes = block_bytes(new_capacity);
        char* block;
        if constexpr (plain) {
            size_t old_bytes = elements_ ? block_bytes(capacity()) : 0;
            block = static_cast<char*>(
                Storage::reallocate(elements_ ? block_of() : nullptr, old_bytes, bytes));
        } else {
            block = static_cast<char*>(Storage::allocate(bytes));
            T* fresh = reinterpret_cast<T*>(block + header_offset);
            if constexpr (std::is_nothrow_move_constructible<T>::value) {
                for (int i = 0; i < length; ++i) {
                    new (fresh + i) T(std::move(elements_[i]));
                    elements_[i].~T();
                }
            } else {
                // Copies, so that a copy that throws leaves the old block whole.
                int i = 0;
                try {
                    for (; i < length; ++i)
                        new (fresh + i) T(elements_[i]);
                } catch (...) {
                    destroy(fresh, i);
                    Storage::release(block, bytes);
                    throw;
                }
                destroy(elements_, length);
            }
            if (elements_) Storage::release(block_of(), block_bytes(capacity()));
        }
        elements_ = reinterpret_cast<T*>(block + header_offset);
        head_of()->capacity = new_capacity;
        head_of()->length = length;
    }

    // Out of line, so that the pushing loops of callers keep only the short path: inlined, the
    // growth made them reload the length from the block on every push (about 3x slower).
    __attribute__((noinline)) int push_grown(T&& value) {
        int length = size();
        if (length >= max_capacity()) throw std::bad_alloc();
        reserve_for(length + 1);
        new (elements_ + length) T(std::move(value));
        head_of()->length = length + 1;
        return length;
    }

    // Both makers destroy what they made when a constructor throws, so the raw storage stays
    // raw and the length unchanged.
    static void default_make(T* at, int count) {
        if constexpr (plain) {
            if (count > 0) std::memset(static_cast<void*>(at), 0, size_t(count) * sizeof(T));
        } else {
            int i = 0;
            try {
                for (; i < count; ++i)
                    new (at + i) T();
            } catch (...) {
                destroy(at, i);
                throw;
            }
        }
    }
    static void copy_make(T* at, const T* from, int count) {
        if constexpr (plain) {
            if (count > 0) std::memcpy(static_cast<void*>(at), from, size_t(count) * sizeof(T));
        } else {
            int i = 0;
            try {
                for (; i < count; ++i)
                    new (at + i) T(from[i]);
            } catch (...) {
                destroy(at, i);
                throw;
            }
        }
    }
    static void copy_assign(T* at, const T* from, int count) {
        if constexpr (plain) {
            if (count > 0) std::memcpy(static_cast<void*>(at), from, size_t(count) * sizeof(T));
        } else {
            for (int i = 0; i < count; ++i)
                at[i] = from[i];
        }
    }
    static void destroy(T* at, int count) {
        if constexpr (!std::is_trivially_destructible<T>::value) {
            for (int i = 0; i < count; ++i)
                at[i].~T();
        } else {
            (void)at;
            (void)count;
        }
    }

    // Moves the live elements [index, length) up by count places, back to front so that none
    // is overwritten before it is read; [length, length + count) must already be live.
    void shift_up(int index, int count, int length) {
        if constexpr (plain) {
            std::memmove(static_cast<void*>(elements_ + index + count), elements_ + index,
                         size_t(length - index) * sizeof(T));
        } else {
            for (int i = length - 1; i >= index; --i)
                elements_[i + count] = std::move(elements_[i]);
        }
    }
    // Moves the elements [index + count, length) down by count places, front to back.
    void shift_down(int index, int count, int length) {
        if constexpr (plain) {
            std::memmove(static_cast<void*>(elements_ + index), elements_ + index + count,
                         size_t(length - index - count) * sizeof(T));
        } else {
            for (int i = index + count; i < length; ++i)
                elements_[i - count] = std::move(elements_[i]);
        }
    }

    T* elements_ = nullptr;
};

template <class T, class Storage>
void swap(array<T, Storage>& a, array<T, Storage>& b) noexcept {
    a.swap(b);
}

} // namespace tool
