// Reference counting: the counted base classes, the owning handle and its run operations, and
// the minimal byte or character stream interface.
#pragma once

#include "platform/kernel32/kernel32.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace tool {

// An object with any number of owners. The count starts at 0 (no owner until the first handle
// takes it) and changes only atomically, so references may be taken and dropped on any thread.
// The release that brings the count to 0 calls finalize() once for that transition; the base
// deletes the object, a class that keeps it (a static data request, an element the host still
// holds) may be referenced again later and is finalized again at its next 0-transition.
class resource {
public:
    resource() : ref_count_(0) {}
    // A copy is a new object with owners of its own.
    resource(const resource&) : ref_count_(0) {}
    resource& operator=(const resource&) { return *this; }

    virtual ~resource() {}
    // Drops a reference; returns the new count.
    virtual LONG release() {
        LONG count = InterlockedDecrement(&ref_count_);
        if (count == 0) finalize();
        return count;
    }
    // Takes a reference; returns the count before it.
    virtual LONG add_ref() { return InterlockedIncrement(&ref_count_) - 1; }
    virtual void finalize() { delete this; }
    // Run-time identity of a class that needs to be recognised; null for all others. A class
    // returns the address of a static object of its own.
    virtual const void* type_id() const { return nullptr; }

    LONG ref_count() const { return __atomic_load_n(&ref_count_, __ATOMIC_SEQ_CST); }

private:
    LONG volatile ref_count_;
};

// A second, independent count for references held by the host through the public C
// interface. A class deriving from both resource and ext_resource overrides finalize() once
// for both counts and ends its life only when both are down (0 or less), whichever reaches 0
// last; calls to release() and add_ref() on it name the base, as handle does.
class ext_resource {
public:
    ext_resource() : ext_ref_count_(0) {}
    ext_resource(const ext_resource&) : ext_ref_count_(0) {}
    ext_resource& operator=(const ext_resource&) { return *this; }

    virtual ~ext_resource() {}
    virtual LONG release() {
        LONG count = InterlockedDecrement(&ext_ref_count_);
        if (count == 0) finalize();
        return count;
    }
    virtual LONG add_ref() { return InterlockedIncrement(&ext_ref_count_) - 1; }
    virtual void finalize() = 0;

    LONG ext_ref_count() const { return __atomic_load_n(&ext_ref_count_, __ATOMIC_SEQ_CST); }

private:
    LONG volatile ext_ref_count_;
};

// Owns exactly one reference to its object while it is non-null. T derives from resource,
// possibly as a virtual base; the counts are reached through that one resource part. A handle
// variable is used by one thread at a time.
template <class T>
class handle {
public:
    handle() noexcept : ptr_(nullptr) {}
    handle(std::nullptr_t) noexcept : ptr_(nullptr) {}
    handle(T* p) : ptr_(p) {
        if (ptr_) counted(ptr_)->add_ref();
    }
    handle(const handle& other) : handle(other.ptr_) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    handle(const handle<U>& other) : handle(static_cast<T*>(other.ptr())) {}
    handle(handle&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    ~handle() { release(); }

    // Takes the reference on p before dropping the old object, so that an object that only
    // the old one kept alive survives.
    handle& operator=(T* p) {
        if (p == ptr_) return *this;
        if (p) counted(p)->add_ref();
        T* old = ptr_;
        ptr_ = p;
        if (old) counted(old)->release();
        return *this;
    }
    handle& operator=(const handle& other) { return *this = other.ptr_; }
    handle& operator=(handle&& other) noexcept {
        if (this != &other) {
            T* old = ptr_;
            ptr_ = other.ptr_;
            other.ptr_ = nullptr;
            if (old) counted(old)->release();
        }
        return *this;
    }

    // Drops the reference and leaves the handle null.
    void release() {
        T* old = ptr_;
        ptr_ = nullptr;
        if (old) counted(old)->release();
    }

    // The two objects change places; no count changes.
    void swap(handle& other) noexcept { std::swap(ptr_, other.ptr_); }

    T* ptr() const { return ptr_; }
    bool is_null() const { return ptr_ == nullptr; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    operator T*() const { return ptr_; }

private:
    static resource* counted(T* p) {
        return static_cast<resource*>(const_cast<std::remove_cv_t<T>*>(p));
    }

    T* ptr_;
};

template <class T>
void swap(handle<T>& a, handle<T>& b) noexcept {
    a.swap(b);
}

// Releases every non-null handle of a run; every entry ends null.
template <class T>
void release_run(handle<T>* run, int count) {
    for (int i = 0; i < count; ++i)
        run[i].release();
}

// Copy-assigns count handles from src to dst; the places may overlap.
template <class T>
void copy_run(handle<T>* dst, const handle<T>* src, int count) {
    if (dst == src || count <= 0) return;
    if (std::less<const handle<T>*>()(dst, src)) {
        for (int i = 0; i < count; ++i)
            dst[i] = src[i];
    } else {
        for (int i = count - 1; i >= 0; --i)
            dst[i] = src[i];
    }
}

// Moves count handles from src to dst, front to back when dst lies before src and back to
// front otherwise, so that no handle is overwritten before it is read. Source places that the
// destination does not cover end null; no count changes except for the objects overwritten.
template <class T>
void move_run(handle<T>* dst, handle<T>* src, int count) {
    if (dst == src || count <= 0) return;
    if (std::less<const handle<T>*>()(dst, src)) {
        for (int i = 0; i < count; ++i)
            dst[i] = std::move(src[i]);
    } else {
        for (int i = count - 1; i >= 0; --i)
            dst[i] = std::move(src[i]);
    }
}

// A handle with a 32-bit word beside it: a node and a position in it, for stacks of nodes.
template <class T>
struct handle_word {
    handle<T> object;
    int word = 0;

    void swap(handle_word& other) noexcept {
        object.swap(other.object);
        std::swap(word, other.word);
    }
    bool operator==(const handle_word& other) const {
        return object == other.object && word == other.word;
    }
    bool operator!=(const handle_word& other) const { return !(*this == other); }
};

template <class T>
void swap(handle_word<T>& a, handle_word<T>& b) noexcept {
    a.swap(b);
}

// A source and sink of bytes or characters; the base has nothing to read and refuses writes.
class stream {
public:
    // The next unit (0-255 for bytes), or -1 at the end.
    virtual int read() { return -1; }
    // Writes one unit; true when written.
    [[nodiscard]] virtual bool write(int unit) {
        (void)unit;
        return false;
    }
    // Goes back to the start where the medium allows; the base does nothing.
    virtual void rewind() {}
    virtual ~stream() {}
};

} // namespace tool
