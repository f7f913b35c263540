// The style bag of style and link elements: while the element is enabled its sheet's rules are
// part of its document's style; disabling it (or "deactivate") withdraws them, enabling it
// (or "activate") reads its current text again; the view is restyled either way.
#include "behaviors/builtin_behaviors.h"
#include "behaviors/frame_family.h"

#include "css/cascade/html_style_set.h"
#include "css/parse/style_sheet_loading.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

class style_bag_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool on_event(view* v, block* element, event_behavior& e) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;

private:
    enum class action { refresh, activate, deactivate };
    // False when the element is in no document.
    bool apply(view* v, block* element, action what);
};

namespace {

constexpr uint32_t disabled_status_changed = 18;

} // namespace

bool style_bag_ctl::apply(view* v, block* element, action what) {
    document* d = element->get_document();
    if (!d) return false;
    tool::handle<document> keep(d);
    if (style_set* own = d->style_set())
        (void)own->remove_rules_of_origin(element_origin_key(element));
    if (what == action::refresh)
        what = element->state.has(STATE_DISABLED) ? action::deactivate : action::activate;
    if (what == action::activate) {
        tool::ustring text;
        element->get_text(text);
        (void)load_element_style_sheet(element, 0, text.trim());
    }
    d->drop_style(true, 0x0FFFFFFF);
    if (v) {
        v->restyle_all();
        v->request_element_update(d, true);
    }
    return true;
}

bool style_bag_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (e.code() != disabled_status_changed || e.target.ptr() != element) return false;
    return apply(v, element, action::refresh);
}

bool style_bag_ctl::call_method_by_name(view* v, block* element, const char* method,
                                        const tool::value* argv, int argc, tool::value& result) {
    (void)argv;
    (void)result;
    if (!method || argc != 0) return false;
    if (std::strcmp(method, "activate") == 0) {
        (void)apply(v, element, action::activate);
        return true;
    }
    if (std::strcmp(method, "deactivate") == 0) {
        (void)apply(v, element, action::deactivate);
        return true;
    }
    return false;
}

void register_frame_behaviors() {
    register_frame_behavior();
    register_history_behavior();
    register_frame_set_behavior();
    register_form_behavior();
    register_builtin<style_bag_ctl>(builtin_behavior::style_bag);
}

} // namespace html
