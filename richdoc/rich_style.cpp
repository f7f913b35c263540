// Style records: their words, equality, merges by part mask and hash, and the style sheet's
// interning table and rule list.
#include "richdoc/rich_style.h"

#include "graphics/font.h"
#include "graphics/screen_dpi.h"

namespace rubric {

namespace {

// One word for a pointer: interned strings and calc objects enter the hash by identity.
uint32_t pointer_word(const void* p) {
    // Folds the upper half of a 64-bit address into the lower one; a null pointer gives 0. The
    // word depends on where the object lies in memory, so hashes built from it hold only within
    // one run of the process and must not be stored.
    uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(p));
    return uint32_t(v ^ (v >> 32));
}

// A calc length is hashed by its object's address, so two calc objects of equal content give
// different words. The unit is written as a word of its own by size_words, which keeps equal
// numbers of different units apart.
uint32_t length_word(const html::length_value& l) {
    return l.unit == html::unit_calc ? pointer_word(l.calc) : uint32_t(l.value);
}

// The four words of a size value: unit and value of each length.
uint32_t* size_words(uint32_t* out, const html::size_value& s) {
    *out++ = uint32_t(s.primary.unit);
    *out++ = length_word(s.primary);
    *out++ = uint32_t(s.secondary.unit);
    *out++ = length_word(s.secondary);
    return out;
}

// Compares buffers, not characters, which is enough only while family names come from the intern
// pool. Two empty names are equal whatever their buffers, in line with words(), which turns an
// empty name into the null pointer's word.
bool same_family(const tool::string& a, const tool::string& b) {
    return a.c_str() == b.c_str() || (a.is_empty() && b.is_empty());
}

// The unset value in the source means "leave the target alone", so a merge can never return a
// field to unset. inherit_code differs from undefined_code and is therefore copied like an
// ordinary value.
template <class T>
void set_if(T& target, const T& source, const T& unset) {
    if (source != unset) target = source;
}

void set_size_if(html::size_value& target, const html::size_value& source) {
    if (!source.is_undefined()) target = source;
}

} // namespace

// Writes 1 + 4 + 2 + 4 + 4 = 15 words. record_hash passes a stack array of exactly word_count
// entries, so a new field needs a larger word_count as well as a line here and one in operator==.
void char_style::words(uint32_t* out) const {
    *out++ = pointer_word(font_family.is_empty() ? nullptr : font_family.c_str());
    out = size_words(out, font_size);
    *out++ = uint32_t(font_style);
    *out++ = uint32_t(font_weight);
    out = size_words(out, line_height);
    *out++ = uint32_t(text_decoration);
    *out++ = uint32_t(white_space);
    *out++ = color;
    *out++ = uint32_t(text_align);
}

bool char_style::operator==(const char_style& o) const {
    return same_family(font_family, o.font_family) && font_size == o.font_size &&
           font_style == o.font_style && font_weight == o.font_weight &&
           line_height == o.line_height && text_decoration == o.text_decoration &&
           white_space == o.white_space && color == o.color && text_align == o.text_align;
}

void para_style::words(uint32_t* out) const {
    out = size_words(out, text_indent);
    *out++ = uint32_t(list_style_image);
    *out++ = uint32_t(list_style_position);
    *out++ = uint32_t(list_style_type);
    *out++ = uint32_t(direction);
}

bool para_style::operator==(const para_style& o) const {
    return text_indent == o.text_indent && list_style_image == o.list_style_image &&
           list_style_position == o.list_style_position && list_style_type == o.list_style_type &&
           direction == o.direction;
}

// The count is 16 background words, 56 for the four-sided borders, paddings and margins, 12 for
// width, height and spacing, and 2 for the last codes: 86 in all. Words and operator== must cover
// the same fields, or interning could either share differing records or miss equal ones.
void box_style::words(uint32_t* out) const {
    for (uint32_t c : background_colors)
        *out++ = c;
    *out++ = pointer_word(background_image.table());
    *out++ = uint32_t(background_image.index());
    *out++ = uint32_t(background_attachment);
    *out++ = uint32_t(background_repeat);
    out = size_words(out, background_position_x);
    out = size_words(out, background_position_y);
    for (const html::size_value& s : border_widths)
        out = size_words(out, s);
    for (uint32_t c : border_colors)
        *out++ = c;
    for (int32_t s : border_styles)
        *out++ = uint32_t(s);
    for (const html::size_value& s : paddings)
        out = size_words(out, s);
    for (const html::size_value& s : margins)
        out = size_words(out, s);
    out = size_words(out, width);
    out = size_words(out, height);
    out = size_words(out, border_spacing);
    *out++ = uint32_t(float_side);
    *out++ = uint32_t(vertical_align);
}

bool box_style::operator==(const box_style& o) const {
    for (int i = 0; i < 4; ++i)
        if (background_colors[i] != o.background_colors[i] ||
            border_widths[i] != o.border_widths[i] || border_colors[i] != o.border_colors[i] ||
            border_styles[i] != o.border_styles[i] || paddings[i] != o.paddings[i] ||
            margins[i] != o.margins[i])
            return false;
    return background_image.table() == o.background_image.table() &&
           background_image.index() == o.background_image.index() &&
           background_attachment == o.background_attachment &&
           background_repeat == o.background_repeat &&
           background_position_x == o.background_position_x &&
           background_position_y == o.background_position_y && width == o.width &&
           height == o.height && border_spacing == o.border_spacing && float_side == o.float_side &&
           vertical_align == o.vertical_align;
}

box_style& box_style::reset() {
    *this = box_style();
    return *this;
}

style::style(const style& other)
    : tool::resource(other), chars(other.chars), para(other.para), box(other.box),
      cached_font_(other.cached_font_), hash_(other.hash_) {}

// The unset value differs by field: 255 for the font style, 0 for the alignment, undefined_code
// for the weight and the other codes. Each must match the default in char_style, or a field nobody
// set would overwrite the target.
void style::merge_char(char_style& t, const char_style& s) {
    set_if(t.color, s.color, no_color);
    if (!s.font_family.is_empty()) t.font_family = s.font_family;
    set_if(t.font_style, s.font_style, 255);
    set_size_if(t.font_size, s.font_size);
    set_if(t.font_weight, s.font_weight, undefined_code);
    set_size_if(t.line_height, s.line_height);
    set_if(t.text_decoration, s.text_decoration, undefined_code);
    set_if(t.white_space, s.white_space, undefined_code);
    set_if(t.text_align, s.text_align, 0);
}

void style::merge_para(para_style& t, const para_style& s) {
    set_size_if(t.text_indent, s.text_indent);
    set_if(t.list_style_image, s.list_style_image, -1);
    set_if(t.list_style_position, s.list_style_position, 255);
    set_if(t.list_style_type, s.list_style_type, undefined_code);
    set_if(t.direction, s.direction, 255);
}

void style::merge_box(box_style& t, const box_style& s, bool with_background) {
    if (with_background) {
        for (int i = 0; i < 4; ++i)
            set_if(t.background_colors[i], s.background_colors[i], no_color);
        // Two kinds of source reference count as set: one with a table, and one with index -1,
        // which replaces the target's image even without a table.
        if (s.background_image.table() || s.background_image.index() == -1)
            t.background_image = s.background_image;
        set_if(t.background_attachment, s.background_attachment, undefined_code);
        set_if(t.background_repeat, s.background_repeat, undefined_code);
        set_size_if(t.background_position_x, s.background_position_x);
        set_size_if(t.background_position_y, s.background_position_y);
    }
    for (int i = 0; i < 4; ++i) {
        set_size_if(t.border_widths[i], s.border_widths[i]);
        set_if(t.border_colors[i], s.border_colors[i], no_color);
        set_if(t.border_styles[i], s.border_styles[i], undefined_code);
        set_size_if(t.paddings[i], s.paddings[i]);
        set_size_if(t.margins[i], s.margins[i]);
    }
    set_size_if(t.border_spacing, s.border_spacing);
    set_if(t.float_side, s.float_side, undefined_code);
    set_if(t.vertical_align, s.vertical_align, 0);
}

void style::merge(const style* source, uint32_t mask) {
    if (!source) return;
    if (mask & part_character) merge_char(chars, source->chars);
    if (mask & part_paragraph) merge_para(para, source->para);
    // Either box bit merges the box, but only part_box brings the background. With both bits set,
    // as in part_all, the background is included.
    if (mask & (part_box | part_box_without_background))
        merge_box(box, source->box, (mask & part_box) != 0);
    // A copied record carries the hash of its original, so it must be dropped once fields may have
    // changed; otherwise intern_style would search the wrong bucket.
    hash_ = 0;
}

// Each step mixes the previous value with the next word, so the order of the words matters. For
// fifteen words h starts at 15, and the first step adds 3 (15 >> 2), 960 (15 << 6), the constant
// and the hash of the first word. An empty run gives 0.
uint32_t style::hash(const uint32_t* words, int count) {
    uint32_t h = uint32_t(count);
    for (int i = 0; i < count; ++i)
        h = (h >> 2) + 0x9E3779B9u + (h << 6) + tool::hash_uint(words[i]);
    return h;
}

uint32_t style::record_hash() {
    if (hash_) return hash_;
    uint32_t c[char_style::word_count], p[para_style::word_count], b[box_style::word_count];
    chars.words(c);
    para.words(p);
    box.words(b);
    // From here the three part hashes are chained by the same step as in hash(), starting from 0
    // and taking each part hash as it is: character, then paragraph, then box. A result of 0 would
    // look like "not computed" and merely be worked out again on the next call.
    uint32_t a = hash(c, char_style::word_count) + 0x9E3779B9u;
    uint32_t pb = hash(p, para_style::word_count) + 0x9E3779B9u;
    uint32_t m = (a >> 2) + (a << 6) + pb;
    uint32_t bc = hash(b, box_style::word_count) + 0x9E3779B9u;
    hash_ = bc + (m << 6) + (m >> 2);
    return hash_;
}

// Only the primary length is read. The division by 100 shows that absolute_points answers
// thousandths of a point: 12000 becomes 120, that is 12 points.
int32_t style::font_size_tenths(const html::size_value& size) {
    const html::length_value& l = size.primary;
    switch (l.unit) {
    case html::unit_in:
    case html::unit_cm:
    case html::unit_mm:
    case html::unit_pt:
    case html::unit_pc:
    case html::unit_dip:
        return html::mul_div(html::absolute_points(l), 1, 100);
    case html::unit_px:
        // A point is 1/72 inch, hence 720 tenths to the inch: 16 pixels at 96 dpi give 16 * 720 /
        // 96 = 120.
        return html::mul_div(l.value, 720, gool::screen_dpi());
    case html::unit_keyword:
        return l.value >= html::keyword_xx_small && l.value <= html::keyword_xx_large
                   ? html::font_size_steps[l.value]
                   : 100;
    case html::unit_em:
    case html::unit_ex:
        // Em and ex values are in thousandths and count alike: 1.5em is 1500 and gives 150, or 15
        // points. The parent's font size plays no part.
        return html::mul_div(l.value, 100, 1000);
    case html::unit_percent:
        return l.percent();
    default:
        return 100;
    }
}

gool::font* style::font() {
    if (cached_font_) return cached_font_;
    tool::string family =
        chars.font_family.is_empty() ? tool::string("Verdana") : chars.font_family;
    // An unset weight is not bold, and neither is inherit_code, which is negative as an int32_t.
    bool bold = chars.font_weight != undefined_code && chars.font_weight >= 700;
    bool italic = chars.font_style != 255 && chars.font_style != 0;
    cached_font_ = gool::font_cache::get(family, font_size_tenths(chars.font_size), bold, italic);
    return cached_font_;
}

bool style::same_parts(const style& other) const {
    return chars == other.chars && para == other.para && box == other.box;
}

style_sheet::~style_sheet() {
    clear();
}

// Hashing r first stores the hash in r, so the copy made below takes it along. A full comparison
// runs only when the hashes agree, since a bucket mixes hashes: 6 and 70 both fall into bucket 6
// of 32.
tool::handle<style> style_sheet::intern_style(style& r) {
    uint32_t h = r.record_hash();
    tool::array<entry>& bucket = buckets_[h % bucket_count];
    for (const entry& e : bucket) {
        style* stored = styles_[e.index];
        if (e.hash == h && stored->same_parts(r)) return stored;
    }
    // The sheet keeps a copy because the caller may go on changing r, while an interned record
    // must stay as it is.
    tool::handle<style> copy(new style(r));
    int index = styles_.push(copy);
    bucket.push(entry{h, index});
    return copy;
}

// Buckets hold indexes into styles_, so both must be emptied together; a leftover entry would
// point past the end or at another style.
void style_sheet::clear() {
    rule_counter_ = 0;
    first_table_.clear();
    for (tool::array<entry>& bucket : buckets_)
        bucket.clear();
    styles_.clear();
    rules_.clear();
    images_.clear();
}

// Both counters are raised before use, so numbering starts at 1. After five rules and a clear, the
// next rule gets sequence 1 but handle 6. The rule is only appended: sort_rules must run before
// the list is in match order.
void style_sheet::add_rule(const tool::string& origin, style_rule* subject, style* declarations) {
    subject->sequence = ++rule_counter_;
    subject->handle = ++handle_counter_;
    subject->origin = origin;
    subject->declarations = declarations;
    rules_.push(subject);
}

} // namespace rubric
