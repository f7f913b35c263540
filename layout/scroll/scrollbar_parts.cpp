// The part styles of a scroll bar: the style set its owner names, the state bits and class
// names each part matches the set's rules with, the cache that keeps them until the bar's
// state changes, and the theme state of a part.
#include "layout/scroll/html_scrollbar.h"

#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_state.h"

namespace html {

namespace {

// The parts in the order they are resolved, with the class names the set's rules name them by.
struct part_name {
    int32_t part;
    const char* name;
};
constexpr part_name resolution_order[] = {
    {part_base, "base"},           {part_prev, "prev"},
    {part_prev_page, "prev-page"}, {part_slider, "slider"},
    {part_next_page, "next-page"}, {part_next, "next"},
    {part_corner, "corner"},       {part_bar, ""},
};

// The set of that name in the document's style set, else in the master sheet's.
style_set* find_part_set(document* d, const tool::string& name) {
    if (style_set* own = d->style_set())
        if (style_set* found = own->find_named_set(name)) return found;
    style_set* master = master_style_sheet();
    return master ? master->find_named_set(name) : nullptr;
}

} // namespace

uint64_t scrollbar::part_state_bits(int32_t part) const {
    if (!is_enabled() && part != part_corner) return STATE_DISABLED;
    // hover_part 0 means that no part is under the mouse, not that the base is.
    const bool hovered = hover_part != part_base;
    if (part == part_bar) {
        uint64_t bits = STATE_IS_DOCUMENT;
        if (hovered) bits |= STATE_HOVER;
        if (hovered && pressed) bits |= STATE_ACTIVE;
        return bits;
    }
    if (hovered && part == hover_part) return pressed ? STATE_HOVER | STATE_ACTIVE : STATE_HOVER;
    return 0;
}

int32_t scrollbar::part_state(int32_t part) const {
    if (!is_enabled() && part != part_corner) return 4;
    if (hover_part == part_base || part != hover_part) return 1;
    return pressed ? 3 : 2;
}

void scrollbar::scrollbar_parts(view* v, block* owner) {
    if (!owner) return;
    tool::handle<html::style> s = owner->get_style(v);
    const tool::string& name = vertical ? s->rect.vertical_scrollbar : s->rect.horizontal_scrollbar;
    if (name.is_empty()) return;
    document* d = owner->get_document();
    if (!d) return;
    style_set* set = find_part_set(d, name);
    if (!set) return;
    const bool enabled = is_enabled();
    if (name == resolved_set_name && enabled == resolved_enabled && pressed == resolved_pressed &&
        hover_part == resolved_hover_part)
        return;
    resolved_set_name = name;
    resolved_enabled = enabled;
    resolved_pressed = pressed;
    resolved_hover_part = hover_part;

    for (const part_name& p : resolution_order) {
        tool::handle<html::style> fresh(new html::style());
        if (set->apply_rules_by_name(*fresh, tool::string(p.name), part_state_bits(p.part)) == 0)
            continue;
        tool::handle<html::style> interned = set->style_caches[0].intern(*fresh);
        part_style_slot(p.part) = interned;
        interned->request_images(v, d);
    }
}

} // namespace html
