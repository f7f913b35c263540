// Attribute lists and their readers, and the cleaning of element text.
#include "dom/html_attributes.h"

#include "css/values/attribute_parsers.h"
#include "dom/html_tags.h"

#include <unordered_map>

namespace html {

// Keeps an element's attributes as an ordered array of id and value pairs and turns their text
// into numbers, colours and alignment codes. Look-ups by id go through index_of, which scans a
// short list and asks a hash map for a longer one; the typed readers then hand the text found to a
// parser. Each change to the pairs also zeroes the cached hash, and the map is extended, dropped
// or left alone depending on whether positions move. Two free functions at the end work without a
// list: one builds a length from a parsed number, the other replaces reserved characters in text.
struct attribute_list::position_index {
    std::unordered_map<uint32_t, int> positions;
};

attribute_list::attribute_list() = default;
attribute_list::attribute_list(const attribute_list& other)
    : pairs_(other.pairs_), hash_(other.hash_) {}
attribute_list& attribute_list::operator=(const attribute_list& other) {
    if (this == &other) return *this;
    pairs_ = other.pairs_;
    hash_ = other.hash_;
    // The index describes the pairs just replaced; if it stayed, look-ups would give positions
    // from the former list.
    index_.reset();
    return *this;
}
attribute_list::attribute_list(attribute_list&& other) noexcept
    : pairs_(std::move(other.pairs_)), hash_(other.hash_), index_(std::move(other.index_)) {
    // The pairs have left the other list, so a hash kept there would let differs answer for
    // contents it no longer holds.
    other.hash_ = 0;
}
attribute_list& attribute_list::operator=(attribute_list&& other) noexcept {
    if (this == &other) return *this;
    pairs_ = std::move(other.pairs_);
    hash_ = other.hash_;
    // The index can move along because it stores positions, not addresses, and the pairs keep
    // their order.
    index_ = std::move(other.index_);
    other.hash_ = 0;
    return *this;
}
attribute_list::~attribute_list() = default;

void attribute_list::clear() {
    pairs_.set_size(0);
    hash_ = 0;
    index_.reset();
}

void attribute_list::append(pair&& p) {
    uint32_t id = p.id;
    pairs_.push(std::move(p));
    // Runs after the push, so size() - 1 is the new pair's position. Without an index nothing is
    // recorded, since the next look-up that needs one builds it from all pairs.
    if (index_) index_->positions.emplace(id, pairs_.size() - 1);
}

bool attribute_list::contains(uint32_t id) const {
    int position;
    return index_of(id, position);
}

// Writes position only when the id is found. Although const, the first look-up past indexed_size
// fills index_, so concurrent readers of one list need the same exclusion as writers.
bool attribute_list::index_of(uint32_t id, int& position) const {
    if (pairs_.size() > indexed_size) {
        if (!index_) {
            auto made = std::make_unique<position_index>();
            // Room for twice the pairs, 34 entries for 17, lets the list keep growing before the
            // map has to rehash.
            made->positions.reserve(size_t(pairs_.size()) * 2);
            for (int i = 0; i < pairs_.size(); ++i)
                made->positions.emplace(pairs_[i].id, i);
            index_ = std::move(made);
        }
        auto found = index_->positions.find(id);
        if (found == index_->positions.end()) return false;
        position = found->second;
        return true;
    }
    for (int i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].id == id) {
            position = i;
            return true;
        }
    }
    return false;
}

tool::ustring attribute_list::value_at(int position) const {
    if (position < 0 || position >= pairs_.size()) return tool::ustring();
    return pairs_[position].value;
}

tool::ustring attribute_list::value_or_empty(uint32_t id) const {
    int position;
    return index_of(id, position) ? pairs_[position].value : tool::ustring();
}

const char* attribute_list::name_at(int position) const {
    if (position < 0 || position >= pairs_.size()) return nullptr;
    tool::critical_section_guard locked(dom_lock());
    return attribute_names::name_of(pairs_[position].id);
}

tool::ustring attribute_list::get_or_default(uint32_t id, const char16_t* default_text) const {
    int position;
    if (index_of(id, position)) return pairs_[position].value;
    return default_text ? tool::ustring(default_text) : tool::ustring();
}

void attribute_list::value_of(uint32_t id, tool::ustring& out, const char16_t* default_text) const {
    out = get_or_default(id, default_text);
}

bool attribute_list::get(uint32_t id, tool::ustring& out) const {
    int position;
    if (!index_of(id, position)) return false;
    out = pairs_[position].value;
    return true;
}

bool attribute_list::set(uint32_t id, const tool::ustring& value) {
    int position;
    if (index_of(id, position)) {
        // Leaving before the hash is reset keeps it valid, and the false result lets
        // block::set_attribute skip its notification and update request.
        if (pairs_[position].value == value) return false;
        pairs_[position].value = value;
    } else {
        append(pair{id, value});
    }
    // Only the hash is reset here: a replaced value stays at its position, and append has already
    // told the index.
    hash_ = 0;
    return true;
}

bool attribute_list::set(uint32_t id, tool::ustring&& value) {
    int position;
    if (index_of(id, position)) {
        // On an equal value nothing is moved, so the caller's string keeps its text.
        if (pairs_[position].value == value) return false;
        pairs_[position].value = std::move(value);
    } else {
        append(pair{id, std::move(value)});
    }
    hash_ = 0;
    return true;
}

bool attribute_list::differs(const attribute_list& other) const {
    // Zero means not computed, so it proves nothing. Equal hashes prove nothing either, as
    // different lists may share one, hence the full comparison below.
    if (hash_ != 0 && other.hash_ != 0 && hash_ != other.hash_) return true;
    return differs_deep(other);
}

bool attribute_list::differs_deep(const attribute_list& other) const {
    if (pairs_.size() != other.pairs_.size()) return true;
    for (int i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].id != other.pairs_[i].id || pairs_[i].value != other.pairs_[i].value)
            return true;
    }
    return false;
}

bool attribute_list::remove(uint32_t id) {
    int position;
    if (!index_of(id, position)) return false;
    pairs_.remove(position);
    hash_ = 0;
    // Later pairs have shifted down by one: removing position 3 of 20 turns 4 to 19 into 3 to 18.
    // The index is rebuilt by the next look-up if more than 16 pairs remain.
    index_.reset();
    return true;
}

int32_t attribute_list::get_int(uint32_t id) const {
    int32_t value = 0x7FFFFFFF;
    int position;
    if (index_of(id, position)) value = parse_size_attribute_ref(pairs_[position].value);
    return value;
}

int attribute_list::get_align() const {
    int position;
    if (!index_of(attr_align, position)) return 0;
    return parse_horizontal_align(pairs_[position].value);
}

tool::string attribute_list::narrow_value(uint32_t id) const {
    int position;
    if (!index_of(id, position)) return tool::string();
    return tool::string(pairs_[position].value);
}

tool::string attribute_list::class_value() const {
    return narrow_value(attr_class);
}

int attribute_list::align_value(int default_code) const {
    int code = get_align();
    return code ? code : default_code;
}

int attribute_list::valign_value(int default_code) const {
    int code = parse_vertical_align_attribute(narrow_value(attr_valign));
    return code ? code : default_code;
}

uint32_t attribute_list::color_value(uint32_t id) const {
    int position;
    if (!index_of(id, position)) return 0xFF000000; // NO_COLOR
    return parse_color_attribute(pairs_[position].value);
}

int attribute_list::int_value_or(uint32_t id, int default_value) const {
    int position;
    if (!index_of(id, position) || pairs_[position].value.is_empty()) return default_value;
    int n = 0;
    // The parser's success decides, not the number, so a parsed 0 is returned as 0 instead of
    // giving way to the default.
    return tool::parse_int_wide(pairs_[position].value.c_str(), n) ? n : default_value;
}

bool attribute_list::set_slice(uint32_t id, const char16_t* chars, int count) {
    // The temporary string selects the overload of set that moves, so a new pair takes it over.
    return set(id, tool::ustring(chars, count));
}

bool attribute_list::set_text(uint32_t id, const char16_t* text) {
    return set(id, tool::ustring(text));
}

size_value length_from_attribute_number(int32_t n) {
    // Tested first, since the marker would otherwise become a length of -32768 pixels. The
    // 0x7FFFFFFF that get_int gives for an absent id is a different marker and is not recognised
    // here.
    if (n == attribute_not_a_number) return size_value();
    return size_value::from_pixels(n);
}

// After a replacement the slice points into work, so work must outlive the slice and stay
// unchanged while it is used.
void text_without_placeholders(tool::slice<char16_t>& text, tool::ustring& work) {
    int first = -1;
    for (int i = 0; i < text.length; ++i) {
        if (is_placeholder_char(text.start[i])) {
            first = i;
            break;
        }
    }
    if (first < 0) return;
    work.assign(text.start, text.length);
    // Characters before first were already checked. With a placeholder at position 2 of four
    // characters, "ab" is skipped and the result is "ab?" plus the last character; the length
    // never changes.
    for (int i = first; i < work.length(); ++i) {
        if (is_placeholder_char(work[i])) *work.writable_at(i) = u'?';
    }
    text = tool::slice<char16_t>(work.c_str(), work.length());
}

} // namespace html
