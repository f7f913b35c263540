// The decimal and currency inputs: the "-format" option list, formatting through the
// platform's number and currency formats, the "negative" and "invalid" marks, and the
// decimal's real-valued step and limits over the shared spin buttons.
#include "behaviors/edit_variants.h"

#include "core/tool_slice.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "platform/kernel32/kernel32_locale.h"
#include "view/html_view.h"

#include <cstring>
#include <cwchar>

namespace html {

// Shown in place of the number or amount when the "-format" list cannot be read.
const char16_t format_error_text[] = u"{FORMAT ERROR}";

namespace {

// Units in each output array, terminator included. The same figure is passed to the platform, so a
// result that does not fit makes the call fail and the text is treated as invalid.
constexpr int formatted_capacity = 256;

uint32_t attribute_named(const char* name) {
    return uint32_t(attribute_id_by_cstr(name));
}
uint32_t invalid_attribute() {
    // The name is looked up on the first call and the id kept for the later ones.
    static const uint32_t id = attribute_named("invalid");
    return id;
}
uint32_t negative_attribute() {
    static const uint32_t id = attribute_named("negative");
    return id;
}

bool is_space(char16_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool is_delimiter(char16_t c) {
    // Braces have no place in the option list, but as delimiters they end a word and come back as
    // tokens of their own, which makes read refuse the list.
    return c == ';' || c == ':' || c == '{' || c == '}';
}

// A double at the front of the text; false when no number starts it.
bool leading_double(const char16_t* text, int length, double& value) {
    // The copy supplies the terminator the parser needs, since the source is given by a length.
    tool::ustring copy(text, length);
    const char16_t* end = nullptr;
    double d = tool::parse_double_wide(copy.c_str(), &end);
    bool digit = false;
    for (const char16_t* p = copy.c_str(); p < end; ++p)
        digit = digit || (*p >= '0' && *p <= '9');
    // A parse that consumed no digit, such as one of a word for infinity, does not count. The
    // output is left alone then, so callers set it beforehand to the value they want for "no
    // number".
    if (!digit) return false;
    value = d;
    return true;
}

// A mark is an attribute with an empty value: its presence is what counts. The changed flag is
// raised and never cleared here, so one flag can gather several marks and the caller restyles
// once.
void set_mark(block* element, uint32_t id, bool on, bool& changed) {
    bool has = element->attributes.contains(id);
    if (has == on) return;
    if (on)
        (void)element->attributes.set(id, tool::ustring());
    else
        (void)element->attributes.remove(id);
    changed = true;
}

// The "-format" text of the element.
tool::ustring format_text_of(block* element) {
    tool::ustring text;
    // An absent "-format" and an empty one come out the same, and both select the locale's own
    // format.
    if (!element->attr_or_style_value("-format", text)) return tool::ustring();
    return text;
}

// The fraction digits a formatter shows, counted on a probe of ones.
template <class Format>
int shown_fraction_digits(Format format) {
    char16_t out[formatted_capacity];
    // Ones are used because cutting a row of them never rounds a digit up: with two fraction
    // digits the result holds "11" and the count is 2. The returned length includes the
    // terminator, which the loop leaves out; a failed call gives 0. The probe has eleven ones, so
    // the answer goes no higher.
    int n = format(u"0.11111111111", out);
    int ones = 0;
    for (int i = 0; i + 1 < n; ++i)
        ones += out[i] == u'1';
    return ones;
}

// The fraction digits of a plain number's text that are not trailing zeros.
int significant_fraction_digits(const edit_chars& text) {
    int point = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == '.') point = i;
    if (point < 0) return 0;
    int last = text.size() - 1;
    // Trailing zeros are dropped first: "12.500" counts 1, and "7.000" goes back to the point and
    // counts 0.
    while (last > point && text[last] == '0')
        --last;
    int count = 0;
    for (int i = point + 1; i <= last; ++i)
        count += text[i] >= '0' && text[i] <= '9';
    return count;
}

} // namespace

// --- The option list ---

bool format_options::read(const tool::ustring& text) {
    // A list is a row of name:value pairs, as in "fdigits:3; grouping-sep:' '", which stores "3"
    // and a single space. The old pairs go first, so nothing carries over from an earlier read.
    // After a false answer the pairs before the error are still stored, so the caller must heed
    // the result.
    names_.clear();
    values_.clear();
    const char16_t* p = text.c_str();
    int n = text.length();
    int i = 0;
    // The next token: 0 at the end, 'w' a word, 'q' a quoted string, or the delimiter itself.
    auto next = [&](tool::ustring& token) -> char16_t {
        while (i < n && is_space(p[i]))
            ++i;
        if (i >= n) return 0;
        char16_t c = p[i];
        if (is_delimiter(c)) {
            ++i;
            return c;
        }
        if (c == '"' || c == '\'') {
            int start = ++i;
            while (i < n && p[i] != c)
                ++i;
            // A quote that is not closed gives '!', which no place in the grammar accepts, so the
            // whole list is refused.
            if (i >= n) return '!';
            // The quotes are left out and what lies between is taken as it is. This is how a
            // separator can be a space, a semicolon or an empty text.
            token = tool::ustring(p + start, i - start);
            ++i;
            return 'q';
        }
        int start = i;
        while (i < n && !is_space(p[i]) && !is_delimiter(p[i]) && p[i] != '"' && p[i] != '\'')
            ++i;
        token = tool::ustring(p + start, i - start);
        return 'w';
    };
    for (;;) {
        tool::ustring name, value;
        char16_t kind = next(name);
        if (kind == 0) return true;
        // Empty entries and a closing semicolon are allowed. The semicolon is not demanded either:
        // "a:1 b:2" reads as two pairs, because a value is followed by the search for the next
        // name.
        if (kind == ';') continue;
        if (kind != 'w') return false;
        // The value is a mere scratch token here, as a delimiter writes nothing into it; the next
        // call fills it.
        if (next(value) != ':') return false;
        kind = next(value);
        if (kind != 'w' && kind != 'q') return false;
        bool replaced = false;
        for (int k = 0; k < names_.size(); ++k)
            if (names_[k] == name) {
                // A name given twice keeps its first place and takes the last value, so names_ and
                // values_ stay the same length with matching indices.
                values_[k] = value;
                replaced = true;
            }
        if (!replaced) {
            names_.push(name);
            values_.push(value);
        }
    }
}

const tool::ustring* format_options::find(const char* name) const {
    tool::ustring wanted(tool::utf8_bytes, name, int(std::strlen(name)));
    for (int k = 0; k < names_.size(); ++k)
        if (names_[k] == wanted) return &values_[k];
    return nullptr;
}

tool::ustring format_options::text(const char* name, const char16_t* fallback) const {
    const tool::ustring* found = find(name);
    // The fallback is for a missing name only: an option given as '' yields an empty text, which
    // turns a separator off.
    return found ? *found : tool::ustring(fallback);
}

unsigned format_options::integer(const char* name, unsigned fallback) const {
    const tool::ustring* found = find(name);
    if (!found) return fallback;
    unsigned value = 0;
    // Reading stops at the first unit that is not a digit: "2x" gives 2, and "x" gives 0 rather
    // than the fallback.
    for (int k = 0; k < found->length() && (*found)[k] >= '0' && (*found)[k] <= '9'; ++k) {
        value = value * 10 + unsigned((*found)[k] - '0');
        // Stopping above 100000000 keeps the arithmetic in range: the largest value that can still
        // be multiplied gives 1000000009 at most, which fits 32 bits.
        if (value > 100000000u) break;
    }
    return value;
}

bool format_options::truth(const char* name, bool fallback) const {
    const tool::ustring* found = find(name);
    if (!found) return fallback;
    const char16_t* t = found->c_str();
    // The word "true" in any ASCII case is true, as setting bit 0x20 folds the letters. Any other
    // text, "yes" and "1" included, is false even where the fallback is true.
    return found->length() == 4 && (t[0] | 0x20) == 't' && (t[1] | 0x20) == 'r' &&
           (t[2] | 0x20) == 'u' && (t[3] | 0x20) == 'e';
}

// --- Decimal ---

double decimal_ctl::edited_value(block* element) {
    // The number comes from the typed text, not the formatted one, whose grouping separators would
    // stop the parse: "1,234.50" would read as 1.
    edit_chars& text = edit_text(element);
    double value = undefined_double;
    if (!leading_double(text.head(), text.size(), value)) return undefined_double;
    return value;
}

// Rebuilds formatted_text from the typed text, then brings the marks and the cached emptiness and
// validity in line. Whatever changes the typed text must call this afterwards, since drawing
// without the focus and is_empty both rely on its result.
void decimal_ctl::format_decimal(block* element) {
    tool::ustring format = format_text_of(element);
    formatted_text.clear();
    edit_chars& text = edit_text(element);
    if (text.is_empty()) {
        cached_empty = true;
        return;
    }
    tool::ustring number(text.head(), text.size());
    char16_t out[formatted_capacity];
    int written = 0;
    if (format.is_empty()) {
        // Without options the user's locale decides through a null record; the flag asks for the
        // locale's standard settings instead of the user's own changes to them.
        written = GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, number.c_str(),
                                   nullptr, out, formatted_capacity);
    } else {
        format_options options;
        if (!options.read(format)) {
            formatted_text.append(format_error_text,
                                  int(std::char_traits<char16_t>::length(format_error_text)));
            return;
        }
        // The record holds bare pointers to the separators, so these strings must outlive the call
        // below. Passing the option's text as a temporary would leave the pointers dangling.
        tool::ustring decimal_sep = options.text("decimal-sep", u".");
        tool::ustring grouping_sep = options.text("grouping-sep", u",");
        NUMBERFMTW record{};
        // With the defaults "1234.5" becomes "1,234.50", and "0.5" becomes ".50" because the
        // leading zero is off.
        record.NumDigits = options.integer("fdigits", 2);
        record.LeadingZero = options.truth("leading-zero", false) ? 1 : 0;
        record.Grouping = options.integer("grouping", 3);
        record.lpDecimalSep = const_cast<LPWSTR>(decimal_sep.c_str());
        record.lpThousandSep = const_cast<LPWSTR>(grouping_sep.c_str());
        // In the platform's numbering 1 puts a minus sign in front, "-1.10", and 0 sets the number
        // in parentheses, "(1.10)".
        record.NegativeOrder = options.truth("negative-sign", true) ? 1 : 0;
        // The flags must be 0 when a record is given; the platform refuses the combination
        // otherwise.
        written = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, number.c_str(), &record, out,
                                   formatted_capacity);
    }
    bool changed = false;
    // The platform takes digits, one point and a leading minus and nothing else. "12abc" therefore
    // fails here, although leading_double would read 12 from it.
    if (written <= 0) {
        // Shown as typed and marked invalid only: the sign of a text that is not a number is
        // not known.
        formatted_text = text;
        cached_empty = false;
        set_mark(element, invalid_attribute(), true, changed);
        if (changed) element->drop_style(true, 0);
        return;
    }
    // The count returned includes the terminator, which must not become part of the text.
    formatted_text.append(out, written - 1);
    // These tests come after the append, because is_text_empty looks at formatted_text.
    bool empty = is_text_empty(element);
    bool valid = is_value_valid(element);
    set_mark(element, negative_attribute(), is_negative(element), changed);
    // The comparison needs the cached values of the previous run, so they are overwritten only
    // below. The style is dropped just when a mark, the emptiness or the validity differs.
    if (changed || empty != cached_empty || valid != cached_valid) element->drop_style(true, 0);
    // The drawing reads the cached emptiness: the text typed before had no formatted form.
    cached_empty = empty;
    cached_valid = valid;
    (void)element->attributes.remove(invalid_attribute());
}

void decimal_ctl::attach(view* v, block* element) {
    if (!element) return;
    edit_ctl::attach(v, element);
    has_buttons = false;
    auto read = [&](const char* name, double& out) {
        tool::ustring text;
        out = undefined_double;
        if (element->attr_or_style_value(name, text))
            (void)leading_double(text.c_str(), text.length(), out);
        return is_defined(out);
    };
    (void)read("-step", step);
    // "-minvalue" goes first and "-min" is read when it is absent or holds no number; the maximum
    // works the same way. A limit found under neither name stays undefined and is not applied.
    if (!read("-minvalue", min)) (void)read("-min", min);
    if (!read("-maxvalue", max)) (void)read("-max", max);
    // A defined step is what gives the input its buttons, so the step has to be read before this
    // call.
    set_spin_buttons(this, v, element, is_defined(step), has_buttons);
    // Formatting follows the limits because it also caches whether the value lies within them.
    format_decimal(element);
    element->drop_style();
    if (v) {
        v->request_element_update(element, true);
        scroll_to_caret(v, element);
    }
}

void decimal_ctl::detach(view* v, block* element) {
    edit_ctl::detach(v, element);
    // The children are removed only if this behaviour had its buttons put there; without them the
    // element's content is left alone.
    if (has_buttons && element) element->remove_all_children(v);
    has_buttons = false;
}

bool decimal_ctl::on_focus(view* v, block* element, event_focus& e) {
    // The sinking pass goes straight to the base, so the work below is done once for a focus
    // change.
    if (e.code() & SINKING) return edit_ctl::on_focus(v, element, e);
    // The handled flag is masked off, so the switch between typed and formatted text happens even
    // if another handler has taken the event.
    uint32_t code = e.code() & ~HANDLED;
    if (code == GOT_FOCUS && v) {
        v->refresh_element(element);
        v->request_element_update(element, true);
        scroll_to_caret(v, element);
    } else if (code == LOST_FOCUS) {
        if (v) v->refresh_element(element);
        // The text may have been edited since the last formatting, and the formatted form is what
        // shows from now on, so it is rebuilt before the update is requested.
        format_decimal(element);
        element->drop_style(true, 0);
        if (v) {
            v->request_element_update(element, true);
            scroll_to_caret(v, element);
        }
    }
    return edit_ctl::on_focus(v, element, e);
}

edit_chars& decimal_ctl::display_text(block* element) {
    // With the focus the user edits "1234.5"; without it the same input shows "1,234.50". The two
    // texts differ in length, which is why focus changes update the element and scroll to the
    // caret again.
    return is_focused(element) ? edit_text(element) : formatted_text;
}

bool decimal_ctl::is_text_empty(block* element) {
    (void)element;
    // This is the state as of the last formatting, so it does not follow the keys typed while the
    // input has the focus.
    return formatted_text.is_empty();
}

bool decimal_ctl::is_empty(block* element, bool& empty) {
    empty = is_text_empty(element);
    return true;
}

bool decimal_ctl::is_value_valid(block* element) {
    double value = edited_value(element);
    // A text without a number is judged as 0: with a minimum of 5 an empty input is not valid,
    // with no limits it is. The limits themselves are allowed values.
    if (!is_defined(value)) value = 0;
    if (is_defined(min) && value < min) return false;
    if (is_defined(max) && value > max) return false;
    return true;
}

bool decimal_ctl::is_negative(block* element) {
    double value = edited_value(element);
    // A text without a number is not negative, and neither is "-0", since it does not compare
    // below zero.
    return is_defined(value) && value < 0;
}

bool decimal_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    edit_chars& text = edit_text(element);
    // An empty input answers true but leaves the caller's value as it was passed in. A text that
    // is not a number is reported as 0 below.
    if (text.is_empty()) return true;
    double number = 0;
    if (!leading_double(text.head(), text.size(), number)) number = 0;
    value = tool::value::make_float(number);
    return true;
}

bool decimal_ctl::set_value(view* v, block* element, const tool::value& value) {
    change_scope scope(this, element, v);
    bool done = edit_ctl::set_value(v, element, value);
    // The formatted text is derived from the edited one, so it is rebuilt once the base has
    // handled the new value.
    format_decimal(element);
    if (v) scroll_to_caret(v, element);
    return done;
}

gool::rect decimal_ctl::text_rect(view* v, block* element) {
    gool::rect area = edit_ctl::text_rect(v, element);
    // The buttons take their room from the text area; the two width methods below add the same
    // room so that the text keeps its space.
    return has_buttons ? spin_text_rect(v, element, area, false) : area;
}

bool decimal_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    if (!edit_ctl::min_intrinsic_width(v, element, value)) return false;
    if (has_buttons) value += spin_button_width(v, element);
    return true;
}

bool decimal_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    if (!edit_ctl::max_intrinsic_width(v, element, value)) return false;
    if (has_buttons) value += spin_button_width(v, element);
    return true;
}

bool decimal_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    (void)edit_ctl::draw_content(v, element, s, r);
    // The base's answer is dropped: the result depends on the buttons alone.
    return !has_buttons;
}

bool decimal_ctl::on_key(view* v, block* element, event_key& e) {
    if (!has_buttons) return edit_ctl::on_key(v, element, e);
    bool handled = false;
    int direction = spin_direction_of_key(v, element, e, handled);
    if (!handled) return edit_ctl::on_key(v, element, e);
    // A key can be claimed with direction 0; it is then consumed without a step and does not reach
    // the editor.
    if (direction) step_by(v, element, direction * (is_defined(step) ? step : 0));
    return true;
}

bool decimal_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!has_buttons) return edit_ctl::on_mouse(v, element, e);
    bool handled = false;
    int lines = spin_direction_of_wheel(e, handled);
    if (!handled) return edit_ctl::on_mouse(v, element, e);
    // The wheel's line count multiplies the step: 3 lines with a step of 0.25 change the value by
    // 0.75 in one go, with one pair of notifications.
    step_by(v, element, lines * (is_defined(step) ? step : 0));
    return true;
}

bool decimal_ctl::on_event(view* v, block* element, event_behavior& e) {
    // Direction 0 stands both for an input without buttons and for an event that is not a press on
    // one, and the base handles either.
    int direction = has_buttons ? spin_direction_of_press(element, e) : 0;
    if (!direction) return edit_ctl::on_event(v, element, e);
    step_by(v, element, direction * (is_defined(step) ? step : 0));
    return true;
}

bool decimal_ctl::call_method_by_name(view* v, block* element, const char* method,
                                      const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    // The three names share one path through a pointer to the field: without an argument the field
    // is read, undefined when not set; with one argument it is written, and an undefined argument
    // clears it.
    double* field = std::strcmp(method, "step") == 0  ? &step
                    : std::strcmp(method, "min") == 0 ? &min
                    : std::strcmp(method, "max") == 0 ? &max
                                                      : nullptr;
    if (!field) return edit_ctl::call_method_by_name(v, element, method, argv, argc, result);
    change_scope scope(this, element, v);
    if (argc == 0) {
        result = is_defined(*field) ? tool::value::make_float(*field) : tool::value();
        return true;
    }
    if (argc != 1) return false;
    *field = argv[0].is_undefined() ? undefined_double : argv[0].get_double();
    // Setting or clearing the step decides whether there are buttons, so they are brought in line
    // at once.
    if (field == &step) set_spin_buttons(this, v, element, is_defined(step), has_buttons);
    result = tool::value();
    return true;
}

// Keys, wheel and buttons all end here. The new value is limited, announced as changing, written
// through the base, formatted, and announced as changed, in that order.
void decimal_ctl::step_by(view* v, block* element, double delta) {
    if (ctl::is_read_only(element)) return;
    change_scope scope(this, element, v);
    double current = edited_value(element);
    // Stepping an empty input starts from 0: with a minimum of 5 a delta of 1 gives 5.
    if (!is_defined(current)) current = 0;
    (void)move_caret(v, element, -3, false);
    double next = current + delta;
    // The result is limited, not refused: 9 plus 3 with a maximum of 10 gives 10.
    if (is_defined(min) && next < min) next = min;
    if (is_defined(max) && next > max) next = max;
    // At a limit nothing is written and no notification goes out. An empty input with a minimum of
    // 0 stepped down also ends here and stays empty.
    if (next == current) return;
    (void)notify_changing(v, element, edit_reason_step);
    (void)edit_ctl::set_value(v, element, tool::value::make_float(next));
    format_decimal(element);
    if (v) scroll_to_caret(v, element);
    (void)move_caret(v, element, 3, false);
    format_decimal(element);
    if (v) {
        v->request_element_update(element, true);
        v->refresh_element(element);
    }
    (void)notify_changed(v, element, edit_reason_step);
}

// --- Currency ---

void currency_ctl::format_currency(block* element) {
    // The currency counterpart of format_decimal: it fills formatted_text and the marks from the
    // typed text, and also records whether the display hides typed fraction digits.
    tool::ustring format = format_text_of(element);
    formatted_text.clear();
    // Cleared up front so that the early returns for an empty, unreadable or refused text leave it
    // false, and get_value then goes to the base.
    formatted_lost_digits = false;
    edit_chars& text = edit_text(element);
    if (text.is_empty()) return;
    tool::ustring number(text.head(), text.size());
    format_options options;
    bool with_record = !format.is_empty();
    if (with_record && !options.read(format)) {
        formatted_text.append(format_error_text,
                              int(std::char_traits<char16_t>::length(format_error_text)));
        return;
    }
    // As with the decimal, these strings must live as long as the record that points into them,
    // here through the later probe as well.
    tool::ustring currency_sep = options.text("currency-sep", u".");
    tool::ustring grouping_sep = options.text("grouping-sep", u",");
    tool::ustring symbol = options.text("currency", u"");
    CURRENCYFMTW record{};
    record.NumDigits = options.integer("fdigits", 2);
    record.LeadingZero = options.truth("leading-zero", false) ? 1 : 0;
    record.Grouping = options.integer("grouping", 3);
    record.lpDecimalSep = const_cast<LPWSTR>(currency_sep.c_str());
    record.lpThousandSep = const_cast<LPWSTR>(grouping_sep.c_str());
    record.lpCurrencySymbol = const_cast<LPWSTR>(symbol.c_str());
    record.NegativeOrder = options.truth("negative-sign", true) ? 1 : 0;
    // In the platform's numbering 1 puts the symbol directly after a positive amount, "1.10$", and
    // 0 directly before it, "$1.10".
    record.PositiveOrder = options.truth("currency-after", true) ? 1 : 0;
    // One function formats both the amount and the probe, so the fraction digits are counted under
    // the settings the amount was shown with.
    auto format_with = [&](const char16_t* value, char16_t* out) {
        return with_record ? GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, value, &record, out,
                                                formatted_capacity)
                           : GetCurrencyFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, value,
                                                nullptr, out, formatted_capacity);
    };
    char16_t out[formatted_capacity];
    int written = format_with(number.c_str(), out);
    bool changed = false;
    if (written <= 0) {
        formatted_text = text;
        cached_empty = false;
        set_mark(element, invalid_attribute(), true, changed);
        if (changed) element->drop_style(true, 0);
        return;
    }
    formatted_text.append(out, written - 1);
    // "1.2345" shown with two digits has 4 against 2 and counts as lost; "1.500" has 1 against 2
    // and does not, since its zeros carry nothing.
    formatted_lost_digits = significant_fraction_digits(text) > shown_fraction_digits(format_with);
    // Starts at 0 because leading_double leaves it alone when it finds no number; the amount is
    // then not marked negative.
    double amount = 0;
    (void)leading_double(text.head(), text.size(), amount);
    set_mark(element, invalid_attribute(), false, changed);
    set_mark(element, negative_attribute(), amount < 0, changed);
    // Both marks feed the same flag, so the style is dropped once even when both change.
    if (changed) element->drop_style(true, 0);
}

void currency_ctl::attach(view* v, block* element) {
    if (!element) return;
    edit_ctl::attach(v, element);
    format_currency(element);
    if (v) v->request_element_update(element, true);
}

bool currency_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (e.code() & SINKING) return edit_ctl::on_focus(v, element, e);
    uint32_t code = e.code() & ~HANDLED;
    if (code == GOT_FOCUS && v) {
        v->request_element_update(element, true);
        v->refresh_element(element);
    } else if (code == LOST_FOCUS) {
        if (v) v->refresh_element(element);
        // The formatted text and the lost-digits flag are renewed from what was typed before the
        // unfocused display and get_value use them.
        format_currency(element);
        if (v) {
            v->request_element_update(element, true);
            v->refresh_element(element);
        }
    }
    return edit_ctl::on_focus(v, element, e);
}

edit_chars& currency_ctl::display_text(block* element) {
    return is_focused(element) ? edit_text(element) : formatted_text;
}

// Without the focus the value is the formatted amount, unless that shows fewer fraction
// digits than were typed: then the typed amount, so that no digit is lost on the way out.
bool currency_ctl::get_value(view* v, block* element, tool::value& value) {
    if (!is_focused(element) && formatted_lost_digits) {
        edit_chars& text = edit_text(element);
        // Given as a string, the amount keeps its digits as typed: "1.2345" leaves whole, where
        // the display would show 1.23.
        value = tool::value::make_string(text.head(), text.size());
        return true;
    }
    return edit_ctl::get_value(v, element, value);
}

} // namespace html
