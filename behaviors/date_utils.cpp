// The date and time records, their texts and validity, the escaped UTF-8 buffer and the
// element helpers the date family shares.
#include "behaviors/date_utils.h"

#include "core/tool_array.h"
#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <cstring>
#include <new>

namespace html {

namespace {

// Reads up to three decimal numbers separated by the separator, as "%u-%u-%u" reads them
// (white space before each number, the separator exactly): the count read. A number that does
// not fit 32 bits ends the reading without counting, and so does a sign.
template <class Unit>
int read_numbers(const Unit* text, char separator, uint32_t (&out)[3]) {
    int count = 0;
    const Unit* at = text;
    // Each pass reads one number. The separator is demanded before the second and third only, so
    // "2024-05" gives 2024 and 5 and stops at the terminator with a count of 2.
    while (count < 3) {
        if (count > 0) {
            if (*at != Unit(separator)) break;
            ++at;
        }
        while (*at == ' ' || (*at >= '\t' && *at <= '\r'))
            ++at;
        if (*at < '0' || *at > '9') break;
        // The sum is held in 64 bits, so the digit that carries a number past 32 bits is seen
        // before anything wraps. The numbers stored before it stay in the output.
        uint64_t n = 0;
        while (*at >= '0' && *at <= '9') {
            n = n * 10 + uint64_t(*at - '0');
            if (n > 0xFFFFFFFFu) return count;
            ++at;
        }
        out[count++] = uint32_t(n);
    }
    return count;
}

template <class Unit>
bool is_exactly(const Unit* text, const char* word) {
    // The loop compares along the word and then asks for the text's terminator, so "nowadays" is
    // not taken for "now". A shorter text fails at its own terminator, before any read past it.
    size_t i = 0;
    for (; word[i]; ++i)
        if (text[i] != Unit(static_cast<unsigned char>(word[i]))) return false;
    return text[i] == 0;
}

template <class Unit>
bool parse_time(time_fields& t, const Unit* text) {
    if (!text || !*text) {
        t.set_now();
        return false;
    }
    if (is_exactly(text, "now")) {
        t.set_now();
        return true;
    }
    // The second is cleared before the reading because "H:M" is complete: "7:05" gives a count of
    // 2 and ends as 7:05:00. What follows the last number read is not looked at.
    t.second = 0;
    uint32_t n[3] = {0, 0, 0};
    int count = read_numbers(text, ':', n);
    // The upper limits keep the casts to the signed fields below from turning negative, which
    // matters because an hour of -1 means that no time is set. A range such as 0-23 is left to
    // is_valid, so "25:00" is accepted here.
    if (count < 2 || n[0] > 0x7FFFFFFF || n[1] > 0x7FFFFFFF || n[2] > 0x7FFFFFFF) {
        t.set_now();
        return false;
    }
    t.hour = int32_t(n[0]);
    t.minute = int32_t(n[1]);
    if (count == 3) t.second = int32_t(n[2]);
    return true;
}

} // namespace

// --- Dates ---

bool date_fields::parse(const char* text) {
    // With the day at 0 beforehand, a caller can tell "Y-M" from a full date after a true answer.
    day = 0;
    if (!text || !*text) return false;
    if (is_exactly(text, "today") || is_exactly(text, "now")) {
        set_today();
        return true;
    }
    uint32_t n[3] = {0, 0, 0};
    int count = read_numbers(text, '-', n);
    if (count >= 1) year = n[0];
    if (count >= 2) month = n[1];
    if (count >= 3) day = n[2];
    // "2024-05" is accepted as a month with the day still 0, although is_valid would refuse such a
    // record; the month is therefore tested on its own here. A year alone falls through to false.
    if (count == 2) return month >= 1 && month <= 12;
    if (count == 3) return month >= 1 && month <= 12 && is_valid();
    return false;
}

void date_fields::set_today() {
    tool::date_time now = tool::date_time::now(tool::time_base::local);
    year = uint32_t(now.year());
    month = uint32_t(now.month());
    day = uint32_t(now.day());
}

tool::ustring date_fields::format() const {
    return tool::ustring(tool::string::format("%04u-%02u-%02u", year, month, day));
}

bool date_fields::is_valid() const {
    if (!year || !month || !day) return false;
    // The limits are tested while the fields are still unsigned, so a huge year cannot become a
    // negative int in the casts that follow.
    if (year > uint32_t(tool::date_time::max_year) || month > 12 || day > 31) return false;
    tool::date_value d;
    if (!d.make(int(year), int(month), int(day))) return false;
    tool::date_time_fields back;
    (void)d.to_fields(back);
    // The date is turned back into fields and compared, so a day the month lacks is refused even
    // if the conversion carried it into the next month, as 30 February into March.
    return back.year == int(year) && back.month == int(month) && back.day == int(day);
}

void date_fields::from_date(int64_t ticks) {
    tool::date_time_fields f;
    (void)tool::date_time(ticks).to_fields(f);
    year = uint32_t(f.year);
    month = uint32_t(f.month);
    day = uint32_t(f.day);
}

// --- Times of day ---

bool time_fields::parse(const char* text) {
    return parse_time(*this, text);
}

bool time_fields::parse(const char16_t* text) {
    return parse_time(*this, text);
}

void time_fields::set_now() {
    tool::date_time now = tool::date_time::now(tool::time_base::local);
    hour = now.hour();
    minute = now.minute();
    second = now.second();
}

bool time_fields::is_valid() const {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

void time_fields::from_date(int64_t ticks) {
    tool::date_time_fields f;
    (void)tool::date_time(ticks).to_fields(f);
    hour = f.hour;
    minute = f.minute;
    second = f.second;
}

tool::ustring month_short_name(uint32_t year, uint32_t month) {
    tool::date_time first;
    // Any day would name the month; the first exists in every month. A year and month the record
    // refuses give an empty text.
    if (!first.set_fields(int(year), int(month), 1, 0, 0, 0)) return tool::ustring();
    return first.month_short_name();
}

// --- Elements ---

bool has_class_token(block* element, const char* name) {
    if (!element || !name) return false;
    tool::string words = tool::to_utf8(element->attributes.value_or_empty(attr_class));
    size_t length = std::strlen(name);
    const char* at = words.c_str();
    const char* end = at + words.length();
    while (at < end) {
        const char* word_end = at;
        while (word_end < end && *word_end != ' ')
            ++word_end;
        // Comparing the lengths first makes the match a whole word: "day" does not match "day-off"
        // or "today".
        if (size_t(word_end - at) == length && std::memcmp(at, name, length) == 0) return true;
        // After the last word this steps one past the terminator, which the loop's test then ends
        // on without a read.
        at = word_end + 1;
    }
    return false;
}

void set_class_attribute(block* element, const tool::ustring& text) {
    (void)element->attributes.set(attr_class, text);
}

tool::ustring value_attribute(block* element) {
    return element->attributes.value_or_empty(attr_value);
}

void map_set_item(tool::value& map, const char* key, const tool::value& item) {
    map.set_item(tool::value::make_string(tool::ustring(key)), item);
}

block* find_caption_child(block* element) {
    if (!element) return nullptr;
    // The search runs backwards, so with several captions the last one wins and the others are
    // ignored.
    for (int i = element->children.size() - 1; i >= 0; --i) {
        block* child = element->children[i].ptr();
        if (child && child->tag == tag_caption) return child;
    }
    return nullptr;
}

bool forward_link_event(view* v, block* element, event_link& e) {
    block* caption = find_caption_child(element);
    if (!caption || !caption->behaviors) return false;
    return caption->behaviors->on_link(v, caption, e);
}

bool caption_key(view* v, block* caption, event_key& e) {
    // The behaviours are asked in chain order and the first to take the key ends the walk. The
    // caption itself must not be null: callers look it up and test it first.
    for (ctl* b = caption->behaviors.ptr(); b; b = b->next.ptr())
        if (b->on_key(v, caption, e)) return true;
    return false;
}

void forward_caption_focus(view* v, block* element, bool on, uint32_t cause, bool update) {
    block* caption = find_caption_child(element);
    if (!caption) return;
    // The state changes before the caption's focus handler runs, so a behaviour that looks at
    // STATE_CURRENT there already sees the new focus.
    caption->state.set_bits(STATE_CURRENT, on);
    if (update && v) v->request_element_update(caption, false);
    event_focus f(element, on ? GOT_FOCUS : LOST_FOCUS, cause, false);
    (void)caption->on_focus(v, f);
}

bool is_array_value(const tool::value& v) {
    return v.is_array() || (v.type() == tool::type_object && v.units() == 0);
}

// --- The HTML buffer ---

html_text_buffer::html_text_buffer() : bytes_(new char[256]), capacity_(256) {}

html_text_buffer::~html_text_buffer() {
    delete[] bytes_;
}

// Every append ends here. The bytes must not lie inside this buffer, since growing frees the old
// block before they are copied.
void html_text_buffer::append_bytes(const char* bytes, int count) {
    if (count <= 0) return;
    // The limit is written as a subtraction because length_ + count could itself overflow an int.
    if (count > 0x7FFFFFFF - length_) throw std::bad_alloc();
    int needed = length_ + count;
    if (needed > capacity_) {
        // Growth is computed in 64 bits and then capped at the int range. From 256 bytes, a need
        // of 300 gives 384, while a need of 1000 exceeds one and a half times the capacity and
        // gives exactly 1000.
        int64_t grown = int64_t(capacity_) * 3 / 2;
        int64_t size = grown > needed ? grown : needed;
        if (size > 0x7FFFFFFF) size = 0x7FFFFFFF;
        // The new block is allocated before the old one is freed, so a failed allocation leaves
        // the buffer as it was.
        char* block = new char[size_t(size)];
        std::memcpy(block, bytes_, size_t(length_));
        delete[] bytes_;
        bytes_ = block;
        capacity_ = int(size);
    }
    std::memcpy(bytes_ + length_, bytes, size_t(count));
    length_ = needed;
}

html_text_buffer& html_text_buffer::append(const char* text) {
    if (text) append_bytes(text, int(std::strlen(text)));
    return *this;
}

html_text_buffer& html_text_buffer::append_char(char byte) {
    // Unlike the text form, this also stores a zero byte, which is how an owner can add the
    // terminator; it then counts in the length.
    append_bytes(&byte, 1);
    return *this;
}

html_text_buffer& html_text_buffer::append_escaped(const char16_t* text) {
    if (!text) return *this;
    // Runs of plain units go through the foundation's UTF-8 conversion whole.
    tool::array<char16_t> run;
    // Empties the run into the buffer. It must be called before anything is appended directly, or
    // the output would lose its order: for "a<b" the "a" goes out, then "&lt;", and "b" with the
    // final flush.
    auto flush = [&] {
        if (run.is_empty()) return;
        tool::string bytes = tool::to_utf8(run.head(), run.size());
        append_bytes(bytes.c_str(), bytes.length());
        run.clear();
    };
    for (const char16_t* at = text; *at; ++at) {
        char16_t unit = *at;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Leaving the loop still reaches the final flush, so the text before the cut-off half
            // is kept.
            if (!at[1]) break;
            if (at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
                // Both halves enter the run together, so the conversion sees the pair as one
                // character and no flush can fall between them.
                run.push(unit);
                run.push(*++at);
            } else {
                // Just the lone half is replaced. The unit after it is handled by the next pass,
                // so a '<' there is still escaped.
                run.push(0xFFFD);
            }
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            run.push(0xFFFD);
            continue;
        }
        const char* escape = unit == '"'    ? "&quot;"
                             : unit == '&'  ? "&amp;"
                             : unit == '\'' ? "&apos;"
                             : unit == '<'  ? "&lt;"
                             : unit == '>'  ? "&gt;"
                                            : nullptr;
        if (!escape) {
            run.push(unit);
            continue;
        }
        flush();
        append(escape);
    }
    flush();
    return *this;
}

} // namespace html
