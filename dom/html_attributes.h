// An element's attributes: pairs {attribute id, value} with a cached hash of the list, their
// typed readers, and the cleaning of element text that crosses the element's boundary.
#pragma once

#include "core/tool_array.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_symbol_atoms.h"
#include "dom/element_pool.h"
#include "dom/html_length.h"

#include <cstdint>
#include <memory>

namespace html {

// Pairs in insertion order, at most one pair per id, and a cached hash of the whole list
// (0 = not computed) that every change resets and a copy keeps. Look-ups are linear searches
// from the first pair until the list grows past indexed_size pairs; from then on an index
// from id to position answers them (made on the first look-up, kept in step by appends,
// dropped by removals and clearing; a copy makes its own), so adding n attributes costs O(n).
class attribute_list {
public:
    struct position_index;
    static constexpr int indexed_size = 16;

    attribute_list();
    attribute_list(const attribute_list& other);
    attribute_list& operator=(const attribute_list& other);
    attribute_list(attribute_list&& other) noexcept;
    attribute_list& operator=(attribute_list&& other) noexcept;
    ~attribute_list();

    struct pair {
        uint32_t id;
        tool::ustring value;
    };

    bool contains(uint32_t id) const;
    // The position of the id's pair; false when the id is absent.
    [[nodiscard]] bool index_of(uint32_t id, int& position) const;
    // A copy of the value at a position; empty outside the list.
    tool::ustring value_at(int position) const;
    // The value of the id, or the empty string.
    tool::ustring value_or_empty(uint32_t id) const;
    // The name of the pair at a position, read under the DOM lock; null outside the list or
    // when the pair's id is past the attribute names.
    const char* name_at(int position) const;

    // The value of the id; when absent the default text, or the empty string without one.
    tool::ustring get_or_default(uint32_t id, const char16_t* default_text = nullptr) const;
    // The same, into a string the caller holds.
    void value_of(uint32_t id, tool::ustring& out, const char16_t* default_text = nullptr) const;
    // Copies the value out; false, and out unchanged, when the id is absent.
    [[nodiscard]] bool get(uint32_t id, tool::ustring& out) const;

    // Replaces the id's value, or appends a pair when the id is absent; false, and nothing
    // changes, when the value is already the same. A change resets the cached hash.
    bool set(uint32_t id, const tool::ustring& value);
    // The same, taking the value over (no count changes for a new pair).
    bool set(uint32_t id, tool::ustring&& value);

    // True at once when both cached hashes are computed and unequal; otherwise whether the
    // pairs differ, compared in order.
    bool differs(const attribute_list& other) const;
    // Whether the pairs differ, compared in order, without looking at the cached hashes.
    bool differs_deep(const attribute_list& other) const;
    // Removes the id's pair, keeping the order of the others; false when the id is absent.
    bool remove(uint32_t id);

    // The value read as a size attribute ("50%" gives -50); 0x7FFFFFFF when absent or not a
    // number.
    int32_t get_int(uint32_t id) const;
    // The "align" value: left 1, center 2, right 3, justify 4, inherit -1; 0 when absent or
    // not a keyword.
    int get_align() const;

    // The value converted to an 8-bit string in the ANSI code page; empty when absent.
    tool::string narrow_value(uint32_t id) const;
    // narrow_value of "class".
    tool::string class_value() const;
    // The "align" value (get_align); the default when that is 0, so "inherit" gives -1.
    int align_value(int default_code) const;
    // The "valign" value: top 16, center and middle 32, bottom 48; the default when it is none
    // of these.
    int valign_value(int default_code) const;
    // The value read as a colour; NO_COLOR when absent or not a colour.
    uint32_t color_value(uint32_t id) const;
    // The value read as a whole integer; the default when absent, empty or not a number.
    int int_value_or(uint32_t id, int default_value) const;
    // Sets the value from characters; true when the value changed.
    bool set_slice(uint32_t id, const char16_t* chars, int count);
    bool set_text(uint32_t id, const char16_t* text);

    int size() const { return pairs_.size(); }
    const pair& at(int position) const { return pairs_[position]; }
    // Removes every pair, keeping the room they took for the next ones.
    void clear();
    uint32_t cached_hash() const { return hash_; }
    void set_cached_hash(uint32_t hash) { hash_ = hash; }

private:
    // Appends a pair the list does not have, telling the index.
    void append(pair&& p);

    tool::array<pair, element_storage> pairs_;
    uint32_t hash_ = 0;
    mutable std::unique_ptr<position_index> index_;
};

// The number that attribute parsers give for a text that is not a number.
constexpr int32_t attribute_not_a_number = -32768;

// A size value of n pixels; the unset size value for attribute_not_a_number.
size_value length_from_attribute_number(int32_t n);

// Element text uses U+E000 to U+F8FF for its child placeholders, so text that enters or leaves
// an element never holds them. When the slice holds such a character, its characters are
// copied into work with each of them replaced by "?" and the slice points at the copy; a
// slice without them is left as it is (nothing is copied).
void text_without_placeholders(tool::slice<char16_t>& text, tool::ustring& work);

constexpr char16_t first_placeholder = 0xE000;
constexpr char16_t last_placeholder = 0xF8FF;
constexpr bool is_placeholder_char(char16_t c) {
    return c >= first_placeholder && c <= last_placeholder;
}

} // namespace html
