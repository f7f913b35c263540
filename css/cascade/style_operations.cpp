// The operations of the style record: private records, assignment, the !important record,
// merging by mask with the cascade's per-part copy rules, comparison by identity, and the
// queries of a declared record; and the combination of behaviour lists.
#include "css/html_style.h"

#include "css/parse/css_name_pool.h"

namespace html {

namespace {

// --- Merging: each helper copies the source's field when it is set there. ---

void take(size_value& to, const size_value& from) {
    // Precedence comes from call order alone: a set field overwrites whatever is there and an
    // unset one leaves it, so the source merged last wins. The other take helpers keep the same
    // rule with their own test for unset.
    if (!from.is_undefined()) to = from;
}

// Each element is tested separately, so a source that sets only one of four margins leaves the
// other three as earlier sources gave them.
void take(size_value* to, const size_value* from, int count) {
    for (int i = 0; i < count; ++i)
        take(to[i], from[i]);
}

// An empty string means unset, so a merge can replace a string but cannot clear one that an
// earlier source gave.
void take(tool::string& to, const tool::string& from) {
    if (!from.is_empty()) to = from;
}

void take(tool::ustring& to, const tool::ustring& from) {
    if (!from.is_empty()) to = from;
}

// A reference without a table still overrides when its index is -1, that is 0xFFFFFFFF read as
// signed; with no table and another index it counts as unset.
void take(image_ref& to, const image_ref& from) {
    if (from.table() || from.index() == int32_t(0xFFFFFFFF)) to = from;
}

void take(tool::value& to, const tool::value& from) {
    if (!from.is_undefined()) to = from;
}

// The unset marker differs between fields, so callers pass it where it is not UNDEFINED_INT.
// Passing the wrong one would either copy an unset marker over a real value or drop a declared
// one.
void take_code(int32_t& to, int32_t from, int32_t unset = UNDEFINED_INT) {
    if (from != unset) to = from;
}

void take_codes(int32_t* to, const int32_t* from, int count) {
    for (int i = 0; i < count; ++i)
        take_code(to[i], from[i]);
}

void take_color(uint32_t& to, uint32_t from) {
    if (from != NO_COLOR) to = from;
}

void take_colors(uint32_t* to, const uint32_t* from, int count) {
    for (int i = 0; i < count; ++i)
        take_color(to[i], from[i]);
}

// A copy of a whole transformation chain, node by node; the tail of the copy is returned in
// last.
tool::handle<image_filter> copy_chain(const image_filter* chain, image_filter*& last) {
    // The nodes are held by handles and may belong to other records too, so a chain that is to be
    // extended is cloned first; linking onto the original tail would change each record that
    // shares it.
    tool::handle<image_filter> head;
    // Stays null for an empty chain, which is how take_transformation knows there is no tail to
    // link to.
    last = nullptr;
    for (const image_filter* node = chain; node; node = node->next.ptr()) {
        tool::handle<image_filter> copy = node->clone();
        // Cuts any link taken over from the source, so that the copy never leads back into the
        // original chain.
        copy->next = nullptr;
        if (last)
            last->next = copy;
        else
            head = copy;
        last = copy.ptr();
    }
    return head;
}

// Either replaces the target's chain or appends the source's to it. With A, B in the target and C
// in the source, appending gives copies of A and B followed by the source's own C.
void take_transformation(image_layer& to, const image_layer& from) {
    if (!from.transformation) return;
    // Plain replacement needs both flags clear; one continuing side is enough to append. The
    // replaced handle is shared, not cloned, since nothing is linked onto it here.
    if (!to.transformation_continues && !from.transformation_continues) {
        to.transformation = from.transformation;
        return;
    }
    image_filter* last = nullptr;
    tool::handle<image_filter> joined = copy_chain(to.transformation.ptr(), last);
    // Only the front part is copied. The source's chain becomes the tail as it is, and a later
    // append copies the whole joined chain before extending it.
    if (last)
        last->next = from.transformation;
    else
        joined = from.transformation;
    to.transformation = joined;
    // Keeps the joined chain open: a further merge into this layer appends as well, even when its
    // source does not have the flag.
    to.transformation_continues = 1;
}

void merge_layer(image_layer& to, const image_layer& from) {
    take(to.image, from.image);
    take(to.position, from.position, 5);
    take(to.size, from.size, 2);
    take(to.offset, from.offset, 4);
    take_code(to.repeat, from.repeat);
    take_code(to.attachment, from.attachment);
    take_code(to.clip, from.clip);
    take_transformation(to, from);
}

// font_style and direction use UNDEFINED_CODE_255 as their unset marker, the other codes
// UNDEFINED_INT. A field added here also belongs in same_chars, or differs will not see it change.
void merge_char_part(char_style& to, const char_style& from) {
    take_color(to.color, from.color);
    take(to.font_family, from.font_family);
    take_code(to.font_style, from.font_style, UNDEFINED_CODE_255);
    take(to.font_size, from.font_size);
    take(to.line_height, from.line_height);
    take_code(to.font_weight, from.font_weight);
    take_code(to.white_space, from.white_space);
    take_code(to.text_wrap, from.text_wrap);
    take_code(to.cursor, from.cursor);
    take_code(to.text_transform, from.text_transform);
    take_code(to.direction, from.direction, UNDEFINED_CODE_255);
    take_color(to.selection_color, from.selection_color);
    take_color(to.selection_background_color, from.selection_background_color);
    // The mapping word packs the codes that apply_mapping reads for border, margin, padding and
    // images, and it is replaced as a whole: a nonzero source word also overwrites the codes of
    // parts it leaves unset.
    if (from.mapping != 0) to.mapping = from.mapping;
}

void merge_para_part(para_style& to, const para_style& from) {
    // Zero is the unset marker for text_align, so a source holding 0 leaves the earlier alignment
    // in place.
    take_code(to.text_align, from.text_align, 0);
    take(to.text_indent, from.text_indent);
    take(to.list_marker_size, from.list_marker_size);
    take(to.list_style_image, from.list_style_image);
    take_code(to.list_style_position, from.list_style_position, UNDEFINED_CODE_255);
    take_code(to.list_style_type, from.list_style_type);
    take_code(to.list_marker_style, from.list_marker_style);
    take(to.style_set_name, from.style_set_name);
    take_color(to.list_marker_color, from.list_marker_color);
}

// The flag guards the corner colours, the background layer, the text decoration and the opacity;
// the foreground layer and the rest of the box are merged either way.
void merge_rect_part(rect_style& to, const rect_style& from, bool with_background) {
    if (with_background) {
        take_colors(to.background_corner_colors, from.background_corner_colors, 4);
        merge_layer(to.background, from.background);
        take_code(to.text_decoration, from.text_decoration);
        if (from.opacity != UNDEFINED_OPACITY) to.opacity = from.opacity;
    }
    merge_layer(to.foreground, from.foreground);

    take(to.border_width, from.border_width, 4);
    take(to.border_radius, from.border_radius, 8);
    take(to.padding, from.padding, 4);
    take(to.margin, from.margin, 4);
    take(to.hit_margin, from.hit_margin, 4);
    take(to.outline_width, from.outline_width);
    take(to.outline_offset, from.outline_offset);
    take(to.outline_shift_x, from.outline_shift_x);
    take(to.outline_shift_y, from.outline_shift_y);
    take(to.width, from.width);
    take(to.height, from.height);
    take(to.min_width, from.min_width);
    take(to.min_height, from.min_height);
    take(to.max_width, from.max_width);
    take(to.max_height, from.max_height);
    take(to.border_spacing_x, from.border_spacing_x);
    take(to.border_spacing_y, from.border_spacing_y);
    take(to.left, from.left);
    take(to.top, from.top);
    take(to.right, from.right);
    take(to.bottom, from.bottom);

    take_colors(to.border_color, from.border_color, 4);
    take_color(to.outline_color, from.outline_color);

    take_codes(to.border_style, from.border_style, 4);
    take_code(to.outline_style, from.outline_style);
    take_code(to.display, from.display);
    take_code(to.display_model, from.display_model);
    take_code(to.visibility, from.visibility);
    take_code(to.overflow_x, from.overflow_x);
    take_code(to.overflow_y, from.overflow_y);
    take_code(to.clear, from.clear);
    take_code(to.position, from.position);
    take_code(to.transition_kind, from.transition_kind);
    take_code(to.foreground_image_cursor, from.foreground_image_cursor);
    take_code(to.page_break_before, from.page_break_before);
    take_code(to.page_break_after, from.page_break_after);
    take_code(to.page_break_inside, from.page_break_inside);
    take_code(to.z_index, from.z_index);
    take_code(to.draggable, from.draggable);
    take_code(to.drop, from.drop);
    take_code(to.text_overflow, from.text_overflow, UNDEFINED_CODE_255);
    // Code and name describe one value and move together when either is set. Copied one by one, a
    // new code could be left beside the name of an older declaration.
    if (from.float_code != UNDEFINED_INT || !from.float_name.is_empty()) {
        to.float_code = from.float_code;
        to.float_name = from.float_name;
    }
    take_code(to.vertical_align, from.vertical_align, 0);
    take_code(to.horizontal_align, from.horizontal_align, 0);
    if (from.flow.is_defined()) to.flow = from.flow;
    take(to.scroll_manner_x, from.scroll_manner_x);
    take(to.scroll_manner_y, from.scroll_manner_y);
    // Unlike the other strings, behaviour lists may add up: the target "a" and the source "~ b"
    // give "a b", while the source "b" alone replaces "a". An empty source is skipped, which saves
    // a needless combination.
    if (!from.behavior.is_empty()) to.behavior = combine_behavior_lists(to.behavior, from.behavior);
    take(to.vertical_scrollbar, from.vertical_scrollbar);
    take(to.horizontal_scrollbar, from.horizontal_scrollbar);
    take(to.prototype, from.prototype);
    take(to.prototype_url, from.prototype_url);
    take(to.context_menu_selector, from.context_menu_selector);
    take(to.context_menu_url, from.context_menu_url);
    take(to.accept_drop, from.accept_drop);
    take(to.role, from.role);
    take(to.content, from.content);

    // The element model's own fields of the record, each with its set marker.
    for (int box = 0; box < 2; ++box)
        if (from.overflow_extent_set[box]) {
            // The set marker covers all four sides of a box, so they are copied as a group,
            // including a side that is undefined in the source.
            for (int side = 0; side < 4; ++side)
                to.overflow_extent[box][side] = from.overflow_extent[box][side];
            to.overflow_extent_set[box] = from.overflow_extent_set[box];
        }
    take(to.outer_offset, from.outer_offset, 4);
    take_codes(to.decoration_code, from.decoration_code, 2);
    for (int i = 0; i < 4; ++i)
        if (!from.decoration_paint[i].is_undefined())
            to.decoration_paint[i] = from.decoration_paint[i];
}

// --- Comparison by identity: strings by their blocks, handles by their objects. ---

bool same(const tool::string& a, const tool::string& b) {
    // Compares addresses, not characters. Equal text in two separate blocks counts as different,
    // so the answer can err towards a change but is cheap; interned strings make it exact.
    return a.c_str() == b.c_str();
}

bool same(const tool::ustring& a, const tool::ustring& b) {
    return a.c_str() == b.c_str();
}

bool same(const image_ref& a, const image_ref& b) {
    // Two references are the same only when both the table and the index agree; an equal index in
    // another table is another image.
    return a.table() == b.table() && a.index() == b.index();
}

bool same(const tool::value& a, const tool::value& b) {
    // The units take part, so equal numbers with different units differ. The payload is compared
    // as raw bits, without looking into what it may refer to.
    return a.type() == b.type() && a.units() == b.units() && a.payload_bits() == b.payload_bits();
}

bool same(const size_value* a, const size_value* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <class T>
bool same_words(const T* a, const T* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Transformations are compared by their first node. A chain joined by take_transformation starts
// with a fresh clone when the target already had nodes, so two records built from the same rules
// can still differ here.
bool same_layer(const image_layer& a, const image_layer& b) {
    return same(a.image, b.image) && a.repeat == b.repeat && a.attachment == b.attachment &&
           same(a.position, b.position, 5) && same(a.size, b.size, 2) &&
           a.transformation.ptr() == b.transformation.ptr() &&
           a.transformation_continues == b.transformation_continues && a.clip == b.clip &&
           same(a.offset, b.offset, 4);
}

bool same_chars(const char_style& a, const char_style& b) {
    return same(a.font_family, b.font_family) && a.font_size == b.font_size &&
           a.font_style == b.font_style && a.font_weight == b.font_weight &&
           a.line_height == b.line_height && a.white_space == b.white_space &&
           a.text_wrap == b.text_wrap && a.color == b.color && a.cursor == b.cursor &&
           a.direction == b.direction && a.selection_color == b.selection_color &&
           a.selection_background_color == b.selection_background_color &&
           a.text_transform == b.text_transform && a.mapping == b.mapping;
}

// Covers the same fields as merge_para_part; keep the two in step.
bool same_para(const para_style& a, const para_style& b) {
    return a.text_align == b.text_align && a.text_indent == b.text_indent &&
           same(a.list_style_image, b.list_style_image) &&
           a.list_style_position == b.list_style_position &&
           a.list_style_type == b.list_style_type && a.list_marker_color == b.list_marker_color &&
           a.list_marker_size == b.list_marker_size && a.list_marker_style == b.list_marker_style &&
           same(a.style_set_name, b.style_set_name);
}

// Compares each field that merge_rect_part copies, split into groups that return at the first
// difference. A field added to the merge but not here would let differs report two unlike records
// as equal.
bool same_rect(const rect_style& a, const rect_style& b) {
    if (!same_words(a.background_corner_colors, b.background_corner_colors, 4) ||
        !same_layer(a.background, b.background) || !same_layer(a.foreground, b.foreground) ||
        !same(a.border_width, b.border_width, 4) ||
        !same_words(a.border_color, b.border_color, 4) ||
        !same_words(a.border_style, b.border_style, 4) ||
        !same(a.border_radius, b.border_radius, 8) || !same(a.padding, b.padding, 4) ||
        !same(a.margin, b.margin, 4) || !same(a.hit_margin, b.hit_margin, 4))
        return false;
    if (a.outline_color != b.outline_color || a.outline_width != b.outline_width ||
        a.outline_style != b.outline_style || a.outline_offset != b.outline_offset ||
        a.outline_shift_x != b.outline_shift_x || a.outline_shift_y != b.outline_shift_y ||
        a.width != b.width || a.height != b.height || a.min_width != b.min_width ||
        a.min_height != b.min_height || a.max_width != b.max_width || a.max_height != b.max_height)
        return false;
    if (a.display != b.display || a.display_model != b.display_model ||
        a.visibility != b.visibility || a.float_code != b.float_code ||
        !same(a.float_name, b.float_name) || a.vertical_align != b.vertical_align ||
        a.horizontal_align != b.horizontal_align || a.flow.keyword != b.flow.keyword ||
        !same(a.flow.template_text, b.flow.template_text) || a.overflow_x != b.overflow_x ||
        a.overflow_y != b.overflow_y || !same(a.scroll_manner_x, b.scroll_manner_x) ||
        !same(a.scroll_manner_y, b.scroll_manner_y) || a.transition_kind != b.transition_kind ||
        a.text_decoration != b.text_decoration || a.clear != b.clear)
        return false;
    if (!same(a.behavior, b.behavior) || !same(a.prototype, b.prototype) ||
        !same(a.prototype_url, b.prototype_url) ||
        !same(a.context_menu_selector, b.context_menu_selector) ||
        !same(a.context_menu_url, b.context_menu_url) || !same(a.role, b.role) ||
        a.text_overflow != b.text_overflow ||
        a.foreground_image_cursor != b.foreground_image_cursor || a.position != b.position ||
        !same(a.vertical_scrollbar, b.vertical_scrollbar) ||
        !same(a.horizontal_scrollbar, b.horizontal_scrollbar))
        return false;
    if (a.border_spacing_x != b.border_spacing_x || a.border_spacing_y != b.border_spacing_y ||
        a.opacity != b.opacity || a.page_break_before != b.page_break_before ||
        a.page_break_after != b.page_break_after || a.page_break_inside != b.page_break_inside ||
        a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom ||
        a.z_index != b.z_index || !same(a.content, b.content) || a.draggable != b.draggable ||
        !same(a.accept_drop, b.accept_drop) || a.drop != b.drop)
        return false;
    // The set markers are compared as well as the sides, because merging copies an extent only
    // when its marker is set.
    for (int box = 0; box < 2; ++box)
        if (a.overflow_extent_set[box] != b.overflow_extent_set[box] ||
            !same(a.overflow_extent[box], b.overflow_extent[box], 4))
            return false;
    return same(a.outer_offset, b.outer_offset, 4) &&
           same_words(a.decoration_code, b.decoration_code, 2) &&
           same_words(a.decoration_paint, b.decoration_paint, 4);
}

bool is_positive_code(int32_t code) {
    // UNDEFINED_INT is excluded by name, so the result does not depend on its sign. A declared
    // code of 0 gives false as well.
    return code != UNDEFINED_INT && code > 0;
}

bool any_set(const size_value* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!values[i].is_undefined()) return true;
    return false;
}

// The blank after the tilde is required: "~ a" is a list to append, while "~a" is an ordinary list
// that replaces. The length test comes first because both characters are read.
bool begins_with_tilde(const tool::string& s) {
    return s.length() >= 2 && s[0] == '~' && s[1] == ' ';
}

bool ends_with_tilde(const tool::string& s) {
    // Negative indexes count from the end, so this asks for a blank and then a tilde as the last
    // two characters.
    return s.length() >= 2 && s[-2] == ' ' && s[-1] == '~';
}

// Removes blanks only, not tabs or line breaks; a string of nothing but blanks becomes empty.
tool::string trimmed_left(const tool::string& s) {
    int i = 0;
    while (i < s.length() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

tool::string trimmed_right(const tool::string& s) {
    int n = s.length();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.substr(0, n);
}

} // namespace

// A tilde marks the place where the other list goes: "~ b" puts b after the rules' list, "b ~"
// puts it before, and a list without either replaces the rules' list. An open tilde on the rules'
// side is carried into the result, so that later merges can still extend it.
tool::string combine_behavior_lists(const tool::string& rules, const tool::string& attribute) {
    const tool::string& l = rules;
    const tool::string& a = attribute;
    tool::string result;
    // An empty second list adds nothing, and the first is kept with its tildes.
    if (a.is_empty()) {
        result = l;
    } else if (begins_with_tilde(a)) {
        // The blank that is kept serves as the separator: with "~ b" the tail is " b", so "a"
        // becomes "a b" and "a ~" becomes "a b ~". With no list to follow, the leading blank is
        // trimmed and "b" is left.
        tool::string tail = a.substr(1); // begins with the blank
        if (ends_with_tilde(l))
            result = l.substr(0, l.length() - 2) + tail + " ~";
        else if (!l.is_empty())
            result = l + tail;
        else
            result = trimmed_left(tail);
    } else if (ends_with_tilde(a)) {
        // The mirror case: with "b ~" the head is "b ", so "a" becomes "b a" and "~ a" becomes "~
        // b a". A list with a tilde at both ends never gets here, as the test for the leading one
        // comes first.
        tool::string head = a.substr(0, a.length() - 1); // ends with the blank
        if (begins_with_tilde(l))
            result = "~ " + head + l.substr(2);
        else if (!l.is_empty())
            result = head + l;
        else
            result = trimmed_right(head);
    } else {
        result = a;
    }
    // Interned because behaviour strings are compared by address, in same and in
    // block::compute_style; without it, combining the same lists twice could look like a change.
    return css_name_pool::intern(result);
}

void merge_custom_properties(tool::array<custom_property>& to,
                             const tool::array<custom_property>& from) {
    // Going backwards makes the first of duplicate names win, as in find_custom_property: merging
    // x=1, x=2 into an empty list pushes x=2 and then overwrites it with 1. New names therefore
    // land in reverse order.
    for (int i = from.size() - 1; i >= 0; --i) {
        const custom_property& entry = from[i];
        bool found = false;
        for (custom_property& own : to)
            if (own.name_id == entry.name_id) {
                own.value = entry.value;
                found = true;
                break;
            }
        // Names that only the target has are left alone, so the list grows but never shrinks in a
        // merge.
        if (!found) to.push(entry);
    }
}

// Makes a fresh record on each call. The mark keeps it private: may_share_style_of refuses to
// share such a record, and decided_key_of refuses it as a parent because its values can change at
// the same address.
tool::handle<style> style::null_style() {
    tool::handle<style> s(new style());
    s->is_null = 1;
    return s;
}

// Leaves is_null, font and important untouched. Resolution relies on this when it assigns a
// computed record into a private one, which must stay private; give_back_scratch resets the three
// itself.
void style::assign(const style& other) {
    if (this == &other) return;
    name = other.name;
    hash = other.hash;
    chars = other.chars;
    para = other.para;
    rect = other.rect;
    actions = other.actions;
    custom_properties = other.custom_properties;
    transition = other.transition;
}

// Returns null when there is no !important record and create is false, so a caller that only looks
// must test the result. The record stays owned by this style.
style* style::ensure_extension(bool create) {
    if (!important && create) important = new style();
    return important.ptr();
}

// The mask picks the parts, and within a part only set fields are copied. The !important record is
// not merged here, whatever the mask.
void style::merge(const style* source, uint32_t mask) {
    // Makes a null source or a self-merge a no-op; a self-merge would otherwise append a
    // continuing transformation chain or a behaviour list to itself.
    if (!source || source == this) return;
    if (mask & merge_chars) merge_char_part(chars, source->chars);
    if (mask & merge_para) merge_para_part(para, source->para);
    // Either bit merges the box, but the background group needs merge_rect. With both bits given,
    // as compute_style does for the tag default, the background is included.
    if (mask & (merge_rect | merge_rect_without_background))
        merge_rect_part(rect, source->rect, (mask & merge_rect) != 0);
    // Handlers are replaced slot by slot, so a source that sets one event keeps the target's
    // others.
    if (mask & merge_handlers)
        for (int k = 0; k < handler_slot_count; ++k)
            if (source->actions.handlers[k]) actions.handlers[k] = source->actions.handlers[k];
    // The transition is one shared object and is replaced whole, never combined field by field.
    if ((mask & merge_transition) && source->transition) transition = source->transition;
    // Needs the exact full mask, not just some of its bits: inheritance, which passes only the
    // character and paragraph parts, does not bring the parent's custom properties along.
    if (mask == merge_all) merge_custom_properties(custom_properties, source->custom_properties);
    // The fields may have changed, so a hash taken before the merge must not survive it.
    hash = 0;
}

// Custom properties, the transition and the !important record are not compared. Callers that care
// test them separately, as block::resolve_style does with the transition.
bool style::differs(const style& other) const {
    if (this == &other) return false;
    if (!same_chars(chars, other.chars) || !same_para(para, other.para) ||
        !same_rect(rect, other.rect))
        return true;
    for (int k = 0; k < handler_slot_count; ++k)
        if (actions.handlers[k].ptr() != other.actions.handlers[k].ptr()) return true;
    return false;
}

// Asks whether a layout-related field is set, not whether its value differs from another record.
// Offsets count only in opposite pairs: left with right, or top with bottom, can fix a size, while
// left alone only moves the box.
bool style::affects_layout() const {
    const rect_style& r = rect;
    return !chars.font_family.is_empty() || !chars.font_size.is_undefined() ||
           !chars.line_height.is_undefined() || is_positive_code(chars.text_transform) ||
           r.visibility != UNDEFINED_INT || r.display != UNDEFINED_INT ||
           any_set(r.border_width, 4) || any_set(r.padding, 4) || any_set(r.margin, 4) ||
           !r.width.is_undefined() || !r.height.is_undefined() || !r.min_width.is_undefined() ||
           !r.min_height.is_undefined() || !r.max_width.is_undefined() ||
           !r.max_height.is_undefined() || (!r.left.is_undefined() && !r.right.is_undefined()) ||
           (!r.top.is_undefined() && !r.bottom.is_undefined()) || r.overflow_x != UNDEFINED_INT ||
           r.overflow_y != UNDEFINED_INT || !r.content.is_empty();
}

// Generated content counts as well as a text transform, since both make the shown text differ from
// the document's; a text_transform of 0 does not count.
bool style::transforms_text() const {
    return is_positive_code(chars.text_transform) || !rect.content.is_empty();
}

bool style::has_border(int side) const {
    if (!rect.has_border_side(side)) return false;
    uint32_t color = rect.border_color[side];
    if (color == TRANSPARENT_COLOR) return true;
    return rect.border_style[side] != border_solid;
}

} // namespace html
