// The evaluation of calc() lengths for an element: the compiled expression runs in the
// style-script machine with an element context that gives it typed attributes, states, the
// element's relatives and measures, and converts font- and box-relative lengths to pixels.
#include "css/style_script_services.h"

#include "core/tool_debug.h"
#include "css/html_style.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_length.h"
#include "graphics/gool_image.h"
#include "platform/user32/user32.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_error.h"
#include "style_script/css_script_runtime.h"
#include "style_script/css_script_value.h"
#include "style_script/css_script_vm.h"

namespace html {

namespace {

struct system_metric_function {
    const char* name;
    int index;
};

const system_metric_function system_metric_functions[] = {
    {"system-scrollbar-height", SM_CYHSCROLL}, {"system-scrollbar-width", SM_CXVSCROLL},
    {"system-border-width", SM_CXBORDER},      {"system-3d-border-width", SM_CXEDGE},
    {"system-small-icon-height", SM_CYSMICON}, {"system-small-icon-width", SM_CXSMICON},
};

// The context of one style expression: both the context object and self. It lives on the
// native stack of the evaluation, so releasing its last reference does not free it; it has no
// write operations, so an expression cannot change the element it measures.
class css_script_element : public css_script_object {
public:
    css_script_element(css_script_eval_context& context, bool horizontal)
        : context_(context), horizontal_(horizontal) {}

    void finalize() override {}
    bool get_constant(tool::wchars name, tool::value& out) override {
        return context_.get_constant(name, out);
    }
    bool is_true() override { return element() != nullptr; }
    bool get_element(html::element*& out) override {
        out = element();
        return out != nullptr;
    }
    // The attribute's text as a length, else guessed (number, boolean, date or text).
    bool get_attribute(tool::wchars name, tool::value& out) override {
        block* e = element();
        if (!e) return true;
        tool::string narrow = css_script_name(name);
        tool::ustring text;
        int id = narrow.is_empty() ? -1 : attribute_id_by_cstr(narrow.c_str());
        if (id < 0 || !e->attributes.get(uint32_t(id), text)) return true;
        tool::value length = tool::value::parse_length(text);
        out = length.type() == tool::type_length ? length : tool::value::from_string(text);
        return true;
    }
    // "value", "index", else the stored state word (no derived bits).
    bool get_state(tool::wchars name, tool::value& out) override {
        block* e = element();
        if (!e) return true;
        if (css_script_name_is(name, "value")) {
            tool::value value;
            if (e->get_value(context_.view_, value)) out = value;
            return true;
        }
        if (css_script_name_is(name, "index")) {
            out = tool::value::make_int(e->index + 1);
            return true;
        }
        uint64_t bits = 0;
        if (!state_bits_by_name(css_script_name(name), bits)) return false;
        out = tool::value::make_bool((e->state.bits() & bits) == bits);
        return true;
    }
    bool call_method(tool::wchars name, int argc, const tool::value* argv,
                     tool::value& out) override;
    // em and ex through the element's font, a percentage of the parent's content box in the
    // direction of the length; other units are not the element's to convert.
    bool length_to_pixels(const tool::value& length, int32_t& pixels) override {
        block* e = element();
        if (!e) return true;
        length_value l(int32_t(length.units()), int32_t(uint32_t(length.payload_bits())));
        switch (l.unit) {
        case unit_em:
        case unit_ex:
            pixels = l.element_pixels_x(e, 0);
            return true;
        case unit_percent:
            l.value &= 0xFFFF;
            pixels = horizontal_ ? l.width_pixels(e) : l.height_pixels(e);
            return true;
        default:
            return false;
        }
    }

private:
    block* element() { return context_.element.ptr(); }
    tool::value image_size(const image_layer& layer, bool width) {
        gool::image* picture = layer.image.image();
        if (!picture) return tool::value();
        gool::size size = picture->size();
        return tool::value::make_length(width ? size.width : size.height, tool::unit_px);
    }

    css_script_eval_context& context_;
    bool horizontal_;
};

int cached(int32_t size) {
    return size == UNDEFINED_SIZE ? 0 : size;
}

bool css_script_element::call_method(tool::wchars name, int argc, const tool::value* argv,
                                     tool::value& out) {
    block* e = element();
    if (!e) return true;
    view* v = context_.view_;
    auto reference = [&](block* to) {
        if (to) css_script_value::assign_object(out, new css_script_element_ref(&context_, to));
        return true;
    };
    if (css_script_name_is(name, "child")) {
        int n = argc > 0 ? argv[0].get_int(0) : 0;
        return reference(n >= 1 && n <= e->children.size() ? e->child_at(n - 1) : nullptr);
    }
    if (css_script_name_is(name, "parent")) return reference(e->parent);
    if (css_script_name_is(name, "next")) return reference(e->parent ? e->next_sibling() : nullptr);
    if (css_script_name_is(name, "previous") || css_script_name_is(name, "prev"))
        return reference(e->parent ? e->previous_sibling() : nullptr);
    if (css_script_name_is(name, "children")) {
        out = tool::value::make_int(e->children.size());
        return true;
    }
    if (css_script_name_is(name, "min-intrinsic-width")) {
        out = tool::value::make_int(e->min_intrinsic_width(v));
        return true;
    }
    if (css_script_name_is(name, "max-intrinsic-width")) {
        out = tool::value::make_int(e->max_intrinsic_width(v));
        return true;
    }
    if (css_script_name_is(name, "min-intrinsic-height") ||
        css_script_name_is(name, "intrinsic-height")) {
        out = tool::value::make_int(cached(e->intrinsic[intrinsic_height]));
        return true;
    }
    if (css_script_name_is(name, "max-intrinsic-height")) {
        out = tool::value::make_int(cached(e->intrinsic[intrinsic_fourth]));
        return true;
    }
    for (const system_metric_function& f : system_metric_functions)
        if (css_script_name_is(name, f.name)) {
            out = tool::value::make_int(GetSystemMetrics(f.index));
            return true;
        }
    if (css_script_name_is(name, "text-width")) {
        if (argc > 0) out = tool::value::make_int(css_script_text_width(v, e, argv[0].to_string()));
        return true;
    }
    bool foreground = css_script_name_is(name, "foreground-image-width") ||
                      css_script_name_is(name, "foreground-image-height");
    bool background = css_script_name_is(name, "background-image-width") ||
                      css_script_name_is(name, "background-image-height");
    if (foreground || background) {
        tool::handle<html::style> s = e->get_style(v);
        if (s) {
            bool width = name.start[name.length - 1] == u'h';
            out = image_size(foreground ? s->rect.foreground : s->rect.background, width);
        }
        return true;
    }
    return css_script_call_by_name(v, e, name, argc, argv, out);
}

} // namespace

bool is_calc_expression(tool::resource* object) {
    return css_script_code_of(object) != nullptr;
}

tool::value evaluate_calc(block* element, tool::resource* expression, int horizontal) {
    return element ? element->eval_style_expression(expression, horizontal != 0) : tool::value();
}

tool::value block::eval_style_expression(tool::resource* expression, bool horizontal) {
    css_script_code* code = css_script_code_of(expression);
    document* d = get_document();
    view* v = d ? d->get_view() : nullptr;
    if (!code || !v) return tool::value();
    if (!d->enter_handler(this, expression)) return tool::value();
    tool::handle<block> keep(this);
    tool::handle<document> keep_document(d);

    css_script_eval_context context(v, this);
    css_script_element self(context, horizontal);
    self.add_ref();
    tool::value result;
    try {
        css_script_frame frame(code, &self, &self);
        css_script_vm::run(frame);
        result = frame.accumulator;
    } catch (const tool::eval::runtime_error& e) {
        tool::debug_print("ACSS! RUNTIME ERROR:%s\n", e.message.c_str());
        d->leave_handler(this, expression);
        return tool::value::make_int(0);
    }
    d->leave_handler(this, expression);

    if (result.type() == tool::type_length) {
        uint32_t units = result.units();
        if (units == tool::unit_em || units == tool::unit_ex || units == tool::unit_percent) {
            int32_t pixels = 0;
            (void)self.length_to_pixels(result, pixels);
            return tool::value::make_int(pixels);
        }
        return result;
    }
    return tool::value::make_int(result.get_int(0));
}

} // namespace html
