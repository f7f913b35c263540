// Element services built on attributes and the tree: values of script elements, the element
// that "-for" and "-at" name, the accessible name and description, broadcasts of a behaviour
// event down a subtree and delayed calls.
#include "dom/html_element.h"

#include "core/tool_slice.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_value_text.h"
#include "css/html_style.h"
#include "dom/element_delegate.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "view/html_event.h"

namespace html {

namespace {

// The behaviour event that tells a subtree that the element's UI state (its disabled state)
// changed.
constexpr uint32_t UI_STATE_BROADCAST = 18;

// Accessibility roles that the naming rules look at: 0 and 1 have no name; the text role
// is named by its own text.
constexpr int role_unnamed = 0;
constexpr int role_unnamed_too = 1;
constexpr int role_text = 38;

wchars slice_of(const tool::ustring& s) {
    return wchars(s.c_str(), s.length());
}

// The first element of the subtree (the element included) whose attribute is the text.
block* find_in_subtree(block* e, uint32_t attribute_id, const tool::ustring& text) {
    tool::ustring own;
    if (e->attributes.get(attribute_id, own) && own == text) return e;
    for (int i = 0; i < e->children.size(); ++i)
        if (block* child = e->children[i].ptr())
            if (block* found = find_in_subtree(child, attribute_id, text)) return found;
    return nullptr;
}

// The element itself, its subtree without the skipped child, then the same from each
// ancestor with the child it was reached from skipped.
block* find_nearest(block* from, uint32_t attribute_id, const tool::ustring& text, block* skip) {
    if (text.is_empty()) return nullptr;
    for (block* at = from; at; skip = at, at = at->parent) {
        tool::ustring own;
        if (at->attributes.get(attribute_id, own) && own == text) return at;
        for (int i = 0; i < at->children.size(); ++i) {
            block* child = at->children[i].ptr();
            if (!child || child == skip) continue;
            if (block* found = find_in_subtree(child, attribute_id, text)) return found;
        }
    }
    return nullptr;
}

bool text_of(block* e, tool::ustring& out) {
    if (!e) return false;
    e->get_text(out);
    return !out.is_empty();
}

// The text of the element that the id names, searched from the element outwards.
bool text_of_named(block* from, const tool::ustring& id, tool::ustring& out) {
    return text_of(from->find_nearest_by_id(id, nullptr), out);
}

} // namespace

// --- Values ---

bool block_script::set_value(view* v, const tool::value& value) {
    (void)v;
    tool::ustring plain = value.to_string();
    wchars chars = slice_of(plain);
    tool::ustring work;
    text_without_placeholders(chars, work);
    release_content();
    append_text(chars);
    return true;
}

bool block_script::get_value(view* v, tool::value& value) {
    tool::ustring type = attributes.value_or_empty(attr_type);
    if (tool::match_wildcard(type.c_str(), type.length(), u"*/json")) {
        tool::ustring source = source_text();
        int count = source.length();
        tool::value parsed = tool::value_from_text(source.c_str(), count);
        // An error moves count to where it was found; an error at the very end (a value cut
        // short) leaves count but gives no value.
        if (count == source.length() && !parsed.is_undefined()) {
            value = parsed;
            return true;
        }
    }
    return block::get_value(v, value);
}

// --- Names and targets ---

bool block::attr_or_style_value(const char* name, tool::ustring& out) {
    if (!name || name[0] != '-' || !name[1]) return false;
    int attribute_id = attribute_id_by_cstr(name + 1);
    if (attribute_id >= 0 && attributes.get(uint32_t(attribute_id), out)) return true;
    int property_id = attribute_id_by_cstr(name);
    if (property_id < 0) return false;
    tool::value property = get_style(get_view())->find_custom_property(uint32_t(property_id));
    if (property.is_undefined()) return false;
    out = property.is_string() ? property.get_string() : property.to_string();
    return true;
}

block* block::resolve_for_target() {
    tool::ustring for_value;
    if (!attr_or_style_value("-for", for_value)) return this;
    tool::ustring at_value;
    bool has_at = attr_or_style_value("-at", at_value) && !at_value.is_empty();
    block* start = has_at ? select_parent(this, slice_of(at_value), 0) : get_document();
    if (!start) return this;
    if (!for_value.is_empty()) {
        block* found = select_first(start, slice_of(for_value), true);
        return found ? found : this;
    }
    return has_at ? start : this;
}

block* block::find_nearest_by_id(const tool::ustring& id, block* skip) {
    return find_nearest(this, attr_id, id, skip);
}

block* block::find_label_for(const tool::ustring& text, block* skip) {
    return find_nearest(this, attr_for, text, skip);
}

bool block::accessible_name(view* v, tool::ustring& out) {
    (void)v;
    tool::ustring value;
    if (attr_or_style_value("-aria-label", value) && !value.is_empty()) {
        out = value;
        return true;
    }
    if (attr_or_style_value("-aria-labelledby", value) && !value.is_empty())
        return text_of_named(this, value, out);

    int role = ui_class();
    if (role == role_unnamed || role == role_unnamed_too) return false;
    if (role == role_text || tag == tag_button) return text_of(this, out);
    tool::ustring id;
    if (attributes.get(attr_id, id) && !id.is_empty())
        return text_of(find_label_for(id, nullptr), out);
    if (parent && parent->ui_class() == role_text) return text_of(parent, out);
    return false;
}

bool block::accessible_description(view* v, tool::ustring& out) {
    (void)v;
    tool::ustring value;
    if (attr_or_style_value("-aria-description", value) && !value.is_empty()) {
        out = value;
        return true;
    }
    if (attr_or_style_value("-aria-describedby", value) && !value.is_empty())
        return text_of_named(this, value, out);
    return false;
}

bool block::is_displayed_for_accessibility(view* v) {
    return is_displayed_in(v) || tag == tag_menu || tag == tag_popup;
}

// --- Broadcasts and delayed calls ---

void block::broadcast_ui_event(view* v, uint8_t reason) {
    tool::handle<block> keep(this);
    event_behavior e(this, this, UI_STATE_BROADCAST, reason);
    broadcast_behavior_event(v, e);
    if (!v) return;
    // The update must not lose the styles the element shows now.
    tool::handle<html::style> kept_style = style, kept_applied = applied_style;
    services_of(v)->request_element_update(this, true);
    style = kept_style;
    applied_style = kept_applied;
}

bool block::post_async_call(view* v, uint8_t reason) {
    if (!v) return false;
    tool::handle<element_delegate> call(
        new element_delegate(this, &block::broadcast_ui_event, v, reason));
    return services_of(v)->post_call(this, call.ptr());
}

} // namespace html
