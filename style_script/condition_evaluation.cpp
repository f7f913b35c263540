// Media conditions run over a view's media variables and its document's constants, and the
// comparison by which a document shares one compiled condition among the blocks that spell it
// alike.
#include "css/style_script_services.h"

#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_document.h"
#include "dom/view_services.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_error.h"
#include "style_script/css_script_runtime.h"
#include "style_script/css_script_value.h"
#include "style_script/css_script_vm.h"
#include "view/html_event.h"

namespace html {

namespace {

// The context of one evaluation, for the view and the element being evaluated. It lives on the
// native stack of the evaluation, so releasing its last reference does not free it.
class media_environment : public css_script_object {
public:
    media_environment(view& v, block* element) : view_(v), element_(element) {}

    void finalize() override {}
    bool get_constant(tool::wchars name, tool::value& out) override {
        tool::ustring key(name.start, name.length);
        out.clear();
        if (key == u"all") {
            out = tool::value::make_bool(true);
            return true;
        }
        document* d = element_ ? element_->get_document() : nullptr;
        // A document a frame loaded reads the frame's variables first.
        if (d && d->loaded_by && d->loaded_by->find_media_var(key, out)) return true;
        if (services_of(&view_)->media_variables.find(key, out)) return true;
        style_set* set = d ? d->style_set() : nullptr;
        tool::array<tool::value> values;
        if (set && set->find_constant(tool::string(key), values) && !values.is_empty()) {
            if (values.size() == 1) {
                out = values[0];
                return true;
            }
            for (int i = 0; i < values.size(); ++i)
                out.array_push(values[i]);
        }
        return true;
    }
    // Offered to the view as a method call by name; undefined when nobody answers.
    bool call_method(tool::wchars name, int argc, const tool::value* argv,
                     tool::value& out) override {
        out.clear();
        (void)css_script_call_by_name(&view_, nullptr, name, argc, argv, out);
        return true;
    }

private:
    view& view_;
    block* element_;
};

css_script_code* code_of(const style_sheet& program) {
    css_script_object* o = dynamic_cast<css_script_object*>(program.program.ptr());
    if (!o || o->kind() != -1) return nullptr;
    return static_cast<css_script_code*>(o);
}

} // namespace

bool css_script_eval_condition(style_sheet& program, view& v, block* element, uint8_t& result) {
    css_script_code* code = code_of(program);
    if (!code) return false;
    media_environment context(v, element);
    context.add_ref();
    try {
        css_script_frame frame(code, &context, nullptr);
        css_script_vm::run(frame);
        result = css_script_truth(frame.accumulator) ? 1 : 0;
    } catch (const tool::eval::runtime_error& e) {
        tool::debug_print("ACSS! RUNTIME ERROR evaluating:%s\n", e.message.c_str());
        return false;
    }
    return true;
}

bool css_script_same_program(const style_sheet& a, const style_sheet& b) {
    return css_script_same_code(code_of(a), code_of(b));
}

} // namespace html
