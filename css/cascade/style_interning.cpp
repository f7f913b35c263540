// Interning of computed styles: the hash of a record's parts and the table of a document's
// style set that keeps one shared record per distinct style.
#include "css/cascade/html_style_set.h"

#include "core/tool_hash.h"

#include <cstdint>

namespace html {

namespace {

// Mixes words into a running hash. Strings and handles enter by identity, as the equality
// test compares them, so that equal records always hash alike.
class part_hasher {
public:
    explicit part_hasher(uint32_t words) : v_(words) {}

    // The running value is shifted before the new word is added, so the order of calls matters:
    // the same words in another order generally give another result. Overflow simply wraps, as the
    // arithmetic is unsigned.
    void word(uint32_t k) { v_ = (v_ >> 2) + (v_ << 6) + 0x9E3779B9u + tool::hash_uint(k); }
    void code(int32_t k) { word(uint32_t(k)); }
    void pointer(const void* p) {
        uintptr_t bits = reinterpret_cast<uintptr_t>(p);
        word(uint32_t(bits));
        // On a 64-bit build the upper half of the address enters as a second word. The widening
        // before the shift keeps the expression valid where a pointer has only 32 bits.
        if (sizeof(bits) > 4) word(uint32_t(uint64_t(bits) >> 32));
    }
    void length(const length_value& l) {
        code(l.unit);
        code(l.value);
        // A plain length adds two words and a calculated one adds its address as well. Two
        // separately made calculations therefore hash apart even when they say the same.
        if (l.calc) pointer(l.calc);
    }
    void size(const size_value& s) {
        length(s.primary);
        length(s.secondary);
    }
    void sizes(const size_value* s, int count) {
        for (int i = 0; i < count; ++i)
            size(s[i]);
    }
    // Hashes the address of the characters, not the characters, so equal text held in two buffers
    // gives two different values.
    void text(const tool::string& s) { pointer(s.c_str()); }
    void text(const tool::ustring& s) { pointer(s.c_str()); }
    void image(const image_ref& r) {
        pointer(r.table());
        code(r.index());
    }
    // Type and units enter beside the payload, so the same bits under another type or unit are
    // kept apart.
    void value(const tool::value& v) {
        code(int32_t(v.type()));
        code(int32_t(v.units()));
        uint64_t bits = v.payload_bits();
        word(uint32_t(bits));
        word(uint32_t(bits >> 32));
    }
    void layer(const image_layer& l) {
        image(l.image);
        code(l.repeat);
        code(l.attachment);
        sizes(l.position, 5);
        sizes(l.size, 2);
        pointer(l.transformation.ptr());
        word(l.transformation_continues);
        code(l.clip);
        sizes(l.offset, 4);
    }

    uint32_t result() const { return v_; }

private:
    uint32_t v_;
};

uint32_t hash_chars(const char_style& c) {
    part_hasher h(20);
    h.text(c.font_family);
    h.size(c.font_size);
    h.code(c.font_style);
    h.code(c.font_weight);
    h.size(c.line_height);
    h.code(c.white_space);
    h.code(c.text_wrap);
    h.word(c.color);
    h.code(c.cursor);
    h.code(c.direction);
    h.word(c.selection_color);
    h.word(c.selection_background_color);
    h.code(c.text_transform);
    h.word(c.mapping);
    return h.result();
}

uint32_t hash_para(const para_style& p) {
    part_hasher h(16);
    h.code(p.text_align);
    h.size(p.text_indent);
    h.image(p.list_style_image);
    h.code(p.list_style_position);
    h.code(p.list_style_type);
    h.word(p.list_marker_color);
    h.size(p.list_marker_size);
    h.code(p.list_marker_style);
    h.text(p.style_set_name);
    return h.result();
}

// A field mixed in here must also count in the equality test; otherwise two records that compare
// equal could get different hashes and would not be shared. A field that is compared but not mixed
// in only costs extra comparisons.
uint32_t hash_rect(const rect_style& r) {
    part_hasher h(318);
    for (uint32_t c : r.background_corner_colors)
        h.word(c);
    h.layer(r.background);
    h.layer(r.foreground);
    h.sizes(r.border_width, 4);
    for (int i = 0; i < 4; ++i) {
        h.word(r.border_color[i]);
        h.code(r.border_style[i]);
    }
    h.sizes(r.border_radius, 8);
    h.sizes(r.padding, 4);
    h.sizes(r.margin, 4);
    h.sizes(r.hit_margin, 4);
    h.word(r.outline_color);
    h.size(r.outline_width);
    h.code(r.outline_style);
    h.size(r.outline_offset);
    h.size(r.outline_shift_x);
    h.size(r.outline_shift_y);
    h.size(r.width);
    h.size(r.height);
    h.size(r.min_width);
    h.size(r.min_height);
    h.size(r.max_width);
    h.size(r.max_height);
    h.code(r.display);
    h.code(r.display_model);
    h.code(r.visibility);
    h.code(r.float_code);
    h.text(r.float_name);
    h.code(r.vertical_align);
    h.code(r.horizontal_align);
    h.code(r.flow.keyword);
    h.text(r.flow.template_text);
    h.code(r.overflow_x);
    h.code(r.overflow_y);
    h.value(r.scroll_manner_x);
    h.value(r.scroll_manner_y);
    h.code(r.transition_kind);
    h.code(r.text_decoration);
    h.code(r.clear);
    h.text(r.behavior);
    h.text(r.prototype);
    h.text(r.prototype_url);
    h.text(r.context_menu_selector);
    h.text(r.context_menu_url);
    h.text(r.role);
    h.code(r.text_overflow);
    h.code(r.foreground_image_cursor);
    h.code(r.position);
    h.text(r.vertical_scrollbar);
    h.text(r.horizontal_scrollbar);
    h.size(r.border_spacing_x);
    h.size(r.border_spacing_y);
    h.word(r.opacity);
    h.code(r.page_break_before);
    h.code(r.page_break_after);
    h.code(r.page_break_inside);
    h.size(r.left);
    h.size(r.top);
    h.size(r.right);
    h.size(r.bottom);
    h.code(r.z_index);
    h.text(r.content);
    h.code(r.draggable);
    h.text(r.accept_drop);
    h.code(r.drop);
    for (int box = 0; box < 2; ++box) {
        h.word(r.overflow_extent_set[box]);
        h.sizes(r.overflow_extent[box], 4);
    }
    h.sizes(r.outer_offset, 4);
    h.code(r.decoration_code[0]);
    h.code(r.decoration_code[1]);
    for (const length_value& l : r.decoration_paint)
        h.length(l);
    return h.result();
}

// Takes the word as it is, without hashing it first as part_hasher does. With h at 4 and w at 1
// the result is 1 + 256 + 1 + 0x9E3779B9, that is 0x9E377ABB.
void mix(uint32_t& h, uint32_t w) {
    h = (h >> 2) + (h << 6) + w + 0x9E3779B9u;
}

} // namespace

// Computed once and kept in the record, so the hashed fields must not change after the first call.
// Zero stands for not computed yet; a record whose hash really is 0 is just hashed again on each
// call.
uint32_t style::hash_value() {
    if (hash) return hash;
    uint32_t h = name.hash();
    mix(h, hash_chars(chars));
    mix(h, hash_para(para));
    mix(h, hash_rect(rect));
    // Only the names enter. Records whose custom properties differ in value alone share a hash and
    // are told apart by same_custom_properties.
    for (const custom_property& p : custom_properties)
        mix(h, p.name_id);
    hash = h;
    return h;
}

namespace {

// The custom properties of two records are the same names with equal values, in one order.
bool same_custom_properties(const style& a, const style& b) {
    if (a.custom_properties.size() != b.custom_properties.size()) return false;
    for (int i = 0; i < a.custom_properties.size(); ++i)
        if (a.custom_properties[i].name_id != b.custom_properties[i].name_id ||
            !(a.custom_properties[i].value == b.custom_properties[i].value))
            return false;
    return true;
}

} // namespace

// Also hands back the bucket that was searched, even when nothing is found, so that enter can add
// to it without a second lookup.
tool::handle<style> style_cache::find_equal(style& scratch, tool::array<entry>*& bucket) {
    const uint32_t h = scratch.hash_value();
    // The table gets its full size at the first search and is not resized here afterwards, which
    // keeps the returned bucket pointer usable until enter.
    if (buckets.is_empty()) buckets.set_size(bucket_count);
    bucket = &buckets[int(h % uint32_t(bucket_count))];
    for (int i = 0; i < bucket->size(); ++i) {
        const entry& e = (*bucket)[i];
        // The full hashes are compared first because a bucket mixes many of them: with 10 buckets,
        // 7 and 17 would meet in one. The field comparisons then run only for a real candidate.
        if (e.hash == h && !styles[e.index]->differs(scratch) &&
            same_custom_properties(*styles[e.index], scratch))
            return styles[e.index];
    }
    return nullptr;
}

// The caller must have searched this bucket without success and have set the hash of the record;
// neither is checked here.
tool::handle<style> style_cache::enter(const tool::handle<style>& made,
                                       tool::array<entry>& bucket) {
    styles.push(made);
    // The index is read after the push, so the first record gets 0. Entries refer to records by
    // position, so the list must not be reordered while they exist.
    bucket.push(entry{made->hash, styles.size() - 1});
    return made;
}

// Leaves the caller's record free for reuse: when nothing equal exists, the table keeps a copy.
tool::handle<style> style_cache::intern(style& scratch) {
    tool::array<entry>* bucket = nullptr;
    if (tool::handle<style> found = find_equal(scratch, bucket)) return found;
    tool::handle<style> made(new style(scratch));
    // The hash and the custom properties are set by hand after the copy; enter files the record
    // under this hash, and later searches compare both.
    made->hash = scratch.hash;
    made->custom_properties = scratch.custom_properties;
    return enter(made, *bucket);
}

// Saves the copy by letting the caller's own record become the shared one. After that the caller's
// handle and the table hold the same object, so it must no longer be used as a scratch record.
tool::handle<style> style_cache::intern_adopting(const tool::handle<style>& scratch) {
    // With another holder the record could still be altered through that handle after it was
    // entered, so it is copied instead.
    if (scratch->ref_count() != 1) return intern(*scratch);
    tool::array<entry>* bucket = nullptr;
    if (tool::handle<style> found = find_equal(*scratch, bucket)) return found;
    // What the copy constructor leaves out: the tail and the resolved font (the custom
    // properties are kept: records are equal only with the same ones).
    scratch->is_null = 0;
    // Cleared so that an adopted record ends up in the same state as one copied by intern. This
    // happens only after the search failed; when an equal record is found, the scratch keeps these
    // members.
    scratch->font = nullptr;
    scratch->transition = nullptr;
    scratch->important = nullptr;
    return enter(scratch, *bucket);
}

} // namespace html
