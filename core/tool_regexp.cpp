// The regular-expression object: compiling with the case rule, searching with the global
// continuation, all matches, groups and template expansion.
#include "core/tool_regexp.h"

#include "core/tool_unicode.h"
#include "core/tool_utf.h"

namespace tool {

namespace {

// The pattern lower-cased code point by code point, except the character after each
// backslash, which keeps its case ("\D" stays the negated digit test).
ustring lower_case_pattern(const ustring& pattern) {
    const char16_t* p = pattern.c_str();
    int length = pattern.length();
    array<char16_t> out;
    bool escaped = false;
    for (int i = 0; i < length;) {
        uint32_t c = p[i];
        int units = 1;
        if (is_high_surrogate(c) && i + 1 < length && is_low_surrogate(p[i + 1])) {
            c = surrogate_pair_code_point(c, p[i + 1]);
            units = 2;
        }
        i += units;
        if (!escaped) {
            if (c == '\\')
                escaped = true;
            else
                c = unicode_to_lower(c);
        } else {
            escaped = false;
        }
        if (c >= 0x10000) {
            out.push(high_surrogate_of(c));
            out.push(low_surrogate_of(c));
        } else {
            out.push(char16_t(c));
        }
    }
    return ustring(out.head(), out.size());
}

// One code point further than position: two units over a surrogate pair.
int32_t step_over(const ustring& text, int32_t position) {
    if (is_high_surrogate(text[position]) && is_low_surrogate(text[position + 1]))
        return position + 2;
    return position + 1;
}

} // namespace

regexp::regexp(const char16_t* pattern) {
    // A pattern that does not compile leaves a regexp that matches nothing; error_message()
    // tells why.
    static_cast<void>(compile(pattern, true, true));
}

regexp::~regexp() = default;

void regexp::clear_slots() {
    for (reimpl::match_slot& slot : slots_)
        slot = reimpl::match_slot{nullptr, nullptr};
}

bool regexp::compile(const char16_t* pattern, bool case_insensitive, bool global) {
    pattern_ = pattern;
    case_insensitive_ = case_insensitive;
    global_ = global;
    last_index_ = 0;
    input_.clear();
    searched_.clear();
    groups_.clear();
    clear_slots();
    program_.reset();
    ustring source = case_insensitive ? lower_case_pattern(pattern_) : pattern_;
    try {
        program_ = reimpl::regex_compile(source.c_str());
    } catch (const reimpl::ReError& error) {
        error_message_ = error.message();
        program_.reset();
        return false;
    }
    return true;
}

void regexp::set_input(const char16_t* text) {
    input_ = text;
    searched_ = input_;
    if (case_insensitive_) searched_.to_lower();
}

// The engine runs on the searched text from start, so a line start also matches there.
bool regexp::search_from(int32_t start) {
    const char16_t* base = searched_.c_str();
    clear_slots();
    if (reimpl::regex_execute(*program_, base + start, slots_) != 1) return false;
    last_index_ = int32_t(slots_[0].end - base);
    for (int i = 0; i < reimpl::match_slot_count; ++i) {
        const reimpl::match_slot& slot = slots_[i];
        if (!slot.start || !slot.end) continue;
        if (groups_.size() < i + 1) groups_.set_size(i + 1, range{-1, -1});
        groups_[i] = range{int32_t(slot.start - base), int32_t(slot.end - base)};
    }
    return true;
}

bool regexp::exec(const char16_t* text) {
    if (text) {
        last_index_ = 0;
        start_index_ = 0;
        set_input(text);
    } else {
        start_index_ = global_ ? last_index_ : 0;
    }
    groups_.clear();
    clear_slots();
    if (program_ && start_index_ >= 0 && start_index_ < searched_.length() &&
        search_from(start_index_))
        return !groups_.is_empty();
    last_index_ = 0;
    return false;
}

// Only whole matches are recorded. An empty match moves the next search one character on: over
// a whole surrogate pair, so that no match position falls inside a pair.
bool regexp::match_all(const char16_t* text) {
    set_input(text);
    last_index_ = 0;
    start_index_ = 0;
    groups_.clear();
    clear_slots();
    bool found = false;
    const char16_t* base = searched_.c_str();
    while (program_ && start_index_ < searched_.length()) {
        clear_slots();
        if (reimpl::regex_execute(*program_, base + start_index_, slots_,
                                  reimpl::match_detail::whole) != 1)
            break;
        range whole{int32_t(slots_[0].start - base), int32_t(slots_[0].end - base)};
        groups_.push(whole);
        found = true;
        start_index_ = whole.end > whole.start ? whole.end : step_over(searched_, whole.end);
    }
    clear_slots();
    last_index_ = 0;
    return found;
}

regexp::range regexp::group_range(int n) const {
    if (n < 0 || n >= groups_.size()) return range{-1, -1};
    return groups_[n];
}

wchars regexp::group_text(int n) const {
    range r = group_range(n);
    if (r.start < 0 || r.end < r.start || r.end > input_.length()) return wchars();
    wchars piece; // an empty group keeps its position
    piece.start = input_.c_str() + r.start;
    piece.length = r.end - r.start;
    return piece;
}

// "$$" gives "$", "$&" group 0, "$" and a digit that group (nothing when it did not take
// part); "$" before any other unit gives that unit, and a final "$" is dropped.
ustring regexp::expand(const char16_t* units, int count) const {
    array<char16_t> out;
    for (int i = 0; i < count; ++i) {
        char16_t c = units[i];
        if (c != '$') {
            out.push(c);
            continue;
        }
        if (++i >= count) break;
        c = units[i];
        wchars piece;
        if (c == '&')
            piece = group_text(0);
        else if (c >= '0' && c <= '9')
            piece = group_text(c - '0');
        else {
            out.push(c);
            continue;
        }
        if (!piece.is_empty()) out.append(piece.start, piece.length);
    }
    return ustring(out.head(), out.size());
}

} // namespace tool
