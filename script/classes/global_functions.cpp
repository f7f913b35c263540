// The global functions every VM declares at construction: value utilities (hash, symbol, rand,
// gc, toInteger, toFloat, dumpScopes, missed, crackUrl, membersOf) and the process-wide
// generator behind `rand`.
#include "script/classes/global_functions.h"

#include "core/tool_geometry.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "platform/kernel32/kernel32_time.h"
#include "script/vm/builtins.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace qrl {

namespace {

// The one argument of a function that checks its count itself: none raises error 4, more than
// one error 3.
value only_argument(VM& vm) {
    int count = vm.arguments.count - 2;
    if (count < 1) vm.raise_bad_argument_count();
    if (count > 1) vm.raise_too_many_arguments();
    return vm.argument(3);
}

value hash_function(VM& vm) {
    value v = only_argument(vm);
    const type_record* t = class_of(v);
    uint32_t h = t ? t->hash(v) : low_word_hash(v);
    return make_integer(int32_t(h));
}

value symbol_function(VM& vm) {
    value v = only_argument(vm);
    if (is_symbol(v)) return v;
    if (!is_string(v)) vm.raise_wrong_type(v);
    const string_layout* s = object_of<string_layout>(v);
    return symbol_value_from_wchars(s->units(), s->length);
}

// The generator's state is shared by every VM of the process. Each step replaces the state it
// read only if no other thread stepped it meanwhile, so threads calling at once never receive
// the same number.
std::atomic<int64_t> random_state{0};

// The platform clock's UTC time in seconds since 1970.
int64_t clock_seconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    int64_t ticks = int64_t((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime);
    const int64_t ticks_1601_to_1970 = 116444736000000000LL;
    return (ticks - ticks_1601_to_1970) / 10000000;
}

int64_t next_random() {
    int64_t seen = random_state.load(std::memory_order_relaxed);
    for (;;) {
        int64_t state = seen;
        if (state == 0) {
            state = clock_seconds();
            if (state == 0) state = 1;
        }
        state = 16807 * state - 2147483647LL * (state / 127773);
        if (state < 0) state += 2147483647LL;
        if (random_state.compare_exchange_weak(seen, state, std::memory_order_relaxed))
            return state;
    }
}

value rand_function(VM& vm) {
    value n = only_argument(vm);
    if (!is_integer(n)) vm.raise_wrong_type(n);
    int64_t state = next_random();
    int64_t limit = integer_of(n);
    if (limit != 0) return make_integer(int32_t(state % limit));
    return make_integer(int32_t(uint32_t(uint64_t(state))));
}

value gc_function(VM& vm) {
    vm.collect_garbage();
    return undefined_value;
}

// The UTF-8 text of a String, for the C library's number parsers (they stop at the first
// character that cannot continue the number, a zero unit included).
tool::string narrow_text(value string) {
    const string_layout* s = object_of<string_layout>(string);
    return tool::to_utf8(s->units(), int(s->length));
}

// A String read as a C integer with automatic base ("0x" hexadecimal, "0" octal); false when
// no digit could be read. Values beyond 32 bits are held at the nearest bound.
bool parse_c_integer(value string, int32_t* out) {
    tool::string text = narrow_text(string);
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(start, &end, 0);
    if (end == start) return false;
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    *out = int32_t(n);
    return true;
}

bool parse_c_float(value string, double* out) {
    tool::string text = narrow_text(string);
    const char* start = text.c_str();
    char* end = nullptr;
    double d = std::strtod(start, &end);
    if (end == start) return false;
    *out = d;
    return true;
}

value to_integer_function(VM& vm) {
    value v = undefined_value;
    value default_value = make_integer(0);
    vm.parse_arguments("**V|V", &v, &default_value);
    if (is_integer(v)) return v;
    if (is_float(v)) return make_integer(tool::wrap_to_int32(float_of(v)));
    if (v == true_value) return make_integer(1);
    if (v == false_value || v == undefined_value || v == null_value) return make_integer(0);
    int32_t n = 0;
    if (is_string(v) && parse_c_integer(v, &n)) return make_integer(n);
    return default_value;
}

value to_float_function(VM& vm) {
    value v = undefined_value;
    value default_value = make_float(0.0);
    vm.parse_arguments("**V|V", &v, &default_value);
    if (is_float(v)) return v;
    if (is_integer(v)) return make_float(double(integer_of(v)));
    if (v == true_value) return make_float(1.0);
    if (v == false_value || v == undefined_value || v == null_value) return make_float(0.0);
    double d = 0;
    if (is_string(v) && parse_c_float(v, &d)) return make_float(d);
    return default_value;
}

// Every namespace scope on the error stream, the innermost (level 0) first; each member is
// indented by one tab per level.
value dump_scopes_function(VM& vm) {
    stream* out = vm.std_error;
    if (!out) return undefined_value;
    int count = vm.scopes.size();
    // The dump ends at the first write the stream refuses.
    for (int level = 0; level < count; ++level) {
        if (!out->printf(u"Scope %d:\n", level)) return undefined_value;
        object_iterator members(vm, vm.scopes[count - 1 - level]->namespace_value);
        value key;
        value member;
        while (members.next(key, member)) {
            temporary_root member_root(vm, member);
            bool written = true;
            for (int i = 0; i < level && written; ++i)
                written = out->put('\t');
            if (!written || !vm.print_value(*out, key) || !out->print_string(" = ") ||
                !vm.print_value(*out, member) || !out->put('\n'))
                return undefined_value;
        }
    }
    return undefined_value;
}

value missed_function(VM& vm) {
    return make_boolean(only_argument(vm) == nothing_value);
}

// The members of crackUrl's answer that are texts of the parsed record.
void add_text_member(VM& vm, value& object, const char* name, const tool::string& field) {
    value text = vm.new_string_from_ustring(tool::url_unescape(field.c_str()));
    vm.add_property(object, symbol_value_from_cstr(name), text, 0);
}

value crack_url_function(VM& vm) {
    const char16_t* units = nullptr;
    int32_t length = 0;
    vm.parse_arguments("**S#", &units, &length);
    if (!units || length <= 0) return null_value;
    tool::ustring text(units, length);
    tool::url record;
    if (!record.parse(tool::url_escape(text.c_str(), false).c_str())) return null_value;
    value object = vm.new_object(vm.builtin_classes[int(builtin_class::Object)]);
    temporary_root object_root(vm, object);
    vm.add_property(object, symbol_value_from_cstr("port"), make_integer(record.port), 0);
    add_text_member(vm, object, "protocol", record.scheme);
    add_text_member(vm, object, "hostname", record.host);
    add_text_member(vm, object, "anchor", record.anchor);
    if (!record.is_local_file()) {
        add_text_member(vm, object, "username", record.user);
        add_text_member(vm, object, "password", record.password);
    }
    add_text_member(vm, object, "params", record.query);
    add_text_member(vm, object, "dir", record.dir());
    add_text_member(vm, object, "name", record.name());
    add_text_member(vm, object, "ext", record.ext());
    add_text_member(vm, object, "name_ext", record.filename());
    return object;
}

// A plain Object that shares the argument's property table: members written through either
// object before the table changes form are seen by both. Its own count is 0.
value members_of_function(VM& vm) {
    value source = only_argument(vm);
    if (!is_object_like(source)) vm.raise_wrong_type(source);
    temporary_root source_root(vm, source);
    value view = vm.new_object(undefined_value);
    object_fields(view)->properties = object_fields(source)->properties;
    object_fields(view)->property_count = 0;
    // A member added to either one may be seen through the other: both tell the member caches.
    object_fields(view)->flags |= object_watched;
    object_fields(source)->flags |= object_watched;
    return view;
}

native_method global_functions[] = {
    {"hash", hash_function},
    {"symbol", symbol_function},
    {"rand", rand_function},
    {"gc", gc_function},
    {"toInteger", to_integer_function},
    {"toFloat", to_float_function},
    {"dumpScopes", dump_scopes_function},
    {"missed", missed_function},
    {"crackUrl", crack_url_function},
    {"membersOf", members_of_function},
    {},
};

} // namespace

void set_random_state(int64_t state) {
    random_state.store(state, std::memory_order_relaxed);
}

void create_global_functions(VM& vm) {
    vm.define_global_functions(global_functions);
}

} // namespace qrl
