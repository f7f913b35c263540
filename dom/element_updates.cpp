// Attribute changes with their notifications, and the document's decision whether a changed
// attribute needs the element restyled (and laid out) again.
#include "dom/html_element.h"

#include "css/cascade/html_style_set.h"
#include "dom/deferred_updates.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"

namespace html {

namespace {

enum class restyle_kind { none, refresh, relayout };

// The attributes whose change the engine's own presentation reads, without any rule of a
// sheet: those that change sizes need layout, the colour and identity ones a refresh.
restyle_kind builtin_restyle(uint32_t id) {
    switch (id) {
    case attr_class:
    case attr_style:
    case attr_src:
    case attr_width:
    case attr_height:
    case attr_vspace:
    case attr_hspace:
    case attr_border:
    case attr_nowrap:
    case attr_dir:
    case attr_expanded:
    case attr_collapsed:
    case attr_visible:
    case attr_hidden:
        return restyle_kind::relayout;
    case attr_id:
    case attr_background:
    case attr_bgcolor:
    case attr_bordercolor:
    case attr_color:
        return restyle_kind::refresh;
    default:
        // cellpadding (19) to valign (25)
        if (id >= attr_cellpadding && id <= attr_valign) return restyle_kind::relayout;
        return restyle_kind::none;
    }
}

// Requests the update that the change of the attribute owes the element.
void request_update_for(block* e, uint32_t attribute_id) {
    document* d = e->get_document();
    if (!d) return;
    bool affects_layout = false;
    if (!d->restyle_needed_for(attribute_id, affects_layout)) return;
    if (view* v = d->get_view()) services_of(v)->updates.request(*v, e, affects_layout);
}

} // namespace

bool document::restyle_needed_for(uint32_t attribute_id, bool& affects_layout) {
    affects_layout = false;
    bool used = false;
    auto consult = [&](html::style_set* set) {
        uint8_t layout = 0;
        if (!set || !set->find(attribute_id, layout)) return;
        used = true;
        affects_layout = affects_layout || layout != 0;
    };
    // The document's own rules, the set its view applies to it when that is another one, and
    // the master style sheet.
    html::style_set* own = style_set();
    consult(own);
    view* v = get_view();
    html::style_set* shown = v ? services_of(v)->style_set_of(this) : nullptr;
    if (shown != own) consult(shown);
    consult(master_style_sheet());
    if (used) return true;
    switch (builtin_restyle(attribute_id)) {
    case restyle_kind::relayout:
        affects_layout = true;
        return true;
    case restyle_kind::refresh:
        return true;
    case restyle_kind::none:
        break;
    }
    return false;
}

namespace {

// A list's "start" and an item's "value" decide the list numbers its container keeps.
void drop_list_numbers_for(block* e, uint32_t attribute_id) {
    block* list = attribute_id == attr_start ? e : attribute_id == attr_value ? e->parent : nullptr;
    if (auto* c = dynamic_cast<block_container*>(list)) c->drop_list_numbers();
}

} // namespace

bool block::set_attribute(uint32_t attribute_id, const tool::ustring& value) {
    if (!attributes.set(attribute_id, value)) return false;
    drop_list_numbers_for(this, attribute_id);
    bool answer = on_attribute_set(attribute_id, value);
    request_update_for(this, attribute_id);
    return answer;
}

bool block::remove_attribute(uint32_t attribute_id) {
    if (!attributes.remove(attribute_id)) return false;
    drop_list_numbers_for(this, attribute_id);
    bool answer = on_attribute_removed(attribute_id);
    request_update_for(this, attribute_id);
    return answer;
}

} // namespace html
