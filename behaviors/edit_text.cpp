// The edit box's text: where it lives, the character filter and the maximum length, change
// scopes with the empty and invalid states, text transformation, the value, the intrinsic
// sizes, and the registration of the edit family.
#include "behaviors/edit_ctl.h"

#include "behaviors/edit_variants.h"
#include "behaviors/masked_edit.h"

#include "core/tool_slice.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_length.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "layout/paragraph/para_runs.h"
#include "platform/user32/user32.h"
#include "view/html_view.h"

namespace html {

namespace {

uint32_t attribute_named(const char* name) {
    return uint32_t(attribute_id_by_cstr(name));
}

uint32_t invalid_attribute() {
    // The id is looked up on the first call and kept, so later scopes do not search for the name
    // again.
    static const uint32_t id = attribute_named("invalid");
    return id;
}

// The first half of a UTF-16 surrogate pair, 0xD800 to 0xDBFF; is_low tests the second half. Both
// ranges matter wherever text is cut or filtered, since half a pair is not a character.
bool is_high(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

// True when the width, min-width or max-width is an intrinsic keyword. The box is then as wide as
// its text asks, which is why notify_changed requests an update of the element after a change.
bool edit_sizes_by_content(const style& s) {
    auto intrinsic = [](const size_value& v) {
        return v.primary.is_keyword(keyword_min_intrinsic) ||
               v.primary.is_keyword(keyword_max_intrinsic);
    };
    return intrinsic(s.rect.width) || intrinsic(s.rect.min_width) || intrinsic(s.rect.max_width);
}

// --- The character filter ---

void char_filter::mark(char16_t from, char16_t to, bool on) {
    // The counter is wider than char16_t on purpose: with to at 0xFFFF a 16-bit counter would wrap
    // to 0 and the loop would not end. Both ends of the range are included.
    for (uint32_t u = from; u <= to; ++u) {
        // One bit stands for each UTF-16 unit: the upper bits pick the word, the low six the bit
        // in it. 'A' is 65, so it is bit 1 of word 1.
        uint64_t bit = uint64_t(1) << (u & 63);
        if (on)
            bits_[u >> 6] |= bit;
        else
            bits_[u >> 6] &= ~bit;
    }
}

// Builds the bit set from a list of single characters and ranges written with '~'. "0~9." marks
// '0' to '9' in one step of three units, then '.' alone. The old bits are cleared first, so a
// filter can be parsed again.
void char_filter::parse(const tool::ustring& text) {
    for (uint64_t& b : bits_)
        b = 0;
    // An empty filter accepts everything, and accepts() then answers without looking at the bits.
    everything_ = text.is_empty();
    if (everything_) return;
    const char16_t* p = text.c_str();
    int n = text.length();
    int i = 0;
    bool negated = p[0] == u'^';
    if (negated) {
        // A leading '^' turns the list into exceptions: all units are switched on first and the
        // listed ones are then switched off. A '^' further on is an ordinary character.
        mark(0, 0xFFFF, true);
        i = 1;
    }
    while (i < n) {
        char16_t first = p[i];
        // A range needs a unit on both sides of the '~'. In "a~" or "~a" there is none on one
        // side, so the '~' is marked as a plain character.
        if (i + 2 < n && p[i + 1] == u'~' && p[i + 2] != 0) {
            char16_t last = p[i + 2];
            // The ends may come in either order, "9~0" marking the same units as "0~9"; mark()
            // itself would do nothing with a reversed pair.
            if (first <= last)
                mark(first, last, !negated);
            else
                mark(last, first, !negated);
            i += 3;
        } else {
            mark(first, first, !negated);
            ++i;
        }
    }
}

bool char_filter::accepts(char16_t unit) const {
    if (everything_) return true;
    return (bits_[unit >> 6] >> (unit & 63)) & 1;
}

// Returns how many units of the text to keep under the limit, a negative limit counting as 0. With
// 'a' followed by a surrogate pair and a limit of 2, the cut would fall inside the pair, so the
// answer is 1. Reading text[limit] stays in range because the length is greater than the limit by
// then.
int edit_cut_length(const char16_t* text, int length, int limit) {
    if (limit < 0) limit = 0;
    if (length <= limit) return length;
    // A pair cut between its halves goes whole.
    if (limit > 0 && is_high(text[limit - 1]) && is_low(text[limit])) return limit - 1;
    return limit;
}

// --- The object ---

edit_ctl::edit_ctl(builtin_behavior kind) : builtin_ctl(kind) {}

edit_ctl::~edit_ctl() {
    undo_head = nullptr;
    redo_head = nullptr;
}

// Finds the block whose text is edited: the element itself if it is a childless widget, an input
// widget or a paragraph, otherwise its single paragraph child. Null gives null, but display_text
// and edit_text use the result at once, so they need a real element.
block* edit_ctl::text_holder(block* element) {
    if (!element) return nullptr;
    int cls = element->class_number();
    if (cls == class_widget && (element->tag == tag_input || element->children.is_empty()))
        return element;
    if (cls == class_paragraph) return element;
    if (element->children.size() == 1) {
        block* only = element->children[0].ptr();
        if (only && only->class_number() == class_paragraph) return only;
    }
    if (element->children.is_empty()) {
        // An element with no children gets a text child here, so merely asking for the text can
        // change the tree. The next call finds that child through the single-child test above.
        tool::handle<block> text(create_element(tag_text));
        if (text && text->class_number() == class_paragraph) {
            (void)element->append_child(text.ptr());
            return text.ptr();
        }
    }
    return element;
}

bool edit_ctl::is_editable(block* element) {
    return !element->is_disabled() && !ctl::is_read_only(element);
}

bool edit_ctl::is_rtl(view* v, block* element) {
    return element->get_style(v)->chars.direction == direction_rtl;
}

void edit_ctl::beep() {
    (void)MessageBeep(MB_ICONEXCLAMATION);
}

// --- Change scopes ---

edit_ctl::change_scope::change_scope(edit_ctl* owner, block* element, view* v)
    : owner_(owner), element_(element), view_(v) {
    // Scopes nest: paste_clipboard opens one, replace_selection a second and insert_text a third.
    // The state before the change is read here, so a scope has to be opened before the text is
    // touched.
    ++owner->change_depth;
    was_empty_ = owner->is_text_empty(element);
    was_valid_ = owner->is_value_valid(element);
}

edit_ctl::change_scope::~change_scope() {
    // Only the outermost scope goes on to compare and report. States passed through on the way,
    // such as an empty box between deleting and inserting, therefore cause no update.
    if (--owner_->change_depth >= 1) return;
    block* element = element_.ptr();
    bool empty = owner_->is_text_empty(element);
    bool valid = owner_->is_value_valid(element);
    if (empty == was_empty_ && valid == was_valid_) return;
    // The invalid attribute follows the transitions only: it is set when a valid value turns
    // invalid and removed when it turns valid again.
    if (was_valid_ && !valid)
        (void)element->attributes.set(invalid_attribute(), tool::ustring());
    else if (!was_valid_ && valid)
        (void)element->attributes.remove(invalid_attribute());
    // The caches are written before the element is updated, because is_empty answers from them and
    // not from the text.
    owner_->cached_empty = empty;
    owner_->cached_valid = valid;
    // A scope opened without a view falls back on the element's own; with neither, dropping the
    // style is all that is done.
    view* v = view_ ? view_ : element->get_view();
    if (v)
        v->update_element(element, 0x11);
    else
        element->drop_style();
}

// --- Virtual text operations ---

bool edit_ctl::ime_allowed(block* element) {
    static const uint32_t noime = attribute_named("noime");
    return !ctl::is_read_only(element) && !element->attributes.contains(noime);
}

bool edit_ctl::can_select_all() {
    return true;
}

bool edit_ctl::is_text_empty(block* element) {
    return edit_text(element).is_empty();
}

bool edit_ctl::is_value_valid(block* element) {
    (void)element;
    // With this answer the validity never changes, so a change scope leaves the invalid attribute
    // alone.
    return true;
}

// The text as shown, as opposed to the text being edited. Here both are the same buffer, but
// callers keep them apart: copying and measuring use this one, changes go through edit_text.
edit_chars& edit_ctl::display_text(block* element) {
    return text_holder(element)->text;
}

// This is a reference to the live text, so what callers do to it takes effect at once, without
// filter, limit or notice.
edit_chars& edit_ctl::edit_text(block* element) {
    return text_holder(element)->text;
}

int edit_ctl::max_length(block* element) {
    tool::ustring text;
    // A missing, unreadable or negative maxlength gives the default. The result is compared with
    // text sizes, so it counts UTF-16 units and a surrogate pair takes two.
    if (!element->attributes.get(attr_maxlength, text)) return edit_default_max_length;
    int value = 0;
    if (!tool::parse_int_wide(text.c_str(), value) || value < 0) return edit_default_max_length;
    return value;
}

bool edit_ctl::accepts_char(block* element, char16_t unit, bool beep_on_refusal) {
    // Control characters below 0x20 are refused before the filter is asked, so a filter cannot let
    // them in.
    bool accepted = unit >= 0x20;
    if (accepted) {
        tool::ustring filter_text_value;
        if (element->attr_or_style_value("-filter", filter_text_value) &&
            !filter_text_value.is_empty())
            accepted = char_filter(filter_text_value).accepts(unit);
    }
    if (!accepted && beep_on_refusal) beep();
    return accepted;
}

// Copies the units that may enter the text, leaving the source as it is. The filter is parsed once
// for the whole run, not once per unit as in accepts_char. Line breaks and tabs are below 0x20, so
// "a", a line break and "b" come out as "ab".
edit_chars edit_ctl::accepted_units(block* element, const char16_t* text, int length,
                                    bool beep_on_refusal) {
    edit_chars out;
    tool::ustring filter_value;
    char_filter filter;
    if (element->attr_or_style_value("-filter", filter_value)) filter.parse(filter_value);
    bool refused = false;
    for (int i = 0; i < length; ++i) {
        char16_t u = text[i];
        if (is_high(u) && i + 1 < length && is_low(text[i + 1])) {
            // A pair enters whole or not at all: if the filter refuses either half, both are
            // dropped.
            if (filter.accepts(u) && filter.accepts(text[i + 1])) {
                out.push(u);
                out.push(text[i + 1]);
            } else {
                refused = true;
            }
            // Steps over the low half, which would otherwise be met again as a lone one.
            ++i;
            continue;
        }
        // Lone halves never enter the text.
        if (u < 0x20 || is_high(u) || is_low(u) || !filter.accepts(u)) {
            refused = true;
            continue;
        }
        out.push(u);
    }
    // One beep answers for the whole text, however many units were refused.
    if (refused && beep_on_refusal) beep();
    return out;
}

void edit_ctl::filter_text(block* element, edit_chars& text) {
    edit_chars kept = accepted_units(element, text.head(), text.size(), false);
    text.swap(kept);
}

bool edit_ctl::insert_char_at(block* element, int& position, char16_t unit) {
    edit_chars& text = edit_text(element);
    // A position equal to the size appends. Unlike insert_units_at, which clamps, a position
    // outside the text is refused.
    if (position < 0 || position > text.size()) return false;
    (void)text.insert(position, unit);
    return true;
}

// Returns the number of units inserted, which insert_text adds to the caret to find the end of the
// insertion. Neither the filter nor the maximum length is applied here; callers do that
// beforehand.
int edit_ctl::insert_units_at(block* element, int position, const char16_t* units, int count) {
    edit_chars& text = edit_text(element);
    if (count <= 0) return 0;
    if (position < 0) position = 0;
    if (position > text.size()) position = text.size();
    (void)text.insert(position, units, count);
    return count;
}

bool edit_ctl::can_insert_char(block* element, char16_t unit, int position) {
    (void)element;
    (void)unit;
    (void)position;
    return true;
}

// Returns the clamped start, the place where the removed text was. A range that is empty or
// reversed removes nothing.
int edit_ctl::remove_range(view* v, block* element, int from, int to) {
    (void)v;
    edit_chars& text = edit_text(element);
    if (from < 0) from = 0;
    if (to > text.size()) to = text.size();
    if (to > from) text.remove(from, to - from);
    return from;
}

bool edit_ctl::copy_allowed() {
    return true;
}

gool::rect edit_ctl::text_rect(view* v, block* element) {
    return element->content_rect(v);
}

bool edit_ctl::block_caret() {
    return false;
}

void edit_ctl::apply_text_transform(view* v, block* element) {
    int32_t transform = element->get_style(v)->chars.text_transform;
    if (!is_text_transform(transform)) return;
    // The stored text itself is rewritten, not just its drawing, so the value read back is the
    // transformed one.
    transform_text(edit_text(element), transform);
}

bool edit_ctl::notify_changed(view* v, block* element, int reason) {
    if (!v) return true;
    // The transformation comes before the event is posted, so that whoever handles it finds the
    // final text.
    apply_text_transform(v, element);
    // An input's width comes from its size attribute and not from its text, so only other elements
    // can need a new layout here.
    if (element->tag != tag_input && edit_sizes_by_content(*element->get_style(v)))
        v->request_element_update(element, true);
    v->post_event(event_behavior(element, element, EDIT_VALUE_CHANGED, uint32_t(reason)), false);
    return true;
}

// --- Value ---

bool edit_ctl::set_text(block* element, const char16_t* characters, int length) {
    view* v = element->get_view();
    // Opened before the old text is replaced, so that the scope sees the old state. No undo step
    // is recorded and no change event sent in this method; EDIT_SET_TEXT surrounds the call with
    // both.
    change_scope scope(this, element, v);
    edit_chars& text = edit_text(element);
    edit_chars given;
    if (characters && length > 0) given.append(characters, length);
    // Filtering comes before cutting, so refused units do not use up the length. With the filter
    // "0~9" and a limit of 3, "1a2b3" becomes "123"; cut first, it would end as "12".
    filter_text(element, given);
    int limit = max_length(element);
    given.set_size(edit_cut_length(given.head(), given.size(), limit));
    text.swap(given);
    // The old positions may lie beyond the end of the new text, so caret, anchor and scrolling all
    // return to the start.
    caret = anchor = scroll_x = 0;
    if (v) {
        v->refresh_element(element);
        scroll_to_caret(v, element);
    }
    return true;
}

bool edit_ctl::set_value(view* v, block* element, const tool::value& value) {
    // Values other than strings are set as their text form.
    tool::ustring text = value.is_string() ? value.get_string() : value.to_string();
    change_scope scope(this, element, v);
    bool done = set_text(element, text.c_str(), text.length());
    if (done && v) {
        scroll_to_caret(v, element);
        v->request_element_update(element, false);
    }
    return done;
}

bool edit_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    edit_chars& text = display_text(element);
    value = tool::value::make_string(text.head(), text.size());
    return true;
}

bool edit_ctl::is_empty(block* element, bool& empty) {
    (void)element;
    // Answers from the cache that attach fills and the outermost change scope renews. A text
    // change made outside a scope would leave this answer stale.
    empty = cached_empty;
    return true;
}

bool edit_ctl::is_focusable(block* element) {
    (void)element;
    return true;
}

// --- Lifecycle ---

void edit_ctl::attach(view* v, block* element) {
    if (!element) return;
    // The value attribute is used only while there is no text, so text already in the element is
    // kept.
    if ((element->tag == tag_input || element->tag == tag_widget) &&
        edit_text(element).is_empty()) {
        // The "value" attribute is outside input like any other text set.
        tool::ustring value = element->attributes.value_or_empty(attr_value);
        edit_chars given(value.c_str(), value.length());
        filter_text(element, given);
        given.set_size(edit_cut_length(given.head(), given.size(), max_length(element)));
        edit_text(element).swap(given);
        apply_text_transform(v, element);
    }
    // Starting values for the caches; change scopes renew them only when a state differs from
    // before.
    cached_empty = is_text_empty(element);
    cached_valid = is_value_valid(element);
    if (cached_empty) element->drop_style();
}

void edit_ctl::detach(view* v, block* element) {
    if (v && element) element->drop_style();
    if (v && element) v->stop_element_timer(element, 0, 0, 1);
    // The history ends with the attachment, and a record wipes its text when it is destroyed.
    undo_head = nullptr;
    redo_head = nullptr;
}

// --- Sizes ---

bool edit_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return false;
    int32_t size = element->attributes.get_int(attr_size);
    // Zero, a negative size and 0x7FFFFFFF all count as no size given.
    bool has_size = size != 0x7FFFFFFF && size > 0;
    if (element->tag == tag_input) {
        // The width is counted in letters "a", 20 of them by default. If "a" is 7 wide, size 10
        // gives 70 and no size gives 140.
        value = s->text_width(u"a", 1) * (has_size ? size : 20);
        return true;
    }
    // Without a size, an element other than an input is as wide as the text it shows.
    if (!has_size) {
        edit_chars& text = display_text(element);
        value = s->text_width(text.head(), text.size());
        return true;
    }
    value = s->text_width(u"a", 1) * size;
    return true;
}

bool edit_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    // The smallest and the largest intrinsic width are the same, as are the two heights below.
    return max_intrinsic_width(v, element, value);
}

namespace {

// The height and ascent of the element's font; false without a view.
bool font_metrics_of(view* v, block* element, int32_t& height, int32_t& ascent) {
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return false;
    s->font_metrics(height, ascent);
    return true;
}

} // namespace

bool edit_ctl::max_intrinsic_height(view* v, block* element, int& value) {
    int32_t height = 0, ascent = 0;
    if (!font_metrics_of(v, element, height, ascent)) return false;
    // The height is that of one line of the font, whatever the text holds.
    value = height;
    return true;
}

bool edit_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    return max_intrinsic_height(v, element, value);
}

bool edit_ctl::baseline(view* v, block* element, int& value) {
    int32_t height = 0, ascent = 0;
    if (!font_metrics_of(v, element, height, ascent)) return false;
    int offset = element->borders.top + element->paddings.top;
    // Only a negative top margin shifts the baseline. With ascent 12, border 1 and padding 2, a
    // margin of -3 gives 12, while a margin of 5 leaves it at 15.
    if (element->margins.top < 0) offset += element->margins.top;
    value = ascent + offset;
    return true;
}

// --- The family's registrar ---

void register_edit_behaviors() {
    // Each builtin kind is tied to its class here.
    register_builtin<edit_ctl>(builtin_behavior::edit);
    register_builtin<masked_edit_ctl>(builtin_behavior::masked_edit);
    register_builtin<number_ctl>(builtin_behavior::number);
    register_builtin<password_ctl>(builtin_behavior::password);
    register_builtin<decimal_ctl>(builtin_behavior::decimal);
    register_builtin<currency_ctl>(builtin_behavior::currency);
    register_builtin<url_ctl>(builtin_behavior::url);
}

} // namespace html
