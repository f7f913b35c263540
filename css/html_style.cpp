// The shared placeholder record and the record queries the document model reads.
#include "css/html_style.h"

#include "core/tool_startup.h"

#include <new>

namespace html {

// The placeholder's storage. The record is never destroyed, so elements that outlive the
// process's detach (or static destruction) still hold a valid record; a default record owns
// no memory, so nothing is lost by not destroying it.
alignas(style) unsigned char placeholder_style_storage[sizeof(style)];

namespace {

bool is_placeholder_record(const style* record) {
    return static_cast<const void*>(record) == style::placeholder_address();
}

// Lets an unset code compare equal to an explicit 0. The caller passes the unset encoding of that
// very field: UNDEFINED_CODE_255 for font_style and direction, UNDEFINED_INT for the others. With
// the wrong one, the unset marker would go through as an ordinary value.
int32_t code_or_zero(int32_t code, int32_t unset) {
    return code == unset ? 0 : code;
}

bool is_intrinsic_keyword(const size_value& v) {
    return v.primary.is_keyword(keyword_min_intrinsic) ||
           v.primary.is_keyword(keyword_max_intrinsic);
}

bool is_set_not_auto(const size_value& v) {
    return !v.is_undefined() && !v.primary.is_keyword(keyword_auto);
}

// Both pointers must lead to at least count elements; the per-side callers pass 4.
bool same_sizes(const size_value* a, const size_value* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

style* style::placeholder() {
    // The static local runs the placement new once, even when several threads make the first call
    // together. It holds a plain pointer, so no destructor of the record is registered for exit.
    static style* const made = new (placeholder_style_storage) style();
    return made;
}

void release_placeholder_style() {
    // Going through placeholder() makes the record if nothing has asked for it yet. The font is
    // not owned, so the pointer is dropped without a release.
    style::placeholder()->font = nullptr;
}

LONG style::add_ref() {
    if (is_placeholder_record(this)) return 1;
    return tool::resource::add_ref();
}

LONG style::release() {
    // The constant 1 never reports a last reference, and the counting in tool::resource is not
    // reached, so the static storage is never given up for deletion.
    if (is_placeholder_record(this)) return 1;
    return tool::resource::release();
}

int32_t flow_value::kind() const {
    // A template text wins even when a keyword is set as well.
    if (!template_text.is_empty()) return 6;
    return keyword == UNDEFINED_INT ? 0 : keyword;
}

bool char_style::preserves_white_space() const {
    return white_space != UNDEFINED_INT && white_space != white_space_normal &&
           white_space != white_space_nowrap;
}

int32_t rect_style::min_overflow() const {
    // UNDEFINED_INT is the lowest int32_t, so a plain minimum would choose the unset side. With x
    // unset and y overflow_hidden the result is 2.
    if (overflow_x == UNDEFINED_INT) return overflow_y;
    if (overflow_y == UNDEFINED_INT) return overflow_x;
    return overflow_x < overflow_y ? overflow_x : overflow_y;
}

int32_t rect_style::max_overflow() const {
    // Without this test two unset codes would both count 0 and come out as overflow_none.
    if (overflow_x == UNDEFINED_INT && overflow_y == UNDEFINED_INT) return UNDEFINED_INT;
    int32_t x = overflow_x == UNDEFINED_INT ? 0 : (overflow_x & 0xFFFF);
    int32_t y = overflow_y == UNDEFINED_INT ? 0 : (overflow_y & 0xFFFF);
    return x > y ? x : y;
}

bool rect_style::is_not_rendered() const {
    return display == UNDEFINED_INT || display == display_none || visibility == visibility_collapse;
}

bool rect_style::has_border_side(int side) const {
    if (side < 0 || side > 3) return false;
    if (border_style[side] == UNDEFINED_INT || border_style[side] == border_none) return false;
    // An unset width still counts as a border once the style is set, whereas unset padding counts
    // as none.
    return border_width[side].is_undefined() || border_width[side].primary.value != 0;
}

bool rect_style::has_padding_side(int side) const {
    if (side < 0 || side > 3) return false;
    return !padding[side].is_undefined() && padding[side].primary.value != 0;
}

bool rect_style::is_layout_boundary() const {
    if (overflow_x == UNDEFINED_INT || overflow_y == UNDEFINED_INT) return false;
    // Relies on the numeric order of overflow_code: none (0) and visible (1) fall below hidden
    // (2), the clipping and scrolling codes do not.
    if (overflow_x < overflow_hidden || overflow_y < overflow_hidden) return false;
    if ((position == position_absolute || position == position_fixed ||
         position == position_popup) &&
        is_set_not_auto(left) && is_set_not_auto(top))
        return true;
    if (is_intrinsic_keyword(width) || is_intrinsic_keyword(min_width) ||
        is_intrinsic_keyword(max_width) || is_intrinsic_keyword(min_height) ||
        is_intrinsic_keyword(max_height))
        return false;
    // Height has to be given, since an unset or auto height follows the content. Width is stopped
    // only by the intrinsic keywords, so an auto width passes.
    if (height.is_undefined() || height.primary.is_keyword(keyword_auto) ||
        is_intrinsic_keyword(height))
        return false;
    return true;
}

bool style::is_visible() const {
    if (rect.display == UNDEFINED_INT || rect.display == display_none) return false;
    // Differs from is_not_rendered: a displayed box with visibility_hidden is not visible, yet
    // still counts as rendered.
    if (rect.visibility != UNDEFINED_INT && rect.visibility != visibility_visible) return false;
    return rect.opacity == UNDEFINED_OPACITY || rect.opacity != 0;
}

bool style::equals_visually(const style& o) const {
    if (this == &o) return true;
    const char_style &a = chars, &b = o.chars;
    if (!(a.font_family == b.font_family) || a.font_size != b.font_size ||
        code_or_zero(a.font_style, UNDEFINED_CODE_255) !=
            code_or_zero(b.font_style, UNDEFINED_CODE_255) ||
        code_or_zero(a.font_weight, UNDEFINED_INT) != code_or_zero(b.font_weight, UNDEFINED_INT) ||
        a.line_height != b.line_height ||
        code_or_zero(a.white_space, UNDEFINED_INT) != code_or_zero(b.white_space, UNDEFINED_INT) ||
        code_or_zero(a.direction, UNDEFINED_CODE_255) !=
            code_or_zero(b.direction, UNDEFINED_CODE_255) ||
        code_or_zero(a.text_transform, UNDEFINED_INT) !=
            code_or_zero(b.text_transform, UNDEFINED_INT) ||
        a.mapping != b.mapping)
        return false;

    // Alignment 0, the default of para_style, compares equal to 1; 0 and 2 still differ.
    auto align = [](int32_t code) { return code == 0 ? 1 : code; };
    if (align(para.text_align) != align(o.para.text_align) ||
        para.text_indent != o.para.text_indent ||
        para.list_style_position != o.para.list_style_position)
        return false;

    const rect_style &r = rect, &s = o.rect;
    // The overflow codes are compared raw, so unset differs from overflow_none, while an unset
    // clear equals 0.
    return same_sizes(r.border_width, s.border_width, 4) && same_sizes(r.padding, s.padding, 4) &&
           same_sizes(r.margin, s.margin, 4) && r.width == s.width && r.height == s.height &&
           r.min_width == s.min_width && r.min_height == s.min_height &&
           r.max_width == s.max_width && r.max_height == s.max_height &&
           r.is_not_rendered() == s.is_not_rendered() && r.float_code == s.float_code &&
           r.flow.kind() == s.flow.kind() && r.overflow_x == s.overflow_x &&
           r.overflow_y == s.overflow_y &&
           code_or_zero(r.clear, UNDEFINED_INT) == code_or_zero(s.clear, UNDEFINED_INT) &&
           r.content == s.content;
}

namespace {

void detach_styles() {
    release_placeholder_style();
}

} // namespace

// No start-up function is given, because placeholder() builds the record on first use.
VANTLE_STARTUP_STEP(placeholder_style_step, css, nullptr, detach_styles);

} // namespace html
