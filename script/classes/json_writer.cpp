// The JSON writer of script values.
#include "script/classes/json_writer.h"

#include "core/tool_array.h"
#include "core/tool_utf.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/type_record.h"
#include "script/vm/vm.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qrl {

namespace {

// Turns a script value into JSON by recursive descent. The value's kind picks a literal, a number,
// a quoted text or a container, and a container calls back into the dispatch for each member, one
// level deeper. The output grows in one string, and a stack of the containers now open tells a
// cycle from a repeated value. Each call of write_json uses a fresh writer, so no state passes
// from one value to the next.
constexpr int nesting_limit = 512;

class json_writer {
public:
    explicit json_writer(VM& vm) : vm_(vm) {}

    void write(value v, int depth) {
        v = nothing_to_undefined(v);
        if (v == undefined_value || v == null_value) {
            put("null");
            return;
        }
        if (v == true_value) {
            put("true");
            return;
        }
        if (v == false_value) {
            put("false");
            return;
        }
        // A double holds every 32-bit integer exactly, so this loses nothing.
        if (is_integer(v)) return number(double(integer_of(v)));
        if (is_float(v)) return number(float_of(v));
        if (is_symbol(v)) return text(tool::from_utf8(symbol_to_string(v)));
        if (is_string(v)) {
            const string_layout* s = object_of<string_layout>(v);
            return text(tool::ustring(s->units(), int(s->length)));
        }
        if (is_array(v) || has_base(v, object_type)) return container(v, depth);
        text(vm_.string_form(v));
    }

    tool::string result() const { return out_; }

private:
    void put(const char* s) { out_ += s; }

    void number(double d) {
        if (!std::isfinite(d)) {
            put("null");
            return;
        }
        // The longest text, such as -1.7976931348623157e+308 with 24 characters, fits with its
        // terminator.
        char buffer[32];
        // The shortest precision that reads back as the same double.
        for (int precision = 1; precision <= 17; ++precision) {
            // 0.25 stops at precision 2, and 100 already at precision 1, as 1e+02. 17 significant
            // digits identify every finite double.
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, d);
            if (std::strtod(buffer, nullptr) == d) break;
        }
        put(buffer);
    }

    void text(const tool::ustring& s) {
        tool::string utf8 = tool::to_utf8(s);
        put("\"");
        const char* p = utf8.c_str();
        for (int i = 0; i < utf8.length(); ++i) {
            // Unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and be
            // escaped as control characters.
            unsigned char c = static_cast<unsigned char>(p[i]);
            if (c == '"') {
                put("\\\"");
            } else if (c == '\\') {
                put("\\\\");
            } else if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                put(escape);
            } else {
                out_.append(p + i, 1);
            }
        }
        put("\"");
    }

    void container(value v, int depth) {
        // The outermost container has depth 0, so 512 may be open at once and the 513th raises.
        if (depth >= nesting_limit) vm_.raise_error(qrl_error::message, "JSON nesting too deep");
        // Compares identity, not content: equal but distinct containers do not clash.
        for (value open : path_)
            if (open.bits == v.bits) vm_.raise_error(qrl_error::message, "cyclic value in JSON");
        path_.push(v);
        if (is_array(v)) {
            put("[");
            int32_t count = vm_.array_length(v);
            for (int32_t i = 0; i < count; ++i) {
                if (i) put(",");
                write(vm_.array_get(v, i), depth + 1);
            }
            put("]");
        } else {
            put("{");
            object_iterator members(vm_, v);
            value key, item;
            bool first = true;
            while (members.next(key, item)) {
                if (!first) put(",");
                first = false;
                if (is_symbol(key))
                    text(tool::from_utf8(symbol_to_string(key)));
                else
                    text(vm_.string_form(key));
                put(":");
                write(item, depth + 1);
            }
            put("}");
        }
        // Once closed, the container may occur again beside itself: an Array holding the same
        // Array twice is no cycle.
        path_.pop();
    }

    VM& vm_;
    tool::string out_;
    tool::array<value> path_;
};

} // namespace

tool::string write_json(VM& vm, value v) {
    json_writer writer(vm);
    writer.write(v, 0);
    return writer.result();
}

} // namespace qrl
