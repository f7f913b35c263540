// Fuzz target of the CSS-script compiler and machine: random handler and media-condition
// texts are compiled and run against small run-time objects. No text may crash either, read
// outside its text or its byte code, leak, or run unbounded; errors are the compiler's and the
// machine's own, with messages of bounded length. The token dictionary style_script.dict
// beside this file is added to the fuzzer's options unless a -dict option is given.
#include "core/tool_utf.h"
#include "core/tool_value.h"
#include "fuzz/dictionary_option.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_compiler.h"
#include "style_script/css_script_object.h"
#include "style_script/css_script_value.h"
#include "style_script/css_script_vm.h"
#include "style_script/easing_functions.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using tool::value;

std::u16string key_of(tool::wchars name) {
    return std::u16string(name.start, size_t(name.length));
}

// Values that the objects keep: plain ones only, so that no object or function value stored in
// an object can make a reference cycle that outlives the input.
bool is_plain(const value& v) {
    return v.type() != tool::type_native_object && v.type() != tool::type_counted_object &&
           v.type() != tool::type_object;
}

class fuzz_object : public html::css_script_object {
public:
    std::map<std::u16string, value> constants, attributes, states;
    std::vector<value> members;
    tool::handle<fuzz_object> child;

    bool get_constant(tool::wchars name, value& out) override {
        if (key_of(name) == u"list" && child) {
            out = html::css_script_value::from_object(child);
            return true;
        }
        return find(constants, name, out);
    }
    bool get_attribute(tool::wchars name, value& out) override {
        if (key_of(name) == u"child" && child) {
            out = html::css_script_value::from_object(child);
            return true;
        }
        return find(attributes, name, out);
    }
    bool set_attribute(tool::wchars name, const value& v) override {
        if (!is_plain(v) || attributes.size() > 16) return false;
        attributes[key_of(name)] = v;
        return true;
    }
    bool get_style(tool::wchars name, value& out) override { return find(attributes, name, out); }
    bool set_style(tool::wchars name, const value& v) override { return set_attribute(name, v); }
    bool get_state(tool::wchars name, value& out) override { return find(states, name, out); }
    bool set_state(tool::wchars name, const value& v) override {
        auto at = states.find(key_of(name));
        if (at == states.end() || !is_plain(v)) return false;
        at->second = v;
        return true;
    }
    bool call_method(tool::wchars name, int argc, const value* argv, value& out) override {
        const std::u16string n = key_of(name);
        if (n == u"count") {
            out = value::make_int(argc);
            return true;
        }
        if (n == u"first") {
            out = argc > 0 && is_plain(argv[0]) ? argv[0] : value();
            return true;
        }
        if (!n.empty() && n[0] == u'$' && child) {
            out = html::css_script_value::from_object(child);
            return true;
        }
        return false;
    }
    bool length_to_pixels(const value& length, int32_t& pixels) override {
        const int64_t n = int32_t(uint32_t(length.payload_bits()));
        if (length.units() == tool::unit_em || length.units() == tool::unit_ex)
            pixels = int32_t(n * 16 / 1000);
        else if (length.units() == tool::unit_percent)
            pixels = int32_t(n * 3);
        else
            return false;
        return true;
    }
    void enumerate(html::css_script_visitor_base& visitor) override {
        for (const value& m : members)
            if (!visitor.visit(m)) return;
        if (child && !visitor.visit(html::css_script_value::from_object(child))) return;
    }
    bool is_true() override { return !members.empty(); }

private:
    static bool find(const std::map<std::u16string, value>& map, tool::wchars name, value& out) {
        auto at = map.find(key_of(name));
        if (at == map.end()) return false;
        out = at->second;
        return true;
    }
};

// Every instruction of compiled code has a known opcode and its operands, and every jump and
// function entry lands inside the code, a function entry on ENTER.
void check_byte_code(const html::css_script_code& code) {
    const uint8_t* bytes = code.bytecode.begin();
    const uint32_t size = uint32_t(code.bytecode.size());
    for (uint32_t pc = 0; pc < size;) {
        const int operands = html::css_script_operand_count(bytes[pc]);
        if (operands < 0 || size - pc - 1 < uint32_t(operands) * 4) std::abort();
        const int op = bytes[pc];
        const uint32_t a = operands ? html::css_script_read_word(bytes + pc + 1) : 0;
        if ((op == html::OP_JUMP || op == html::OP_JUMP_IF_TRUE || op == html::OP_JUMP_IF_FALSE) &&
            a > size)
            std::abort();
        if (op == html::OP_CLOSURE && (a >= size || bytes[a] != html::OP_ENTER)) std::abort();
        if (op == html::OP_CONST && int32_t(a) >= code.constant_count()) std::abort();
        pc += 1 + uint32_t(operands) * 4;
    }
}

void run(html::css_script_code* code, fuzz_object* context, fuzz_object* self) {
    html::css_script_frame frame(code, context, self);
    frame.step_budget = 100000; // the sanitizers slow every step: keep each input short
    try {
        html::css_script_vm::run(frame);
        // The result is read while the frame lives: a function that a caller kept past the
        // frame could keep its activation's cycle alive.
        (void)frame.accumulator.to_string();
        (void)html::css_script_truth(frame.accumulator);
        int32_t pixels = 0;
        (void)html::css_script_to_pixels(frame, frame.accumulator, pixels);
        (void)html::css_script_function::slot_count(frame.accumulator);
    } catch (const tool::eval::runtime_error& e) {
        if (e.message.length() > tool::eval::error_message_limit || e.code < 1 || e.code > 15)
            std::abort();
    }
    if (frame.native_depth != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_dictionary::add_beside(__FILE__, argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 14)) return 0;
    const uint8_t mode = data[0];
    tool::array<char16_t> units;
    tool::utf8_decode(data + 1, int(size - 1), units);
    const char16_t* text = units.begin();
    const int n = units.size();

    tool::handle<fuzz_object> context(new fuzz_object());
    tool::handle<fuzz_object> self(new fuzz_object());
    tool::handle<fuzz_object> list(new fuzz_object());
    list->members = {value::make_int(1), value::make_string(u"two"),
                     value::make_length(3, tool::unit_px)};
    context->child = list;
    self->child = list;
    context->constants[u"a"] = value::make_int(7);
    context->constants[u"b"] = value::make_float(-2.5);
    context->constants[u"s"] = value::make_string(u"text");
    context->constants[u"w"] = value::parse_length(u"1.5em");
    context->constants[u"color"] = value::make_color(0x123456);
    self->attributes[u"title"] = value::make_string(u"t");
    self->states[u"hover"] = value::make_bool(false);
    self->states[u"current"] = value::make_bool(true);

    tool::handle<html::css_script_code> code(new html::css_script_code());
    html::css_script_compiler compiler(code);
    bool compiled = false;
    if (mode & 1) {
        compiled = html::css_script_compile_expression(compiler, text, n);
    } else {
        try {
            const char16_t* end = nullptr;
            compiled = html::css_script_compile(compiler, end, text, n);
            if (end < text || end > text + n) std::abort();
        } catch (const tool::eval::parse_error& e) {
            if (e.message.length() > tool::eval::error_message_limit || e.code < 0 || e.code > 5)
                std::abort();
        }
    }
    if (compiled) {
        check_byte_code(*code);
        (void)code->hash();
        run(code, context, (mode & 2) ? nullptr : self.ptr());
        run(code, context, self); // a second run of the same code starts afresh
    }

    // Morphing with a name and numbers taken from the input.
    const tool::ustring name(text, n < 16 ? n : 16);
    const uint32_t start = size > 4 ? uint32_t(data[1]) << 8 | data[2] : 0;
    (void)html::css_script_morph(name, value::make_length(mode, tool::unit_em),
                                 value::make_float(double(size)), start, start + uint32_t(size),
                                 start + uint32_t(data[size - 1]));
    return 0;
}
