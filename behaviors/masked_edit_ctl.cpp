// The masked edit's mask (its text and field-array forms), its fields, typing into and stepping
// a field, validity, the value in text and array form, the field layout and the script methods.
#include "behaviors/masked_edit.h"

#include "core/tool_slice.h"
#include "core/tool_unicode.h"
#include "core/tool_wchar.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "platform/user32/user32_input.h"
#include "view/clipboard/clipboard.h"
#include "view/html_ctl.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

// Turns a mask, given as text or as a script array, into fields and literal runs, then moves
// values between those fields, strings and script values. Both mask forms leave one more segment
// than fields: segment i stands before field i and the last one closes the mask, and the layout
// relies on that pairing. Text comes in through set_text_in, which walks the mask's positions;
// text_value gives it back in a shape chosen by array_mask. Parsing has to come before layout, and
// mask_text before code that needs the fields.
uint32_t invalid_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("invalid"));
    return id;
}

bool clipboard_has_text() {
    return (clipboard_available_formats() & 1) != 0;
}

// Array masks write '#' and '_' as fillers into their built text, so this one test finds field
// positions for both mask forms.
bool is_mask_char(char16_t c) {
    return c == u'#' || c == u'0' || c == u'@' || c == u'_';
}

int width_limit(int32_t type) {
    return masked_edit_ctl::is_integer_type(type) ? masked_integer_max_width
                                                  : masked_text_max_width;
}

// The number at the front of the field's text; 0 when there is none.
int field_number(const masked_edit_ctl::field& f) {
    // An empty field and a field showing 0 both come out as 0 here; callers that must tell them
    // apart look at the text itself, as field_value does.
    int n = 0;
    if (!tool::parse_signed_int_prefix(wchars(f.text.head(), f.text.size()), n)) return 0;
    return n;
}

// Gives the largest number that many digits can show: width 2 gives 99, width 0 gives 0. The loop
// stops at nine digits, so the result, at most 999999999, fits the 32-bit return type.
int32_t power_of_ten_less_one(int width) {
    int64_t p = 1;
    for (int i = 0; i < width && i < masked_integer_max_width; ++i)
        p *= 10;
    return int32_t(p - 1);
}

// Writes the bare decimal digits with no zeros in front, even for a zero-padded field. Padding is
// a separate step, done when a value is set or when the field is left.
void set_digits(masked_edit_ctl::field& f, int64_t n) {
    tool::ustring digits = tool::value::make_int(int32_t(n)).to_string();
    f.text = edit_chars(digits.c_str(), digits.length());
}

// Fills from the front, so "7" in a field of width 3 becomes "007". Text already at its width is
// left alone.
void pad_with_zeros(masked_edit_ctl::field& f) {
    while (f.text.size() < f.width)
        f.text.insert(0, u'0');
}

bool is_array_like(const tool::value& v) {
    return v.is_array() || (v.type() == tool::type_object && v.units() == 0);
}

tool::value item_named(const tool::value& v, const char* name) {
    return v.get_item(tool::value::make_string(tool::ustring(name)));
}

// Missing, null and unparsable string items give the fallback. Passing undefined as the fallback
// keeps "no bound" apart from a bound of 0.
int32_t integer_item(const tool::value& v, const char* name, int32_t fallback) {
    tool::value item = item_named(v, name);
    if (item.is_undefined() || item.is_null()) return fallback;
    if (item.is_string()) {
        int n = 0;
        return tool::parse_signed_int_prefix(item.get_chars(), n) ? n : fallback;
    }
    return item.get_int(fallback);
}

tool::ustring text_of(const tool::value& v) {
    return v.is_string() ? v.get_string() : v.to_string();
}

} // namespace

// --- Edit transactions ---

masked_edit_ctl::edit_scope::edit_scope(masked_edit_ctl* owner, block* element, view* v)
    : owner_(owner), element_(element), view_(v) {
    // Scopes nest, for instance when a paste runs inside a key event: the depth goes to 2, and the
    // inner end brings it back to 1 without settling anything.
    ++owner_->transaction_depth;
}

// The handles taken in the constructor keep the control and the element alive up to here, even if
// an event handler dropped them during the edit.
masked_edit_ctl::edit_scope::~edit_scope() {
    if (--owner_->transaction_depth > 0) return;
    block* element = element_.ptr();
    bool now_incomplete = owner_->some_field_empty();
    bool now_valid = owner_->is_valid();
    // With neither flag changed there is nothing to redraw or store, so ordinary typing inside a
    // field ends here.
    if (now_incomplete == owner_->incomplete && now_valid == owner_->valid) return;
    // The attribute is touched just when validity flips. Since is_valid answers true while a field
    // is still empty, "invalid" appears once all fields have text and one of them fails its check.
    if (owner_->valid && !now_valid)
        (void)element->attributes.set(invalid_attribute(), tool::ustring());
    else if (!owner_->valid && now_valid)
        (void)element->attributes.remove(invalid_attribute());
    // Stored after the comparisons above, which need the old flags.
    owner_->incomplete = now_incomplete;
    owner_->valid = now_valid;
    view* v = view_ ? view_ : element->get_view();
    if (v) v->request_element_update(element, false);
}

// --- The mask ---

const tool::ustring& masked_edit_ctl::mask_text(view* v, block* element) {
    // A mask already set, from the style or by script, wins, which makes this cheap enough to call
    // at the start of event, size and drawing methods.
    if (!mask.is_empty()) return mask;
    tool::ustring read;
    if (element->attr_or_style_value("-mask", read) && !read.is_empty()) {
        mask =
            read.length() > masked_mask_max_length ? read.substr(0, masked_mask_max_length) : read;
        // Parsing fills the fields and segments that layout_fields measures, so the order of these
        // two calls matters.
        parse_mask_text();
        layout_fields(v, element);
    }
    tool::ustring shown;
    if (element->attr_or_style_value("-placeholder", shown) && !shown.is_empty())
        placeholder = shown[0];
    else
        placeholder = 0x2022;
    return mask;
}

// Walks the mask once, growing a pending literal run until a mask character opens a field. For
// "(##) ##" it makes fields at 1 and 5, both of width 2, and three segments: start 0 length 1,
// start 3 length 2, and an empty one at 7.
void masked_edit_ctl::parse_mask_text() {
    fields.clear();
    segments.clear();
    segment pending;
    int length = mask.length();
    for (int i = 0; i < length;) {
        char16_t c = mask[i];
        if (!is_mask_char(c)) {
            ++pending.length;
            ++i;
            continue;
        }
        field f;
        f.start = i;
        if (c == u'#') {
            f.type = field_text;
            // This field holds digits as text, without bounds or stepping. layout_fields compares
            // against this same filter string to choose its sample character, so the two must
            // change together.
            f.filter = tool::ustring(u"0~9");
        } else if (c == u'0') {
            f.type = field_integer;
        } else if (c == u'@') {
            f.type = field_letters;
        } else {
            f.type = field_text;
        }
        // A run longer than a field may be goes on as a further field.
        int limit = width_limit(f.type);
        int run = 0;
        while (i < length && mask[i] == c && run < limit) {
            ++run;
            ++i;
        }
        f.width = run;
        // Pushed even when its length is 0, to keep segment i in front of field i. Twelve '0'
        // characters in a row, for example, give fields of width 9 and 3 with an empty segment
        // between them.
        segments.push(pending);
        pending = segment{i, 0};
        fields.push(f);
    }
    // The closing run goes in even when empty, so after parsing there is at least one segment; an
    // empty list therefore means that no mask was parsed.
    segments.push(pending);
}

// Builds the new lists and an equivalent mask text on the side and swaps them in at the end. The
// items "(", an integer of width 2 and ")" give the text "(##)", with the field at position 1 and
// literal runs of one character on both sides.
bool masked_edit_ctl::set_mask_from_value(view* v, block* element, const tool::value& items) {
    tool::array<field> new_fields;
    tool::array<segment> new_segments;
    tool::ustring text;
    segment pending;
    // Worked out afresh at each call because text grows while the items are read.
    auto room = [&] { return masked_mask_max_length - text.length(); };
    // Cuts the requested width to the type's limit, then to the room left, then up to at least 0.
    // A field cut to width 0 is still added, so the fields keep matching the entries of an array
    // value; field_insert refuses characters for it.
    auto add_field = [&](field& f, char16_t filler) {
        int width = f.width;
        if (width > width_limit(f.type)) width = width_limit(f.type);
        if (width > room()) width = room();
        if (width < 0) width = 0;
        f.width = width;
        f.start = text.length();
        for (int i = 0; i < width; ++i)
            text += filler;
        new_segments.push(pending);
        pending = segment{text.length(), 0};
        new_fields.push(f);
    };
    int count = items.length();
    // Items that come after the mask text has reached its limit are dropped.
    for (int n = 0; n < count && room() > 0; ++n) {
        tool::value item = items.get_element(n);
        if (item.is_string()) {
            tool::ustring literal = item.get_string();
            if (literal.length() > room()) literal = literal.substr(0, room());
            text += literal;
            // Neighbouring strings join one run: "a" followed by "b" makes a single segment of
            // length 2.
            pending.length += literal.length();
            continue;
        }
        field f;
        if (is_array_like(item)) {
            f.type = field_choice;
            // Starting at 1 gives a field with an empty choice list, or with empty choices alone,
            // one position in the mask.
            int longest = 1;
            for (int k = 0; k < item.length(); ++k) {
                tool::ustring choice = text_of(item.get_element(k));
                if (choice.length() > masked_text_max_width)
                    choice = choice.substr(0, masked_text_max_width);
                if (choice.length() > longest) longest = choice.length();
                f.choices.push(choice);
            }
            f.width = longest;
            add_field(f, u'_');
            continue;
        }
        tool::value type = item_named(item, "type");
        // Objects whose type is not the string "integer" fall through to the text field below,
        // including those with no type at all.
        if (type.is_string() && type.get_string() == tool::ustring(u"integer")) {
            f.type = item_named(item, "leading-zero").get_bool(false) ? field_zero_padded
                                                                      : field_integer;
            f.min = integer_item(item, "min", undefined);
            f.max = integer_item(item, "max", undefined);
            f.step = integer_item(item, "step", undefined);
            f.width = integer_item(item, "width", 1);
            // The filler just marks positions. The field's type was set above and this text is not
            // run through parse_mask_text, so '#' does not make it a text field here.
            add_field(f, u'#');
        } else {
            f.type = field_text;
            tool::value filter = item_named(item, "filter");
            if (!filter.is_undefined()) f.filter = text_of(filter);
            // For a text field this is the smallest number of characters, not a numeric bound;
            // field_valid compares it with the length of the text.
            f.min = integer_item(item, "min", undefined);
            f.width = integer_item(item, "width", 1);
            add_field(f, u'_');
        }
    }
    new_segments.push(pending);
    // The value is taken under the old mask with the new fields still empty, so it holds
    // blanks only: every field starts empty.
    fields.swap(new_fields);
    segments.swap(new_segments);
    // A current field the new mask no longer has is none.
    if (current_field >= fields.size()) current_field = -1;
    tool::value previous = text_value();
    tool::ustring previous_text = previous.is_string() ? previous.get_string() : tool::ustring();
    // The text and the form flag must both be in place before set_text_in runs, because it walks
    // this mask and cuts its result by the new fields' positions.
    mask = text;
    array_mask = true;
    (void)set_text_in(v, element, previous_text.c_str(), previous_text.length());
    layout_fields(v, element);
    return true;
}

// --- Text and value ---

bool masked_edit_ctl::set_text_in(view* v, block* element, const char16_t* text, int length) {
    const tool::ustring& m = mask_text(v, element);
    if (m.is_empty()) return false;
    if (!text) length = 0;
    // A provisional answer from the length alone; attach and the end of an edit scope replace it
    // with what some_field_empty finds.
    incomplete = length == 0;
    edit_chars buffer(m.c_str(), m.length());
    int j = 0;
    for (int i = 0; i < buffer.size(); ++i) {
        if (!is_mask_char(buffer[i])) continue;
        // Separators and blanks in the text are passed over, so it need not use the same literals
        // as the mask.
        while (j < length && !tool::iswalnum(text[j]))
            ++j;
        char16_t c = j < length ? text[j++] : placeholder;
        // A refused character is used up and leaves a blank in its position: "a1" over "##" gives
        // a blank and then 1, which the trimming below turns into "1".
        buffer[i] = accepts_char_at(c, i) ? c : u' ';
    }
    // Blanks are trimmed at both ends of a slice but kept inside it, so "1a23" over "####" is
    // stored as "1 23".
    for (field& f : fields) {
        int from = f.start, to = f.start + f.width;
        while (from < to && tool::iswspace(buffer[from]))
            ++from;
        while (to > from && tool::iswspace(buffer[to - 1]))
            --to;
        f.text = edit_chars(buffer.head() + from, to - from);
    }
    return true;
}

bool masked_edit_ctl::set_text(block* element, const char16_t* text, int length) {
    view* v = element->get_view();
    if (!v) return true;
    return set_text_in(v, element, text, length);
}

// An array mask gives an array with one entry per field; a text mask gives one string of the
// fields alone, without the literal runs.
tool::value masked_edit_ctl::text_value() {
    if (mask.is_empty() || segments.is_empty()) return tool::value();
    if (array_mask) {
        tool::value items = tool::value::make_array(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            (void)items.set_element(i, field_value(fields[i]));
        return items;
    }
    tool::ustring out;
    for (const field& f : fields) {
        // Blanks make up the missing width, before the digits of an integer field and after other
        // text: with width 3, "7" becomes two blanks and 7, while "ab" becomes "ab" and one blank.
        // This keeps the fields at fixed offsets in the string.
        int pad = f.width - f.text.size();
        if (f.type == field_integer)
            for (int i = 0; i < pad; ++i)
                out += u' ';
        out += tool::ustring(f.text.head(), f.text.size());
        if (f.type != field_integer)
            for (int i = 0; i < pad; ++i)
                out += u' ';
    }
    return tool::value::make_string(out);
}

// An integer field without a number gives undefined rather than 0, so a script can tell an empty
// field from a zero. Text and choice fields give their text, which may be an empty string.
tool::value masked_edit_ctl::field_value(const field& f) const {
    if (is_integer_type(f.type)) {
        int n = 0;
        if (!tool::parse_signed_int_prefix(wchars(f.text.head(), f.text.size()), n))
            return tool::value();
        return tool::value::make_int(n);
    }
    return tool::value::make_string(f.text.head(), f.text.size());
}

bool masked_edit_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)mask_text(v, element);
    value = text_value();
    return true;
}

// Returns false when the field cannot take the item, which set_value uses to give up the whole
// array. Text longer than the field is cut to its width.
bool masked_edit_ctl::set_field_value(field& f, const tool::value& item) {
    switch (f.type) {
    case field_text:
    case field_letters:
    case field_choice: {
        tool::ustring t = text_of(item);
        int keep = t.length() < f.width ? t.length() : f.width;
        f.text = edit_chars(t.c_str(), keep < 0 ? 0 : keep);
        if (f.type == field_choice) {
            f.choice_index = -1;
            // Compares the whole given text, not the cut one, and runs to the end, so with equal
            // choices the last one's index is kept.
            for (int i = 0; i < f.choices.size(); ++i)
                if (f.choices[i] == t) f.choice_index = i;
        }
        return true;
    }
    case field_integer:
    case field_zero_padded: {
        int n = 0;
        if (item.is_string()) {
            if (!tool::parse_signed_int_prefix(item.get_chars(), n)) {
                // A string with no number in it empties the field and counts as taken, as
                // undefined and null do below.
                f.text.clear();
                return true;
            }
        } else if (item.is_undefined() || item.is_null()) {
            f.text.clear();
            return true;
        } else {
            n = item.get_int(0);
        }
        // A number the field cannot show is not taken (a field of no width shows none).
        if (n < 0 || f.width <= 0 || n > power_of_ten_less_one(f.width)) return false;
        // The field's min and max are not looked at here; field_valid judges the number
        // afterwards. Setting 5 in a zero-padded field of width 2 stores "05".
        set_digits(f, n);
        if (f.type == field_zero_padded) pad_with_zeros(f);
        return true;
    }
    default:
        return false;
    }
}

bool masked_edit_ctl::set_value(view* v, block* element, const tool::value& value) {
    if (v) (void)mask_text(v, element);
    if (value.is_array() && value.length() == fields.size() && !fields.is_empty()) {
        // Works on a copy so that a refusal halfway leaves the real fields as they were. With two
        // integer fields of width 2, [5, 100] fails at 100, the 5 is discarded with the copy, and
        // the text form below is tried.
        tool::array<field> attempt = fields;
        bool all = true;
        for (int i = 0; i < attempt.size() && all; ++i)
            all = set_field_value(attempt[i], value.get_element(i));
        if (all) {
            fields.swap(attempt);
            // Taking a value drops the current field; step_key saves and restores it around its
            // call for that reason.
            current_field = -1;
            if (v) v->refresh_element(element);
            return true;
        }
    }
    if (!v) return true;
    tool::ustring text = text_of(value);
    if (!set_text_in(v, element, text.c_str(), text.length())) return false;
    current_field = -1;
    v->refresh_element(element);
    return true;
}

// --- Typing and stepping ---

bool masked_edit_ctl::accepts_char_at(char16_t unit, int position) const {
    for (const field& f : fields)
        if (position >= f.start && position < f.start + f.width) return field_accepts(f, unit);
    return false;
}

// The filter can narrow what the type allows but not widen it: a '-' named in a text field's
// filter is still refused, because it is neither a letter nor a digit.
bool masked_edit_ctl::field_accepts(const field& f, char16_t unit) {
    if (!f.filter.is_empty() && !char_filter(f.filter).accepts(unit)) return false;
    switch (f.type) {
    case field_text:
    case field_choice:
        return tool::iswalnum(unit);
    case field_letters:
        return tool::iswalpha(unit);
    case field_integer:
    case field_zero_padded:
        return tool::iswdigit(unit);
    default:
        return false;
    }
}

bool masked_edit_ctl::field_insert(field& f, char16_t unit) {
    // A field the mask left no room for holds nothing.
    if (f.width <= 0) return false;
    switch (f.type) {
    case field_text:
    case field_letters:
        // Typing into a full field starts it over: with width 2, "ab" followed by c becomes "c".
        if (f.text.size() < f.width)
            f.text.push(unit);
        else
            f.text = edit_chars(&unit, 1);
        return true;
    case field_integer:
    case field_zero_padded: {
        if (f.text.size() >= f.width) f.text.clear();
        f.text.push(unit);
        bool bounded = f.max != undefined || f.min != undefined;
        // Bounds wait until the field is full, as a partial number may still grow into range: with
        // min 10, the first 1 of 12 has to be let in.
        if (!bounded || f.text.size() != f.width) return true;
        int n = field_number(f);
        int typed = int(unit - u'0');
        // Out of range, the typed digit starts a new number, held to the bound. With width 2 and
        // max 12, typing 1 then 5 makes 15, which becomes "5"; with min 10, typing 0 then 5 makes
        // 5, which becomes "10".
        if (f.max != undefined && n > f.max)
            set_digits(f, typed < f.max ? typed : f.max);
        else if (f.min != undefined && n < f.min)
            set_digits(f, typed > f.min ? typed : f.min);
        // A bound wider than the field (or below zero) is not written: the typed digit stays.
        if (f.text.size() > f.width || (f.text.size() > 0 && f.text[0] == u'-'))
            set_digits(f, typed);
        return true;
    }
    case field_choice: {
        int count = f.choices.size();
        uint32_t wanted = tool::unicode_to_upper(unit);
        // The search starts after the current choice and ends on it, so repeated letters cycle:
        // with "Mar" and "May", m gives Mar, then May, then Mar again. An empty list skips the
        // loop, which also keeps the modulo from dividing by zero.
        for (int k = 1; k <= count; ++k) {
            int i = ((f.choice_index < 0 ? -1 : f.choice_index) + k) % count;
            if (i < 0) i += count;
            const tool::ustring& choice = f.choices[i];
            if (choice.is_empty() || tool::unicode_to_upper(choice[0]) != wanted) continue;
            f.text = edit_chars(choice.c_str(), choice.length());
            f.choice_index = i;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool masked_edit_ctl::field_step(field& f, int delta) {
    if (is_integer_type(f.type)) {
        if (f.width <= 0) return false;
        // The bounds are held to what the field's digits can show, so a step never writes a
        // number wider than the field.
        int64_t widest = power_of_ten_less_one(f.width);
        int64_t hi = f.max != undefined && f.max < widest ? f.max : widest;
        int64_t lo = f.min != undefined && f.min > 0 ? f.min : 0;
        if (hi < 0) hi = 0;
        if (lo > hi) lo = hi;
        int64_t n = field_number(f);
        if (delta == -2) n = lo;
        if (delta == 2) n = hi;
        // Down and Up wrap around: without bounds in a field of width 2, 0 steps down to 99 and 99
        // steps up to 0. An empty field counts as 0.
        if (delta == -1 && --n < lo) n = hi;
        if (delta == 1 && ++n > hi) n = lo;
        if (n < 0) n = lo;
        if (n > hi) n = hi;
        set_digits(f, n);
        return true;
    }
    if (f.type != field_choice || f.choices.is_empty()) return false;
    int count = f.choices.size();
    // The position is found by the text, since set_text_in changes the text without updating
    // choice_index. Text that matches no choice counts as standing on the first one.
    int i = 0;
    for (int k = 0; k < count; ++k)
        if (f.choices[k] == tool::ustring(f.text.head(), f.text.size())) {
            i = k;
            break;
        }
    if (delta == -2) i = 0;
    if (delta == 2) i = count - 1;
    if (delta == -1) i = i == 0 ? count - 1 : i - 1;
    if (delta == 1) i = i == count - 1 ? 0 : i + 1;
    f.text = edit_chars(f.choices[i].c_str(), f.choices[i].length());
    f.choice_index = i;
    return true;
}

bool masked_edit_ctl::field_valid(const field& f) {
    switch (f.type) {
    case field_text:
    case field_letters:
        // A minimum length greater than the width could never be reached, so it is ignored.
        return f.min == undefined || f.min > f.width || f.text.size() >= f.min;
    case field_integer:
    case field_zero_padded: {
        if (f.min == undefined && f.max == undefined) return true;
        // A missing bound is filled in from the field itself: min 5 alone in a field of width 2
        // allows 5 to 99.
        int64_t hi = f.max != undefined ? f.max : power_of_ten_less_one(f.width);
        int64_t lo = f.min != undefined ? f.min : 0;
        int64_t n = field_number(f);
        return lo < hi && lo <= n && n <= hi;
    }
    case field_choice: {
        tool::ustring t(f.text.head(), f.text.size());
        for (const tool::ustring& c : f.choices)
            if (c == t) return true;
        return false;
    }
    default:
        return false;
    }
}

bool masked_edit_ctl::some_field_empty() const {
    for (const field& f : fields)
        if (f.text.is_empty()) return true;
    return false;
}

// An unfinished edit counts as valid, so bounds and choices are judged once no field is empty.
bool masked_edit_ctl::is_valid() const {
    if (some_field_empty()) return true;
    for (const field& f : fields)
        if (!field_valid(f)) return false;
    return true;
}

bool masked_edit_ctl::step_key(view* v, block* element, uint32_t key, bool ctrl, bool shift) {
    if (ctrl || shift || current_field < 0 || current_field >= fields.size()) return false;
    int delta = 0;
    switch (key) {
    case VK_END:
        delta = 2;
        break;
    case VK_HOME:
        delta = -2;
        break;
    case VK_UP:
        delta = 1;
        break;
    case VK_DOWN:
        delta = -1;
        break;
    default:
        return false;
    }
    if (v) {
        // The direction travels in the upper 16 bits and the field index in the lower: Up in field
        // 2 sends 0x00010002, Down sends 0xFFFF0002.
        event_behavior request(element, element, MASKED_FIELD_STEP,
                               uint32_t(delta * 65536) + uint32_t(current_field & 0xFFFF));
        request.data = text_value();
        // A handler that takes the event has decided the new value: the event's data is stored as
        // the whole value and the built-in step is skipped.
        if (v->send_behavior_event(request)) {
            int kept = current_field;
            (void)set_value(v, element, request.data);
            current_field = kept;
            return true;
        }
    }
    return field_step(fields[current_field], delta);
}

// --- Layout ---

void masked_edit_ctl::layout_fields(view* v, block* element) {
    gool::surface* s = v ? ctl::measure_surface(v, element) : nullptr;
    if (!s || segments.is_empty()) return;
    auto segment_width = [&](int index) {
        if (index >= segments.size()) return 0;
        const segment& g = segments[index];
        return int(s->text_width(mask.c_str() + g.start, g.length));
    };
    auto char_width = [&](char16_t c) { return int(s->text_width(&c, 1)); };
    int x = segment_width(0);
    for (int i = 0; i < fields.size(); ++i) {
        field& f = fields[i];
        f.left_x = x;
        int width = 0;
        if (f.type == field_choice) {
            width = 5;
            for (const tool::ustring& c : f.choices) {
                int w = s->text_width(c.c_str(), c.length());
                if (w > width) width = w;
            }
        } else {
            char16_t sample = u'0';
            // Typed text is not measured; a sample character times the width reserves the space,
            // so the fields do not move while the user types.
            if (f.type == field_text || f.type == field_letters)
                sample = f.filter == tool::ustring(u"0~9") ? u'9' : u'w';
            width = f.width * char_width(sample);
        }
        f.right_x = x + width;
        x += width + segment_width(i + 1);
    }
    laid_out_width = x + 2;
}

// Takes the last field that starts at or before x, so a click on a literal run picks the field in
// front of it and a click left of the first field picks field 0. This relies on left_x not
// decreasing along the list.
int masked_edit_ctl::field_at(int x) const {
    int found = 0;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].left_x <= x) found = i;
    return found;
}

bool masked_edit_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    (void)mask_text(v, element);
    value = laid_out_width;
    return true;
}

bool masked_edit_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    return min_intrinsic_width(v, element, value);
}

bool masked_edit_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return false;
    int32_t height = 0, ascent = 0;
    s->font_metrics(height, ascent);
    value = height;
    return true;
}

// --- The behaviour's life ---

void masked_edit_ctl::attach(view* v, block* element) {
    if (!element) return;
    tool::ustring value = element->attributes.value_or_empty(attr_value);
    if (v) (void)set_text_in(v, element, value.c_str(), value.length());
    current_field = -1;
    // Taken after the text is stored, so the first edit scope compares against the element's real
    // state.
    incomplete = some_field_empty();
    valid = is_valid();
}

void masked_edit_ctl::detach(view* v, block* element) {
    (void)v;
    (void)element;
    fields.clear();
}

bool masked_edit_ctl::is_focusable(block* element) {
    return element->tag != tag_caption;
}

// For copy, paste and selectAll a false argument asks whether the command is available and a true
// one carries it out. Unknown names, or a different number of arguments, return false.
bool masked_edit_ctl::call_method_by_name(view* v, block* element, const char* method,
                                          const tool::value* argv, int argc, tool::value& result) {
    if (!method || argc != 1) return false;
    tool::handle<block> keep(element);
    const tool::value& arg = argv[0];
    auto answer = [&](bool b) {
        result = tool::value::make_bool(b);
        return true;
    };
    auto focus = [&] {
        if (v) (void)v->set_focus_element(element, 0);
    };
    if (std::strcmp(method, "mask") == 0) {
        if (arg.is_string()) {
            // The fields follow the new text, as when "-mask" is read.
            tool::ustring text = arg.get_string();
            mask = text.length() > masked_mask_max_length ? text.substr(0, masked_mask_max_length)
                                                          : text;
            // Switches text_value back to the string form, which an earlier array mask may have
            // turned off.
            array_mask = false;
            parse_mask_text();
            layout_fields(v, element);
        } else if (is_array_like(arg)) {
            tool::ustring previous = mask;
            if (!set_mask_from_value(v, element, arg)) mask = previous;
        }
        return answer(true);
    }
    if (std::strcmp(method, "copy") == 0) {
        if (!arg.get_bool(false)) return answer(!some_field_empty());
        bool done = copy(v, element);
        focus();
        return answer(done);
    }
    if (std::strcmp(method, "paste") == 0) {
        if (!arg.get_bool(false))
            return answer(edit_ctl::is_editable(element) && clipboard_has_text());
        // A remote document reads the clipboard only when the window grants it.
        bool done = edit_ctl::may_read_clipboard(v, element) && paste(v, element);
        focus();
        return answer(done);
    }
    if (std::strcmp(method, "selectAll") == 0) {
        if (!arg.get_bool(false)) return answer(!some_field_empty());
        // No current field means that all fields are selected; draw_content highlights them all
        // while the element has focus.
        current_field = -1;
        if (v) v->refresh_element(element);
        return answer(true);
    }
    return false;
}

} // namespace html
