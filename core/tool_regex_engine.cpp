// The regular-expression compiler: lexer, bracket classes, operator-precedence parser,
// optimiser, and the analysis that the matcher's literal scans and state cache use.
#include "core/tool_regex_engine.h"

#include "core/tool_regex_state_cache.h"
#include "core/tool_regex_steps.h"
#include "core/tool_unicode.h"
#include "core/tool_utf.h"

#include <algorithm>
#include <new>

namespace tool {
namespace reimpl {

// Turns a pattern into a linked instruction program in one pass, with no syntax tree. Finished
// fragments wait on an operand stack and operators on a second one; an operator is reduced into a
// larger fragment once the next one binds no tighter, a group closes or the pattern ends. The
// lexer leaves each token's value in fields that the parser must read before lexing again. When a
// single fragment is left, its links are moved past the no-ops, and the search hints are then
// derived from the shortened links. An error leaves as a thrown ReError, so no partly built
// program reaches the caller.
ReError::ReError(const char16_t* message) {
    int n = 0;
    if (message)
        for (; n < max_message && message[n]; ++n)
            message_[n] = message[n];
    message_[n] = 0;
}

// A null message gives an empty text. Each byte goes through uint8_t first, so that a byte above
// 127 is not sign-extended into a 0xFFxx unit.
ReError::ReError(const char* ascii_message) {
    int n = 0;
    if (ascii_message)
        for (; n < max_message && ascii_message[n]; ++n)
            message_[n] = char16_t(uint8_t(ascii_message[n]));
    message_[n] = 0;
}

// The ASCII bits are filled in by compiler::add_predicate with the same two tests as the lines
// below, so a change to one must be made in the other. For the word test, "_" is 95 and is
// answered by bit 31 of ascii[2].
bool predicate::test(uint32_t code_point) const {
    if (code_point < 128) return (ascii[code_point >> 5] >> (code_point & 31)) & 1;
    if (kind == word) return is_word_char(code_point);
    return unicode_has_property(code_point, low_mask, high_mask);
}

namespace {

// The escaped letters that select property tests; the upper-case letter is the negation.
struct predicate_letter {
    char letter;
    predicate::kind_t kind;
    uint32_t low_mask;
    uint32_t high_mask;
};

constexpr uint32_t visible_low = 0x0FFFC03F; // Mn Mc Me Nd Nl No, Lu-So
constexpr uint32_t quote_high = 0x18000;     // Pi Pf

const predicate_letter predicate_letters[] = {
    {'a', predicate::classes, unicode_mask_letters, 0},
    {'b', predicate::classes, 0x40, 0}, // Zs
    {'c', predicate::classes, unicode_mask_controls_format, 0},
    {'d', predicate::classes, 0x8, 0}, // Nd
    {'g', predicate::classes, visible_low, quote_high},
    {'l', predicate::classes, unicode_mask_lower, 0},
    {'m', predicate::classes, unicode_mask_letters_digits, 0},
    {'n', predicate::classes, 0xF00000, quote_high}, // Pd Ps Pe Po, Pi Pf
    {'p', predicate::classes, visible_low | 0x40, quote_high},
    {'s', predicate::classes, 0x40, 0}, // Zs
    {'u', predicate::classes, unicode_mask_upper, 0},
    {'w', predicate::word, 0, 0},    // letters, decimal digits and "_"
    {'x', predicate::classes, 0, 0}, // the empty class
};

const predicate_letter* find_predicate_letter(uint32_t c) {
    // Only ASCII capitals are folded. A null answer makes lex() take the escaped character as
    // itself: "\." is a full stop, and "\t" is the letter t because t has no entry.
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    for (const predicate_letter& p : predicate_letters)
        if (uint32_t(p.letter) == c) return &p;
    return nullptr;
}

// A fragment of the program under construction: its first and last instruction.
struct fragment {
    int first;
    // Its next is still open while the fragment is on the stack; the operator that takes the
    // fragment in fills it.
    int last;
};

// Serves one pattern only: run() moves the program out and nothing resets the reading position or
// the stacks.
class compiler {
public:
    explicit compiler(const char16_t* pattern) : pattern_(pattern ? pattern : u"") {}

    std::unique_ptr<program> run() {
        prog_.reset(new program());
        // A sentinel below every real operator: evaluate_until(START) stops at it, so the bottom
        // of the stack is not popped.
        push_operator(START - 1);
        int token;
        while ((token = lex()) != END) {
            // Codes 128 to 191 are operators. RUNE (127) and everything from 192 up, line tests
            // included, are operands.
            if (token >= START && token <= 191)
                apply_operator(token);
            else
                operand(token);
        }
        // Reduces the whole pattern to one fragment before END is joined to it. Without this, END
        // in "a|b" would bind to b alone, since concatenation is tighter than "|", and the branch
        // of a would lead nowhere.
        evaluate_until(START);
        operand(END);
        evaluate_until(START);
        if (open_groups_) fail("unmatched left paren");
        // Must be set before optimise(), which moves it past no-ops and starts its analysis there.
        // For "a|b" the code is 0 a, 1 b, 2 NOP, 3 OR, 4 END; start is 3, and both runes then lead
        // straight to 4.
        prog_->start = operands_[--operand_count_].first;
        prog_->group_count = group_id_;
        optimise();
        return std::move(prog_);
    }

private:
    [[noreturn]] static void fail(const char* message) { throw ReError(message); }

    // "missing operand for " and the operator's character (none for a concatenation).
    [[noreturn]] static void fail_missing(char op) {
        char message[32] = "missing operand for ";
        size_t n = sizeof("missing operand for ") - 1;
        message[n] = op;
        message[n + 1] = 0;
        throw ReError(message);
    }

    // Reads the next pattern character; true when it was escaped by a backslash. Past the
    // end every call gives an escaped zero.
    bool next_char(uint32_t& c) {
        if (done_) {
            c = 0;
            return true;
        }
        int units;
        c = read_code_point(pattern_ + position_, units);
        if (c == '\\') {
            ++position_;
            // The escaped character is read whole, so a surrogate pair after a backslash stays one
            // code point. A backslash at the very end reads as the end of the pattern.
            c = read_code_point(pattern_ + position_, units);
            if (c == 0)
                done_ = true;
            else
                position_ += units;
            return true;
        }
        if (c == 0)
            done_ = true;
        else
            position_ += units;
        return false;
    }

    int lex() {
        uint32_t c;
        bool quoted = next_char(c);
        rune_ = c;
        if (quoted) {
            if (c == 0) return END;
            // Escapes are looked up before anything else, so "\n" is the punctuation test and not
            // a line feed. The case of the letter picks the test or its negation.
            if (const predicate_letter* p = find_predicate_letter(c)) {
                predicate_ = add_predicate(*p);
                return c >= 'a' ? PREDICATE : NPREDICATE;
            }
            return RUNE;
        }
        switch (c) {
        case 0:
            return END;
        case '*':
            return STAR;
        case '?':
            return QUEST;
        case '+':
            return PLUS;
        case '|':
            return OR;
        case '.':
            return ANY;
        case '(':
            return LBRA;
        case ')':
            return RBRA;
        case '^':
            return BOL;
        case '$':
            return EOL;
        case '[':
            return build_class();
        case '{':
            // Counted repetition is not in this syntax; taking "{3}" for three runes would
            // compile a pattern that silently matches something else.
            if (counted_repetition_follows()) fail("counted repetition '{n}' is not supported");
            return RUNE;
        default:
            return RUNE;
        }
    }

    // Whether the text after a "[" inside a class reads ":name:]".
    bool class_name_follows() const {
        const char16_t* p = pattern_ + position_;
        if (*p++ != u':') return false;
        const char16_t* name = p;
        while ((*p >= u'a' && *p <= u'z') || (*p >= u'A' && *p <= u'Z'))
            ++p;
        // At least one letter is needed, so "[[:]" stays a plain set. p[1] is read only after p[0]
        // proved to be a colon, which keeps the look-ahead inside the terminated string.
        return p > name && p[0] == u':' && p[1] == u']';
    }

    // Whether the text after a "{" reads "n}", "n,}" or "n,m}" (n, m decimal; n or m may be
    // left out, as other syntaxes allow).
    bool counted_repetition_follows() const {
        const char16_t* p = pattern_ + position_;
        bool digits = false;
        while (*p >= u'0' && *p <= u'9') {
            digits = true;
            ++p;
        }
        if (*p == u',') {
            ++p;
            while (*p >= u'0' && *p <= u'9') {
                digits = true;
                ++p;
            }
        }
        // One digit on either side is enough: "{3}", "{3,}" and "{,3}" are refused, while "{,}"
        // and "{x}" leave the brace an ordinary character.
        return digits && *p == u'}';
    }

    int add_predicate(const predicate_letter& letter) {
        predicate p{};
        p.kind = letter.kind;
        p.low_mask = letter.low_mask;
        p.high_mask = letter.high_mask;
        // The 128 answers are worked out once here, at compile time. Each use of a letter adds its
        // own entry, even when the same letter was used before.
        for (uint32_t c = 0; c < 128; ++c) {
            bool member = letter.kind == predicate::word
                              ? is_word_char(c)
                              : unicode_has_property(c, letter.low_mask, letter.high_mask);
            if (member) p.ascii[c >> 5] |= 1u << (c & 31);
        }
        return prog_->predicates.push(p);
    }

    // Reads a bracket class after its "[" and answers CCLASS or NCCLASS.
    int build_class() {
        if (prog_->classes.size() >= max_classes) {
            const char message[] = {'t', 'o', 'o', ' ', 'm', 'a', 'n', 'y', ' ', 'c',      'h', 'a',
                                    'r', 'a', 'c', 't', 'e', 'r', ' ', 'c', 'l', 'a',      's', 's',
                                    'e', 's', ';', ' ', 'l', 'i', 'm', 'i', 't', char(80), 0};
            fail(message);
        }
        char_range ranges[max_class_ranges];
        int count = 0;
        int type = CCLASS;
        uint32_t c;
        // Characters come from next_char and not from lex(), so predicate letters mean nothing in
        // here: "[\d]" is the set holding the letter d. A backslash still makes "]", "^" or "-" an
        // ordinary member.
        bool quoted = next_char(c);
        if (!quoted && c == '^') {
            type = NCCLASS;
            quoted = next_char(c);
            // This entry takes one of the max_class_ranges places, so a negated class has room for
            // one range fewer.
            ranges[count++] = {'\n', '\n'}; // a negated class never matches a line feed
        }
        bool first = true;
        for (;;) {
            if (c == 0) fail("malformed '[]'");
            if (!quoted && c == ']') break;
            // "[:alpha:]" inside a class is a named class elsewhere; here it would be a set of
            // its letters, so it is refused instead.
            if (!quoted && c == '[' && class_name_follows())
                fail("character class names '[:name:]' are not supported");
            // A dash is literal when it comes first or is escaped. Otherwise it stretches the
            // range added last: in "[a-cx]" the entry {a, a} becomes {a, c}, and x then gets an
            // entry of its own. "[a-]" is refused.
            if (!quoted && c == '-' && !first) {
                if (count == 0) fail("malformed '[]'");
                quoted = next_char(c);
                if ((!quoted && c == ']') || c == 0) fail("malformed '[]'");
                ranges[count - 1].high = c;
            } else {
                ranges[count++] = {c, c};
            }
            first = false;
            if (count == max_class_ranges)
                break; // the rest of the class is read as ordinary pattern
            quoted = next_char(c);
        }
        // The merge below compares a range with the last merged one only, which is enough only
        // when the low ends ascend.
        std::stable_sort(ranges, ranges + count,
                         [](const char_range& a, const char_range& b) { return a.low < b.low; });
        array<char_range> merged;
        for (int i = 0; i < count; ++i) {
            // "[m-pa-cb-n]" sorts to a-c, b-n, m-p and merges into the single range a-p. Ranges
            // that merely touch, such as a-c and d-f, stay apart.
            if (!merged.is_empty() && ranges[i].low <= merged.last().high) {
                merged.last().high = std::max(merged.last().high, ranges[i].high);
                continue;
            }
            merged.push(ranges[i]);
        }
        class_ = prog_->classes.push(std::move(merged));
        return type;
    }

    int new_instruction(int type) {
        if (prog_->code.size() >= max_instructions) fail("regular expression too big");
        return prog_->code.push(instruction{uint8_t(type), 0, -1});
    }

    instruction& at(int index) { return prog_->code[index]; }

    void operand(int type) {
        // Has to come before the new operand is pushed: reducing the waiting operators must see
        // only the operands that belong to them.
        if (last_was_operand_) apply_operator(CAT); // concatenation is implicit
        int i = new_instruction(type);
        if (type == CCLASS || type == NCCLASS)
            at(i).operand = uint32_t(class_);
        else if (type == PREDICATE || type == NPREDICATE)
            at(i).operand = uint32_t(predicate_);
        else if (type == RUNE)
            at(i).operand = rune_;
        push_operand(i, i);
        last_was_operand_ = true;
    }

    void apply_operator(int type) {
        // Checked before the reduction, because for ")" evaluate_until does not look at the stack
        // height and relies on a "(" being there.
        if (type == RBRA && --open_groups_ < 0) fail("unmatched right paren");
        if (type == LBRA) {
            if (++group_id_ > max_groups) fail("too many subexpressions");
            ++open_groups_;
            // The concatenation goes below the "(" on the stack, so in "a(b)" the group is
            // complete before it is joined to a.
            if (last_was_operand_) apply_operator(CAT);
        } else {
            // Operators of equal precedence are reduced too, so they group from the left: "a|b|c"
            // becomes (a|b)|c.
            evaluate_until(type);
        }
        if (type != RBRA) push_operator(type);
        // a closed group and the postfix operators end like an operand
        last_was_operand_ = type == STAR || type == QUEST || type == PLUS || type == RBRA;
    }

    void push_operand(int first, int last) {
        // Operands pile up only while operators wait, so the depth follows the nesting of the
        // pattern and not its length: a long run of plain characters is joined as it is read.
        if (operand_count_ >= max_stack) fail("can't happen: operand stack overflow");
        operands_[operand_count_++] = fragment{first, last};
    }

    void push_operator(int type) {
        if (operator_count_ >= max_stack) fail("can't happen: operator stack overflow");
        operators_[operator_count_] = type;
        // Kept beside the operator because group_id_ moves on: when the outer group of "(a(b)c)"
        // closes, group_id_ is already 2 but its marks need 1.
        group_ids_[operator_count_] = group_id_;
        ++operator_count_;
    }

    fragment pop_operand(char op) {
        // A missing operand shows up at reduction, not when the operator is read: the star of "*a"
        // fails when the concatenation before a reduces it.
        if (operand_count_ <= 0) fail_missing(op);
        return operands_[--operand_count_];
    }

    int pop_operator() {
        if (operator_count_ <= 0) fail("can't happen: operator stack underflow");
        --operator_count_;
        popped_group_ = group_ids_[operator_count_];
        return operators_[operator_count_];
    }

    // Reduces the stacks while the operator on top binds at least as tightly as precedence;
    // a ")" reduces down to its "(".
    void evaluate_until(int precedence) {
        while (precedence == RBRA ||
               (operator_count_ > 0 && operators_[operator_count_ - 1] >= precedence)) {
            switch (pop_operator()) {
            case LBRA: {
                // The whole content of the group has been reduced to this one fragment, since the
                // operators above the "(" were popped first.
                fragment body = pop_operand('(');
                int close = new_instruction(RBRA);
                at(close).operand = uint32_t(popped_group_);
                at(body.last).next = close;
                int open = new_instruction(LBRA);
                at(open).operand = uint32_t(popped_group_);
                at(open).next = body.first;
                push_operand(open, close);
                return;
            }
            case OR: {
                // The operand on top of the stack is the right-hand one, so it is popped first.
                fragment second = pop_operand('|');
                fragment first = pop_operand('|');
                // Both branches end here, which gives the result the single open end that a
                // fragment must have. The optimiser later links past it.
                int join = new_instruction(NOP);
                at(second.last).next = join;
                at(first.last).next = join;
                int alt = new_instruction(OR); // the first alternative is followed first
                at(alt).next = first.first;
                at(alt).operand = uint32_t(second.first);
                push_operand(alt, join);
                break;
            }
            case CAT: {
                fragment second = pop_operand(0);
                fragment first = pop_operand(0);
                at(first.last).next = second.first;
                push_operand(first.first, second.last);
                break;
            }
            case STAR: {
                fragment body = pop_operand('*');
                // One OR is both entry and exit: operand goes into the body, the body returns to
                // it, and the still open next leaves the loop. Entering at the OR is what allows
                // zero passes.
                int alt = new_instruction(OR);
                at(body.last).next = alt;
                at(alt).operand = uint32_t(body.first);
                push_operand(alt, alt);
                break;
            }
            case PLUS: {
                fragment body = pop_operand('+');
                int alt = new_instruction(OR);
                at(body.last).next = alt;
                at(alt).operand = uint32_t(body.first);
                // The same loop as for "*", but entered at the body, so at least one pass is made.
                push_operand(body.first, alt);
                break;
            }
            case QUEST: {
                fragment body = pop_operand('?');
                int alt = new_instruction(OR);
                // The way round the body and the body itself meet at this no-op, as the branches
                // of an alternation do.
                int join = new_instruction(NOP);
                at(alt).next = join;
                at(alt).operand = uint32_t(body.first);
                at(body.last).next = join;
                push_operand(alt, join);
                break;
            }
            default:
                fail("unknown _operator in evaluntil");
            }
        }
    }

    int skip_nops(int index) const {
        const array<instruction>& code = prog_->code;
        // Ends even in looping programs, because every loop is closed through an OR and never
        // through no-ops alone. The -1 after END passes through unchanged.
        while (index >= 0 && code[index].type == NOP)
            index = code[index].next;
        return index;
    }

    // Every successor skips chains of no-ops.
    void optimise() {
        array<instruction>& code = prog_->code;
        for (instruction& inst : code) {
            inst.next = skip_nops(inst.next);
            if (inst.type == OR) {
                inst.operand = uint32_t(skip_nops(int(inst.operand)));
                // The matcher sizes its thread lists from this count, so every OR in the code must
                // be counted.
                ++prog_->alternation_count;
            }
        }
        prog_->start = skip_nops(prog_->start);
        // Both analyses follow the links just rewritten, so they come last.
        find_first_set();
        find_literals(*prog_);
    }

    // The units that the consuming instructions reachable from the start without consuming
    // can accept (line tests are passed over, which only widens the set). No set when the end
    // is reachable that way: the pattern can then match the empty string anywhere.
    void find_first_set() {
        program& prog = *prog_;
        const array<instruction>& code = prog.code;
        array<uint8_t> seen;
        array<int> pending;
        seen.set_size(code.size());
        pending.push(prog.start);
        uint32_t units[4] = {};
        bool other = false;
        auto add_range = [&](uint32_t low, uint32_t high) {
            for (uint32_t c = low; c <= high && c < 128; ++c)
                units[c >> 5] |= 1u << (c & 31);
            if (high >= 128) other = true;
        };
        while (!pending.is_empty()) {
            int ip = pending.pop();
            // Loops that consume nothing, as in "(a*)*", lead back to instructions already seen;
            // without this mark the walk would not end.
            if (ip < 0 || seen[ip]) continue;
            seen[ip] = 1;
            const instruction& in = code[ip];
            switch (in.type) {
            case RUNE:
                add_range(in.operand, in.operand);
                break;
            case CCLASS:
                for (const char_range& r : prog.classes[int(in.operand)])
                    if (r.low <= r.high) add_range(r.low, r.high);
                break;
            case NCCLASS:
                for (uint32_t c = 0; c < 128; ++c)
                    if (!class_contains(prog.classes[int(in.operand)], c)) add_range(c, c);
                // Units from 128 up share one flag and are not examined one by one. Claiming too
                // many costs a wasted try, while leaving one out would lose matches.
                other = true;
                break;
            case PREDICATE:
            case NPREDICATE: {
                const predicate& p = prog.predicates[int(in.operand)];
                for (int w = 0; w < 4; ++w)
                    units[w] |= in.type == PREDICATE ? p.ascii[w] : ~p.ascii[w];
                other = true;
                break;
            }
            case ANY:
            case ANYNL:
                // Takes in the line feed although ANY refuses it, which again only widens the set.
                add_range(0, 0x10FFFF);
                break;
            case OR:
                // Both ways count: for "a*b" the walk reaches a and b and the set is those two
                // units, while for "a*" it reaches END and there is no set.
                pending.push(int(in.operand));
                pending.push(in.next);
                break;
            case END:
                return; // an empty match is possible: no set
            default:    // group marks, no-ops and line tests consume nothing
                pending.push(in.next);
                break;
            }
        }
        // Written only after the walk has finished, so the early return at END leaves the
        // program's fields at their defaults.
        prog.has_first_set = true;
        prog.first_other = other;
        for (int w = 0; w < 4; ++w)
            prog.first_units[w] = units[w];
    }

    const char16_t* pattern_;
    int position_ = 0;
    bool done_ = false;

    uint32_t rune_ = 0;
    int class_ = 0;
    int predicate_ = 0;

    fragment operands_[max_stack];
    int operand_count_ = 0;
    int operators_[max_stack];
    int group_ids_[max_stack];
    int operator_count_ = 0;
    int popped_group_ = 0;
    int group_id_ = 0;
    int open_groups_ = 0;
    // True when the next operand or "(" has to be joined to what precedes it by an implicit
    // concatenation.
    bool last_was_operand_ = false;

    std::unique_ptr<program> prog_;
};

} // namespace

// Defined here, where the state cache header is included: the engine header only forward-declares
// state_cache, and the unique_ptr holding it needs the complete type to destroy it.
program::program() = default;
program::~program() = default;

std::unique_ptr<program> regex_compile(const char16_t* pattern) {
    // Running out of memory is turned into a ReError, so callers have one exception type to
    // handle. The half-built program belongs to the compiler object and is freed as the stack
    // unwinds.
    try {
        compiler c(pattern);
        return c.run();
    } catch (const std::bad_alloc&) {
        throw ReError("out of memory");
    }
}

} // namespace reimpl
} // namespace tool
