// The engine's reference-counted, copy-on-write strings: tool::string (8-bit text) and
// tool::ustring (UTF-16 text), with their hashes for the hash containers.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace tool {

class ustring;

// Selects the ustring constructor that decodes UTF-8 bytes.
struct utf8_bytes_t {};
inline constexpr utf8_bytes_t utf8_bytes{};

// Whether set_length() keeps the first characters of the text.
enum class string_content { drop, keep };

// Block of a tool::string: {count, capacity, length}, then capacity characters and a zero.
struct string_block {
    std::atomic<int32_t> ref_count;
    int32_t capacity;
    int32_t length;

    char* chars() { return reinterpret_cast<char*>(this + 1); }
    const char* chars() const { return reinterpret_cast<const char*>(this + 1); }
};

// Block of a tool::ustring: {count, length}, then exactly length units and a zero unit.
struct ustring_block {
    std::atomic<int32_t> ref_count;
    int32_t length;

    char16_t* units() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* units() const { return reinterpret_cast<const char16_t*>(this + 1); }
};

// The statically allocated empty blocks: a block head with the terminating zero after it.
struct string_empty_storage {
    string_block head;
    char zero;
};
// Aligned to 16, so that its address does not look like a block with a room word.
struct alignas(16) ustring_empty_storage {
    ustring_block head;
    char16_t zero;
};

// 8-bit text: one pointer to a string_block.
// Invariants: every empty string points to the one shared static empty block, which is never
// counted, written or freed; a block with a count of 1 belongs to this string alone and may be
// changed in place, a block with a higher count is shared and never written (every change
// first gives the string a block of its own); the characters are always followed by a zero.
// Counts change atomically, so strings sharing a block may live on different threads; one
// string variable is used by one thread at a time.
// A block that cannot be had (memory exhausted, or a size beyond the block's signed 32-bit
// fields) throws std::bad_alloc and leaves the string as it was.
class string {
public:
    // Largest length a string can have: the block, head and zero included, stays below 2 GB.
    static constexpr int max_length = int(0x7FFFFFFF - sizeof(string_block) - 1);

    string() noexcept : block_(empty_block()) {}
    string(const char* text);
    // A null pointer or a count of 0 or below gives the empty string.
    string(const char* chars, int count);
    // count copies of c.
    string(char c, int count);
    string(const string& other) noexcept;
    string(string&& other) noexcept : block_(other.block_) { other.block_ = empty_block(); }
    // From UTF-16 text through the ANSI code page (UTF-8 on this platform).
    explicit string(const char16_t* wide_text);
    explicit string(const ustring& text);
    string(const char16_t* units, int count);
    ~string() { release(); }

    string& operator=(const string& other) noexcept;
    string& operator=(string&& other) noexcept;
    string& operator=(const char* text);
    string& operator=(const char16_t* wide_text);
    string& operator=(const ustring& text);
    string& assign(const char* chars, int count);

    int length() const { return block_->length; }
    bool is_empty() const { return block_->length == 0; }
    const char* c_str() const { return block_->chars(); }
    // The character at index (a negative index counts from the end); 0 outside the text.
    char operator[](int index) const;
    // A pointer to the character at index (a negative index counts from the end) after making
    // the block unshared; null when the index lies outside the text.
    char* writable_at(int index);
    // Number of strings sharing the block; 0 for the empty block.
    int ref_count() const;

    bool operator==(const string& other) const;
    bool operator!=(const string& other) const { return !(*this == other); }
    // A null text is never equal.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

    string& operator+=(const string& other);
    string& operator+=(const char* text);
    string& operator+=(char c);
    string& append(const char* chars, int count);

    // count characters from start; a negative start counts from the end, a count of -1 runs to
    // the end; a range that does not lie inside the text gives the empty string.
    string substr(int start, int count = -1) const;

    // Removes the C library's white space (space, \t \n \v \f \r) at both ends, in place.
    string& trim();
    // ASCII case change in place.
    string& to_upper();
    string& to_lower();

    // Position of the first / last c; -1 when absent.
    int index_of(char c) const;
    int last_index_of(char c) const;
    // Position of "charset="; -1 when absent.
    int index_of_charset() const;

    // Sets the length to n (below 0 counts as 0). An unshared block with room changes in
    // place; otherwise a new block is taken, holding the first min(length, n) characters when
    // asked to keep them. Characters that the new length exposes read as zeros.
    void set_length(int n, string_content content);
    // Removes the first n characters in place; -1, or n at or beyond the length, removes all.
    void remove_first(int n);

    // False for a null or empty prefix and for a prefix longer than the text.
    bool starts_with(const char* prefix) const;
    // True when the text ends with suffix; false for a null suffix.
    bool ends_with(const char* suffix) const;

    // Empties pieces, then adds the runs between any of the delimiter bytes, dropping empty
    // runs; returns the number of pieces.
    int split(array<string>& pieces, const char* delimiters) const;
    // Replaces every backslash by a slash, in place.
    string& backslashes_to_slashes();

    // Releases the block, leaving the empty string.
    void clear();

    // Hash of the text up to its first zero character, characters taken as signed bytes.
    uint32_t hash() const;

    // True when the text matches the wildcard pattern; defined with the wildcard matcher.
    bool like(const char* pattern) const;

    // printf-style formatting by the C library into 2048 characters; longer output is cut.
    static string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
    static string vformat(const char* pattern, va_list args) __attribute__((format(printf, 1, 0)));
    // A new unique text: the four 32-bit words of a new GUID in base 36, upper case.
    static string unique_text();

private:
    friend string concat(const char*, int, const string&);
    friend string concat(const string&, const char*, int);
    friend string operator+(const char*, const string&);
    friend string operator+(const string&, const string&);
    friend string operator+(const string&, const char*);

    static string_empty_storage empty_storage_;
    static string_block* empty_block() { return &empty_storage_.head; }
    // A new block of n characters (n at least 1) with count 1; its text is not set.
    static string_block* allocate(int n);
    static string joined(const char* a, int a_length, const char* b, int b_length);
    explicit string(string_block* block) noexcept : block_(block) {}

    void release() noexcept;
    void take(string_block* block) noexcept;
    bool is_shared() const;
    // Gives the string a block of its own before an in-place change.
    void make_unique();
    // Sets the length to n keeping the text; characters from the old length on are left to
    // the caller.
    void resize_kept(int n);
    void assign_ansi(const char16_t* units, int count);

    string_block* block_;
};

string operator+(const char* text, const string& s);
string operator+(const string& a, const string& b);
string operator+(const string& s, const char* text);
// (characters, count) + string and string + (characters, count).
string concat(const char* chars, int count, const string& s);
string concat(const string& s, const char* chars, int count);

// UTF-16 text: one pointer to a ustring_block. Invariants, sharing and allocation failure as
// for tool::string. A block is taken with room for the units of the text it was made for (the
// allocator's rounding aside); a change of length makes a new block, except that an unshared
// block is shortened in place (the units past the new length zeroed) and grows by appending
// where it lies while it has room. A block that must grow for an append is taken with room for
// four times a short text (below 64 units), twice a longer one and half as much again past 4096
// units, so that a text grown unit by unit moves a number of times that grows with the logarithm
// of its length; such a block carries the word of its room (room_word), so that the appends that
// fill it are told of their room without asking the allocator.
class ustring {
public:
    // Largest length a string can have: the block, head and zero included, stays below 2 GB.
    static constexpr int max_length =
        int((0x7FFFFFFF - sizeof(ustring_block)) / sizeof(char16_t) - 1);

    ustring() noexcept : block_(empty_block()) {}
    ustring(const char16_t* text);
    // A null pointer or a count of 0 or below gives the empty string.
    ustring(const char16_t* units, int count);
    // count copies of unit.
    ustring(char16_t unit, int count);
    ustring(const ustring& other) noexcept;
    ustring(ustring&& other) noexcept : block_(other.block_) { other.block_ = empty_block(); }
    // From 8-bit text through the ANSI code page (UTF-8 on this platform).
    explicit ustring(const char* ansi_text);
    explicit ustring(const string& ansi_text);
    // From UTF-8 bytes (count bytes); defined with the UTF-8 codec.
    ustring(utf8_bytes_t, const char* bytes, int count);
    ~ustring() { release(); }

    ustring& operator=(const ustring& other) noexcept;
    ustring& operator=(ustring&& other) noexcept;
    ustring& operator=(const char16_t* text);
    ustring& assign(const char16_t* units, int count);

    int length() const { return block_->length; }
    bool is_empty() const { return block_->length == 0; }
    const char16_t* c_str() const { return block_->units(); }
    // The unit at index (a negative index counts from the end); 0 outside the text.
    char16_t operator[](int index) const;
    // A pointer to the unit at index (a negative index counts from the end) after making the
    // block unshared; null when the index lies outside the text.
    char16_t* writable_at(int index);
    // Number of strings sharing the block; 0 for the empty block.
    int ref_count() const;

    bool operator==(const ustring& other) const;
    bool operator!=(const ustring& other) const { return !(*this == other); }
    // A null text equals the empty string.
    bool operator==(const char16_t* text) const;
    bool operator!=(const char16_t* text) const { return !(*this == text); }

    ustring& operator+=(const ustring& other);
    ustring& operator+=(const char16_t* text);
    // One unit into an unshared block with room is stored where it lies; anything else is
    // append. The empty block's count stays 0, so the count's test leaves it out too. A block
    // with a room word has at least allocation_for of its length as well, so the length's
    // test comes first and the word is read at the ends of its steps only.
    ustring& operator+=(char16_t unit) {
        ustring_block* block = block_;
        int length = block->length;
        if (block->ref_count.load(std::memory_order_acquire) != 1 ||
            (!room_after(length) && !(has_room_word(block) && length < word_of(block).room)))
            return append_unit(unit);
        char16_t* units = block->units();
        units[length] = unit;
        units[length + 1] = 0;
        block->length = length + 1;
        return *this;
    }
    // Units that fit where the block's word or its length tells of room in an unshared
    // block, and lie outside it, are copied in place; anything else is append_grown.
    ustring& append(const char16_t* units, int count) {
        ustring_block* block = block_;
        int length = block->length;
        std::less<const char16_t*> before;
        if (units && count > 0 && count <= known_room(block, length) - length &&
            block->ref_count.load(std::memory_order_acquire) == 1 &&
            (before(units, block->units()) || !before(units, block->units() + length + 1))) {
            char16_t* to = block->units() + length;
            std::memcpy(to, units, size_t(count) * sizeof(char16_t));
            to[count] = 0;
            block->length = length + count;
            return *this;
        }
        return append_grown(units, count);
    }

    // As tool::string::substr.
    ustring substr(int start, int count = -1) const;

    // A copy without Unicode white space (tool::iswspace) at both ends.
    [[nodiscard]] ustring trim() const;
    // Case change through the Unicode case tables, in place; a surrogate pair is mapped as
    // the code point it forms.
    ustring& to_upper();
    ustring& to_lower();

    // Position of the first / last unit; -1 when absent.
    int index_of(char16_t unit) const;
    int last_index_of(char16_t unit) const;
    // Position of the first occurrence of text at or after start (a negative start counts
    // from the end); -1 when absent, when start stays negative or lies at or past the end, or
    // for a null text. An empty text is found at start.
    int index_of(const char16_t* text, int start = 0) const;
    // The last occurrence of text inside (units, count): its first unit, or null when absent
    // (or text is null); an empty text gives units.
    static const char16_t* find_last(const char16_t* units, int count, const char16_t* text);

    // Keeps the block when n is the length and the block is unshared; otherwise takes a new,
    // unshared block of n units set to zero, for the caller to fill. n below 1 gives the empty
    // string.
    void set_length(int n);
    // Keeps the first n units (n from 0 to the length; outside, nothing changes).
    void shorten(int n);
    // Replaces every from unit by to, in place.
    ustring& replace(char16_t from, char16_t to);
    // Replaces every occurrence of what by with (null counts as empty); returns the number of
    // replacements. An empty what replaces nothing; the string is rebuilt only when something
    // was replaced.
    int replace_all(const char16_t* what, const char16_t* with);
    // Removes count units from start in place (a negative start counts from the end, a count
    // of -1 runs to the end); false, and nothing changes, when the range is not inside.
    [[nodiscard]] bool remove(int start, int count = -1);

    // Releases the block, leaving the empty string.
    void clear();
    // As clear(), but overwrites the units with zeros first when this was the last reference
    // (secret texts).
    void clear_secret();

    // Hash of the text up to its first zero unit, units taken as unsigned 16-bit values.
    uint32_t hash() const;

    // True when the text matches the wildcard pattern; defined with the wildcard matcher.
    bool like(const char16_t* pattern) const;

    // printf-style formatting by the engine's formatter into 2048 units; longer output is cut.
    // format() builds the string from the zero-terminated output; format_counted() takes
    // exactly the units produced, zero units included.
    static ustring format(const char16_t* pattern, ...);
    static ustring vformat(const char16_t* pattern, va_list args);
    static ustring format_counted(const char16_t* pattern, ...);
    static ustring vformat_counted(const char16_t* pattern, va_list args);

    // The process-wide empty string, for functions that answer by reference.
    static const ustring& empty_string();

private:
    friend ustring concat(const char16_t*, int, const ustring&);
    friend ustring concat(const ustring&, const char16_t*, int);
    friend ustring operator+(const char16_t*, const ustring&);
    friend ustring operator+(const ustring&, const ustring&);
    friend ustring operator+(const ustring&, const char16_t*);
    friend ustring operator+(const ustring&, char16_t);

    static ustring_empty_storage empty_storage_;
    static ustring_block* empty_block() { return &empty_storage_.head; }
    // The step that a block of room for n units is rounded up to: 16 bytes, the step of the C
    // library's chunks, while the units and zero take at most 512 bytes; past that an eighth
    // of the power of two below their size (at most an eighth more memory), so that a long
    // string grown unit by unit reads its room from its length more often. The step changes
    // only where the size is a multiple of both steps, so allocation_for never goes down.
    static size_t step_for(int n) {
        size_t text = (size_t(n) + 1) * sizeof(char16_t);
        if (text <= 512) return 16;
        int k = 63 - __builtin_clzll(uint64_t(text - 1)); // 2^k < text <= 2^(k+1)
        return size_t(1) << (k - 3);
    }
    // The bytes asked of the allocator for a block of room for n units: its units and zero
    // rounded up to the step, then its 8-byte head (16k + 8 bytes below 512, the usable size
    // of the C library's chunks, so the rounding costs no memory there). Every block has at
    // least this size for its length (a block whose length went down, or that was taken with
    // room to grow, is larger), so the room read from the length alone is always there; the
    // allocator tells of any more.
    static size_t allocation_for(int n) {
        size_t text = (size_t(n) + 1) * sizeof(char16_t);
        size_t step = step_for(n);
        return ((text + step - 1) & ~(step - 1)) + sizeof(ustring_block);
    }
    // The most units a block of n units surely has room for (allocation_for gives the same
    // size for it: the rounded size stays within the same power of two). That is n with the
    // bits below allocation_for's step set: the step is 8 units below 256 units, else an eighth
    // of n's highest power of two.
    static int room_for(int n) {
        uint32_t units = uint32_t(n);
        uint32_t below_step =
            units < 256 ? 7u : (uint32_t(1) << (31 - __builtin_clz(units))) / 8 - 1;
        uint32_t room = units | below_step;
        return room < uint32_t(max_length) ? int(room) : max_length;
    }
    // Whether a block of length units surely has room for one more, with allocation_for
    // unchanged: the length's units and zero do not end their step. The head and the zero
    // take 10 bytes, so the last of each 8 units fills a 16-byte step; from 256 units on the
    // steps are 32 units or more, from 1024 on 128 or more (the test of each finer step is
    // made first, and passes for most lengths).
    static bool room_after(int length) {
        bool within_step =
            (length & 7) != 7 ||
            (length >= 256 && ((length & 31) != 31 || (length >= 1024 && (length & 127) != 127)));
        return within_step && length < max_length;
    }
    // A block taken with room to grow (a text grown by appending) lies behind a word of its
    // own in its allocation: the word tells how many units it has room for and where the
    // allocation begins, so that appends into it never ask the allocator. Every other block
    // lies at the start of its allocation, which the allocator aligns to 16 bytes; a word is
    // 8 bytes and the block after it is placed at an address with bit 3 set, so the address
    // tells the two kinds apart. (Should an allocator hand out a block at such an address, the
    // block is given a word too; the empty block is aligned to 16.)
    struct room_word {
        int32_t room;   // units the block has room for, the zero aside
        int32_t offset; // bytes from the allocation's start to the block
    };
    static constexpr uintptr_t room_word_bit = 8;
    // Grown blocks of less room than this take no word: their few appends may ask the
    // allocator, and a short string grown by a few units costs no more memory than before.
    static constexpr int least_room_with_word = 32;
    static bool has_room_word(const ustring_block* block) {
        return (reinterpret_cast<uintptr_t>(block) & room_word_bit) != 0;
    }
    static const room_word& word_of(const ustring_block* block) {
        return reinterpret_cast<const room_word*>(block)[-1];
    }
    // The most units block, of length units, has room for, as its word or the allocator
    // tells.
    static int room_of(ustring_block* block, int length) noexcept;
    // The units a block of length units surely has room for, without asking the allocator.
    static int known_room(const ustring_block* block, int length) {
        return has_room_word(block) ? word_of(block).room : room_for(length);
    }
    // The memory of a block of bytes (head and units), with a word when with_word is set or
    // the allocator's address asks for one (the word's room set from the bytes asked).
    static ustring_block* take_memory(size_t bytes, bool with_word);
    static ustring_block* take_memory_with_word(size_t bytes);
    // Gives a block's memory back, from the start of its allocation.
    static void free_memory(ustring_block* block) noexcept;
    // append when the length alone does not tell of room.
    ustring& append_grown(const char16_t* units, int count);
    ustring& grow_and_append(const char16_t* units, int count);
    // operator+=(unit) when the length alone does not tell of room.
    ustring& append_unit(char16_t unit);
    // A new block of n units (n at least 1) with count 1 and room for room units (at least
    // n); its text is not set. A block of room beyond n (and at least least_room_with_word)
    // has a word.
    static ustring_block* allocate(int n, int room);
    static ustring_block* allocate(int n) { return allocate(n, n); }
    static ustring joined(const char16_t* a, int a_length, const char16_t* b, int b_length);
    explicit ustring(ustring_block* block) noexcept : block_(block) {}

    void release() noexcept;
    void take(ustring_block* block) noexcept;
    bool is_shared() const;
    void make_unique();
    void map_case(uint32_t (*map)(uint32_t));
    void assign_ansi(const char* text, int count);

    ustring_block* block_;
};

ustring operator+(const char16_t* text, const ustring& s);
ustring operator+(const ustring& a, const ustring& b);
ustring operator+(const ustring& s, const char16_t* text);
ustring operator+(const ustring& s, char16_t unit);
// (units, count) + string and string + (units, count).
ustring concat(const char16_t* units, int count, const ustring& s);
ustring concat(const ustring& s, const char16_t* units, int count);

// The hash containers key strings by their own hash.
template <>
struct key_traits<string> {
    static uint32_t hash(const string& key) { return key.hash(); }
    static bool equal(const string& a, const string& b) { return a == b; }
};
template <>
struct key_traits<ustring> {
    static uint32_t hash(const ustring& key) { return key.hash(); }
    static bool equal(const ustring& a, const ustring& b) { return a == b; }
};

} // namespace tool
