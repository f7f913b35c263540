// The regular-expression compiler and matcher over UTF-16 text: an operator-precedence parser
// that builds a small instruction program, and a matcher that finds where a match can be with
// literal scans and a lazily built state cache, then runs a Thompson simulation for the groups.
#pragma once

#include "core/tool_array.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tool {
namespace reimpl {

// A compilation error; the message is cut to 128 UTF-16 units.
class ReError {
public:
    static constexpr int max_message = 128;

    explicit ReError(const char16_t* message);
    explicit ReError(const char* ascii_message);

    const char16_t* message() const { return message_; }

private:
    char16_t message_[max_message + 1];
};

// Instruction types; the operator codes double as their precedences.
enum instruction_type : uint8_t {
    RUNE = 127,    // one code point
    START = 128,   // parser only: the lowest operator
    RBRA = 129,    // end of group n
    LBRA = 130,    // start of group n
    OR = 131,      // alternation: continue with next, and with operand as a second thread
    CAT = 132,     // parser only
    STAR = 133,    // parser only
    PLUS = 134,    // parser only
    QUEST = 135,   // parser only
    ANY = 192,     // any code point but a line feed
    ANYNL = 193,   // any code point
    NOP = 194,     // removed by the optimiser
    BOL = 195,     // line start
    EOL = 196,     // line end
    CCLASS = 197,  // a code point inside one of the class's ranges
    NCCLASS = 198, // a code point inside none of them
    PREDICATE = 199,
    NPREDICATE = 201,
    END = 255, // the pattern has matched
};

// Pattern limits.
constexpr int max_groups = 31;           // groups 1-31; group 0 is the whole match
constexpr int max_classes = 32;          // bracket classes per pattern
constexpr int max_class_ranges = 32;     // ranges per bracket class
constexpr int max_stack = 20;            // operator and operand stacks of the parser
constexpr int max_instructions = 100000; // compiled size; larger patterns are refused
constexpr int match_slot_count = 64;     // slots filled by a match (only 0-31 can be set)

struct instruction {
    uint8_t type;
    uint32_t operand; // code point, class, group, predicate, or the second successor of OR
    int32_t next;     // index of the next instruction; -1 for none
};

struct char_range {
    uint32_t low;
    uint32_t high;
};

// A property test selected by an escaped letter: a code point matches when it belongs to one
// of the Unicode classes of the masks (or, for the word test, is a word character). The
// answers for ASCII are kept as bits so that common text needs no table look-up.
struct predicate {
    enum kind_t : uint8_t { classes, word } kind;
    uint32_t low_mask;
    uint32_t high_mask;
    uint32_t ascii[4];

    bool test(uint32_t code_point) const;
};

class state_cache;

// A compiled pattern. Invariants: every next and OR operand names an instruction of code (or
// is -1 after END); no successor is a NOP; start is an instruction index.
struct program {
    program();
    ~program();
    program(const program&) = delete;
    program& operator=(const program&) = delete;

    array<instruction> code;
    array<array<char_range>> classes; // sorted by low end, overlapping ranges merged
    array<predicate> predicates;
    int start = 0;
    int group_count = 0;       // highest group number used
    int alternation_count = 0; // OR instructions: at most this many are queued per position
    // The units that can begin a match, for skipping positions while no thread is alive: bit u
    // of first_units for an ASCII unit u, first_other for every other unit. Not used when the
    // pattern can match without consuming a character (has_first_set is false then).
    bool has_first_set = false;
    bool first_other = false;
    uint32_t first_units[4] = {};

    bool may_start_with(char16_t unit) const {
        return unit < 128 ? (first_units[unit >> 5] >> (unit & 31)) & 1 : first_other;
    }

    // What the literal scans look for (units that stand for themselves: no surrogates).
    // Every match begins with prefix (after a line start when line_start is set), and every
    // match holds required, in a row. Either may be empty.
    array<char16_t> prefix;
    array<char16_t> required;
    bool line_start = false;   // the first instruction is a line start
    bool pure_literal = false; // the prefix and group marks are the whole pattern

    // The first units as at most four ASCII ranges (first_range_count is 0 when they need
    // more), for scanning eight units at a time; first_other counts too.
    int first_range_count = 0;
    char16_t first_low[4] = {};
    char16_t first_high[4] = {};

    // The lazily built automaton of the first pass (see state_cache), made on first use (a
    // program too large for one keeps an unusable cache). The flag lends it to one search at a
    // time: a search that finds it lent runs without it.
    mutable std::unique_ptr<state_cache> cache;
    mutable std::atomic<bool> cache_in_use{false};
};

// {start, end} pointers into a matched text; both null when the slot is not set.
struct match_slot {
    const char16_t* start;
    const char16_t* end;
};

// Compiles a zero-terminated UTF-16 pattern; throws ReError on any error.
std::unique_ptr<program> regex_compile(const char16_t* pattern);

// What a search records: every group, or only the whole match (group 0).
enum class match_detail { groups, whole };

// Searches a zero-terminated UTF-16 text. slots holds match_slot_count entries; slot 0 may
// carry a start pointer and an end limit on entry (either may be null). A line start matches
// at the text itself or after a line feed, not at the start pointer; a line end matches at the
// limit, at the terminating zero or before a line feed. Returns 1 when a match was found
// (slots 0-31 then hold group 0 and the groups that took part; only group 0 when the detail
// is whole), 0 when not. The thread lists grow with the program (a list never needs more than
// two threads per instruction), so a search does not run out of room: -1 answers only a
// failed allocation.
int regex_execute(const program& prog, const char16_t* text, match_slot* slots,
                  match_detail detail = match_detail::groups);

} // namespace reimpl
} // namespace tool
