// A table of live objects behind the handles that the public interface hands out. A handle is a
// table kind, a slot and a generation in one pointer-sized word, never an address: a handle of
// an object that has left the table, of another table, or made up finds nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tool {

static_assert(sizeof(uintptr_t) == 8, "handles carry a kind, a generation and a slot");

// Invariants: a slot holds an object or is on the free list; an object stands in at most one
// slot; a slot's generation changes whenever its object leaves, so no handle of a former
// object ever matches again (generations run through 2^24 - 1 values before one comes back).
// The table keeps plain pointers and takes no reference: its owner decides what a slot keeps
// alive. Every operation expects the caller to hold lock().
template <class T>
class live_table {
public:
    // kind: the top byte of every handle of this table (not 0).
    explicit live_table(uint8_t kind) : kind_(kind) {}
    live_table(const live_table&) = delete;
    live_table& operator=(const live_table&) = delete;

    std::mutex& lock() { return lock_; }

    // The object's handle, entering it when it is not in the table yet. Throws std::bad_alloc
    // when memory runs out, with the table as it was.
    uintptr_t enter(T* object) {
        auto known = slot_of_.find(object);
        if (known != slot_of_.end()) return handle_of(known->second);
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            slot_of_.emplace(object, slot);
            free_.pop_back();
        } else {
            slot = uint32_t(slots_.size());
            slots_.push_back(entry());
            try {
                free_.reserve(slots_.size()); // so that remove never allocates
                slot_of_.emplace(object, slot);
            } catch (...) {
                slots_.pop_back();
                throw;
            }
        }
        slots_[slot].object = object;
        return handle_of(slot);
    }

    // The object of a handle; null for 0 and for any handle this table did not give to an
    // object that is still in it.
    T* find(uintptr_t handle) const {
        if (uint8_t(handle >> 56) != kind_) return nullptr;
        uint64_t slot_number = uint64_t(handle & 0xFFFFFFFFu);
        if (slot_number == 0 || slot_number > slots_.size()) return nullptr;
        const entry& e = slots_[size_t(slot_number - 1)];
        if (!e.object || e.generation != uint32_t((handle >> 32) & generation_mask)) return nullptr;
        return e.object;
    }

    // The handle of an object in the table, else 0.
    uintptr_t handle_of_object(const T* object) const {
        auto known = slot_of_.find(const_cast<T*>(object));
        return known == slot_of_.end() ? 0 : handle_of(known->second);
    }

    // Takes the object out; false when it was not in the table.
    bool remove(const T* object) {
        auto known = slot_of_.find(const_cast<T*>(object));
        if (known == slot_of_.end()) return false;
        uint32_t slot = known->second;
        slot_of_.erase(known);
        entry& e = slots_[slot];
        e.object = nullptr;
        e.generation = e.generation == generation_mask ? 1 : e.generation + 1;
        free_.push_back(slot); // room reserved in enter
        return true;
    }

    int size() const { return int(slot_of_.size()); }

private:
    static constexpr uint32_t generation_mask = 0xFFFFFF;

    struct entry {
        T* object = nullptr;
        uint32_t generation = 1;
    };

    uintptr_t handle_of(uint32_t slot) const {
        return (uintptr_t(kind_) << 56) | (uintptr_t(slots_[slot].generation) << 32) |
               uintptr_t(slot + 1);
    }

    std::mutex lock_;
    uint8_t kind_;
    std::vector<entry> slots_;
    std::vector<uint32_t> free_;
    std::unordered_map<T*, uint32_t> slot_of_;
};

} // namespace tool
