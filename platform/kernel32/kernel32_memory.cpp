// Virtual memory over mmap and mprotect: reservations are PROT_NONE mappings kept in a table, so
// that commits, decommits and releases are checked against what was reserved.
#include "platform/kernel32/kernel32_memory.h"

#include "platform/kernel32/kernel32.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

// 64 KiB. It has to stay a power of two, because map_aligned rounds with it as a bit mask.
constexpr size_t allocation_granularity = 0x10000;

// One mapping made by VirtualAlloc. The keys of committed are byte offsets from the base, in steps
// of a page, and the values are the PAGE_ constants, so a committed PAGE_NOACCESS page differs
// from an uncommitted one.
struct reservation {
    size_t size;
    // Access per page; 0 means not committed.
    std::map<size_t, DWORD> committed;
};

// The lock is held across the mmap, mprotect and munmap calls too, so that the table and the real
// mappings change together.
struct reservation_table {
    std::mutex lock;
    std::map<uintptr_t, reservation> by_base;
};

// The table is allocated once and not destroyed, so it can still be used while static objects are
// torn down at exit.
reservation_table& reservations() {
    static reservation_table* table = new reservation_table;
    return *table;
}

size_t page_size() {
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Answers -1 for any other value, including combinations of flags. Callers test for a negative
// result before they touch a mapping.
int protection_of(DWORD protect) {
    switch (protect) {
    case PAGE_NOACCESS:
        return PROT_NONE;
    case PAGE_READONLY:
        return PROT_READ;
    case PAGE_READWRITE:
        return PROT_READ | PROT_WRITE;
    default:
        return -1;
    }
}

// The reservation holding [start, start + size), or null.
std::pair<const uintptr_t, reservation>* find_reservation(reservation_table& table, uintptr_t start,
                                                          size_t size) {
    // upper_bound gives the first base above start, so the entry before it has the greatest base
    // not above start. If there is no such entry, start lies below every reservation.
    auto it = table.by_base.upper_bound(start);
    if (it == table.by_base.begin()) return nullptr;
    --it;
    // The first test catches a range that wraps past the top of the address space. A range may end
    // exactly where the reservation ends, but it cannot span two reservations, even adjacent ones.
    if (start + size < start || start + size > it->first + it->second.size) return nullptr;
    return &*it;
}

LPVOID fail(DWORD code) {
    SetLastError(code);
    return nullptr;
}

// A mapping of size bytes whose base is a multiple of the allocation granularity.
void* map_aligned(size_t size, int protection) {
    // mmap aligns only to a page, so one extra granule is mapped and the surplus trimmed. With
    // size 0x5000 and raw ending in 0x3000, padded is 0x15000, the head is 0xD000 and the tail is
    // 0x3000.
    size_t padded = size + allocation_granularity;
    void* raw =
        mmap(nullptr, padded, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    uintptr_t base = (uintptr_t(raw) + allocation_granularity - 1) & ~(allocation_granularity - 1);
    size_t head = base - uintptr_t(raw);
    if (head) munmap(raw, head);
    size_t tail = padded - head - size;
    if (tail) munmap(reinterpret_cast<void*>(base + size), tail);
    return reinterpret_cast<void*>(base);
}

} // namespace

// With MEM_RESERVE a new mapping is made, committed at once if MEM_COMMIT is also given.
// MEM_COMMIT alone works inside an existing reservation and may cover pages that are already
// committed.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocation_type, DWORD protect) {
    int protection = protection_of(protect);
    if (size == 0 || protection < 0 || (allocation_type & ~(MEM_COMMIT | MEM_RESERVE)) ||
        !(allocation_type & (MEM_COMMIT | MEM_RESERVE)))
        return fail(ERROR_INVALID_PARAMETER);
    reservation_table& table = reservations();
    std::lock_guard<std::mutex> guard(table.lock);
    const size_t page = page_size();

    if (allocation_type & MEM_RESERVE) {
        if (address)
            return fail(ERROR_INVALID_ADDRESS); // placement at a chosen address is not offered
        size_t rounded = (size + page - 1) & ~(page - 1);
        // Rounding up a size within a page of the maximum wraps to 0, which shows as a value
        // smaller than the size asked for.
        if (rounded < size) return fail(ERROR_NOT_ENOUGH_MEMORY);
        bool commit = (allocation_type & MEM_COMMIT) != 0;
        // When committing at once, the mapping is created with its final access and needs no
        // mprotect afterwards.
        void* base = map_aligned(rounded, commit ? protection : PROT_NONE);
        if (!base) return fail(ERROR_NOT_ENOUGH_MEMORY);
        reservation& r = table.by_base[uintptr_t(base)];
        r.size = rounded;
        if (commit)
            for (size_t offset = 0; offset < rounded; offset += page)
                r.committed.emplace_hint(r.committed.end(), offset, protect);
        return base;
    }

    // Commit within a reservation.
    uintptr_t start = uintptr_t(address) & ~(page - 1);
    // The end is taken from the address as given, not from the rounded start, so that both partly
    // covered pages are included. With 4 KiB pages, 2 bytes at offset 0xFFF commit the pages at 0
    // and 0x1000.
    uintptr_t end_unrounded = uintptr_t(address) + size;
    if (!address || end_unrounded < uintptr_t(address)) return fail(ERROR_INVALID_ADDRESS);
    uintptr_t end = (end_unrounded + page - 1) & ~(page - 1);
    auto* found = find_reservation(table, start, end - start);
    if (!found) return fail(ERROR_INVALID_ADDRESS);
    // Pages not committed yet, and committed pages of another access (committing again keeps the
    // contents and sets the access), change; each run of them takes one mprotect.
    std::map<size_t, DWORD>& pages = found->second.committed;
    // The iterator moves through the table in step with p, so it stays on the first entry at or
    // after the current page.
    auto it = pages.lower_bound(start - found->first);
    for (uintptr_t p = start; p < end;) {
        // The page already has the requested access, so it is passed over without a system call.
        if (it != pages.end() && it->first == p - found->first && it->second == protect) {
            ++it;
            p += page;
            continue;
        }
        // A run takes in uncommitted pages and pages of another access alike, and ends at a page
        // that already matches. If only the second of four pages matches, the runs are page 0 and
        // pages 2 to 3, hence two mprotect calls.
        uintptr_t run = p;
        for (; p < end; p += page) {
            if (it == pages.end() || it->first != p - found->first) continue;
            if (it->second == protect) break;
            ++it;
        }
        // A run is entered in the table only after its mprotect succeeded. Runs finished before a
        // failure stay committed and recorded.
        if (mprotect(reinterpret_cast<void*>(run), p - run, protection) != 0)
            return fail(ERROR_NOT_ENOUGH_MEMORY);
        // The iterator now stands past the run, which makes it a good hint for these ascending
        // keys. Inserting into a map leaves it valid.
        for (uintptr_t q = run; q < p; q += page)
            pages.insert_or_assign(it, q - found->first, protect);
    }
    return reinterpret_cast<LPVOID>(start);
}

// MEM_RELEASE drops a whole reservation, MEM_DECOMMIT a range of pages inside one. The two flags
// together are refused.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD free_type) {
    reservation_table& table = reservations();
    std::lock_guard<std::mutex> guard(table.lock);
    const size_t page = page_size();
    if (free_type == MEM_RELEASE) {
        // Release needs the exact base; an address further inside the reservation is not found.
        auto it = table.by_base.find(uintptr_t(address));
        if (size != 0 || it == table.by_base.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // The length comes from the table entry, so the entry is erased after the unmapping.
        munmap(address, it->second.size);
        table.by_base.erase(it);
        return TRUE;
    }
    if (free_type != MEM_DECOMMIT || !address || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uintptr_t start = uintptr_t(address) & ~(page - 1);
    uintptr_t end = (uintptr_t(address) + size + page - 1) & ~(page - 1);
    auto* found = find_reservation(table, start, end - start);
    if (!found || end < start) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    // A fresh anonymous mapping over the range drops the pages and leaves them inaccessible.
    void* remapped = mmap(reinterpret_cast<void*>(start), end - start, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    if (remapped == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Entries go only after the remapping succeeded. Pages that were not committed have no entry,
    // and erasing them does nothing, so a range may mix both kinds.
    for (uintptr_t p = start; p < end; p += page)
        found->second.committed.erase(p - found->first);
    return TRUE;
}

// Works on a range inside one reservation. The previous access reported is that of the first page,
// even if later pages had another.
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD new_protect, DWORD* old_protect) {
    int protection = protection_of(new_protect);
    reservation_table& table = reservations();
    std::lock_guard<std::mutex> guard(table.lock);
    const size_t page = page_size();
    uintptr_t start = uintptr_t(address) & ~(page - 1);
    uintptr_t end = (uintptr_t(address) + size + page - 1) & ~(page - 1);
    auto* found =
        address && size && protection >= 0 ? find_reservation(table, start, end - start) : nullptr;
    if (!found || !old_protect) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    reservation& r = found->second;
    // All pages are checked before any is changed, so a single uncommitted page makes the call
    // fail with every access as it was.
    for (uintptr_t p = start; p < end; p += page)
        if (!r.committed.count(p - found->first)) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
    if (mprotect(reinterpret_cast<void*>(start), end - start, protection) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *old_protect = r.committed[start - found->first];
    // The table follows the mprotect, because a later commit compares these values to decide which
    // pages to skip.
    for (uintptr_t p = start; p < end; p += page)
        r.committed[p - found->first] = new_protect;
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
    // Clearing first makes the fields not set below, such as the processor level and revision,
    // read as zero.
    std::memset(info, 0, sizeof *info);
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwPageSize = DWORD(page_size());
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(allocation_granularity);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t(0x7FFFFFFEFFFF));
    // hardware_concurrency may answer 0 when the count is unknown; at least one processor is
    // reported.
    unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    info->dwNumberOfProcessors = processors;
    // Shifting a 64-bit value by 64 is undefined, so 64 or more processors take the full mask.
    // With 8 processors the mask is 0xFF.
    info->dwActiveProcessorMask =
        processors >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << processors) - 1;
    info->dwProcessorType = 8664; // PROCESSOR_AMD_X8664
    info->dwAllocationGranularity = DWORD(allocation_granularity);
}
