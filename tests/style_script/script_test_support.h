// A run-time object for the CSS-script tests (named constants, attributes, states, styles,
// recorded method calls, members to enumerate and relative lengths), and helpers that compile
// and run source texts against it.
#pragma once

#include "core/tool_string.h"
#include "core/tool_utf.h"
#include "core/tool_value.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_compiler.h"
#include "style_script/css_script_object.h"
#include "style_script/css_script_value.h"
#include "style_script/css_script_vm.h"

#include <map>
#include <string>
#include <vector>

namespace script_test {

inline std::u16string u16(tool::wchars s) {
    return std::u16string(s.start, size_t(s.length));
}
inline std::u16string u16(const tool::ustring& s) {
    return std::u16string(s.c_str(), size_t(s.length()));
}
inline std::string utf8(const tool::ustring& s) {
    return std::string(tool::to_utf8(s).c_str());
}
inline std::string utf8(const std::u16string& s) {
    return std::string(tool::to_utf8(s.data(), int(s.size())).c_str());
}
inline std::string utf8(const char16_t* s) {
    return utf8(std::u16string(s));
}
inline tool::value text(const char16_t* s) {
    return tool::value::make_string(s);
}

// One recorded call_method: the name and the arguments.
struct recorded_call {
    std::u16string name;
    std::vector<tool::value> arguments;
};

// Answers the names its maps hold. Attributes and styles accept every write; states accept
// writes to the names they already hold. Methods in `results` answer their value; every call is
// recorded. em is 16 pixels, ex 8, and percent is of 200 pixels.
class test_object : public html::css_script_object {
public:
    std::map<std::u16string, tool::value> constants, attributes, styles, states, results;
    std::vector<recorded_call> calls;
    std::vector<tool::value> members;
    bool truth = true;

    bool get_constant(tool::wchars name, tool::value& out) override {
        return find(constants, name, out);
    }
    bool get_attribute(tool::wchars name, tool::value& out) override {
        return find(attributes, name, out);
    }
    bool set_attribute(tool::wchars name, const tool::value& v) override {
        attributes[u16(name)] = v;
        return true;
    }
    bool get_style(tool::wchars name, tool::value& out) override { return find(styles, name, out); }
    bool set_style(tool::wchars name, const tool::value& v) override {
        styles[u16(name)] = v;
        return true;
    }
    bool get_state(tool::wchars name, tool::value& out) override { return find(states, name, out); }
    bool set_state(tool::wchars name, const tool::value& v) override {
        auto at = states.find(u16(name));
        if (at == states.end()) return false;
        at->second = v;
        return true;
    }
    bool call_method(tool::wchars name, int argc, const tool::value* argv,
                     tool::value& out) override {
        calls.push_back({u16(name), std::vector<tool::value>(argv, argv + argc)});
        return find(results, name, out);
    }
    bool length_to_pixels(const tool::value& length, int32_t& pixels) override {
        const int64_t n = int32_t(uint32_t(length.payload_bits()));
        switch (length.units()) {
        case tool::unit_em:
            pixels = int32_t(n * 16 / 1000);
            return true;
        case tool::unit_ex:
            pixels = int32_t(n * 8 / 1000);
            return true;
        case tool::unit_percent:
            pixels = int32_t(n * 200 / 100);
            return true;
        default:
            return false;
        }
    }
    void enumerate(html::css_script_visitor_base& visitor) override {
        for (const tool::value& m : members)
            if (!visitor.visit(m)) break;
    }
    bool is_true() override { return truth; }

    // The arguments of the recorded calls of one method, each call's first argument.
    std::vector<tool::value> first_arguments(const std::u16string& name) const {
        std::vector<tool::value> out;
        for (const recorded_call& c : calls)
            if (c.name == name && !c.arguments.empty()) out.push_back(c.arguments[0]);
        return out;
    }

private:
    static bool find(const std::map<std::u16string, tool::value>& map, tool::wchars name,
                     tool::value& out) {
        auto at = map.find(u16(name));
        if (at == map.end()) return false;
        out = at->second;
        return true;
    }
};

// Compiles a handler text into fresh code; raises tool::eval::parse_error.
inline tool::handle<html::css_script_code> compile(const std::u16string& source,
                                                   int* end_offset = nullptr) {
    tool::handle<html::css_script_code> code(new html::css_script_code());
    html::css_script_compiler compiler(code);
    const char16_t* end = nullptr;
    html::css_script_compile(compiler, end, source.data(), int(source.size()));
    if (end_offset) *end_offset = int(end - source.data());
    return code;
}

// The outcome of one run: the accumulator, or the run-time error.
struct outcome {
    tool::value result;
    bool failed = false;
    int code = 0;
    std::string message;
    int line = 0;
};

inline outcome run_code(html::css_script_code* code, html::css_script_object* context,
                        html::css_script_object* self) {
    outcome out;
    html::css_script_frame frame(code, context, self);
    try {
        html::css_script_vm::run(frame);
        out.result = frame.accumulator;
    } catch (const tool::eval::runtime_error& e) {
        out.failed = true;
        out.code = e.code;
        out.message = e.message.c_str();
        out.line = e.line;
    }
    return out;
}

// A context and a self object for a group of runs; the context defines the constants the
// expression tables use.
struct script_fixture {
    tool::handle<test_object> context{new test_object()};
    tool::handle<test_object> self{new test_object()};

    outcome run(const std::u16string& source) {
        tool::handle<html::css_script_code> code = compile(source);
        return run_code(code, context, self);
    }
};

} // namespace script_test
