// The bytecode writer: a collecting pass that numbers the symbols and finds the values the format
// cannot hold, then a writing pass that puts the header, the symbol table and the value.
#include "script/compiler/bytecode.h"

#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <cstring>
#include <unordered_map>

namespace qrl {

namespace {

bool is_code(value v) {
    return is_heap_reference(v) && type_of_object(v) == &compiled_code_type;
}
// Two heap types count as arrays, and both are written with the array tag.
bool is_plain_array(value v) {
    return is_heap_reference(v) &&
           (type_of_object(v) == &array_type || type_of_object(v) == &moved_vector_type);
}
// The type is compared exactly, so an instance of a native type is not taken for an object with
// members.
bool is_plain_object(value v) {
    return is_heap_reference(v) && type_of_object(v) == &object_type;
}
bool is_bytes(value v) {
    return is_heap_reference(v) && type_of_object(v) == &bytes_type;
}
bool is_fixed_constant(value v) {
    return v == undefined_value || v == null_value || v == true_value || v == false_value;
}

// The arrays and objects met so far with their indexes. The values are held in a root list;
// the map from their bits is rebuilt when a collection may have moved them.
class object_table {
public:
    explicit object_table(VM& vm) : vm_(vm), list_(vm), seen_collections_(vm.collection_count) {}

    // The index of the value, or -1.
    int64_t find(value v) {
        // The map is keyed by the value's bits, which change when the collector moves the object;
        // each lookup first makes sure that the keys are current.
        refresh();
        auto i = map_.find(v.bits);
        return i == map_.end() ? -1 : int64_t(i->second);
    }
    void add(value v) {
        refresh();
        // The index is the list's size before the push, so the first container gets 0. Callers add
        // a value only after find has answered -1, which keeps entries unique.
        map_.emplace(v.bits, uint32_t(list_.values().size()));
        list_.values().push(v);
    }
    void clear() {
        map_.clear();
        list_.values().clear();
    }

private:
    // The collector updates the rooted list but not the map's keys. Positions in the list do not
    // change, so a rebuild gives every value its old index; several collections between two
    // lookups cost one rebuild.
    void refresh() {
        if (seen_collections_ == vm_.collection_count) return;
        seen_collections_ = vm_.collection_count;
        map_.clear();
        for (int i = 0; i < list_.values().size(); ++i)
            map_.emplace(list_.values()[i].bits, uint32_t(i));
    }

    VM& vm_;
    value_list list_;
    std::unordered_map<uint64_t, uint32_t> map_{32};
    uint32_t seen_collections_;
};

// The calls must come in the order collect, start_writing, write_header, write. The symbol table
// stands before the value in the file, so every symbol has to be known before the first byte goes
// out, and a value the format cannot hold is found while the output is still untouched.
class writer {
public:
    writer(VM& vm, stream& out) : vm_(vm), out_(out), objects_(vm) {}

    // The collecting pass: false when the value holds something the format cannot represent.
    bool collect(value v, int depth) {
        if (depth > value_nesting_limit) return false;
        // Walking the contents can allocate, so v is rooted to stay alive and to follow its object
        // when that moves.
        temporary_root root(vm_, v);
        // The fixed constants are settled before the symbol test below, so they never enter the
        // symbol table; they have tags of their own.
        if (is_fixed_constant(v) || is_integer(v) || is_float(v) || is_color(v) || is_string(v) ||
            is_bytes(v))
            return true;
        if (is_length(v)) return true;
        if (is_symbol(v)) {
            add_symbol(v);
            return true;
        }
        if (is_date(v)) return true;
        if (is_code(v)) {
            // Code objects are not entered in the object table, so one reached twice is walked,
            // and later written, twice. The vector is fetched anew for each element because it may
            // have moved.
            for (uint32_t i = 0; i < object_of<vector_layout>(v)->count; ++i)
                if (!collect(object_of<vector_layout>(v)->values()[i], depth + 1)) return false;
            return true;
        }
        if (is_plain_array(v)) {
            // A container met before is not walked again. This ends cycles, such as an array that
            // contains itself, and visits shared ones once.
            if (objects_.find(v) >= 0) return true;
            objects_.add(v);
            for (int32_t i = 0; i < vm_.array_length(v); ++i)
                if (!collect(vm_.array_get(v, i), depth + 1)) return false;
            return true;
        }
        if (is_plain_object(v)) {
            if (objects_.find(v) >= 0) return true;
            objects_.add(v);
            return each_member(v, [&](value key, value member) {
                return collect(key, depth + 1) && collect(member, depth + 1);
            });
        }
        // Whatever matched no test above has no tag, and one such value anywhere inside refuses
        // the whole.
        return false;
    }

    // Between the passes the object table starts again, so indexes follow the writing order.
    void start_writing() { objects_.clear(); }

    bool write_header(uint8_t kind) {
        if (!put(bytecode_magic) || !put(kind) || !put32(bytecode_version) ||
            !put32(uint32_t(symbols_.size())))
            return false;
        for (int i = 0; i < symbols_.size(); ++i) {
            const char* name = symbol_name(symbol_id(symbols_[i]));
            // A symbol without a name is written with length 0 and keeps its place, so the indexes
            // after it stay right.
            size_t length = name ? std::strlen(name) : 0;
            if (!put32(uint32_t(length))) return false;
            for (size_t j = 0; j < length; ++j)
                if (!put(uint8_t(name[j]))) return false;
        }
        return true;
    }

    // Follows the same walk as collect. False means that the output refused a byte, that the
    // nesting is too deep or that the value no longer fits what collect found.
    bool write(value v, int depth) {
        if (depth > value_nesting_limit) return false;
        temporary_root root(vm_, v);
        if (v == undefined_value) return put(tag_undefined);
        if (v == null_value) return put(tag_null);
        if (v == true_value) return put(tag_true);
        if (v == false_value) return put(tag_false);
        if (is_integer(v)) return put(tag_integer) && put32(uint32_t(integer_of(v)));
        if (is_float(v)) {
            uint64_t bits;
            double d = float_of(v);
            std::memcpy(&bits, &d, 8);
            // The IEEE bits go out high byte first: 1.0 is the tag 11, then 3F F0 and six zero
            // bytes.
            return put(tag_float) && put64(bits);
        }
        if (is_color(v)) return put(tag_color) && put32(color_of(v));
        if (is_length(v))
            return put(tag_length) && put32(uint32_t(length_magnitude(v))) && put32(length_unit(v));
        if (is_symbol(v)) {
            // A symbol that the collecting pass did not meet has no index and fails the write.
            auto found = symbol_indexes_.find(symbol_id(v));
            return found != symbol_indexes_.end() && put(tag_symbol) && put32(found->second);
        }
        if (is_string(v)) return write_string(v);
        if (is_bytes(v)) {
            uint32_t length = object_of<bytes_layout>(v)->length;
            if (!put(tag_bytes) || !put32(length)) return false;
            for (uint32_t i = 0; i < length; ++i)
                if (!put(object_of<bytes_layout>(v)->data()[i])) return false;
            return true;
        }
        if (is_date(v)) {
            uint64_t ticks;
            std::memcpy(&ticks, object_of<native_instance_layout>(v)->payload(), 8);
            return put(tag_date) && put64(ticks);
        }
        if (is_code(v)) {
            uint32_t count = object_of<vector_layout>(v)->count;
            if (!put(tag_compiled_code) || !put32(count)) return false;
            for (uint32_t i = 0; i < count; ++i)
                if (!write(object_of<vector_layout>(v)->values()[i], depth + 1)) return false;
            return true;
        }
        if (is_plain_array(v) || is_plain_object(v)) {
            // A container is written in full once and by its number afterwards. In [a, a] the
            // outer array is 0 and a is 1; the second a becomes tag 4 with index 1. The number is
            // given before the contents are written, so inner references to it work.
            int64_t index = objects_.find(v);
            if (index >= 0) return put(tag_reference) && put32(uint32_t(index));
            objects_.add(v);
            if (is_plain_array(v)) {
                int32_t length = vm_.array_length(v);
                if (!put(tag_array) || !put32(uint32_t(length))) return false;
                for (int32_t i = 0; i < length && i < vm_.array_length(v); ++i)
                    if (!write(vm_.array_get(v, i), depth + 1)) return false;
                return true;
            }
            // The count stands before the members in the file, so they are enumerated once just to
            // count them.
            uint32_t count = 0;
            each_member(v, [&](value, value) { return ++count, true; });
            // The class field is always undefined, which the reader turns into a plain object.
            if (!put(tag_object) || !put(tag_undefined) || !put32(count)) return false;
            uint32_t written = 0;
            bool ok = each_member(v, [&](value key, value member) {
                // Writing the key comes first and may allocate, so the member has to be rooted
                // until its own turn.
                temporary_root member_root(vm_, member);
                // Stops before writing a member beyond the announced count; the reader would take
                // its bytes for the next value.
                return ++written <= count && write(key, depth + 1) && write(member, depth + 1);
            });
            // Fewer members than announced also fail, since the count is already in the output.
            return ok && written == count;
        }
        return false;
    }

private:
    // Without a registered date type nothing counts as a date.
    bool is_date(value v) const {
        return vm_.date_type && is_heap_reference(v) && type_of_object(v) == vm_.date_type;
    }

    // Indexes follow the first meeting: x, y, x gives x 0 and y 1, and the repeat adds nothing.
    void add_symbol(value v) {
        if (symbol_indexes_.count(symbol_id(v))) return;
        symbol_indexes_.emplace(symbol_id(v), uint32_t(symbols_.size()));
        symbols_.push(v);
    }

    // Calls f(key, member) for each own member in enumeration order; stops at the first false.
    template <class F>
    bool each_member(value object, F f) {
        // f may allocate, so the object and the cursor are both rooted across its calls. The
        // cursor starts as nothing and is nothing again after the last member; an empty object
        // answers true without calling f.
        temporary_root object_root(vm_, object);
        value cursor = nothing_value;
        temporary_root cursor_root(vm_, cursor);
        for (;;) {
            // The cursor is the member's tuple: its value is read there, without accessors and
            // without the value registers of the running code.
            value key = object_next_key(vm_, object, &cursor, 0);
            if (cursor == nothing_value) return true;
            if (!f(key, tuple_fields(cursor)->member)) return false;
        }
    }

    // Each UTF-16 unit by itself as UTF-8 of one to three bytes.
    bool write_string(value v) {
        const string_layout* s = object_of<string_layout>(v);
        // The length counts UTF-16 units, not bytes. U+1F600 is two units, D83D and DE00, written
        // as ED A0 BD and ED B8 80: length 2 and six bytes.
        if (!put(tag_string) || !put32(s->length)) return false;
        for (uint32_t i = 0; i < s->length; ++i) {
            unsigned c = object_of<string_layout>(v)->units()[i];
            bool ok = c < 0x80    ? put(uint8_t(c))
                      : c < 0x800 ? put(uint8_t(0xC0 | (c >> 6))) && put(uint8_t(0x80 | (c & 0x3F)))
                                  : put(uint8_t(0xE0 | (c >> 12))) &&
                                        put(uint8_t(0x80 | ((c >> 6) & 0x3F))) &&
                                        put(uint8_t(0x80 | (c & 0x3F)));
            if (!ok) return false;
        }
        return true;
    }

    // All output passes through here. A refused byte gives false, and the chained conditions of
    // the callers then stop at once.
    bool put(uint8_t byte) { return out_.write(byte); }
    bool put32(uint32_t n) {
        return put(uint8_t(n >> 24)) && put(uint8_t(n >> 16)) && put(uint8_t(n >> 8)) &&
               put(uint8_t(n));
    }
    // High word first, as get64 of the reader expects.
    bool put64(uint64_t n) { return put32(uint32_t(n >> 32)) && put32(uint32_t(n)); }

    VM& vm_;
    stream& out_;
    // Serves both passes: in collect it marks what was visited, in write it gives the
    // back-reference numbers. It has to be emptied in between, or every container would be taken
    // for one already written.
    object_table objects_;
    tool::array<value> symbols_;
    // From symbol id to its position in symbols_, which is the index written in the file.
    std::unordered_map<uint32_t, uint32_t> symbol_indexes_{36};
};

} // namespace

// When collect refuses the value, nothing has been written; a failure in the last step can leave
// part of a file behind.
bool bytecode_writer::store(VM& vm, stream& output, value v) {
    temporary_root root(vm, v);
    writer w(vm, output);
    if (!w.collect(v, 0)) return false;
    w.start_writing();
    return w.write_header(file_kind_value) && w.write(v, 0);
}

bool bytecode_writer::write_code(VM& vm, stream& output, value code_object) {
    if (!is_code(code_object)) return false;
    temporary_root root(vm, code_object);
    writer w(vm, output);
    if (!w.collect(code_object, 0)) return false;
    w.start_writing();
    // The value has passed collect by now, so a failure here is reported as a write error. An
    // answer of false thus means that no byte went out.
    if (!w.write_header(file_kind_code) || !w.write(code_object, 0))
        vm.raise_error(qrl_error::writing_file);
    return true;
}

} // namespace qrl
