// The source-form emitter and its set of the objects already written.
#include "script/classes/value_emitter.h"

#include "core/tool_unicode.h"
#include "core/tool_utf.h"
#include "script/classes/color_length.h"
#include "script/classes/date_class.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <cstring>

namespace qrl {

// The emitted set.

emitted_set::emitted_set(VM& vm) : vm_(vm) {
    // The lock must exist before the registration below, because copy_roots enters it as soon as
    // the VM has this set among its root holders.
    InitializeCriticalSection(&lock_);
    vm_.add_root_holder(this);
}

emitted_set::~emitted_set() {
    // Unregistering comes first: once the lock is deleted, a call of copy_roots from the VM would
    // enter a dead critical section.
    vm_.remove_root_holder(this);
    DeleteCriticalSection(&lock_);
}

// The bucket follows from the value's low word, so a value with low word 40 is looked up in bucket
// 4 alone. This holds only while the stored values are current, which is why copy_roots files them
// anew.
bool emitted_set::test_and_add(value v) {
    EnterCriticalSection(&lock_);
    tool::array<value>& bucket = buckets_[v.low() % bucket_count];
    bool found = false;
    for (int i = 0; i < bucket.size() && !found; ++i)
        found = bucket[i] == v;
    if (!found) bucket.push(v);
    LeaveCriticalSection(&lock_);
    return found;
}

void emitted_set::copy_roots(VM& vm) {
    EnterCriticalSection(&lock_);
    // The new values are gathered here before any is filed. Pushing one straight into its new
    // bucket could put it into a bucket the loop has yet to visit, where it would be copied a
    // second time.
    tool::array<value> all;
    for (tool::array<value>& bucket : buckets_) {
        for (int i = 0; i < bucket.size(); ++i)
            all.push(vm.copy_value(bucket[i]));
        bucket.clear();
    }
    for (int i = 0; i < all.size(); ++i)
        buckets_[all[i].low() % bucket_count].push(all[i]);
    LeaveCriticalSection(&lock_);
}

// The emitter.

namespace {

// Nesting beyond this ends the emission as a failed write rather than exhausting the stack.
constexpr int max_depth = 512;

bool is_identifier_unit(char16_t c) {
    return c == '_' || c == '$' || c == '@' || tool::iswalnum(c);
}

// The units a string escape writes after its backslash, or 0 for a unit written as it is.
char16_t escape_letter(char16_t c) {
    switch (c) {
    case 7:
        return 'a';
    case 8:
        return 'b';
    case 9:
        return 't';
    case 10:
        return 'n';
    case 11:
        return 'v';
    case 12:
        return 'f';
    case 13:
        return 'r';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

} // namespace

value_emitter::value_emitter(VM& vm, stream& out, value v, bool pretty)
    : vm_(vm), out_(out), pretty_(pretty), emitted_(vm) {
    // The whole emission runs inside this constructor, and the root keeps the top value known to
    // the collector until it ends.
    temporary_root root(vm_, v);
    emit(v, position::value, 0);
}

// The first failed write clears ok_ for good. Later calls then write nothing, so callers can
// ignore the result and the output stops at the point of failure.
bool value_emitter::put(int character) {
    if (ok_ && !out_.put(character)) ok_ = false;
    return ok_;
}

bool value_emitter::text(const char16_t* begin, const char16_t* end) {
    if (ok_ && !out_.print_range(begin, end)) ok_ = false;
    return ok_;
}

bool value_emitter::text(const char16_t* units) {
    const char16_t* end = units;
    while (*end)
        ++end;
    return text(units, end);
}

void value_emitter::new_line() {
    put('\n');
    for (int i = 0; i < level_; ++i)
        put('\t');
}

void value_emitter::emit(value v, position where, int depth) {
    if (!ok_) return;
    // The top value has depth 0, so a value at depth 512 is still written and one at 513 fails the
    // emission. Text already in the stream stays there.
    if (depth > max_depth) {
        ok_ = false;
        return;
    }
    v = nothing_to_undefined(v);
    if (is_integer(v) || is_float(v)) {
        if (!class_of(v)->print(vm_, v, out_, 0)) ok_ = false;
    } else if (is_symbol(v)) {
        emit_symbol(v, where);
    } else if (is_string(v)) {
        emit_string(v);
    } else if (is_array(v)) {
        // Entries are not removed when an array is finished, so siblings count too: with x = [1],
        // the array [x,x] comes out as [[1],<recursive reference!>].
        if (emitted_.test_and_add(v))
            text(u"<recursive reference!>");
        else
            emit_array(v, depth);
    } else if (is_date(vm_, v)) {
        // Dates are handled before the object test and never enter the emitted set, so one date
        // can be written in full several times.
        text(u"new Date(\"");
        if (ok_ && !date_text(out_, v)) ok_ = false;
        text(u"\")");
    } else if (is_object_based(v)) {
        if (emitted_.test_and_add(v))
            text(u"<recursive reference!>");
        else
            emit_object(v, depth);
    } else if (is_length(v)) {
        if (ok_ && !write_length_source(out_, v)) ok_ = false;
    } else if (is_color(v)) {
        if (ok_ && !write_color_source(out_, v)) ok_ = false;
    } else {
        // A value without a source form still reads as undefined, with its type name in a comment
        // beside it. A missing type record gives an empty name.
        const type_record* t = class_of(v);
        tool::ustring name = tool::from_utf8(t ? t->name : "", int(t ? std::strlen(t->name) : 0));
        text(u"undefined /*object of class ");
        text(name.c_str(), name.c_str() + name.length());
        text(u" */");
    }
}

void value_emitter::emit_symbol(value v, position where) {
    uint32_t id = symbol_id(v);
    tool::ustring name = value_to_ustring(v);
    // These four are words of the language and go out bare in either position. Other symbols get a
    // '#', except as keys made only of identifier units: red is written #red as a value but red as
    // a key, while the key font-size stays #font-size.
    bool plain = id == sym_undefined || id == sym_null || id == sym_true || id == sym_false;
    if (!plain && where == position::key) {
        plain = name.length() > 0;
        for (int i = 0; i < name.length() && plain; ++i)
            plain = is_identifier_unit(name.c_str()[i]);
    }
    if (!plain) put('#');
    text(name.c_str(), name.c_str() + name.length());
}

void value_emitter::emit_string(value s) {
    // Writing puts no value into the heap, so the units stay where they are.
    const string_layout* fields = object_of<string_layout>(s);
    const char16_t* units = fields->units();
    const char16_t* end = units + fields->length;
    put('"');
    // Units that need no escape are written in runs. For a"b the quote flushes the run a, then \"
    // is written and the run restarts at b, which the call after the loop flushes.
    const char16_t* run = units;
    for (const char16_t* p = units; p < end && ok_; ++p) {
        char16_t letter = escape_letter(*p);
        if (!letter) continue;
        text(run, p);
        put('\\');
        put(letter);
        run = p + 1;
    }
    text(run, end);
    put('"');
}

void value_emitter::emit_array(value array, int depth) {
    temporary_root root(vm_, array);
    put('[');
    for (int32_t i = 0; ok_ && i < vm_.array_length(array); ++i) {
        if (i > 0) put(',');
        emit(vm_.array_get(array, i), position::value, depth + 1);
    }
    put(']');
}

void value_emitter::emit_object(value object, int depth) {
    temporary_root root(vm_, object);
    ensure_loaded(vm_, object);
    int count = 0;
    bool nested = false;
    {
        // The layout must be known before the first member is written, so this pass only counts
        // the members and looks for nested objects or arrays.
        object_iterator members(vm_, object);
        value key, member;
        while (members.next(key, member)) {
            ++count;
            nested = nested || is_object_based(member) || is_array(member);
        }
    }
    if (count == 0) {
        text(u"{}");
        return;
    }
    put('{');
    if (pretty_) ++level_;
    // Four flat members stay on one line, while five, or a single one holding an object or array,
    // put each member on its own line.
    bool multi_line = pretty_ && (count > 4 || nested);
    object_iterator members(vm_, object);
    value key, member;
    bool first = true;
    while (ok_ && members.next(key, member)) {
        // The member is written after its key, so it is rooted across both calls.
        temporary_root member_root(vm_, member);
        if (!first) put(',');
        first = false;
        if (multi_line) new_line();
        emit(key, position::key, depth + 1);
        put(':');
        emit(member, position::value, depth + 1);
    }
    if (multi_line) new_line();
    if (pretty_) --level_;
    put('}');
}

} // namespace qrl
