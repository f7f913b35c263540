// The behaviour base's own bodies: the call-by-name road of method calls, state changes
// applied to the target element, and the helpers many behaviours share.
#include "view/html_ctl.h"

#include "dom/html_element.h"
#include "graphics/gool_surface.h"
#include "view/html_view.h"

namespace html {

namespace {

// Without a view only the word changes, and the styles of the target's subtree are dropped.
void apply_state_without_view(block* target, uint64_t bits, bool on) {
    if (on)
        target->state.set(bits);
    else
        target->state.clear(bits);
    target->drop_style(true, 0x0FFFFFFF);
}

} // namespace

bool ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_BY_NAME) return false;
    return call_method_by_name(v, element, params.name.c_str(), params.argv, params.argc,
                               params.result);
}

bool ctl::is_read_only(const block* element) {
    return element && element->state.has(STATE_READONLY);
}

gool::surface* ctl::measure_surface(view* v, block* element) {
    if (!v) return nullptr;
    gool::surface* s = v->drawing_surface();
    if (!s || !element) return s;
    if (gool::font* f = element->get_font(v)) s->select_font(f);
    return s;
}

bool ctl::set_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)owner;
    if (!target) return true;
    if (v)
        (void)target->set_state_bits(v, bits);
    else
        apply_state_without_view(target, bits, true);
    return true;
}

bool ctl::clear_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)owner;
    if (!target) return true;
    if (v)
        (void)target->clear_state_bits(v, bits);
    else
        apply_state_without_view(target, bits, false);
    return true;
}

} // namespace html
