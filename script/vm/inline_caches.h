// The member caches of the interpreter's access sites: for a property read or write, a variable
// read or assignment and a method call by name, where its name was found last, so that the next run
// of the same instruction on the same object does not search by name.
#pragma once

#include "script/vm/value.h"

#include <cstdint>
#include <memory>

namespace qrl {

class VM;
struct bytes_layout;

// One site's last answer: the object searched first (the receiver, or the start of the
// this-chain), the name, and the property tuple found. An entry is valid while the change
// counter it was stamped with has not moved:
// - a tuple found in the searched object's own table stays the answer until a tuple leaves a
//   table or the collector moves objects (the `removals` counter); adding members cannot
//   shadow it;
// - a tuple found further along (a class, an enclosing namespace, a scope below) may be shadowed
//   by a member added to an object the search passed, which the search marks watched
//   (object_watched), by any class link, catch-all or change of the namespace scopes as well
//   (the `changes` counter, which every removal moves too);
// - a write that adds an own member to an ordinary object (an entry of a SET_PROP site that is
//   not own: the holder is the object's class, the tuple the plain member of a class that the
//   write passes, or null) holds while the class chain gains no member or catch-all (the
//   `changes` counter) and that tuple stays plain and writable, which each use checks.
// Entries hold raw bits that the collector does not rewrite; every collection moves `removals`,
// so a stale entry is never followed. The counters are 64-bit and never wrap in practice.
struct member_cache_entry {
    const unsigned char* site = nullptr;
    value holder = null_reference;
    value key = null_reference;
    value tuple = null_reference;
    uint64_t stamp = 0;
    bool own = false;    // found in the holder's own table
    bool stored = false; // a variable found in a namespace scope: read as stored, no accessor;
                         // an assignment's there checks that the namespace is not frozen
    // A method call's entry: the object of the chain whose own table holds the tuple (the
    // holder itself for an own member), whose class link is the call's class slot. Null for
    // the other sites' entries.
    value owner = null_reference;
};

// A call site's last callee that was a plain Function with fixed arguments taking the count of
// values the site passes (plain_call_bytecode), and its bytecode: a repeat call of the same
// function object needs none of those tests again. Valid while `removals` has not moved since
// it was stamped: a function's code, that code's bytecode and the site's count never change,
// and only a collection moves them or reuses their addresses.
struct call_site_entry {
    const unsigned char* site = nullptr;
    value callee = null_reference;
    const bytes_layout* bytecode = nullptr;
    uint64_t stamp = 0;
};

struct member_caches {
    static constexpr unsigned entry_count = 512;
    static constexpr unsigned call_entry_count = 64;

    uint64_t removals = 1;
    uint64_t changes = 1;
    member_cache_entry entries[entry_count];
    // Apart from the VM, whose other members keep their places.
    std::unique_ptr<call_site_entry[]> calls =
        std::make_unique<call_site_entry[]>(call_entry_count);

    // The entry of an instruction's address.
    QRL_INLINE member_cache_entry& entry_for(const unsigned char* site) {
        uintptr_t a = reinterpret_cast<uintptr_t>(site);
        return entries[(a ^ (a >> 9)) & (entry_count - 1)];
    }
    // The entry when it answers this site for this holder and key, else null.
    QRL_INLINE const member_cache_entry* hit(const unsigned char* site, value holder, value key) {
        const member_cache_entry& e = entry_for(site);
        if (e.site != site || e.holder != holder || e.key != key) return nullptr;
        return e.stamp == (e.own ? removals : changes) ? &e : nullptr;
    }
    QRL_INLINE call_site_entry& call_entry_for(const unsigned char* site) {
        uintptr_t a = reinterpret_cast<uintptr_t>(site);
        return calls[(a ^ (a >> 6)) & (call_entry_count - 1)];
    }
    void fill(const unsigned char* site, value holder, value key, value tuple, bool own,
              bool stored = false, value owner = null_reference) {
        entry_for(site) = {site, holder, key, tuple, own ? removals : changes, own, stored, owner};
    }

    // A member may now be found where it was not, or a search may now go another way.
    void note_change() { ++changes; }
    // A tuple left a table, or objects moved.
    void note_removal() {
        ++removals;
        ++changes;
    }
};

// The first runs of the cached instructions, out of line: each searches as the member rules do
// without running code, answers and fills the site's entry when the member is plain, and
// answers false when the general rules must run (an accessor, a missing member, an object still
// to load, a receiver whose type has rules of its own).
bool cache_get_property(VM& vm, const unsigned char* site, value object, value key, value* out);
// The method a call by name finds in the lookup value's chain, as cache_get_property finds a
// member, its entry also naming the object that holds it.
bool cache_get_method(VM& vm, const unsigned char* site, value lookup, value key, value* out);
// Writes an existing own plain member that is not read-only of an object that is not frozen.
bool cache_set_property(VM& vm, const unsigned char* site, value object, value key, value v);
// The write of a SET_PROP (the object and the symbol key on the value stack, the value in the
// accumulator) that adds a plain member as VM::set_property would, without running code: the
// object is an ordinary one (no storage, not sealed or frozen, fewer than 8 members in a
// chain, none of the key) and its class chain holds no member of the key but a plain one and
// no catch-all, as the site's entry remembers. Allocates the tuple, and so may collect. False,
// with nothing changed, when the general rules must run.
bool cache_add_property(VM& vm, const unsigned char* site);
bool cache_get_variable(VM& vm, const unsigned char* site, value name, value* out);
// Assigns a variable as VM::set_variable does when it finds a plain member that is not read-only
// (along the this-chain, or in the current namespace when that is not frozen) and fills the
// site's entry; false, with nothing changed, when the general rules must run.
bool cache_set_variable(VM& vm, const unsigned char* site, value name, value v);

} // namespace qrl
