// The evaluation of calc() lengths for an element: the compiled expression runs in the
// style-script machine with an element context that converts the element's font- and
// box-relative lengths to pixels.
#include "css/style_script_services.h"

#include "core/tool_debug.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_length.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_error.h"
#include "style_script/css_script_vm.h"

namespace html {

namespace {

// The element context of one evaluation: both the context object and self. It lives on the
// native stack of the evaluation, so releasing its last reference does not free it.
class css_script_element : public css_script_object {
public:
    css_script_element(block* element, bool horizontal)
        : element_(element), horizontal_(horizontal) {}

    void finalize() override {}
    bool is_true() override { return element_ != nullptr; }
    bool get_element(html::element*& out) override {
        out = element_;
        return element_ != nullptr;
    }
    // em and ex through the element's font, a percentage of the parent's content box in the
    // direction of the length; other units are not the element's to convert.
    bool length_to_pixels(const tool::value& length, int32_t& pixels) override {
        if (!element_) return true;
        length_value l(int32_t(length.units()), int32_t(uint32_t(length.payload_bits())));
        switch (l.unit) {
        case unit_em:
        case unit_ex:
            pixels = l.element_pixels_x(element_, 0);
            return true;
        case unit_percent:
            l.value &= 0xFFFF;
            pixels = horizontal_ ? l.width_pixels(element_) : l.height_pixels(element_);
            return true;
        default:
            return false;
        }
    }

private:
    block* element_;
    bool horizontal_;
};

// The (element, expression) pairs being evaluated on this thread: an expression that reaches
// itself again through layout gives undefined instead of recursing.
struct evaluation_key {
    block* element;
    tool::resource* expression;
};
thread_local tool::array<evaluation_key> running;

bool is_running(block* element, tool::resource* expression) {
    for (const evaluation_key& k : running)
        if (k.element == element && k.expression == expression) return true;
    return false;
}

void stop_running(block* element, tool::resource* expression) {
    for (int i = running.size() - 1; i >= 0; --i)
        if (running[i].element == element && running[i].expression == expression) {
            running.remove(i);
            return;
        }
}

// The compiled code of a calc() expression: the object itself, or the code that a style
// sheet's program holds; null for any other object.
css_script_code* calc_code(tool::resource* object) {
    if (auto* program = dynamic_cast<style_sheet*>(object)) object = program->program.ptr();
    css_script_object* o = dynamic_cast<css_script_object*>(object);
    if (!o || o->kind() != -1) return nullptr;
    return static_cast<css_script_code*>(o);
}

} // namespace

bool is_calc_expression(tool::resource* object) {
    return calc_code(object) != nullptr;
}

tool::value evaluate_calc(block* element, tool::resource* expression, int horizontal) {
    css_script_code* code = calc_code(expression);
    if (!element || !code) return tool::value();
    document* d = element->get_document();
    if (!d || !d->get_view()) return tool::value();
    if (is_running(element, expression)) return tool::value();

    css_script_element context(element, horizontal != 0);
    context.add_ref();
    running.push({element, expression});
    tool::value result;
    try {
        css_script_frame frame(code, &context, &context);
        css_script_vm::run(frame);
        result = frame.accumulator;
    } catch (const tool::eval::runtime_error& e) {
        tool::debug_print("ACSS! RUNTIME ERROR:%s\n", e.message.c_str());
        stop_running(element, expression);
        return tool::value::make_int(0);
    }
    stop_running(element, expression);

    if (result.type() == tool::type_length) {
        uint32_t units = result.units();
        if (units == tool::unit_em || units == tool::unit_ex || units == tool::unit_percent) {
            int32_t pixels = 0;
            context.length_to_pixels(result, pixels);
            return tool::value::make_int(pixels);
        }
        return result;
    }
    return tool::value::make_int(result.get_int(0));
}

} // namespace html
