// The running of an element's active-CSS handlers: the event object that is a handler's
// context, with the event functions, and the runner with its re-entrance guard and the
// meaning of cancel.
#include "style_script/css_script_runtime.h"

#include "core/tool_debug.h"
#include "css/html_style.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_error.h"
#include "style_script/css_script_value.h"
#include "style_script/css_script_vm.h"
#include "style_script/easing_functions.h"
#include "view/html_event.h"

namespace html {

namespace {

constexpr int longest_method_name = 63;
constexpr uint32_t key_code_control_bit = 0x80000000u;

tool::ustring selector_text(int argc, const tool::value* argv) {
    return argc > 0 ? argv[0].to_string() : tool::ustring();
}

tool::wchars chars_of(const tool::ustring& text) {
    return tool::wchars(text.c_str(), text.length());
}

} // namespace

css_script_code* css_script_code_of(tool::resource* object) {
    if (auto* program = dynamic_cast<style_sheet*>(object)) object = program->program.ptr();
    css_script_object* o = dynamic_cast<css_script_object*>(object);
    if (!o || o->kind() != -1) return nullptr;
    return static_cast<css_script_code*>(o);
}

bool css_script_call_by_name(view* v, block* element, tool::wchars name, int argc,
                             const tool::value* argv, tool::value& out) {
    method_params call;
    call.method_id = METHOD_BY_NAME;
    call.name = css_script_name(name, longest_method_name);
    call.argc = argc;
    call.argv = argv;
    bool taken =
        (element && element->on_method_call(v, call)) || (v && services_of(v)->call_method(call));
    if (taken) out = call.result;
    return taken;
}

// --- The event object ---

bool css_script_event::get_constant(tool::wchars name, tool::value& out) {
    return context_->get_constant(name, out);
}

bool css_script_event::call_method(tool::wchars name, int argc, const tool::value* argv,
                                   tool::value& out) {
    block* element = context_->element.ptr();
    auto reference = [&](block* root, bool ancestors) {
        tool::ustring text = selector_text(argc, argv);
        css_script_value::assign_object(
            out, new css_script_element_ref(context_, root, chars_of(text), ancestors));
        return true;
    };
    auto collection = [&](block* root, bool ancestors) {
        tool::ustring text = selector_text(argc, argv);
        css_script_value::assign_object(
            out, new css_script_collection(context_, root, chars_of(text), ancestors));
        return true;
    };
    document* d = element ? element->get_document() : nullptr;
    if (css_script_name_is(name, "$")) return collection(d, false);
    if (css_script_name_is(name, "$1")) return reference(d, false);
    if (css_script_name_is(name, "$c")) return collection(element, false);
    if (css_script_name_is(name, "$1c")) return reference(element, false);
    if (css_script_name_is(name, "$p"))
        return element && element->parent && collection(element, true);
    if (css_script_name_is(name, "$1p"))
        return element && element->parent && reference(element, true);
    if (css_script_name_is(name, "key-code")) {
        uint32_t code = event_ ? event_->key_code() : 0;
        if (event_ && event_->modifiers() == MODIFIER_CONTROL) code |= key_code_control_bit;
        if (argc == 0) {
            out = tool::value::make_int(int32_t(code));
            return true;
        }
        bool any = false;
        for (int i = 0; i < argc && !any; ++i)
            any = uint32_t(argv[i].get_int(0)) == code;
        out = tool::value::make_bool(any);
        return true;
    }
    if (css_script_name_is(name, "is-on-icon")) {
        out = tool::value::make_bool(event_ && event_->is_on_icon());
        return true;
    }
    if (css_script_name_is(name, "mouse-x") || css_script_name_is(name, "mouse-y")) {
        gool::point at = event_ ? event_->position() : gool::point(0, 0);
        out = tool::value::make_length(name.start[6] == u'x' ? at.x : at.y, tool::unit_px);
        return true;
    }
    if (css_script_name_is(name, "morph") && argc == 3) {
        const animation_event* a = dynamic_cast<const animation_event*>(event_);
        out = css_script_morph(argv[0].to_string(), argv[1], argv[2], a ? a->start : 0,
                               a ? a->current : 0, a ? a->end : 0);
        return true;
    }
    return css_script_call_by_name(context_->view_, nullptr, name, argc, argv, out);
}

// --- The runner ---

bool block::call_handler(view* v, event* e, tool::resource* handler, int flags) {
    (void)flags;
    return run_handler(v, e, handler, nullptr);
}

bool block::run_handler(view* v, event* e, tool::resource* handler, tool::value* out) {
    css_script_code* code = css_script_code_of(handler);
    document* d = get_document();
    if (!code || !d) return false;
    if (!d->enter_handler(this, handler)) return false;
    tool::handle<block> keep(this);
    tool::handle<document> keep_document(d);

    event bare(this, 0);
    css_script_eval_context context(v, this);
    css_script_event context_object(&context, e ? e : &bare);
    context_object.add_ref();
    tool::value value;
    try {
        css_script_frame frame(code, &context_object, new css_script_element_ref(&context, this));
        context.frame = &frame;
        css_script_vm::run(frame);
        context.frame = nullptr;
        value = frame.accumulator;
    } catch (const tool::eval::runtime_error& error) {
        tool::debug_print("ACSS! RUNTIME ERROR:%s\n", error.message.c_str());
        d->leave_handler(this, handler);
        return false;
    }
    d->leave_handler(this, handler);
    if (css_script_is_cancel(value)) {
        drop_style();
        return true;
    }
    if (out) *out = value;
    return false;
}

} // namespace html
