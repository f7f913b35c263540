// The cascade: resolving an element's style while it holds the placeholder (the parent first,
// the previous sibling's record when the two are alike, else a computed record that is interned
// or kept private), the sixteen steps of computing a record, the mapping of box sides, the
// report of where a style comes from, and the font of a record.
#include "css/html_style.h"

#include "css/cascade/html_style_set.h"
#include "css/cascade/style_reading.h"
#include "css/cascade/style_sources.h"
#include "css/parse/css_name_pool.h"
#include "css/parse/css_parser.h"
#include "css/parse/master_style_sheet.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/font.h"
#include "style_script/html_animator.h"

#include <typeinfo>
#include <utility>

namespace html {

namespace {

// The scratch record of a computation whose result was already interned is unshared when the
// computation ends; the thread keeps one such record and the next computation starts from it
// instead of allocating one (a nested computation, a parent's inside a child's, finds none and
// makes its own). The kept record is emptied when it is given back, so that it holds nothing
// of the computation, and one that a cache took is replaced by a new empty one: after the first
// computation the thread always keeps one empty record, whatever was computed last.
tool::handle<html::style>& spare_scratch() {
    static thread_local tool::handle<html::style> spare;
    return spare;
}

tool::handle<html::style> take_scratch() {
    tool::handle<html::style> scratch;
    scratch.swap(spare_scratch());
    if (!scratch) return tool::handle<html::style>(new html::style());
    return scratch;
}

void give_back_scratch(tool::handle<html::style>& scratch) {
    tool::handle<html::style>& spare = spare_scratch();
    if (spare) return;
    if (scratch->ref_count() != 1) {
        spare = tool::handle<html::style>(new html::style());
        return;
    }
    static const html::style blank;
    scratch->assign(blank);
    scratch->is_null = 0;
    scratch->font = nullptr;
    scratch->important = nullptr;
    spare.swap(scratch);
}

// Marks the element's record as being computed for the extent of a scope.
struct resolving_mark {
    uint32_t& word;
    explicit resolving_mark(uint32_t& w) : word(w) { word |= flag_resolving_style; }
    ~resolving_mark() { word &= ~uint32_t(flag_resolving_style); }
    resolving_mark(const resolving_mark&) = delete;
    resolving_mark& operator=(const resolving_mark&) = delete;
};

// The elements whose resolution runs on this thread, innermost last. Applying a change may
// resolve the element again (a handler that sets its run-time style); a resolution that keeps
// leading to itself stops at this depth, reading the style as it stands.
thread_local tool::array<block*> resolving_elements;
constexpr int max_nested_resolutions = 2;

// Holds the element in the list of resolutions for the extent of a scope.
struct resolution_entry {
    explicit resolution_entry(block* e) { resolving_elements.push(e); }
    ~resolution_entry() { resolving_elements.pop(); }
    resolution_entry(const resolution_entry&) = delete;
    resolution_entry& operator=(const resolution_entry&) = delete;
};

int nested_resolutions_of(const block* e) {
    int n = 0;
    for (const block* held : resolving_elements)
        n += held == e ? 1 : 0;
    return n;
}

bool sets_outline(const style& s) {
    return s.rect.outline_style != UNDEFINED_INT && s.rect.outline_style != 0;
}

// The default record of the tag (tags past the table's end use its last, generic row).
tool::handle<style> default_record_of(uint32_t tag_id) {
    return default_tag_style(tag_id > uint32_t(INT32_MAX) ? -1 : int(tag_id));
}

// The record of the view's defaults, or the placeholder's unset fields without a view.
const style* base_style_of(view_services* v) {
    if (v)
        if (const style* base = v->base_style()) return base;
    return style::placeholder();
}

// The parent's resolved record, resolving it first while it holds the placeholder.
tool::handle<style> resolved_style_of(block* e, view* v) {
    if (e->style && !e->is_style_unresolved()) return e->style;
    return e->get_style(v);
}

void swap_sides(size_value* values) {
    std::swap(values[side_left], values[side_right]);
}

template <class T>
void rotate_sides(T* values) {
    // new left = old bottom, new top = old left, new right = old top, new bottom = old right
    T bottom = values[side_bottom];
    values[side_bottom] = values[side_right];
    values[side_right] = values[side_top];
    values[side_top] = values[side_left];
    values[side_left] = bottom;
}

void swap_border(rect_style& r) {
    std::swap(r.border_color[side_left], r.border_color[side_right]);
    std::swap(r.border_width[side_left], r.border_width[side_right]);
    std::swap(r.border_style[side_left], r.border_style[side_right]);
    // top-left with top-right and bottom-right with bottom-left, x and y each
    for (int axis = 0; axis < 2; ++axis) {
        std::swap(r.border_radius[2 * corner_top_left + axis],
                  r.border_radius[2 * corner_top_right + axis]);
        std::swap(r.border_radius[2 * corner_bottom_right + axis],
                  r.border_radius[2 * corner_bottom_left + axis]);
    }
}

void rotate_border(rect_style& r) {
    rotate_sides(r.border_color);
    rotate_sides(r.border_width);
    rotate_sides(r.border_style);
    // new top-left = old bottom-left, and so on round the corners
    for (int axis = 0; axis < 2; ++axis) {
        size_value last = r.border_radius[2 * corner_bottom_left + axis];
        for (int corner = corner_bottom_left; corner > corner_top_left; --corner)
            r.border_radius[2 * corner + axis] = r.border_radius[2 * (corner - 1) + axis];
        r.border_radius[2 * corner_top_left + axis] = last;
    }
}

// Swaps left and right positions of a layer, or rotates its four side positions.
void map_layer(image_layer& layer, uint32_t code) {
    if (code == mapping_left_to_right) swap_sides(layer.position);
    if (code == mapping_top_to_right) rotate_sides(layer.position);
}

// The states that selectors test but the state word does not hold, derived from the element's
// content: empty, one child, more than one.
uint64_t content_states(block* e) {
    int count = e->child_count();
    return (e->is_empty() ? STATE_EMPTY : 0) | (count == 1 ? STATE_HAS_CHILD : 0) |
           (count > 1 ? STATE_HAS_CHILDREN : 0);
}

// Siblings this many places back are tried for a record to share, so that elements of
// alternating tags (terms and definitions, rows of two kinds) share too.
constexpr int sibling_share_reach = 4;

// Whether a rule's declarations name a style set, whose rules the key does not hold.
bool names_a_set(const css_selector* rule) {
    return rule->declarations.declared()->names_a_set();
}

// The record the presentational attributes are applied to when only their effect on the
// element's states is wanted.
html::style& discarded_record() {
    static thread_local html::style record;
    return record;
}

bool is_list_tag(uint32_t tag) {
    return tag == tag_ul || tag == tag_ol || tag == tag_dir || tag == tag_menu || tag == tag_dd;
}

// The key of what decides the element's record, when nothing of its own adds to it (see
// decided_key); false otherwise. The presentational attributes are applied first, for the
// states they set.
bool decided_key_of(block* e, view* v, decided_key& key, tool::handle<html::style>& parent_record,
                    tool::handle<html::style>& tag_record) {
    if (!e->parent || e->tag == tag_html || e->runtime_style || e->animator ||
        e->state.has(STATE_POPUP))
        return false;
    // Only the plain paragraph and container compute their records by the cascade alone;
    // other classes add presentational attributes or compute records of their own.
    if (typeid(*e) != typeid(para) && typeid(*e) != typeid(block_container)) return false;
    const int number = e->class_number();
    if (e->tag == tag_ul || e->tag == tag_ol || e->tag == tag_body || e->tag == tag_font)
        return false;
    if (e->attributes.contains(attr_style) || e->attributes.contains(attr_align) ||
        e->attributes.contains(attr_dir))
        return false;
    parent_record = resolved_style_of(e->parent, v);
    tag_record = default_record_of(e->tag);
    // A private record is computed again in place, so its address does not name its values.
    if (!parent_record || !tag_record || parent_record->is_null) return false;
    if (!parent_record->para.style_set_name.is_empty() ||
        !tag_record->para.style_set_name.is_empty())
        return false;
    e->apply_presentational_attributes(discarded_record());
    key.parent_record = parent_record.ptr();
    key.tag_record = tag_record.ptr();
    key.states = e->state.bits();
    key.tag = e->tag;
    key.class_number = number;
    key.in_paragraph = e->parent->class_number() == class_paragraph;
    if (html::style_set* master = master_style_sheet()) master->matching_rules(e, key.rules);
    key.master_rules = key.rules.size();
    if (html::style_set* own = e->get_document()->style_set()) own->matching_rules(e, key.rules);
    for (const css_selector* rule : key.rules)
        if (names_a_set(rule)) return false;
    return true;
}

} // namespace

// --- Resolution ---

tool::handle<style> block::get_style(view* v, int unused, bool force) {
    (void)unused;
    resolve_style(v, force);
    return style;
}

void block::resolve_style(view* v, bool force) {
    if (parent) {
        if (parent->is_style_unresolved()) parent->resolve_style(v, false);
        if (!is_style_unresolved()) return;
    } else if (!is_style_unresolved()) {
        // Callers ask only while the style is unresolved; a resolved root keeps its record.
        return;
    }

    // A query that the computation itself makes (a rule testing a state derived from the
    // style) reads the style as it stands instead of computing it again.
    if (flags & flag_resolving_style) return;
    if (nested_resolutions_of(this) >= max_nested_resolutions) return;
    resolution_entry entry(this);
    const bool was_incomplete = state.has(STATE_INCOMPLETE);
    if (parent) {
        if (parent->state.has(STATE_IS_LTR))
            state.set_ltr();
        else if (parent->state.has(STATE_IS_RTL))
            state.set_rtl(true);
    }

    html::style* shared = force ? nullptr : shared_sibling_style();
    document* d = nullptr;
    if (shared) {
        style = shared;
    } else {
        resolving_mark mark(flags);
        d = get_document();
        if (!d) return;
        if (runtime_style) {
            // Computed into a record of its own, held for the computation: resolving a parent
            // or a popup's owner may drop this element's style meanwhile.
            tool::handle<html::style> record = html::style::null_style();
            compute_style(v, d, *record);
            style = record;
        } else {
            html::style_set* set = d->style_set();
            html::decided_key key;
            tool::handle<html::style> parent_record, tag_record, decided;
            const bool keyed = set && !applied_style->transition &&
                               decided_key_of(this, v, key, parent_record, tag_record);
            if (keyed) decided = set->decided.find(key);
            if (decided) {
                style = decided;
            } else {
                tool::handle<html::style> scratch = take_scratch();
                compute_style(v, d, *scratch);
                // A record whose custom properties an own style attribute gave stays private.
                const bool own_custom =
                    !scratch->custom_properties.is_empty() && attributes.contains(html::attr_style);
                if (set && !own_custom && !scratch->transition && !applied_style->transition) {
                    style = set->style_caches[0].intern_adopting(scratch);
                    if (keyed) set->decided.enter(key, parent_record, tag_record, style);
                } else {
                    if (!style->is_null) style = html::style::null_style();
                    style->assign(*scratch);
                }
                give_back_scratch(scratch);
            }
        }
    }
    flags |= flag_styled;

    const bool had_outline = sets_outline(*applied_style);
    const bool has_outline = sets_outline(*style);
    if (had_outline != has_outline)
        for (block* p = parent; p; p = p->parent)
            p->outlined_descendants += has_outline ? 1 : -1;

    bool apply = was_incomplete != state.has(STATE_INCOMPLETE);
    // A running transition writes its values into both records, so a changed transition
    // declaration alone still applies: it turns the transition.
    if (!apply && applied_style.ptr() != style.ptr())
        apply = (!applied_style->is_null && !style->is_null) || applied_style->differs(*style) ||
                applied_style->transition.ptr() != style->transition.ptr();
    if (apply) {
        if (!d) d = get_document();
        tool::handle<html::style> kept = style;
        if (is_displayed()) kept->request_images(v, d, this);
        apply_style_change(v);
    }
    tool::handle<html::style> resolved = style;
    style_resolved(v, resolved);
    ensure_layout_manager(v, resolved);
}

bool block::may_share_style_of(block* s) {
    if (!s || s->tag != tag || s->class_number() != class_number()) return false;
    if (s->is_style_unresolved() || !s->style || s->style->is_null) return false;
    if (runtime_style.ptr() != s->runtime_style.ptr()) return false;
    if (state.has(STATE_ANIMATING) || animator || s->animator) return false;
    if (state.bits() != s->state.bits()) return false;
    if (s->flags & flag_position_dependent) return false;
    if (behaviors || s->behaviors) return false;
    if (attributes.differs(s->attributes)) return false;
    if (content_states(this) != content_states(s)) return false;
    if (s->parent == parent) return true;
    // A cousin (a cell of the row above): the two parents are alike as well, and the other's
    // was not styled by its place or its content.
    block* q = s->parent;
    return parent && q && !(q->flags & flag_position_dependent) &&
           content_states(parent) == content_states(q);
}

html::style* block::shared_sibling_style() {
    if (!parent || index < 1 || index >= parent->children.size()) return nullptr;
    const int reach = index > sibling_share_reach ? index - sibling_share_reach : 0;
    for (int i = index - 1; i >= reach; --i) {
        block* s = parent->children[i].ptr();
        if (s && may_share_style_of(s)) return s->style.ptr();
    }
    return nullptr;
}

void block::compute_style(view* v, document* d, html::style& r) {
    // 1. The parent record.
    tool::handle<html::style> parent_record;
    if (tag == tag_html || !parent)
        parent_record = const_cast<html::style*>(base_style_of(services_of(v)));
    else
        parent_record = resolved_style_of(parent, v);

    // 2-4. The tag default around inheritance: its box part first, then the inherited parts,
    // then its character and paragraph parts over them.
    tool::handle<html::style> tag_record = default_record_of(tag);
    r.merge(tag_record.ptr(), merge_rect | merge_rect_without_background);
    inherit_style(r, *parent_record);
    r.merge(tag_record.ptr(), merge_chars | merge_para);

    // 5. A popup takes its owner's font and direction.
    if (state.has(STATE_POPUP) && v)
        if (block* owner = services_of(v)->popup_owner(this)) {
            tool::handle<html::style> o = resolved_style_of(owner, v);
            const char_style& oc = o->chars;
            if (oc.direction != UNDEFINED_CODE_255) r.chars.direction = oc.direction;
            if (!oc.font_family.is_empty()) r.chars.font_family = oc.font_family;
            if (!oc.font_size.is_undefined()) r.chars.font_size = oc.font_size;
            if (oc.font_style != UNDEFINED_CODE_255) r.chars.font_style = oc.font_style;
            if (oc.font_weight != UNDEFINED_INT) r.chars.font_weight = oc.font_weight;
            if (!oc.line_height.is_undefined()) r.chars.line_height = oc.line_height;
        }

    // 6-8. Presentational attributes, the master rules, the document rules.
    apply_presentational_attributes(r);
    html::style_set* master = master_style_sheet();
    html::style_set* own = d ? d->style_set() : nullptr;
    const bool master_important =
        master && master->apply_matching_rules(r, this, nullptr, nullptr, false);
    const bool own_important = own && own->apply_matching_rules(r, this, nullptr, nullptr, false);

    // 9. The "style" attribute; its behaviour list combines with the rules'.
    tool::ustring inline_text;
    if (attributes.get(attr_style, inline_text) && !inline_text.is_empty()) {
        tool::string rules_behavior = r.rect.behavior;
        parse_inline_style(r, inline_text.c_str(), inline_text.c_str() + inline_text.length(), d);
        if (r.rect.behavior.c_str() != rules_behavior.c_str())
            r.rect.behavior = combine_behavior_lists(rules_behavior, r.rect.behavior);
    }

    // 10. The run-time style.
    if (runtime_style) r.merge(runtime_style.ptr(), merge_all);

    // 11. The !important declarations; the master's win.
    if (own_important) own->apply_matching_rules(r, this, nullptr, nullptr, true);
    if (master_important) master->apply_matching_rules(r, this, nullptr, nullptr, true);

    // 12. A running animation adjusts the record.
    if (html::block_animator* a = dynamic_cast<html::block_animator*>(animator.ptr()))
        a->adjust_style(this, r);

    // 13. Finalisation against the parent record.
    r.chars.resolve_against_parent(parent_record->chars);
    r.para.resolve_against_parent(parent_record->para);
    r.rect.resolve_against_parent(parent_record->rect);

    // An inline element needs a paragraph to lay it out: elsewhere its final display, from
    // whichever source, is block.
    if (parent && r.rect.display == display_inline && parent->class_number() != class_paragraph)
        r.rect.display = display_block;

    // 14. Automatic horizontal margins share the free space.
    for (int side : {side_left, side_right})
        if (r.rect.margin[side].primary.is_keyword(keyword_auto)) {
            r.rect.margin[side].clear();
            r.rect.margin[side].primary = length_value(unit_flex, 100);
        }

    // 15. Mapping of box sides.
    apply_mapping(v, r);

    // 16. Blocks inside decorated text are decorated.
    if (r.rect.display == display_block && r.rect.text_decoration == UNDEFINED_INT)
        r.rect.text_decoration = parent_record->rect.text_decoration;
    r.hash = 0;
}

void block::inherit_style(html::style& target, const html::style& parent_record) {
    target.merge(&parent_record, merge_chars | merge_para);
}

void block::apply_mapping(view* v, html::style& r) {
    (void)v;
    const uint32_t word = r.chars.mapping;
    rect_style& rect = r.rect;
    if (r.chars.direction == direction_rtl && is_list_tag(tag) &&
        mapping_field_code(word, mapping_padding) == mapping_unset &&
        rect.padding[side_right].is_undefined())
        swap_sides(rect.padding);

    const uint32_t border = mapping_field_code(word, mapping_border);
    if (border == mapping_left_to_right) swap_border(rect);
    if (border == mapping_top_to_right) rotate_border(rect);

    const uint32_t margin = mapping_field_code(word, mapping_margin);
    if (margin == mapping_left_to_right) {
        swap_sides(rect.margin);
        swap_sides(rect.hit_margin);
    }
    if (margin == mapping_top_to_right) {
        rotate_sides(rect.margin);
        rotate_sides(rect.hit_margin);
    }

    const uint32_t padding = mapping_field_code(word, mapping_padding);
    if (padding == mapping_left_to_right) swap_sides(rect.padding);
    if (padding == mapping_top_to_right) rotate_sides(rect.padding);

    map_layer(rect.background, mapping_field_code(word, mapping_background_image));
    map_layer(rect.foreground, mapping_field_code(word, mapping_foreground_image));
}

void block::style_resolved(view* v, tool::handle<html::style> resolved) {
    (void)v;
    (void)resolved;
}

// --- Where a style comes from ---

void block::collect_style_sources(style_def::callback& observer) {
    document* d = get_document();
    view* v = d ? d->get_view() : nullptr;
    if (!d || !v) return;
    tool::handle<html::style> scratch(new html::style());
    if (parent) scratch->merge(resolved_style_of(parent, v).ptr(), merge_chars | merge_para);
    scratch->merge(default_record_of(tag).ptr(), merge_all);
    apply_presentational_attributes(*scratch);
    if (html::style_set* master = master_style_sheet())
        master->apply_matching_rules(*scratch, this, nullptr, &observer, false);
    if (html::style_set* own = d->style_set())
        own->apply_matching_rules(*scratch, this, nullptr, &observer, false);
    tool::ustring inline_text;
    if (attributes.get(attr_style, inline_text) && !inline_text.is_empty()) {
        tool::handle<html::style> declared(new html::style());
        parse_inline_style(*declared, inline_text.c_str(),
                           inline_text.c_str() + inline_text.length(), d);
        scratch->merge(declared.ptr(), merge_all);
        observer.style_attribute(inline_text, *declared);
    }
    if (runtime_style) observer.runtime_style(*runtime_style);
}

// --- Fonts ---

namespace {

// The family list with every family that a remote document's @font-face rules installed under
// a private name replaced by that name (families compared without regard to ASCII case).
tool::string with_private_families(const tool::string& families, const document& d) {
    const auto& installed = d.font_families.items();
    tool::string out;
    const char* p = families.c_str();
    const char* end = p + families.length();
    while (p < end) {
        const char* comma = p;
        while (comma < end && *comma != ',')
            ++comma;
        const char* a = p;
        const char* b = comma;
        while (a < b && (*a == ' ' || *a == '\'' || *a == '"'))
            ++a;
        while (b > a && (b[-1] == ' ' || b[-1] == '\'' || b[-1] == '"'))
            --b;
        tool::string name(a, int(b - a));
        tool::string lowered = name;
        lowered.to_lower();
        for (const auto& item : installed) {
            tool::string key = item.key;
            if (key.to_lower() == lowered) {
                name = item.value;
                break;
            }
        }
        if (!out.is_empty()) out += ",";
        out += name;
        p = comma + 1;
    }
    return out;
}

gool::font* resolve_font(view_services* v, const style& s, const document* d) {
    if (s.font) return s.font;
    const style* base = base_style_of(v);
    tool::string family =
        s.chars.font_family.is_empty() ? base->chars.font_family : s.chars.font_family;
    if (d && d->font_families.size() > 0) family = with_private_families(family, *d);
    const int32_t size = (s.chars.font_size.is_undefined() ? base->chars.font_size.primary.value
                                                           : s.chars.font_size.primary.value) /
                         100;
    const bool italic = s.chars.font_style != UNDEFINED_CODE_255 && s.chars.font_style != 0;
    const bool bold = s.chars.font_weight != UNDEFINED_INT && s.chars.font_weight >= 700;
    s.font = gool::font_cache::get(family, size, bold, italic);
    return s.font;
}

} // namespace

gool::font* view_services::get_font(const style& s) {
    return resolve_font(this, s, nullptr);
}

// The element's record is interned in its own document's set, so the face found with the
// document's private families can be cached in the record.
gool::font* block::get_font(view* v) {
    const html::style& s = resolved_style(this, v);
    if (!v) return s.font;
    document* d = s.font ? nullptr : get_document();
    if (d && d->font_families.size() > 0) return resolve_font(services_of(v), s, d);
    return services_of(v)->get_font(s);
}

// --- Queries of the style family ---

tool::handle<style> block::default_style(view* v) {
    (void)v;
    return default_record_of(tag);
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
