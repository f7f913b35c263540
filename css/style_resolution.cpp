// Resolving an element's style while it holds the placeholder, and the element operations of
// the style family. Until the cascade exists, an element's computed record is a copy of its
// tag's default style, or a record with every field unset.
#include "css/html_style.h"

#include "dom/html_element.h"
#include "dom/html_tags.h"

namespace html {

namespace {

bool sets_outline(const style& s) {
    return s.rect.outline_style != UNDEFINED_INT && s.rect.outline_style != 0;
}

} // namespace

tool::handle<style> block::get_style(view* v, int resolve_flags) {
    if (!is_style_unresolved()) return style;
    if (parent && parent->is_style_unresolved()) parent->get_style(v, resolve_flags);

    tool::handle<html::style> resolved = shared_sibling_style(v);
    if (!resolved) resolved = compute_style(v);
    if (!resolved) resolved = new html::style();

    bool had_outline = applied_style && sets_outline(*applied_style);
    bool has_outline = sets_outline(*resolved);
    if (had_outline != has_outline)
        for (block* p = parent; p; p = p->parent)
            p->outlined_descendants += has_outline ? 1 : -1;

    style = resolved;
    flags |= flag_styled;
    if (applied_style.ptr() != resolved.ptr()) {
        bool shown = resolved->is_visible() || animator || state.has(STATE_POPUP);
        if (shown) bind_prototype(v, false);
        if (!resolved->is_placeholder()) applied_style = resolved;
    }
    on_style_resolved(v, resolved);
    ensure_layout_manager(v, resolved);
    return style;
}

tool::handle<style> block::compute_style(view* v) {
    (void)v;
    tool::handle<html::style> tag_style = tag_default_style(tag);
    return tag_style ? new html::style(*tag_style) : new html::style();
}

tool::handle<style> block::default_style(view* v) {
    (void)v;
    return tag_default_style(tag);
}

// Sharing a sibling's record needs the cascade's comparison of the two elements; without it
// every element gets a record of its own.
style* block::shared_sibling_style(view* v) {
    (void)v;
    return nullptr;
}

void block::apply_mapping(view* v, html::style& target) {
    (void)v;
    (void)target;
}

void block::merge_style(html::style& target, const html::style& source) {
    target.merge(&source, merge_chars | merge_para);
}

void block::on_style_resolved(view* v, tool::handle<html::style> resolved) {
    (void)v;
    (void)resolved;
}

bool block::style_differs_visually(view* v) {
    tool::handle<html::style> resolved = get_style(v);
    return !resolved->equals_visually(*applied_style);
}

bool block::style_field_equals(const html::style& other, int property_id) {
    (void)other;
    (void)property_id;
    return false;
}

bool block::preserves_white_space(view* v) {
    return get_style(v)->chars.preserves_white_space();
}

} // namespace html
