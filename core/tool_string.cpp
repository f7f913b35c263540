// tool::string and tool::ustring: blocks, sharing and copy-on-write, and the text operations.
#include "core/tool_string.h"

#include "core/tool_format.h"
#include "core/tool_memory.h"
#include "core/tool_unicode.h"
#include "core/tool_wchar.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/ole32/ole32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace tool {

// The characters of a block start right after its head, as the size asked for in allocate() shows.
// The empty block must have the same layout, or reading its text would not meet a terminator.
static_assert(offsetof(string_empty_storage, zero) == sizeof(string_block),
              "the empty block's zero must follow its head");
// The same rule for 16-bit units: padding between the head and the zero would make an empty
// ustring read something other than its terminator.
static_assert(offsetof(ustring_empty_storage, zero) == sizeof(ustring_block),
              "the empty block's zero must follow its head");

// One block stands for every empty string, so an empty string costs no allocation. Its count stays
// 0 and it must not be written to or freed, which is why the code below compares with
// empty_block() before it counts, writes or releases.
string_empty_storage string::empty_storage_ = {{{0}, 0, 0}, 0};
ustring_empty_storage ustring::empty_storage_ = {{{0}, 0}, 0};

namespace {

// Formatted results hold at most this many characters.
constexpr int format_limit = 2048;

// The single way out for texts that are too long as well as for sizes that can't be represented,
// so callers have one exception to handle.
[[noreturn]] void fail_allocation() {
    throw std::bad_alloc();
}

// Length of a zero-terminated text as a string length; longer texts fail like allocation.
int text_length(const char* text, int limit) {
    // Null counts as an empty text, which lets the constructors and operators take null without a
    // test of their own.
    if (!text) return 0;
    size_t n = std::strlen(text);
    // Compared as size_t before the cast, since a length above the int range would otherwise turn
    // negative or small.
    if (n > size_t(limit)) fail_allocation();
    return int(n);
}
int text_length(const char16_t* text, int limit) {
    if (!text) return 0;
    size_t n = tool::wcslen(text);
    if (n > size_t(limit)) fail_allocation();
    return int(n);
}

// The C library's white space in the "C" locale.
bool is_c_space(char c) {
    // The range from tab to carriage return covers tab, line feed, vertical tab, form feed and
    // carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Resolves (start, count) against a text of length: a negative start counts from the end, a
// count of -1 runs to the end. False when the range does not lie inside the text.
bool resolve_range(int length, int& start, int& count) {
    // With length 10, start -3 and count -1 become start 7 and count 3. A start equal to the
    // length is refused, even with a count of 0.
    if (start < 0) start += length;
    if (start < 0 || start >= length) return false;
    if (count == -1) count = length - start;
    // Written as a subtraction so that a huge count can't overflow start + count. Other negative
    // counts than -1 are refused here.
    return count >= 0 && count <= length - start;
}

// Resolves an index that may count from the end; -1 when it lies outside the text.
int resolve_index(int length, int index) {
    // With length 5, index -1 gives 4, while 5 and -6 both give -1.
    if (index < 0) index += length;
    return index >= 0 && index < length ? index : -1;
}

// The hash of both string kinds over characters already widened to 32 bits.
inline uint32_t hash_step(uint32_t h, uint32_t c) {
    // Shifts in one character and folds the top four bits back into the low ones. With h =
    // 0x0ABCDEF1 and c = 0, the shift gives 0xABCDEF10, g is 0xA0000000, the exclusive-or gives
    // 0xABCDEFB0 and the mask leaves 0x0BCDEFB0. The result therefore stays below 2^28.
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u; // with g = 0 the two steps below change nothing
    h ^= g >> 24;
    return h & ~g;
}

// The first unit of a pair, carrying the upper ten bits of a code point above 0xFFFF.
bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
// The second unit of a pair, carrying the lower ten bits.
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The case mapping of the unit, or of the surrogate pair, at units[i]: stores the mapped units
// in mapped and returns how many units it covers (1 or 2). A mapping that would change the
// number of units is not applied: such units map to themselves.
int case_mapping_at(const char16_t* units, int length, int i, uint32_t (*map)(uint32_t),
                    char16_t mapped[2]) {
    char16_t u = units[i];
    // The unit itself is the default result, so each path that applies no mapping can simply
    // return.
    mapped[0] = u;
    if (is_high_surrogate(u) && i + 1 < length && is_low_surrogate(units[i + 1])) {
        mapped[1] = units[i + 1];
        // Joins the pair into one code point: 0xD801 0xDC28 gives 0x10000 + (1 << 10) + 0x28 =
        // 0x10428.
        uint32_t cp = 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
        uint32_t to = map(cp);
        // Applied only when the result needs two units as well. 0x10400, for instance, is split
        // again into 0xD801 and 0xDC00.
        if (to >= 0x10000 && to <= 0x10FFFF) {
            mapped[0] = char16_t(0xD800 + ((to - 0x10000) >> 10));
            mapped[1] = char16_t(0xDC00 + ((to - 0x10000) & 0x3FF));
        }
        return 2;
    }
    // A surrogate without its partner is no character, so it is passed through and the scan moves
    // on by one unit.
    if (is_high_surrogate(u) || is_low_surrogate(u)) return 1;
    uint32_t to = map(u);
    // A result above 0xFFFF would need a second unit and is dropped, which keeps the text's length
    // unchanged for map_case().
    if (to <= 0xFFFF) mapped[0] = char16_t(to);
    return 1;
}

// The counting rules of the blocks of both string kinds. The shared empty block is never
// counted; the last release destroys and frees the block.
template <class Block>
void release_block(Block* block, const Block* empty) noexcept {
    // Must come before the decrement: the static block has a count of 0 and was not allocated.
    if (block == empty) return;
    // The release half publishes this owner's writes and the acquire half lets the last owner see
    // those of the others before the block is destroyed.
    if (block->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        free_block(block);
    }
}

// The empty block has a count of 0 and so reads as unshared. Callers that want to write must test
// for the empty block separately.
template <class Block>
bool block_is_shared(const Block* block) {
    return block->ref_count.load(std::memory_order_acquire) >= 2;
}

// The empty block reports 0, which sets it apart from a block with a single owner, which reports
// 1.
template <class Block>
int block_ref_count(const Block* block, const Block* empty) {
    return block == empty ? 0 : block->ref_count.load(std::memory_order_acquire);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// tool::string: blocks

string_block* string::allocate(int n) {
    // Returns a block with a count of 1, owned by the caller, with its length and terminator set
    // but its characters not yet written.
    assert(n >= 1 && "string::allocate: length must be positive");
    if (n > max_length) fail_allocation();
    // Half as much again is reserved for later appends: 10 characters get a capacity of 15. The
    // sum is done in 64 bits because n * 3 could pass the int range, and is then cut to
    // max_length.
    int64_t capacity = std::max<int64_t>(n, int64_t(n) * 3 / 2);
    capacity = std::min<int64_t>(capacity, max_length);
    // The extra byte is for the terminator, which capacity does not count.
    void* memory = allocate_block(sizeof(string_block) + size_t(capacity) + 1);
    string_block* block = new (memory) string_block;
    block->ref_count.store(1, std::memory_order_relaxed);
    block->capacity = int32_t(capacity);
    block->length = n;
    block->chars()[n] = 0;
    return block;
}

void string::release() noexcept {
    release_block(block_, empty_block());
}

// Hands the block's existing reference to this string without raising the count. Whatever must
// still be read from the old block has to be copied before this call, which may free it.
void string::take(string_block* block) noexcept {
    release();
    block_ = block;
}

bool string::is_shared() const {
    return block_is_shared(block_);
}

// To be called before writing in place, as other strings may point to the same block. The copy is
// complete before the old block is let go, so a failed allocation leaves the string as it was.
void string::make_unique() {
    if (block_ == empty_block() || !is_shared()) return;
    int n = block_->length;
    string_block* block = allocate(n);
    std::memcpy(block->chars(), block_->chars(), size_t(n));
    take(block);
}

// Sets the length and keeps the text up to the shorter of the two lengths. When the text grows,
// the characters past the old length are not cleared, so the caller has to fill them.
void string::resize_kept(int n) {
    assert(n >= 1 && "string::resize_kept: length must be positive");
    // The empty block passes the sharing test with its count of 0, hence the explicit comparison.
    if (block_ != empty_block() && !is_shared() && n <= block_->capacity) {
        block_->length = n;
        block_->chars()[n] = 0;
        return;
    }
    string_block* block = allocate(n);
    std::memcpy(block->chars(), block_->chars(), size_t(std::min(n, block_->length)));
    take(block);
}

int string::ref_count() const {
    return block_ref_count(block_, empty_block());
}

// ---------------------------------------------------------------------------------------------
// tool::string: construction and assignment

string::string(const char* text) : block_(empty_block()) {
    // The member must hold the empty block before assign() runs, since assign() looks at the
    // current block and releases it.
    assign(text, text_length(text, max_length));
}

string::string(const char* chars, int count) : block_(empty_block()) {
    assign(chars, count);
}

string::string(char c, int count) : block_(empty_block()) {
    // A count of zero or less leaves the empty string, as allocate() requires at least 1.
    if (count <= 0) return;
    block_ = allocate(count);
    std::memset(block_->chars(), c, size_t(count));
}

string::string(const string& other) noexcept : block_(other.block_) {
    // Relaxed order is enough for an increment: the other string already holds a reference, so the
    // block can't vanish meanwhile.
    if (block_ != empty_block()) block_->ref_count.fetch_add(1, std::memory_order_relaxed);
}

string::string(const char16_t* wide_text) : block_(empty_block()) {
    assign_ansi(wide_text, text_length(wide_text, ustring::max_length));
}

string::string(const ustring& text) : block_(empty_block()) {
    assign_ansi(text.c_str(), text.length());
}

string::string(const char16_t* units, int count) : block_(empty_block()) {
    assign_ansi(units, count);
}

string& string::operator=(const string& other) noexcept {
    // Covers self-assignment and two strings that already share a block, where the count must stay
    // as it is.
    if (block_ == other.block_) return *this;
    if (other.block_ != empty_block())
        other.block_->ref_count.fetch_add(1, std::memory_order_relaxed);
    // The count was raised beforehand because take() adopts a reference and doesn't add one.
    take(other.block_);
    return *this;
}

string& string::operator=(string&& other) noexcept {
    // Without this test a move onto itself would release its own block and end up empty.
    if (this != &other) {
        take(other.block_);
        // The reference has moved over, so the source must forget the block; it remains a usable
        // empty string.
        other.block_ = empty_block();
    }
    return *this;
}

string& string::operator=(const char* text) {
    return assign(text, text_length(text, max_length));
}

string& string::operator=(const char16_t* wide_text) {
    assign_ansi(wide_text, text_length(wide_text, ustring::max_length));
    return *this;
}

string& string::operator=(const ustring& text) {
    assign_ansi(text.c_str(), text.length());
    return *this;
}

// The characters may lie in this string's own block.
string& string::assign(const char* chars, int count) {
    // Null, zero and negative counts all mean the empty string.
    if (!chars || count <= 0) {
        clear();
        return *this;
    }
    if (block_ != empty_block() && !is_shared() && count <= block_->capacity) {
        // memmove because the source may be a part of this very block and overlap the destination.
        std::memmove(block_->chars(), chars, size_t(count));
        block_->length = count;
        block_->chars()[count] = 0;
        return *this;
    }
    string_block* block = allocate(count);
    // The old block is still alive here, so a source inside it can be read; take() lets it go only
    // afterwards.
    std::memcpy(block->chars(), chars, size_t(count));
    take(block);
    return *this;
}

void string::assign_ansi(const char16_t* units, int count) {
    if (!units || count <= 0) {
        clear();
        return;
    }
    // ASCII text (names, keywords, most of any sheet) is the same bytes in the ANSI code page.
    int ascii = 0;
    // One unit at or above 0x80 is enough to send the whole text through the system conversion.
    while (ascii < count && units[ascii] < 0x80)
        ++ascii;
    if (ascii == count) {
        string_block* block = allocate(count);
        for (int i = 0; i < count; ++i)
            block->chars()[i] = char(units[i]);
        take(block);
        return;
    }
    // The first call only measures. One unit can become more than one byte in a multi-byte code
    // page, so count can't be used as the size.
    int n = WideCharToMultiByte(CP_ACP, 0, units, count, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        clear();
        return;
    }
    string_block* block = allocate(n);
    int written = WideCharToMultiByte(CP_ACP, 0, units, count, block->chars(), n, nullptr, nullptr);
    if (written <= 0) {
        free_block(block);
        clear();
        return;
    }
    // The length comes from the second call, the one that actually wrote the bytes.
    block->length = written;
    block->chars()[written] = 0;
    take(block);
}

void string::clear() {
    // Gives the block up instead of setting its length to 0, so the capacity is not kept, and
    // other strings sharing the block are unaffected.
    release();
    block_ = empty_block();
}

// ---------------------------------------------------------------------------------------------
// tool::string: access and comparison

char string::operator[](int index) const {
    // An index outside the text reads as 0 and is no error; -1 reads the last character.
    int i = resolve_index(length(), index);
    return i < 0 ? 0 : block_->chars()[i];
}

char* string::writable_at(int index) {
    int i = resolve_index(length(), index);
    if (i < 0) return nullptr;
    // Unshared before the address is taken, so that a write through the pointer can't change other
    // strings. The pointer is good only until the string next changes its block.
    make_unique();
    return block_->chars() + i;
}

bool string::operator==(const string& other) const {
    // Strings that share a block are equal without looking at the characters; this also settles
    // empty against empty.
    if (block_ == other.block_) return true;
    return block_->length == other.block_->length &&
           std::memcmp(block_->chars(), other.block_->chars(), size_t(block_->length)) == 0;
}

bool string::operator==(const char* text) const {
    // Null is equal to no string, not even to the empty one.
    if (!text) return false;
    size_t n = std::strlen(text);
    return n == size_t(block_->length) && std::memcmp(block_->chars(), text, n) == 0;
}

// ---------------------------------------------------------------------------------------------
// tool::string: concatenation and append

string string::joined(const char* a, int a_length, const char* b, int b_length) {
    // Tested by subtraction, as the sum of two valid lengths could overflow int.
    if (b_length > max_length - a_length) fail_allocation();
    int n = a_length + b_length;
    // allocate() requires a length of at least 1, so two empty parts take the shared empty block.
    if (n == 0) return string();
    string_block* block = allocate(n);
    std::memcpy(block->chars(), a, size_t(a_length));
    std::memcpy(block->chars() + a_length, b, size_t(b_length));
    // The new block goes to the result with the single reference that allocate() gave it.
    return string(block);
}

string operator+(const char* text, const string& s) {
    int n = text_length(text, string::max_length);
    if (n == 0) return s;
    return string::joined(text, n, s.c_str(), s.length());
}

string operator+(const string& a, const string& b) {
    // With one side empty the result shares the other side's block, so nothing is copied.
    if (a.is_empty()) return b;
    if (b.is_empty()) return a;
    return string::joined(a.c_str(), a.length(), b.c_str(), b.length());
}

string operator+(const string& s, const char* text) {
    int n = text_length(text, string::max_length);
    if (n == 0) return s;
    return string::joined(s.c_str(), s.length(), text, n);
}

string concat(const char* chars, int count, const string& s) {
    if (!chars || count <= 0) return s;
    return string::joined(chars, count, s.c_str(), s.length());
}

string concat(const string& s, const char* chars, int count) {
    if (!chars || count <= 0) return s;
    return string::joined(s.c_str(), s.length(), chars, count);
}

string& string::operator+=(const string& other) {
    // Appending to an empty string becomes an assignment, which shares the other block instead of
    // copying its text.
    if (is_empty()) return *this = other;
    return append(other.c_str(), other.length());
}

string& string::operator+=(const char* text) {
    return append(text, text_length(text, max_length));
}

string& string::operator+=(char c) {
    return append(&c, 1);
}

// The characters may lie in this string's own block: they are copied before the old block is
// released.
string& string::append(const char* chars, int count) {
    if (!chars || count <= 0) return *this;
    int length = block_->length;
    // Checked before the addition below, so that n can't overflow.
    if (count > max_length - length) fail_allocation();
    int n = length + count;
    // In place only when no other string sees the block and the spare capacity suffices. Six
    // characters appended to 9 in a block of capacity 15 still fit; a seventh would bring a new
    // block for 16, with capacity 24.
    if (block_ != empty_block() && !is_shared() && n <= block_->capacity) {
        std::memmove(block_->chars() + length, chars, size_t(count));
        block_->length = n;
        block_->chars()[n] = 0;
        return *this;
    }
    string_block* block = allocate(n);
    std::memcpy(block->chars(), block_->chars(), size_t(length));
    std::memcpy(block->chars() + length, chars, size_t(count));
    take(block);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// tool::string: pieces, trimming, case and searches

string string::substr(int start, int count) const {
    int length = block_->length;
    if (!resolve_range(length, start, count)) return string();
    // The whole text is returned as a shared copy, without allocation.
    if (start == 0 && count == length) return *this;
    return string(block_->chars() + start, count);
}

string& string::trim() {
    const char* chars = block_->chars();
    int begin = 0;
    int end = block_->length;
    while (begin < end && is_c_space(chars[begin]))
        ++begin;
    while (end > begin && is_c_space(chars[end - 1]))
        --end;
    // Nothing to trim, so a shared block is left shared.
    if (begin == 0 && end == block_->length) return *this;
    if (begin == end) {
        clear();
        return *this;
    }
    make_unique();
    // The kept part slides down within the block and may overlap its new place, hence memmove. For
    // "  ab " begin is 2 and end is 4, so two characters move to the front.
    std::memmove(block_->chars(), block_->chars() + begin, size_t(end - begin));
    block_->length = end - begin;
    block_->chars()[end - begin] = 0;
    return *this;
}

string& string::to_upper() {
    int length = block_->length;
    int i = 0;
    // Looks for the first letter that would change, so a text without one keeps its block, shared
    // or not. Only a to z are mapped; other bytes stay as they are.
    while (i < length && !(block_->chars()[i] >= 'a' && block_->chars()[i] <= 'z'))
        ++i;
    if (i == length) return *this;
    make_unique();
    // The pointer is read after make_unique(), which may have replaced the block. The scan goes on
    // from i, as nothing before it changes.
    for (char* p = block_->chars(); i < length; ++i)
        if (p[i] >= 'a' && p[i] <= 'z') p[i] = char(p[i] - 'a' + 'A');
    return *this;
}

string& string::to_lower() {
    int length = block_->length;
    int i = 0;
    // The same scheme as to_upper(), for A to Z.
    while (i < length && !(block_->chars()[i] >= 'A' && block_->chars()[i] <= 'Z'))
        ++i;
    if (i == length) return *this;
    make_unique();
    for (char* p = block_->chars(); i < length; ++i)
        if (p[i] >= 'A' && p[i] <= 'Z') p[i] = char(p[i] - 'A' + 'a');
    return *this;
}

int string::index_of(char c) const {
    // Searches by length and not up to a terminator, so a zero inside the text doesn't end the
    // search.
    const void* found = std::memchr(block_->chars(), c, size_t(block_->length));
    return found ? int(static_cast<const char*>(found) - block_->chars()) : -1;
}

int string::last_index_of(char c) const {
    for (int i = block_->length - 1; i >= 0; --i)
        if (block_->chars()[i] == c) return i;
    return -1;
}

int string::index_of_charset() const {
    static const char needle[] = "charset=";
    const void* found =
        find_bytes(block_->chars(), size_t(block_->length), needle, sizeof needle - 1);
    // The position is that of the "c" of "charset="; the value starts 8 characters further on.
    return found ? int(static_cast<const char*>(found) - block_->chars()) : -1;
}

void string::set_length(int n, string_content content) {
    if (n <= 0) {
        clear();
        return;
    }
    int old_length = block_->length;
    // In place the old characters stay whatever content says; the argument matters only when a new
    // block is made.
    if (block_ != empty_block() && !is_shared() && n <= block_->capacity) {
        // Earlier use may have left characters beyond the length, so the part gained is cleared.
        if (n > old_length) std::memset(block_->chars() + old_length, 0, size_t(n - old_length));
        block_->length = n;
        block_->chars()[n] = 0;
        return;
    }
    string_block* block = allocate(n);
    int kept = content == string_content::keep ? std::min(old_length, n) : 0;
    std::memcpy(block->chars(), block_->chars(), size_t(kept));
    // Fills whatever was not copied, so that a new block exposes no unset bytes.
    std::memset(block->chars() + kept, 0, size_t(n - kept));
    take(block);
}

void string::remove_first(int n) {
    int length = block_->length;
    // Both -1 and a count that reaches the end remove the whole text.
    if (n == -1 || n >= length) {
        clear();
        return;
    }
    if (n <= 0) return;
    make_unique();
    // The extra byte moves the terminator along with the text, so it needs no store of its own.
    std::memmove(block_->chars(), block_->chars() + n, size_t(length - n) + 1);
    block_->length = length - n;
}

bool string::starts_with(const char* prefix) const {
    // An empty prefix gives false, unlike an empty suffix in ends_with(), which gives true.
    if (!prefix || !*prefix) return false;
    size_t n = std::strlen(prefix);
    return n <= size_t(block_->length) && std::memcmp(block_->chars(), prefix, n) == 0;
}

bool string::ends_with(const char* suffix) const {
    if (!suffix) return false;
    size_t n = std::strlen(suffix);
    size_t length = size_t(block_->length);
    return n <= length && std::memcmp(block_->chars() + (length - n), suffix, n) == 0;
}

int string::split(array<string>& pieces, const char* delimiters) const {
    pieces.clear();
    // A table over the byte values makes the test for a delimiter one lookup, however many there
    // are. The index is cast to unsigned char because a plain char may be negative.
    bool is_delimiter[256] = {};
    for (const char* d = delimiters; d && *d; ++d)
        is_delimiter[static_cast<unsigned char>(*d)] = true;
    const char* chars = block_->chars();
    int length = block_->length;
    int start = 0;
    // Runs one step past the last character, so the end of the text closes the last piece like a
    // delimiter.
    for (int i = 0; i <= length; ++i) {
        if (i < length && !is_delimiter[static_cast<unsigned char>(chars[i])]) continue;
        // Empty pieces are dropped: "a,,b" split at "," gives "a" and "b". An empty text gives no
        // pieces.
        if (i > start) {
            // A text without delimiters is pushed as a shared copy of this string, not as a new
            // block.
            string piece = i - start == length ? *this : string(chars + start, i - start);
            pieces.push(std::move(piece));
        }
        start = i + 1;
    }
    return pieces.size();
}

string& string::backslashes_to_slashes() {
    // Tested first so that a text without backslashes is neither copied nor unshared.
    if (index_of('\\') < 0) return *this;
    make_unique();
    char* p = block_->chars();
    for (int i = 0; i < block_->length; ++i)
        if (p[i] == '\\') p[i] = '/';
    return *this;
}

uint32_t string::hash() const {
    uint32_t h = 0;
    // Stops at the first zero, so characters after an embedded zero don't count. Bytes from 0x80
    // up are sign-extended, so for such text the result can differ from that of ustring::hash();
    // plain ASCII text gives the same hash in both.
    for (const char* p = block_->chars(); *p; ++p)
        h = hash_step(h, uint32_t(int32_t(static_cast<signed char>(*p))));
    return h;
}

// ---------------------------------------------------------------------------------------------
// tool::string: formatting and unique texts

string string::format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    string result = vformat(pattern, args);
    va_end(args);
    return result;
}

string string::vformat(const char* pattern, va_list args) {
    if (!pattern) return string();
    char buffer[format_limit + 1];
    int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    // A negative result is a formatting error, which gives the empty string just as an empty
    // result does.
    if (n <= 0) return string();
    // vsnprintf returns the length the full text would have had, so a result of 3000 has to be cut
    // to the 2048 characters that are in the buffer.
    return string(buffer, std::min(n, format_limit));
}

string string::unique_text() {
    GUID guid;
    // Failure gives the empty string, which callers needing a unique text must check for.
    if (FAILED(CoCreateGuid(&guid))) return string();
    // The 16 bytes of the GUID are packed into four 32-bit words by shifts, so the text doesn't
    // depend on how the structure lies in memory.
    const uint32_t words[4] = {
        guid.Data1,
        uint32_t(guid.Data2) | uint32_t(guid.Data3) << 16,
        uint32_t(guid.Data4[0]) | uint32_t(guid.Data4[1]) << 8 | uint32_t(guid.Data4[2]) << 16 |
            uint32_t(guid.Data4[3]) << 24,
        uint32_t(guid.Data4[4]) | uint32_t(guid.Data4[5]) << 8 | uint32_t(guid.Data4[6]) << 16 |
            uint32_t(guid.Data4[7]) << 24,
    };
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char text[4 * 7];
    int length = 0;
    for (uint32_t word : words) {
        char reversed[7]; // 2^32 - 1 has 7 digits in base 36
        int n = 0;
        do {
            // Digits come out lowest first and are turned round below: 71 gives "Z" and then "1",
            // which is stored as "1Z". Words are not padded, so the total length varies up to 28.
            reversed[n++] = digits[word % 36];
            word /= 36;
        } while (word != 0);
        while (n > 0)
            text[length++] = reversed[--n];
    }
    return string(text, length);
}

// ---------------------------------------------------------------------------------------------
// tool::ustring: blocks

inline void ustring::free_memory(ustring_block* block) noexcept {
    // The address of the block tells whether a room word stands in front of it. In that case the
    // allocation began offset bytes earlier, and that address is the one the allocator must get
    // back.
    if (has_room_word(block))
        free_block(reinterpret_cast<char*>(block) - word_of(block).offset);
    else
        free_block(block);
}

inline ustring_block* ustring::take_memory(size_t bytes, bool with_word) {
    if (!with_word) {
        void* memory = allocate_block(bytes);
        // A block's address is its mark: with the room_word_bit clear it has no word in front.
        // Memory that comes with the bit set can't be used plainly, since free_memory() would then
        // read a word that isn't there.
        if ((reinterpret_cast<uintptr_t>(memory) & room_word_bit) == 0) [[likely]]
            return static_cast<ustring_block*>(memory);
        free_block(memory); // an allocator that aligns to 8 only: this block takes a word too
    }
    return take_memory_with_word(bytes);
}

ustring_block* ustring::take_memory_with_word(size_t bytes) {
    // The word goes 8 bytes in; where the allocation starts at an odd multiple of 8, 16 in.
    size_t asked = bytes + sizeof(room_word);
    char* memory = static_cast<char*>(allocate_block(asked));
    size_t offset = sizeof(room_word);
    // Adding 8 to an address that already has the bit set would clear it and hide the word, so the
    // memory is given back and a larger piece asked for, with space for either offset.
    if (reinterpret_cast<uintptr_t>(memory) & room_word_bit) {
        free_block(memory);
        asked = bytes + 2 * sizeof(room_word);
        memory = static_cast<char*>(allocate_block(asked));
        // The second piece may come at either alignment, so it is tested again; both choices of
        // offset end on an address with the bit set.
        if (reinterpret_cast<uintptr_t>(memory) & room_word_bit) offset = 2 * sizeof(room_word);
    }
    size_t held = asked - offset - sizeof(ustring_block);
    // One unit is set aside for the terminator, so room counts only units of text.
    size_t units = held / sizeof(char16_t) - 1;
    room_word* word = reinterpret_cast<room_word*>(memory + offset) - 1;
    // Limited to max_length, so that filling the room can't take a string past its greatest
    // length.
    word->room = units < size_t(max_length) ? int32_t(units) : max_length;
    word->offset = int32_t(offset);
    return reinterpret_cast<ustring_block*>(memory + offset);
}

ustring_block* ustring::allocate(int n, int room) {
    assert(n >= 1 && n <= room && "ustring::allocate: length must be positive and fit");
    if (room > max_length) fail_allocation();
    // A word is spent only where the caller asked for slack and the room is large enough; a block
    // of exact size does without it.
    bool with_word = room > n && room >= least_room_with_word;
    ustring_block* block = new (take_memory(allocation_for(room), with_word)) ustring_block;
    block->ref_count.store(1, std::memory_order_relaxed);
    block->length = n;
    block->units()[n] = 0;
    return block;
}

// Does what release_block() does, but frees through free_memory(), since a block with a room word
// doesn't start at its allocation's address.
void ustring::release() noexcept {
    ustring_block* block = block_;
    if (block == empty_block()) return;
    if (block->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~ustring_block();
        free_memory(block);
    }
}

// Adopts the reference that comes with the block. The old block may be freed here, so units still
// needed from it must be copied first.
void ustring::take(ustring_block* block) noexcept {
    release();
    block_ = block;
}

bool ustring::is_shared() const {
    return block_is_shared(block_);
}

// The copy is sized to the text alone, so room for growth in the shared block isn't carried over.
void ustring::make_unique() {
    if (block_ == empty_block() || !is_shared()) return;
    int n = block_->length;
    ustring_block* block = allocate(n);
    std::memcpy(block->units(), block_->units(), size_t(n) * sizeof(char16_t));
    take(block);
}

int ustring::ref_count() const {
    return block_ref_count(block_, empty_block());
}

// A lasting object for functions that return a reference and have no string of their own to refer
// to.
const ustring& ustring::empty_string() {
    static const ustring empty;
    return empty;
}

// ---------------------------------------------------------------------------------------------
// tool::ustring: construction and assignment

ustring::ustring(const char16_t* text) : block_(empty_block()) {
    assign(text, text_length(text, max_length));
}

ustring::ustring(const char16_t* units, int count) : block_(empty_block()) {
    assign(units, count);
}

ustring::ustring(char16_t unit, int count) : block_(empty_block()) {
    if (count <= 0) return;
    block_ = allocate(count);
    std::fill_n(block_->units(), count, unit);
}

ustring::ustring(const ustring& other) noexcept : block_(other.block_) {
    if (block_ != empty_block()) block_->ref_count.fetch_add(1, std::memory_order_relaxed);
}

ustring::ustring(const char* ansi_text) : block_(empty_block()) {
    // The limit is that of int, not max_length: the bytes are only the source, and the length of
    // the converted text is checked by allocate().
    assign_ansi(ansi_text, text_length(ansi_text, INT32_MAX));
}

ustring::ustring(const string& ansi_text) : block_(empty_block()) {
    assign_ansi(ansi_text.c_str(), ansi_text.length());
}

ustring& ustring::operator=(const ustring& other) noexcept {
    if (block_ == other.block_) return *this;
    if (other.block_ != empty_block())
        other.block_->ref_count.fetch_add(1, std::memory_order_relaxed);
    // As with string, the count has been raised first because take() adds none.
    take(other.block_);
    return *this;
}

ustring& ustring::operator=(ustring&& other) noexcept {
    if (this != &other) {
        take(other.block_);
        // Leaves the source empty, so that the reference now held here isn't released twice.
        other.block_ = empty_block();
    }
    return *this;
}

ustring& ustring::operator=(const char16_t* text) {
    return assign(text, text_length(text, max_length));
}

// The units may lie in this string's own block: they are copied before it is released.
ustring& ustring::assign(const char16_t* units, int count) {
    if (!units || count <= 0) {
        clear();
        return *this;
    }
    // The block is reused only for a text of exactly the same length, so the terminator is already
    // in place and need not be written.
    if (block_ != empty_block() && !is_shared() && count == block_->length) {
        std::memmove(block_->units(), units, size_t(count) * sizeof(char16_t));
        return *this;
    }
    ustring_block* block = allocate(count);
    std::memcpy(block->units(), units, size_t(count) * sizeof(char16_t));
    take(block);
    return *this;
}

void ustring::assign_ansi(const char* text, int count) {
    if (!text || count <= 0) {
        clear();
        return;
    }
    // Measures first: in a multi-byte code page several bytes can form one unit, so n may be
    // smaller than count.
    int n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
    if (n <= 0) {
        clear();
        return;
    }
    ustring_block* block = allocate(n);
    int written = MultiByteToWideChar(CP_ACP, 0, text, count, block->units(), n);
    if (written <= 0) {
        // The block isn't part of any string yet, so it has to be destroyed and freed by hand
        // before leaving.
        block->~ustring_block();
        free_memory(block);
        clear();
        return;
    }
    block->length = written;
    block->units()[written] = 0;
    take(block);
}

void ustring::clear() {
    release();
    block_ = empty_block();
}

// Wipes the units when this string is the last owner. If others still share the block, it is
// merely released, because they still need its text.
void ustring::clear_secret() {
    if (block_ == empty_block()) return;
    ustring_block* block = block_;
    // The string is detached from the block before the wipe, so it already reads as empty.
    block_ = empty_block();
    if (block->ref_count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // explicit_bzero is used because a plain memset just before freeing may be removed by the
    // optimiser. It covers the current length, and so depends on shorten() and remove() having
    // zeroed what they cut off.
    explicit_bzero(block->units(), size_t(block->length) * sizeof(char16_t));
    block->~ustring_block();
    free_memory(block);
}

// ---------------------------------------------------------------------------------------------
// tool::ustring: access and comparison

char16_t ustring::operator[](int index) const {
    int i = resolve_index(length(), index);
    return i < 0 ? 0 : block_->units()[i];
}

char16_t* ustring::writable_at(int index) {
    int i = resolve_index(length(), index);
    if (i < 0) return nullptr;
    // Makes the block unshared even if the caller then writes nothing.
    make_unique();
    return block_->units() + i;
}

bool ustring::operator==(const ustring& other) const {
    if (block_ == other.block_) return true;
    return block_->length == other.block_->length &&
           std::memcmp(block_->units(), other.block_->units(),
                       size_t(block_->length) * sizeof(char16_t)) == 0;
}

bool ustring::operator==(const char16_t* text) const {
    // Null equals the empty string here, unlike in string's comparison with a char pointer.
    if (!text) return is_empty();
    const char16_t* units = block_->units();
    int length = block_->length;
    // Compares unit by unit and stops at the text's terminator, so a shorter text isn't read past
    // its end. The last test then refuses a longer one.
    for (int i = 0; i < length; ++i)
        if (text[i] != units[i] || text[i] == 0) return false;
    return text[length] == 0;
}

// ---------------------------------------------------------------------------------------------
// tool::ustring: concatenation and append

ustring ustring::joined(const char16_t* a, int a_length, const char16_t* b, int b_length) {
    // Subtraction again, so that the sum below can't overflow.
    if (b_length > max_length - a_length) fail_allocation();
    int n = a_length + b_length;
    if (n == 0) return ustring();
    ustring_block* block = allocate(n);
    std::memcpy(block->units(), a, size_t(a_length) * sizeof(char16_t));
    std::memcpy(block->units() + a_length, b, size_t(b_length) * sizeof(char16_t));
    return ustring(block);
}

ustring operator+(const char16_t* text, const ustring& s) {
    int n = text_length(text, ustring::max_length);
    if (n == 0) return s;
    return ustring::joined(text, n, s.c_str(), s.length());
}

ustring operator+(const ustring& a, const ustring& b) {
    if (a.is_empty()) return b;
    if (b.is_empty()) return a;
    return ustring::joined(a.c_str(), a.length(), b.c_str(), b.length());
}

ustring operator+(const ustring& s, const char16_t* text) {
    int n = text_length(text, ustring::max_length);
    if (n == 0) return s;
    return ustring::joined(s.c_str(), s.length(), text, n);
}

ustring operator+(const ustring& s, char16_t unit) {
    // The unit is passed as a text of length 1, so it is appended even when it is zero.
    return ustring::joined(s.c_str(), s.length(), &unit, 1);
}

ustring concat(const char16_t* units, int count, const ustring& s) {
    if (!units || count <= 0) return s;
    return ustring::joined(units, count, s.c_str(), s.length());
}

ustring concat(const ustring& s, const char16_t* units, int count) {
    if (!units || count <= 0) return s;
    return ustring::joined(s.c_str(), s.length(), units, count);
}

ustring& ustring::operator+=(const ustring& other) {
    if (is_empty()) return *this = other;
    return append(other.c_str(), other.length());
}

ustring& ustring::operator+=(const char16_t* text) {
    return append(text, text_length(text, max_length));
}

// The most units r for which allocation_for(r) fits in the bytes the allocator tells of, so
// that a block filled to r still has at least allocation_for of its length (a chunk whose
// usable size is not 16k + 8, as a mapped one, holds fewer units than its bytes would). Every
// block has at least allocation_for of its length, so r is never below room_for(length). The
// text bytes, rounded down to their own step, are the largest rounded size they hold: a
// smaller text has a step no larger (the steps are powers of two that grow with the size),
// and the power of two that begins a step's range is a multiple of that step, so no rounded
// size lies between.
inline int ustring::room_of(ustring_block* block, int length) noexcept {
    // A word in front of the block answers at once, without asking the allocator.
    if (has_room_word(block)) return word_of(block).room;
    size_t bytes = usable_size(block);
    if (bytes <= sizeof(ustring_block)) return room_for(length); // the allocator cannot tell
    size_t text = bytes - sizeof(ustring_block);
    // With 40 bytes of text, 40 / 16 gives 2 whole steps, so 16 units, less one for the
    // terminator: 15.
    if (text <= 512) return int(text / 16 * 8) - 1; // 16-byte steps of 8 units
    size_t units = text / sizeof(char16_t) - 1;
    if (units >= size_t(max_length)) return max_length;
    // The step is a power of two, so the mask rounds the bytes down to a multiple of it.
    text &= ~(step_for(int(units)) - 1);
    return int(text / sizeof(char16_t)) - 1;
}

ustring& ustring::append_unit(char16_t unit) {
    ustring_block* block = block_;
    int length = block->length;
    // Strictly less, because one more unit must fit; the terminator has its own place beyond the
    // room.
    if (block != empty_block() && !is_shared() && length < room_of(block, length)) {
        block->units()[length] = unit;
        block->units()[length + 1] = 0;
        block->length = length + 1;
        return *this;
    }
    // Passes the address of the parameter, which is a copy, so the unit survives even if it was
    // read from this string's old block.
    return grow_and_append(&unit, 1);
}

// An unshared block takes the units in place while its room lasts, then is moved into a block
// with room to grow: four times its text below 64 units (doubling, a short text built unit by
// unit moved four times on its way to 64 units), twice up to 4096 units, half as much again
// past that. Units that lie in the block itself are copied into a new block. The inline append has
// found no room from the length alone, so the allocator is asked at once.
ustring& ustring::append_grown(const char16_t* units, int count) {
    if (!units || count <= 0) return *this;
    ustring_block* block = block_;
    int length = block->length;
    // Checked before n is formed, and again in grow_and_append(), which append_unit() reaches
    // without passing here.
    if (count > max_length - length) fail_allocation();
    int n = length + count;
    if (block != empty_block() && !block_is_shared(block) && n <= room_of(block, length)) {
        std::memmove(block->units() + length, units, size_t(count) * sizeof(char16_t));
        block->length = n;
        block->units()[n] = 0;
        return *this;
    }
    return grow_and_append(units, count);
}

// append once the block has no room for the units (or is shared or the empty block).
ustring& ustring::grow_and_append(const char16_t* units, int count) {
    int length = block_->length;
    if (count > max_length - length) fail_allocation();
    int n = length + count;
    bool own = block_ != empty_block() && !is_shared();
    // A string that is empty or shares its block gets an exact block. Room for growth is added
    // only once a string that owns its block alone runs out.
    int room = n;
    if (own) {
        // For one unit appended: length 10 asks for room 40, length 100 for 200 and length 5000
        // for 7500. Growing in proportion keeps the number of copies small when a text is built
        // piece by piece.
        int more = length < 64 ? 3 * length : length < 4096 ? length : length / 2;
        // Near the limit length + more would pass max_length, so the room is set to the limit
        // itself. std::max covers an addition larger than the planned growth.
        room = length < max_length - more ? std::max(n, length + more) : max_length;
    }
    // The units may lie in the old block: they are copied before it goes. A block of this
    // string alone is freed without its count's atomic step.
    ustring_block* block = allocate(n, room);
    std::memcpy(block->units(), block_->units(), size_t(length) * sizeof(char16_t));
    std::memcpy(block->units() + length, units, size_t(count) * sizeof(char16_t));
    // The old block is shared or is the empty one, so it has to go through the counted release.
    if (!own) {
        take(block);
        return *this;
    }
    ustring_block* old = block_;
    block_ = block;
    old->~ustring_block();
    free_memory(old);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// tool::ustring: pieces, trimming, case and searches

ustring ustring::substr(int start, int count) const {
    int length = block_->length;
    // A range that doesn't lie wholly inside the text gives the empty string; it isn't cut to fit.
    if (!resolve_range(length, start, count)) return ustring();
    if (start == 0 && count == length) return *this;
    return ustring(block_->units() + start, count);
}

ustring ustring::trim() const {
    const char16_t* units = block_->units();
    int begin = 0;
    int end = block_->length;
    while (begin < end && iswspace(units[begin]))
        ++begin;
    while (end > begin && iswspace(units[end - 1]))
        --end;
    // Unchanged text is returned as a shared copy. A text made up of white space leaves begin
    // equal to end, and the constructor turns that into the empty string.
    if (begin == 0 && end == block_->length) return *this;
    return ustring(units + begin, end - begin);
}

ustring& ustring::to_upper() {
    map_case(unicode_to_upper);
    return *this;
}

ustring& ustring::to_lower() {
    map_case(unicode_to_lower);
    return *this;
}

// Finds the first unit that the mapping changes; only then is the block made unshared.
void ustring::map_case(uint32_t (*map)(uint32_t)) {
    int length = block_->length;
    char16_t mapped[2];
    int i = 0;
    int step = 0;
    for (; i < length; i += step) {
        step = case_mapping_at(block_->units(), length, i, map, mapped);
        // Compares as many units as the mapping covers, so a change in either half of a surrogate
        // pair is noticed.
        if (std::memcmp(mapped, block_->units() + i, size_t(step) * sizeof(char16_t)) != 0) break;
    }
    if (i >= length) return;
    make_unique();
    // Read again after make_unique(), which may have moved the text to another block.
    char16_t* units = block_->units();
    for (; i < length; i += step) {
        // Mapping in place is sound because the units are read into mapped before they are written
        // back, and the number of units doesn't change.
        step = case_mapping_at(units, length, i, map, mapped);
        std::memcpy(units + i, mapped, size_t(step) * sizeof(char16_t));
    }
}

int ustring::index_of(char16_t unit) const {
    const char16_t* units = block_->units();
    for (int i = 0; i < block_->length; ++i)
        if (units[i] == unit) return i;
    return -1;
}

int ustring::last_index_of(char16_t unit) const {
    const char16_t* units = block_->units();
    for (int i = block_->length - 1; i >= 0; --i)
        if (units[i] == unit) return i;
    return -1;
}

int ustring::index_of(const char16_t* text, int start) const {
    if (!text) return -1;
    int length = block_->length;
    if (start < 0) start += length;
    // A start equal to the length finds nothing, not even an empty text. replace_all() relies on
    // this to end its loop after a match at the very end.
    if (start < 0 || start >= length) return -1;
    size_t text_length = tool::wcslen(text);
    if (text_length == 0) return start;
    if (text_length > size_t(length - start)) return -1;
    const char16_t* units = block_->units();
    // The last position where the text still fits, so the comparison can't run past the end:
    // length 10 and a text of 3 give 7.
    int last = length - int(text_length);
    for (int i = start; i <= last; ++i)
        if (units[i] == text[0] &&
            std::memcmp(units + i, text, text_length * sizeof(char16_t)) == 0)
            return i;
    return -1;
}

const char16_t* ustring::find_last(const char16_t* units, int count, const char16_t* text) {
    if (!text) return nullptr;
    size_t text_length = tool::wcslen(text);
    // An empty text is reported at the beginning of the units, not at their end, and before units
    // is checked for null.
    if (text_length == 0) return units;
    if (!units || count <= 0 || text_length > size_t(count)) return nullptr;
    for (int i = count - int(text_length); i >= 0; --i)
        if (units[i] == text[0] &&
            std::memcmp(units + i, text, text_length * sizeof(char16_t)) == 0)
            return units + i;
    return nullptr;
}

void ustring::set_length(int n) {
    if (n < 1) {
        clear();
        return;
    }
    // Only here does the old text survive. In the other cases the string gets a block of zero
    // units for the caller to fill.
    if (n == block_->length && !is_shared()) return;
    ustring_block* block = allocate(n);
    std::fill_n(block->units(), n, char16_t(0));
    take(block);
}

// Units past the new length are zeroed in place, so that clear_secret() wipes every unit the
// block still holds.
void ustring::shorten(int n) {
    int length = block_->length;
    // Can't lengthen: a length that is negative or not smaller than the present one is ignored.
    if (n < 0 || n >= length) return;
    if (n == 0) {
        clear();
        return;
    }
    if (!is_shared()) {
        std::fill(block_->units() + n, block_->units() + length, char16_t(0));
        block_->length = n;
        return;
    }
    // Other strings still read the shared block, so it is left untouched and the shorter text is
    // copied out.
    ustring_block* block = allocate(n);
    std::memcpy(block->units(), block_->units(), size_t(n) * sizeof(char16_t));
    take(block);
}

ustring& ustring::replace(char16_t from, char16_t to) {
    int i = index_of(from);
    if (i < 0 || from == to) return *this;
    // A unit was found, so the text isn't empty and index 0 is valid. The call makes the block
    // unshared before anything is written.
    char16_t* units = writable_at(0);
    for (int length = block_->length; i < length; ++i)
        if (units[i] == from) units[i] = to;
    return *this;
}

int ustring::replace_all(const char16_t* what, const char16_t* with) {
    if (!what || !*what) return 0;
    int what_length = int(tool::wcslen(what));
    int with_length = text_length(with, max_length);
    int replacements = 0;
    // Counts matches without overlap, so that the result can be allocated once: "aa" occurs once
    // in "aaa".
    for (int at = index_of(what, 0); at >= 0; at = index_of(what, at + what_length))
        ++replacements;
    if (replacements == 0) return 0;
    // Worked out in 64 bits, as many replacements by a longer text can exceed int. Replacing "X"
    // by "--" in "aXbX" gives 4 + 2 * (2 - 1) = 6.
    int64_t n = int64_t(block_->length) + int64_t(replacements) * (with_length - what_length);
    if (n > max_length) fail_allocation();
    // The whole text was matched and replaced by nothing; allocate() doesn't accept a length of 0.
    if (n == 0) {
        clear();
        return replacements;
    }
    ustring_block* block = allocate(int(n));
    const char16_t* from = block_->units();
    char16_t* to = block->units();
    int copied = 0;
    // The same search over the unchanged old text finds the same matches as the count did, so the
    // units written come to exactly n.
    for (int at = index_of(what, 0); at >= 0; at = index_of(what, at + what_length)) {
        to = std::copy(from + copied, from + at, to);
        to = std::copy(with, with + with_length, to);
        copied = at + what_length;
    }
    // Copies what follows the last match. The old block is released only after this, so what and
    // with may point into it.
    std::copy(from + copied, from + block_->length, to);
    take(block);
    return replacements;
}

bool ustring::remove(int start, int count) {
    int length = block_->length;
    if (start < 0) start += length;
    // Unlike substr(), a start equal to the length is accepted; there is then nothing to remove
    // and the result is true.
    if (start < 0 || start > length) return false;
    if (count == -1) count = length - start;
    if (count < 0 || count > length - start) return false;
    if (count == 0) return true;
    if (count == length) {
        clear();
        return true;
    }
    make_unique();
    char16_t* units = block_->units();
    std::memmove(units + start, units + start + count,
                 size_t(length - start - count) * sizeof(char16_t));
    // Clears the vacated units as well as the old terminator's place, which also ends the
    // shortened text. Removing 3 units at 2 from a length of 10 moves units 5 to 9 down to 2 to 6
    // and zeroes 7 to 10.
    std::fill(units + length - count, units + length + 1, char16_t(0));
    block_->length = length - count;
    return true;
}

uint32_t ustring::hash() const {
    uint32_t h = 0;
    // Ends at the first zero, as in string::hash(), so texts that differ only after an embedded
    // zero have the same hash, though operator== tells them apart.
    for (const char16_t* p = block_->units(); *p; ++p)
        h = hash_step(h, uint32_t(*p));
    return h;
}

// ---------------------------------------------------------------------------------------------
// tool::ustring: formatting

ustring ustring::format(const char16_t* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    ustring result = vformat(pattern, args);
    va_end(args);
    return result;
}

ustring ustring::vformat(const char16_t* pattern, va_list args) {
    if (!pattern) return ustring();
    char16_t buffer[format_limit + 1];
    vformat_to_wchars(buffer, format_limit + 1, pattern, args);
    // Takes the text up to its first zero, so a zero character produced by the pattern cuts the
    // result there.
    return ustring(buffer);
}

ustring ustring::format_counted(const char16_t* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    ustring result = vformat_counted(pattern, args);
    va_end(args);
    return result;
}

ustring ustring::vformat_counted(const char16_t* pattern, va_list args) {
    if (!pattern) return ustring();
    char16_t buffer[format_limit + 1];
    size_t n = vformat_to_wchars(buffer, format_limit + 1, pattern, args);
    // Uses the returned count instead of searching for the terminator, so zero units inside the
    // formatted text are kept. The count is limited to what the buffer can hold.
    return ustring(buffer, int(std::min<size_t>(n, format_limit)));
}

} // namespace tool
