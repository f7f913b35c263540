// The script animator's steps: a call of its function in the element's document namespace.
#include "style_script/script_animator.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "script/vm/type_record.h"
#include "view/html_view.h"

#include <new>

namespace html {

script_animator::script_animator(qrl::VM* vm, qrl::value function) {
    if (vm) function_.set(vm, function);
}

uint32_t script_animator::step(view* v, block* element, uint32_t now) {
    (void)v;
    (void)now;
    if (function_.is_empty() || !element) return 0;
    qrl::VM* vm = function_.vm;
    qrl::value function = function_.get();
    if (!qrl::is_function(function)) return 0;
    document* d = element->get_document();
    if (!d) return 0;
    qrl::pinned_value& space = d->script_namespace();
    // The function runs in the namespace of the element's document, in the VM that holds both.
    if (space.is_empty() || space.vm != vm) return 0;
    tool::handle<block> keep(element);
    tool::handle<qrl::VM> keep_vm(vm);
    try {
        qrl::namespace_scope scope(*vm, space.get());
        qrl::value self = vm->element_object(element);
        qrl::value answer = vm->call_method_varargs(self, function_.get(), 0, nullptr);
        if (!qrl::is_integer(answer)) return 0;
        int32_t delay = qrl::integer_of(answer);
        return delay > 0 ? uint32_t(delay) : 0;
    } catch (const qrl::error_event& e) {
        vm->report_error(e);
    } catch (const std::bad_alloc&) {
        vm->report_out_of_memory();
    }
    return 0;
}

void script_animator::end(view* v, block* element) {
    (void)element;
    function_.clear();
    if (v) v->set_hover(true);
}

} // namespace html
