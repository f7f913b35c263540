// The bytecode reader: the header, the symbol table and tagged values with back-references, every
// count checked as it is read; compiled code is checked whole before anything of it runs.
#include "script/compiler/bytecode.h"

#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qrl {

namespace {

// Arrays are made with at most this many slots at first and doubled as their elements arrive,
// so a count larger than the input costs no more memory than the input that backs it.
constexpr int32_t first_array_slots = 4096;

// Reads one file from in_ in a single pass. The symbol table must come first, because symbol
// values are only indexes into symbols_. Arrays and objects take their numbers in objects_ as they
// are made, before their contents are read, which is the order the writer numbers them in. Code
// objects gather in codes_ and must pass codes_are_sound before a caller hands the result on.
class reader {
public:
    reader(VM& vm, stream& in) : vm_(vm), in_(in), objects_(vm), codes_(vm) {}

    // Interns each name, so an index of the file leads to this VM's own symbol. False when the
    // input ends early or a name exceeds its limit; a count of 0 is a valid empty table.
    bool read_symbol_table() {
        uint32_t count;
        if (!get32(count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length;
            if (!get32(length) || length > symbol_name_limit) return false;
            std::string name;
            for (uint32_t j = 0; j < length; ++j) {
                int byte = in_.read();
                if (byte < 0) return false;
                name += char(byte);
            }
            symbols_.push(make_symbol(symbol_intern(name.c_str(), name.size())));
        }
        return true;
    }

    // One value of any tag; the tag already read when given.
    bool read_value(value& out, int depth, int tag = -1) {
        // The outermost value has depth 0, so depth 256 is still read and 257 is refused. The
        // limit also bounds the recursion through read_code, read_array and read_object.
        if (depth > value_nesting_limit) return false;
        // A caller that has already taken the tag byte passes it in, and no second one is read. A
        // negative answer from the stream is the end of the input and fails the read.
        if (tag < 0 && (tag = in_.read()) < 0) return false;
        uint32_t n;
        switch (tag) {
        case tag_undefined:
            out = undefined_value;
            return true;
        case tag_null:
            out = null_value;
            return true;
        case tag_true:
            out = true_value;
            return true;
        case tag_false:
            out = false_value;
            return true;
        case tag_reference:
            // Only containers already begun can be named. An array is listed before its elements
            // are read, so it may contain itself: tag 6, count 1, tag 4, index 0 gives an array
            // whose one element is that array.
            if (!get32(n) || n >= uint32_t(objects_.values().size())) return false;
            out = objects_.values()[int(n)];
            return true;
        case tag_compiled_code:
            return read_code(out, depth);
        case tag_array:
            return read_array(out, depth);
        case tag_object:
            return read_object(out, depth);
        case tag_symbol:
            if (!get32(n) || n >= uint32_t(symbols_.size())) return false;
            out = symbols_[int(n)];
            return true;
        case tag_string:
            return read_string(out);
        case tag_integer:
            if (!get32(n)) return false;
            // The 32 bits are taken as two's complement: FF FF FF FF reads as -1.
            out = make_integer(int32_t(n));
            return true;
        case tag_float: {
            uint64_t bits;
            if (!get64(bits)) return false;
            double d;
            std::memcpy(&d, &bits, 8);
            out = make_float(d);
            return true;
        }
        case tag_bytes:
            return read_bytes(out);
        case tag_date: {
            uint64_t ticks;
            // The payload size is checked because the eight ticks bytes are copied straight into
            // the instance; a type with a smaller payload would be written past its end.
            if (!get64(ticks) || !vm_.date_type || vm_.date_type->payload_size < 8) return false;
            out = vm_.new_native_instance(*vm_.date_type);
            std::memcpy(object_of<native_instance_layout>(out)->payload(), &ticks, 8);
            return true;
        }
        case tag_color:
            if (!get32(n)) return false;
            out = make_color(n);
            return true;
        case tag_length: {
            uint32_t unit;
            // Units run from 1 to 255 without color_unit, so 0 or 256 fails the read before a
            // length value is made.
            if (!get32(n) || !get32(unit) || unit == 0 || unit == color_unit || unit > 0xFF)
                return false;
            out = make_length(int32_t(n), unit);
            return true;
        }
        default:
            return false;
        }
    }

    // Every code object read passes the check, or the read fails.
    bool codes_are_sound() {
        // Runs after the whole value has been read, when every code object has all its elements.
        // Nested ones are in the list too, so this flat loop reaches them. With no code read the
        // answer is true.
        for (value code : codes_.values())
            if (!check_code_object(code)) return false;
        return true;
    }

private:
    // Made first and filled afterwards; the list of code objects holds it meanwhile.
    bool read_code(value& out, int depth) {
        uint32_t count;
        if (!get32(count) || count < 5 || count > code_element_limit) return false;
        // Code objects go to codes_ and not to objects_, so they use up no back-reference number;
        // the writer leaves them out of its table as well. The slot is kept instead of the value
        // because reading an element can allocate and the collector may move the vector; each
        // store fetches it again.
        int slot = codes_.values().push(vm_.new_vector(compiled_code_type, count));
        for (uint32_t i = 0; i < count; ++i) {
            value element;
            if (!read_value(element, depth + 1)) return false;
            object_of<vector_layout>(codes_.values()[slot])->values()[i] = element;
        }
        out = codes_.values()[slot];
        return true;
    }

    // The count is limited to 268435455 (INT32_MAX / 8) before it is used as a signed length.
    bool read_array(value& out, int depth) {
        uint32_t count;
        if (!get32(count) || count > uint32_t(INT32_MAX / 8)) return false;
        int32_t length = std::min(int32_t(count), first_array_slots);
        int slot = objects_.values().push(vm_.new_array(length));
        for (int32_t i = 0; i < int32_t(count); ++i) {
            if (i == length) {
                // The last step is cut to count, so the finished array has exactly that length: a
                // count of 10000 starts with 4096 slots, then grows to 8192 and to 10000.
                length = int32_t(std::min<int64_t>(count, int64_t(length) * 2));
                vm_.array_resize(objects_.values()[slot], length);
            }
            value element;
            if (!read_value(element, depth + 1)) return false;
            vm_.array_set(objects_.values()[slot], i, element);
        }
        out = objects_.values()[slot];
        return true;
    }

    // The class is named by undefined (a plain object) or by a symbol looked up as a path.
    bool read_object(value& out, int depth) {
        // The class comes before the member count because the object has to be made, and numbered,
        // before any member that may refer back to it is read.
        value class_name;
        if (!read_value(class_name, depth + 1)) return false;
        value class_value = undefined_value;
        if (is_symbol(class_name) && class_name != undefined_value) {
            const char* name = symbol_name(symbol_id(class_name));
            class_value = name ? vm_.lookup_path(name) : undefined_value;
            // A name that leads to no class fails the whole read; it does not fall back to a plain
            // object.
            if (!is_class(class_value)) return false;
        } else if (class_name != undefined_value) {
            return false;
        }
        int slot = objects_.values().push(vm_.new_object(class_value));
        uint32_t count;
        if (!get32(count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            // Reading the member can start a collection while the key is held only in this local,
            // so both are rooted, and both have a valid value before the roots see them.
            value key = undefined_value, member = undefined_value;
            temporary_root key_root(vm_, key);
            temporary_root member_root(vm_, member);
            if (!read_value(key, depth + 1) || !read_value(member, depth + 1)) return false;
            if (!vm_.set_property(objects_.values()[slot], key, member)) return false;
        }
        out = objects_.values()[slot];
        return true;
    }

    // One UTF-8 sequence of one to three bytes per UTF-16 unit; a byte that cannot start one
    // reads as "?".
    bool read_string(value& out) {
        uint32_t count;
        if (!get32(count)) return false;
        std::u16string units;
        // The count is not yet backed by input, so at most 65536 units are reserved ahead; a
        // longer string grows as its bytes arrive.
        units.reserve(std::min<uint32_t>(count, 65536));
        for (uint32_t i = 0; i < count; ++i) {
            int b = in_.read();
            if (b < 0) return false;
            // Counts the bytes that follow the first one. A stray 80 to BF or a byte from F0 up
            // gives -1 and becomes one "?" unit, so F0 9F 98 80 yields four of them and uses up
            // four of count.
            int follow = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : -1;
            if (follow < 0) {
                units += u'?';
                continue;
            }
            unsigned c = follow == 0   ? unsigned(b)
                         : follow == 1 ? unsigned(b & 0x1F)
                                       : unsigned(b & 0x0F);
            for (int k = 0; k < follow; ++k) {
                int next = in_.read();
                if (next < 0) return false;
                // Each following byte adds six bits: E2 82 AC starts with 2, becomes 82 hex and
                // ends as U+20AC.
                c = (c << 6) | unsigned(next & 0x3F);
            }
            units += char16_t(c);
        }
        out = vm_.new_string(units.data(), uint32_t(units.size()));
        return true;
    }

    // The bytes are gathered outside the VM's heap first, so input that ends early makes no bytes
    // object. After the loop the buffer holds exactly count bytes.
    bool read_bytes(value& out) {
        uint32_t count;
        if (!get32(count)) return false;
        std::string bytes;
        bytes.reserve(std::min<uint32_t>(count, 65536));
        for (uint32_t i = 0; i < count; ++i) {
            int b = in_.read();
            if (b < 0) return false;
            bytes += char(b);
        }
        out = vm_.new_bytes(bytes.data(), count);
        return true;
    }

    // The most significant byte comes first: 00 00 04 00 is 1024. When the input ends early, n
    // holds a partial number that must not be used.
    bool get32(uint32_t& n) {
        n = 0;
        for (int i = 0; i < 4; ++i) {
            int b = in_.read();
            if (b < 0) return false;
            n = (n << 8) | uint32_t(b);
        }
        return true;
    }

    bool get64(uint64_t& n) {
        uint32_t high, low;
        if (!get32(high) || !get32(low)) return false;
        n = (uint64_t(high) << 32) | low;
        return true;
    }

    VM& vm_;
    stream& in_;
    tool::array<value> symbols_;
    // The arrays and objects made so far, in reading order (the targets of back-references),
    // and the code objects; both are roots while the read lasts.
    value_list objects_;
    value_list codes_;
};

// The name of a stream for messages.
const char16_t* stream_name(const stream& s) {
    // A stream without a name gives an empty text, so callers always get a pointer they can read
    // from.
    const char16_t* name = s.name();
    return name ? name : u"";
}

// Reads the header's three fields and reports what was wrong.
enum class header_fault { none, format, version };

// Takes six bytes on success and leaves the stream at the symbol count. After a format fault
// version is 0 and its bytes are unread; input ending inside the version is a version fault with
// the part read so far.
header_fault read_header(stream& in, uint8_t kind, uint32_t& version) {
    int magic = in.read();
    int file_kind = in.read();
    version = 0;
    if (magic != bytecode_magic || file_kind != kind) return header_fault::format;
    for (int i = 0; i < 4; ++i) {
        int b = in.read();
        if (b < 0) return header_fault::version;
        version = (version << 8) | uint32_t(b);
    }
    return version == bytecode_version ? header_fault::none : header_fault::version;
}

// The outcome is either an answer or, with raise set, an error that does not return here. Callers
// that pass true can therefore ignore the answer.
bool check_kind(VM& vm, stream& in, uint8_t kind, bool raise) {
    uint32_t version;
    header_fault fault = read_header(in, kind, version);
    if (fault == header_fault::none) return true;
    if (!raise) return false;
    if (fault == header_fault::format)
        vm.raise_error(qrl_error::bad_bytecode_format, stream_name(in));
    vm.raise_error(qrl_error::bad_file_version, unsigned(version));
}

// Makes the source name of the running file the stream's name while the file's code runs.
class source_name_scope {
public:
    // The old name is copied before it is replaced, so when a running file loads another one, the
    // outer name comes back after the inner code ends.
    source_name_scope(VM& vm, const stream& s) : vm_(vm), saved_(vm.loading_source_name) {
        vm_.loading_source_name = tool::ustring(stream_name(s));
    }
    ~source_name_scope() { vm_.loading_source_name = saved_; }
    // A copy would put the saved name back a second time, possibly over a newer one.
    source_name_scope(const source_name_scope&) = delete;
    source_name_scope& operator=(const source_name_scope&) = delete;

private:
    VM& vm_;
    tool::ustring saved_;
};

} // namespace

// Consumes the header it checks. read_compiled reads a header of its own, so the stream has to be
// back at its start before it is passed there.
bool bytecode_reader::check_header(VM& vm, stream& input, bool raise) {
    return check_kind(vm, input, file_kind_code, raise);
}

bool bytecode_reader::read_compiled(VM& vm, stream& input, value& code) {
    check_kind(vm, input, file_kind_code, true);
    code = undefined_value;
    reader r(vm, input);
    if (!r.read_symbol_table()) return false;
    // Holds the value while it is unproven; code receives it only after the read and the check
    // have both succeeded.
    value read = undefined_value;
    temporary_root read_root(vm, read);
    // The tag is taken here and passed on, so a file whose outermost value is anything but code is
    // refused before its contents are read.
    if (input.read() == tag_compiled_code && r.read_value(read, 0, tag_compiled_code) &&
        r.codes_are_sound())
        code = read;
    return true;
}

bool bytecode_reader::load_stream(VM& vm, stream& input) {
    value code = undefined_value;
    temporary_root code_root(vm, code);
    if (!read_compiled(vm, input, code)) return false;
    if (code == undefined_value) return true;
    namespace_scope& scope = vm.current_namespace_scope();
    value function =
        new_function(vm, code, undefined_value, undefined_value, scope.namespace_value);
    // Set only after reading is done, so the name covers just the call below.
    source_name_scope running(vm, input);
    vm.call_function(scope, function, 0, nullptr);
    return true;
}

// A stored value may contain code objects, so they are checked here as well. out is assigned last
// and keeps its old value on every failure.
bool bytecode_reader::fetch(VM& vm, stream& input, value& out) {
    check_kind(vm, input, file_kind_value, true);
    reader r(vm, input);
    value v = undefined_value;
    temporary_root root(vm, v);
    if (!r.read_symbol_table() || !r.read_value(v, 0) || !r.codes_are_sound()) return false;
    out = v;
    return true;
}

} // namespace qrl
