// Global memory blocks: one table of live blocks, so that a stale or forged handle is refused.
// Moveable handles are slot-and-generation values that no block address can take.
#include "platform/kernel32/kernel32_global.h"
#include "platform/kernel32/process_lifetime.h"

#include "platform/kernel32/kernel32.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Hands out zero-filled heap blocks and tracks them in one locked table, where a handle is looked
// up before its block is used. A fixed block's handle is its address; a moveable block's handle
// packs a slot and a generation, and GlobalLock turns it into the address. Freeing empties the
// slot and offers it for reuse, and the next allocation there moves the generation on so that the
// old handle no longer matches. Locks are counted for moveable blocks only.
struct block {
    void* memory = nullptr; // null for a moveable block of 0 bytes
    SIZE_T size = 0;
    UINT locks = 0;
    bool moveable = false;
};

// Moveable handles: (generation << 16 | slot) << 4 | 2, an even value that is not 8-aligned,
// unlike every block address malloc gives.
struct block_table {
    std::mutex lock;
    std::vector<block> slots;
    std::vector<uint16_t> generations;
    std::vector<uint32_t> free_slots;
    std::unordered_map<uintptr_t, block> fixed; // by address

    // Slot 3 with generation 1 gives 0x10003, and shifted with the tag added, 0x100032.
    static HGLOBAL handle_of(uint32_t slot, uint16_t generation) {
        return reinterpret_cast<HGLOBAL>((uintptr_t(generation) << 16 | slot) << 4 | 2);
    }
    // The live moveable block of a handle, or null.
    block* moveable(HGLOBAL h) {
        uintptr_t v = reinterpret_cast<uintptr_t>(h);
        if ((v & 0xF) != 2) return nullptr;
        v >>= 4;
        uint32_t slot = uint32_t(v & 0xFFFF);
        // Kept at full width: cut to 16 bits, a value with stray higher bits could pass for a
        // valid generation.
        uintptr_t generation = v >> 16;
        // The slot is bounds-checked before it is used as an index. A freed slot keeps its
        // generation until it is reused, so it is the cleared moveable flag that refuses its
        // handle meanwhile.
        if (slot >= slots.size() || generation != generations[slot] || !slots[slot].moveable)
            return nullptr;
        return &slots[slot];
    }
    block* find(HGLOBAL h) {
        // The result points into the table, so callers hold the lock for as long as they use it.
        if (block* b = moveable(h)) return b;
        auto found = fixed.find(reinterpret_cast<uintptr_t>(h));
        return found == fixed.end() ? nullptr : &found->second;
    }
};

block_table& table() {
    static block_table* made =
        platform_detail::keep_for_process(new block_table); // outlives every static destructor
    return *made;
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    if (dwBytes > (SIZE_T(1) << 31)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool moveable = (uFlags & GMEM_MOVEABLE) != 0;
    void* memory = nullptr;
    if (dwBytes || !moveable) {
        // A fixed block of 0 bytes still gets 1 byte, because its address is its handle and must
        // be unique; the recorded size stays 0.
        memory = std::calloc(dwBytes ? dwBytes : 1, 1);
        if (!memory) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    block_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    block made{memory, dwBytes, 0, moveable};
    if (!moveable) {
        t.fixed[reinterpret_cast<uintptr_t>(memory)] = made;
        return memory;
    }
    uint32_t slot;
    if (!t.free_slots.empty()) {
        slot = t.free_slots.back();
        t.free_slots.pop_back();
    } else {
        // Keeps slot numbers within the handle's 16 bits. The memory is in no table yet, so it has
        // to be freed here.
        if (t.slots.size() >= 0xFFFF) {
            std::free(memory);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        slot = uint32_t(t.slots.size());
        t.slots.emplace_back();
        t.generations.push_back(0);
    }
    uint16_t& generation = t.generations[slot];
    // Runs from 1 to 0xFFFF and then back to 1, so a handle never carries generation 0.
    generation = uint16_t(generation == 0xFFFF ? 1 : generation + 1);
    t.slots[slot] = made;
    return block_table::handle_of(slot, generation);
}

LPVOID GlobalLock(HGLOBAL hMem) {
    block_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    block* b = t.find(hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A moveable block of 0 bytes returns null without being counted, and the count stops at
    // GMEM_LOCKCOUNT.
    if (b->moveable && b->memory && b->locks < GMEM_LOCKCOUNT) ++b->locks;
    return b->memory;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    block_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    block* b = t.find(hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!b->moveable) return TRUE;
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->locks > 0) return TRUE;
    // Releasing the last lock also returns FALSE, and the last error tells it from a failure. With
    // two locks, the first unlock returns TRUE, the second FALSE with ERROR_SUCCESS, and a third
    // FALSE with ERROR_NOT_LOCKED.
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    block_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    block* b = t.find(hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->size;
}

UINT GlobalFlags(HGLOBAL hMem) {
    block_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    block* b = t.find(hMem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GMEM_INVALID_HANDLE;
    }
    return b->locks;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    void* memory = nullptr;
    {
        block_table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        if (block* b = t.moveable(hMem)) {
            memory = b->memory;
            *b = block();
            // Undoes handle_of: 0x100032 becomes 0x10003, whose low 16 bits are slot 3.
            uintptr_t v = reinterpret_cast<uintptr_t>(hMem) >> 4;
            t.free_slots.push_back(uint32_t(v & 0xFFFF));
        } else {
            auto found = t.fixed.find(reinterpret_cast<uintptr_t>(hMem));
            if (found == t.fixed.end()) {
                SetLastError(ERROR_INVALID_HANDLE);
                // Failure is shown by giving the handle back; null means the block was freed.
                return hMem;
            }
            memory = found->second.memory;
            t.fixed.erase(found);
        }
    }
    // Runs after the lock is released: the entry is gone, so no other call can find this memory
    // through the table.
    std::free(memory);
    return nullptr;
}
