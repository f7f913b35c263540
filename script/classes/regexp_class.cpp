// The built-in class `RegExp` (construction, test and exec, the match state as properties and
// items) and the String methods built on regular expressions: match, search, replace, split.
#include "script/classes/regexp_class.h"

#include "core/tool_regexp.h"
#include "core/tool_utf.h"
#include "script/vm/builtins.h"
#include "script/vm/native.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qrl {

namespace {

using tool::regexp;
using tool::ustring;

// The default limit of split: the number of pieces cut before the rest is added.
constexpr int32_t default_split_limit = 0x80000;

regexp* engine_of(value v) {
    return static_cast<regexp*>(object_of<native_instance_layout>(v)->native_pointer());
}

// The engine of a RegExp argument; one without an engine raises.
regexp& required_engine(VM& vm, value re) {
    regexp* engine = engine_of(re);
    if (!engine) vm.raise_error(qrl_error::regexp_error, "wrong RE object");
    return *engine;
}

// A pattern given as a String to a String method, compiled without flags.
std::unique_ptr<regexp> compile_plain(VM& vm, value pattern) {
    auto engine = std::make_unique<regexp>();
    if (!engine->compile(value_to_ustring(pattern).c_str(), false, false))
        vm.raise_error(qrl_error::regexp_error, "bad expression");
    return engine;
}

value piece_of(VM& vm, const ustring& text, int32_t start, int32_t end) {
    return vm.new_string(text.c_str() + start, uint32_t(end - start));
}

value group_string(VM& vm, const regexp& engine, int n) {
    tool::wchars piece = engine.group_text(n);
    return vm.new_string(piece.start ? piece.start : u"", uint32_t(piece.length));
}

// A new Array of the texts of every recorded group (the RegExp is a root while it is made).
value groups_array(VM& vm, value re) {
    temporary_root re_root(vm, re);
    const int count = engine_of(re)->group_count();
    value array = vm.new_array(count);
    temporary_root array_root(vm, array);
    for (int i = 0; i < count; ++i) {
        value text = group_string(vm, *engine_of(re), i);
        vm.array_set(array, i, text);
    }
    return array;
}

// A new Array of the pieces [start, end) of the text.
value pieces_array(VM& vm, const ustring& text,
                   const std::vector<std::pair<int32_t, int32_t>>& pieces) {
    value array = vm.new_array(int32_t(pieces.size()));
    temporary_root array_root(vm, array);
    for (size_t i = 0; i < pieces.size(); ++i) {
        value piece = piece_of(vm, text, pieces[i].first, pieces[i].second);
        vm.array_set(array, int32_t(i), piece);
    }
    return array;
}

// One code point on from position: two units over a surrogate pair.
int32_t step_over(const ustring& text, int32_t position) {
    if (position + 1 < text.length() && tool::is_high_surrogate(text[position]) &&
        tool::is_low_surrogate(text[position + 1]))
        return position + 2;
    return position + 1;
}

// The RegExp class.

// (pattern, flags): the flags text is searched for "i" and "g". A second call on the same
// object recompiles its own engine, so a walk over its matches keeps a valid engine.
value construct(VM& vm) {
    value self, pattern, flags = nothing_value;
    vm.parse_arguments("V=*V|V", &self, vm.regexp_type, &pattern, &flags);
    const ustring source = vm.string_form(pattern);
    ustring flag_text;
    if (flags != nothing_value && flags != undefined_value) flag_text = vm.string_form(flags);
    bool case_insensitive = false, global = false;
    for (int i = 0; i < flag_text.length(); ++i) {
        case_insensitive = case_insensitive || flag_text[i] == u'i';
        global = global || flag_text[i] == u'g';
    }
    regexp* engine = engine_of(self);
    std::unique_ptr<regexp> made;
    if (!engine) {
        made = std::make_unique<regexp>();
        engine = made.get();
    }
    if (!engine->compile(source.c_str(), case_insensitive, global)) {
        const ustring message = engine->error_message();
        vm.raise_error(qrl_error::regexp_error, tool::to_utf8(message).c_str());
    }
    if (made) object_of<native_instance_layout>(self)->set_native_pointer(made.release());
    return self;
}

void finalize(VM&, value instance) {
    native_instance_layout* n = object_of<native_instance_layout>(instance);
    delete static_cast<regexp*>(n->native_pointer());
    n->set_native_pointer(nullptr);
}

// Runs exec of `this` on a copy of the text argument (the String may move while the engine
// runs): 1 when it found a match, 0 when not, -1 when the object has no engine.
int exec_this(VM& vm, value& self) {
    const char16_t* text = nullptr;
    vm.parse_arguments("V=*S", &self, vm.regexp_type, &text);
    regexp* engine = engine_of(self);
    if (!engine) return -1;
    return engine->exec(ustring(text).c_str()) ? 1 : 0;
}

value test(VM& vm) {
    value self;
    int found = exec_this(vm, self);
    return found < 0 ? undefined_value : make_boolean(found == 1);
}

value exec(VM& vm) {
    value self;
    int found = exec_this(vm, self);
    return found < 0 ? undefined_value : found ? self : null_value;
}

native_method methods[] = {
    {"this", construct},
    {"test", test},
    {"exec", exec},
    {},
};

// Properties: the match state. A value that is not a RegExp answers undefined.

regexp* state_of(VM& vm, value object) {
    return is_regexp(vm, object) ? engine_of(object) : nullptr;
}

value length_getter(VM& vm, value object) {
    if (!is_regexp(vm, object)) return undefined_value;
    regexp* engine = engine_of(object);
    return make_integer(engine ? engine->group_count() : 0);
}

// Before a match (or after a failed one) there is no group 0: index is -1, lastIndex 0 (where
// the next search starts).
value index_getter(VM& vm, value object) {
    regexp* engine = state_of(vm, object);
    if (!engine) return undefined_value;
    return make_integer(engine->group_count() ? engine->group_range(0).start : -1);
}

value last_index_getter(VM& vm, value object) {
    regexp* engine = state_of(vm, object);
    if (!engine) return undefined_value;
    return make_integer(engine->group_count() ? engine->group_range(0).end : 0);
}

value input_getter(VM& vm, value object) {
    regexp* engine = state_of(vm, object);
    if (!engine) return undefined_value;
    const ustring input = engine->input();
    return vm.new_string(input.c_str(), uint32_t(input.length()));
}

value source_getter(VM& vm, value object) {
    regexp* engine = state_of(vm, object);
    if (!engine) return undefined_value;
    const ustring pattern = engine->pattern();
    return vm.new_string(pattern.c_str(), uint32_t(pattern.length()));
}

native_property properties[] = {
    {"length", length_getter}, {"index", index_getter},   {"lastIndex", last_index_getter},
    {"input", input_getter},   {"source", source_getter}, {},
};

// Items: the texts of the groups of the last match.
value get_item(VM& vm, value object, value key) {
    temporary_root object_root(vm, object);
    if (!is_integer(key)) vm.raise_wrong_type(key);
    regexp* engine = engine_of(object);
    const int32_t n = integer_of(key);
    if (!engine || n < 0 || n >= engine->group_count()) return undefined_value;
    return group_string(vm, *engine, n);
}

void set_item(VM& vm, value, value key, value) {
    vm.raise_error(qrl_error::read_only_property, key);
}

// The String methods.

value string_match(VM& vm) {
    value self, what;
    vm.parse_arguments("V*V", &self, &what);
    const ustring text = value_to_ustring(self);
    if (is_regexp(vm, what)) {
        regexp& engine = required_engine(vm, what);
        const bool found =
            engine.is_global() ? engine.match_all(text.c_str()) : engine.exec(text.c_str());
        return found ? groups_array(vm, what) : null_value;
    }
    if (!is_string(what)) vm.raise_wrong_type(what);
    std::unique_ptr<regexp> engine = compile_plain(vm, what);
    if (!engine->exec(text.c_str())) return null_value;
    value re = vm.new_native_instance(*vm.regexp_type);
    object_of<native_instance_layout>(re)->set_native_pointer(engine.release());
    return re;
}

value string_search(VM& vm) {
    value self, what;
    vm.parse_arguments("V*V", &self, &what);
    const ustring text = value_to_ustring(self);
    std::unique_ptr<regexp> own;
    regexp* engine;
    if (is_regexp(vm, what)) {
        engine = &required_engine(vm, what);
    } else if (is_string(what)) {
        own = compile_plain(vm, what);
        engine = own.get();
    } else {
        vm.raise_wrong_type(what);
    }
    // A new text always restarts at 0.
    if (!engine->exec(text.c_str())) return make_integer(-1);
    return make_integer(engine->group_range(0).start);
}

// Every occurrence of what (not empty) replaced by with, left to right; the String itself
// when there is none.
value replace_text(VM& vm, value self, const ustring& text, const ustring& what,
                   const ustring& with) {
    std::u16string out;
    int32_t done = 0;
    const int32_t length = text.length(), what_length = what.length();
    for (int32_t at = 0; what_length && at + what_length <= length;) {
        if (std::char_traits<char16_t>::compare(text.c_str() + at, what.c_str(),
                                                size_t(what_length)) != 0) {
            ++at;
            continue;
        }
        out.append(text.c_str() + done, size_t(at - done));
        out.append(with.c_str(), size_t(with.length()));
        at += what_length;
        done = at;
    }
    if (done == 0 && out.empty()) return self;
    out.append(text.c_str() + done, size_t(length - done));
    return vm.new_string(out.data(), uint32_t(out.size()));
}

// The groups of the current match as the arguments of a replacement function.
class group_arguments : public argument_list {
public:
    explicit group_arguments(value_list& groups) : groups_(groups) {}
    int count() const override { return groups_.values().size(); }
    value item(int index) const override { return groups_.values()[index]; }

private:
    value_list& groups_;
};

// The text a replacement function gives for the current match.
ustring function_result(VM& vm, value& re, value& function) {
    value_list groups(vm);
    const int count = engine_of(re)->group_count();
    for (int i = 0; i < count; ++i) {
        value text = group_string(vm, *engine_of(re), i);
        groups.values().push(text);
    }
    group_arguments list(groups);
    value result = vm.call_function_list(vm.current_namespace_scope(), list, function);
    return vm.string_form(result);
}

// Each match of the RegExp replaced by the template or the function's result; with the global
// flag every match, else the first. An empty match moves the next search one character on.
value replace_matches(VM& vm, value self, const ustring& text, value re, value with) {
    temporary_root self_root(vm, self);
    temporary_root re_root(vm, re);
    temporary_root with_root(vm, with);
    regexp& engine = *engine_of(re);
    if (!engine.exec(text.c_str())) return self;
    const bool by_function = is_callable(with);
    if (!by_function && !is_string(with)) vm.raise_expected_type(with, "string");
    const ustring template_text = by_function ? ustring() : value_to_ustring(with);
    const bool global = engine.is_global();
    const int32_t length = text.length();
    std::u16string out;
    out.reserve(size_t(length));
    int32_t done = 0;
    for (;;) {
        const regexp::range whole = engine.group_range(0);
        // A replacement function may have run this RegExp on another text: positions that do
        // not lie ahead in this text end the walk.
        if (whole.start < done || whole.end < whole.start || whole.end > length) break;
        out.append(text.c_str() + done, size_t(whole.start - done));
        const ustring replacement =
            by_function ? function_result(vm, re, with)
                        : engine.expand(template_text.c_str(), template_text.length());
        out.append(replacement.c_str(), size_t(replacement.length()));
        done = whole.end;
        if (!global) break;
        if (whole.end == whole.start) {
            if (whole.end >= length) break;
            engine.set_last_index(step_over(text, whole.end));
        }
        if (!engine.exec(nullptr)) break;
    }
    out.append(text.c_str() + done, size_t(length - done));
    return vm.new_string(out.data(), uint32_t(out.size()));
}

value string_replace(VM& vm) {
    value self, what, with;
    vm.parse_arguments("V*VV", &self, &what, &with);
    const ustring text = value_to_ustring(self);
    if (is_string(what)) {
        if (!is_string(with)) vm.raise_expected_type(with, "string");
        return replace_text(vm, self, text, value_to_ustring(what), value_to_ustring(with));
    }
    if (!is_regexp(vm, what))
        vm.raise_error(qrl_error::regexp_error, "first parameter is not a RE object");
    required_engine(vm, what);
    return replace_matches(vm, self, text, what, with);
}

// A String separator cuts at most limit pieces before the rest; an empty one cuts single
// characters (a surrogate pair stays whole) and leaves the last character as the rest, so
// "abc" gives a, b and c. A RegExp separator cuts before each of its first limit matches.
value string_split(VM& vm) {
    value self, separator;
    int32_t limit = default_split_limit;
    vm.parse_arguments("V*V|i", &self, &separator, &limit);
    const ustring text = value_to_ustring(self);
    const int32_t length = text.length();
    std::vector<std::pair<int32_t, int32_t>> pieces;
    int32_t done = 0;
    if (is_string(separator)) {
        const ustring cut = value_to_ustring(separator);
        const int32_t cut_length = cut.length();
        while (done < length && int32_t(pieces.size()) < limit) {
            int32_t at = -1;
            if (cut_length == 0) {
                const int32_t next = step_over(text, done);
                if (next >= length) break;
                pieces.emplace_back(done, next);
                done = next;
                continue;
            }
            for (int32_t i = done; i + cut_length <= length; ++i) {
                if (std::char_traits<char16_t>::compare(text.c_str() + i, cut.c_str(),
                                                        size_t(cut_length)) == 0) {
                    at = i;
                    break;
                }
            }
            if (at < 0) break;
            pieces.emplace_back(done, at);
            done = at + cut_length;
        }
    } else if (is_regexp(vm, separator)) {
        regexp& engine = required_engine(vm, separator);
        engine.set_last_index(0);
        if (engine.match_all(text.c_str())) {
            const int32_t count = engine.group_count() < limit ? engine.group_count() : limit;
            for (int32_t i = 0; i < count; ++i) {
                const regexp::range r = engine.group_range(i);
                pieces.emplace_back(done, r.start);
                done = r.end;
            }
        }
    } else {
        vm.raise_wrong_type(separator);
    }
    pieces.emplace_back(done, length);
    return pieces_array(vm, text, pieces);
}

native_method string_methods[] = {
    {"match", string_match},
    {"search", string_search},
    {"replace", string_replace},
    {"split", string_split},
    {},
};

} // namespace

bool is_regexp(VM& vm, value v) {
    return has_type_record(v, vm.regexp_type);
}

bool regexp_like(VM& vm, value re, value text) {
    regexp& engine = required_engine(vm, re);
    return engine.exec(value_to_ustring(text).c_str());
}

void create_regexp_class(VM& vm) {
    type_record* record = vm.define_class(nullptr, "RegExp", methods, properties, nullptr);
    if (!record) vm.raise_out_of_memory();
    record->finalizer = finalize;
    record->get_item = get_item;
    record->set_item = set_item;
    vm.regexp_type = record;
    vm.library_operators.regexp_like = regexp_like;
    vm.builtin_classes[int(builtin_class::RegExp)] = record->class_object;
    vm.add_methods(vm.builtin_classes[int(builtin_class::String)], string_methods);
}

} // namespace qrl
