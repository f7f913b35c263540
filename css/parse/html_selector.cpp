// Selector parsing into chains of compounds, the state names of pseudo-classes, and the
// selector functor's walks.
#include "css/parse/html_selector.h"

#include "core/tool_debug.h"
#include "core/tool_memory.h"
#include "core/tool_wchar.h"
#include "dom/html_tags.h"

#include <new>

namespace html {

namespace {

// The maximum depth of the query walk below the root.
constexpr int walk_depth_limit = 65535;

// The state pseudo-classes: name, the bits they set and the bits of the exclusive partner
// they clear. "link" (an attribute test) and "root" are read apart.
#define STATE_PSEUDO_CLASSES(X)                                                                    \
    X("hover", STATE_HOVER, 0)                                                                     \
    X("active", STATE_ACTIVE, 0)                                                                   \
    X("focus", STATE_FOCUS, 0)                                                                     \
    X("visited", STATE_VISITED, 0)                                                                 \
    X("current", STATE_CURRENT, 0)                                                                 \
    X("checked", STATE_CHECKED, 0)                                                                 \
    X("disabled", STATE_DISABLED, 0)                                                               \
    X("read-only", STATE_READONLY, 0)                                                              \
    X("expanded", STATE_EXPANDED, STATE_COLLAPSED)                                                 \
    X("collapsed", STATE_COLLAPSED, STATE_EXPANDED)                                                \
    X("incomplete", STATE_INCOMPLETE, 0)                                                           \
    X("animating", STATE_ANIMATING, 0)                                                             \
    X("focusable", STATE_FOCUSABLE, 0)                                                             \
    X("anchor", STATE_ANCHOR, 0)                                                                   \
    X("synthetic", STATE_SYNTHETIC, 0)                                                             \
    X("owns-popup", STATE_OWNS_POPUP, 0)                                                           \
    X("tab-focus", STATE_TAB_FOCUS, 0)                                                             \
    X("empty", STATE_EMPTY, 0)                                                                     \
    X("busy", STATE_BUSY, 0)                                                                       \
    X("drag-over", STATE_DRAG_OVER, 0)                                                             \
    X("drop-target", STATE_DROP_TARGET, 0)                                                         \
    X("moving", STATE_MOVING, STATE_COPYING)                                                       \
    X("copying", STATE_COPYING, STATE_MOVING)                                                      \
    X("drag-source", STATE_DRAG_SOURCE, 0)                                                         \
    X("drop-marker", STATE_DROP_MARKER, 0)                                                         \
    X("popup", STATE_POPUP, 0)                                                                     \
    X("ltr", STATE_IS_LTR, STATE_IS_RTL)                                                           \
    X("rtl", STATE_IS_RTL, STATE_IS_LTR)                                                           \
    X("has-children", STATE_HAS_CHILDREN, 0)                                                       \
    X("has-child", STATE_HAS_CHILD, 0)

// A name is applied as (mask & ~clears) | bits, so the later of two exclusive states wins:
// ":expanded:collapsed" leaves STATE_COLLAPSED alone.
struct state_name {
    const char* name;
    uint64_t bits;
    uint64_t clears;
};

const state_name state_names[] = {
#define STATE_NAME_ROW(name, bits, clears) {name, bits, clears},
    STATE_PSEUDO_CLASSES(STATE_NAME_ROW)
#undef STATE_NAME_ROW
};

// The row of a name given as (characters, count) in 8 or 16 bits; null when none.
template <class C>
const state_name* find_state_name(const C* chars, int count) {
    for (const state_name& row : state_names) {
        int i = 0;
        for (; i < count && row.name[i]; ++i)
            if (char16_t(chars[i]) != char16_t(row.name[i])) break;
        // Both texts must end together. "focus" stops inside the row "focusable", and "focusable"
        // runs past the end of the row "focus", so neither is taken for the other.
        if (i == count && !row.name[i]) return &row;
    }
    return nullptr;
}

// Whether the token text is exactly the ASCII name.
bool token_is(const css_scanner& scanner, const char* name) {
    tool::slice<char16_t> text = scanner.token_text();
    int i = 0;
    for (; i < text.size(); ++i)
        if (!name[i] || text[i] != char16_t(name[i])) return false;
    // The token has ended; the name must end here too, or a mere prefix of it would pass.
    return !name[i];
}

// The text of the last token in 8 bits.
tool::string token_narrow(const css_scanner& scanner) {
    tool::slice<char16_t> text = scanner.token_text();
    return tool::string(text.begin(), text.size());
}

// Skips tokens after a failed part up to a "{" or "," (left unread) or the end.
void skip_to_list_end(css_scanner& scanner) {
    for (;;) {
        int token = scanner.next_token(true);
        if (token == tk_end) return;
        if (token == u'{' || token == u',') {
            scanner.set_position(scanner.token_start());
            return;
        }
    }
}

// The operator character of an attribute test's operator token; 0 for no operator.
int32_t attribute_operator(int token) {
    switch (token) {
    case u'=':
        return u'=';
    case tk_tilde_equals:
        return u'~';
    case tk_percent_equals:
        return u'%';
    case tk_bar_equals:
        return u'|';
    case tk_caret_equals:
        return u'^';
    case tk_dollar_equals:
        return u'$';
    case tk_star_equals:
        return u'*';
    case tk_double_equals:
        return u'#';
    default:
        return 0;
    }
}

// The attribute tests of the compound being read, collected here and moved into the compound
// once it has been read, so that its list is sized once.
typedef tool::array<attribute_test> test_collection;

// "[name]" or "[name op value]" after the "[".
bool parse_attribute_test(test_collection& tests, css_scanner& scanner) {
    if (scanner.next_token(true) != tk_name) return false;
    int attribute_id = attribute_id_by_name(token_narrow(scanner));
    // A name without an id fails the test, and with it the whole compound.
    if (attribute_id < 0) return false;
    attribute_test test;
    test.attribute_id = uint32_t(attribute_id);
    int token = scanner.next_token(true);
    // A "]" straight after the name makes a test such as "[href]", with op and value left as
    // constructed.
    if (token != u']') {
        test.op = attribute_operator(token);
        if (!test.op) return false;
        token = scanner.next_token(true);
        if (token != tk_string && token != tk_name && token != tk_integer) return false;
        test.value = scanner.token_string();
        if (scanner.next_token(true) != u']') return false;
    }
    // The test is collected after its "]" has been seen, so a broken one adds nothing.
    tests.push(test);
    return true;
}

// The decimal digits of the last token, saturating at the 32-bit limit.
int32_t token_integer(const css_scanner& scanner) {
    int64_t n = 0;
    for (char16_t c : scanner.token_text()) {
        n = n * 10 + (c - u'0');
        if (n > INT32_MAX) return INT32_MAX;
    }
    return int32_t(n);
}

// The argument of nth-child() and nth-last-child() up to its ")", as (b, a); names are read
// letters only, so that "2n-1" reads as 2, "n", "-", 1.
bool parse_nth_argument(css_scanner& scanner, int32_t (&out)[2]) {
    int32_t a = 0;
    bool sign = false, number = false;
    int token = scanner.next_token(true, true);
    if (token == u'-') {
        // The step of "-n", where no digits follow the sign; digits replace it.
        a = -1;
        sign = true;
        token = scanner.next_token(true, true);
    }
    if (token == tk_integer) {
        a = token_integer(scanner);
        if (sign) a = -a;
        number = true;
        token = scanner.next_token(true, true);
    }
    if (token == u')') {
        out[0] = number ? a : 0;
        out[1] = 0;
        return true;
    }
    if (token != tk_name) return false;
    if (token_is(scanner, "n")) {
        token = scanner.next_token(true, true);
        if (token == u')') {
            // With the count starting at 0, "2n" stored as {2, 2} stands for 2, 4, 6 and so on,
            // the same pair that "even" makes.
            out[0] = a;
            out[1] = a;
            return true;
        }
        if (token != u'+' && token != u'-') return false;
        bool minus = token == u'-';
        if (scanner.next_token(true, true) != tk_integer) return false;
        int32_t m = token_integer(scanner);
        if (scanner.next_token(true, true) != u')') return false;
        out[0] = minus ? -m : m;
        out[1] = a;
        return true;
    }
    // The words take no number or sign in front, so "2odd" and "-even" fail.
    if (sign || number) return false;
    if (token_is(scanner, "odd")) {
        out[0] = 1;
        out[1] = 2;
    } else if (token_is(scanner, "even")) {
        out[0] = 2;
        out[1] = 2;
    } else {
        return false;
    }
    return scanner.next_token(true, true) == u')';
}

// Declared ahead because ":not()" reads a compound within a compound: parse_pseudo_class calls
// this, which comes back to parse_pseudo_class through read_compound. depth counts the negations
// around the compound.
bool parse_compound_at(css_selector& compound, css_scanner& scanner, bool allow_pseudo_elements,
                       int depth, tool::arena* arena);

// A pseudo-class after its ":" name. Functional names need their "(" right after the name.
bool parse_pseudo_class(css_selector& compound, test_collection& tests, css_scanner& scanner,
                        int depth, tool::arena* arena) {
    tool::slice<char16_t> name = scanner.token_text();
    // The state names come first and take no argument; what follows a state name is left for the
    // loop in read_compound.
    if (const state_name* row = find_state_name(name.begin(), name.size())) {
        compound.states = (compound.states & ~row->clears) | row->bits;
        return true;
    }
    if (token_is(scanner, "link")) {
        // ":link" becomes the same test as "[href]", one of the attribute alone.
        attribute_test test;
        test.attribute_id = attr_href;
        tests.push(test);
        return true;
    }
    if (token_is(scanner, "root")) {
        compound.states |= STATE_IS_DOCUMENT;
        return true;
    }
    if (token_is(scanner, "first-child")) {
        // The pair is (b, a), so {1, 0} is just what "nth-child(1)" would store.
        compound.nth_child[0] = 1;
        compound.nth_child[1] = 0;
        return true;
    }
    if (token_is(scanner, "last-child")) {
        compound.nth_last_child[0] = 1;
        compound.nth_last_child[1] = 0;
        return true;
    }
    if (token_is(scanner, "only-child")) {
        compound.only_child = 1;
        return true;
    }
    if (token_is(scanner, "only-of-type")) {
        compound.only_of_type = 1;
        return true;
    }

    // The kind is settled before the "(" is read, because reading it replaces the token text that
    // the names are compared with.
    enum { lang, negation, child_of_type, children_of_type, nth_child, nth_last_child } kind;
    if (token_is(scanner, "lang")) {
        kind = lang;
    } else if (token_is(scanner, "not")) {
        kind = negation;
    } else if (token_is(scanner, "has-child-of-type")) {
        kind = child_of_type;
    } else if (token_is(scanner, "has-children-of-type")) {
        kind = children_of_type;
    } else if (token_is(scanner, "nth-child")) {
        kind = nth_child;
    } else if (token_is(scanner, "nth-last-child")) {
        kind = nth_last_child;
    } else {
        return false;
    }
    if (scanner.next_token(false) != u'(') {
        // The type tests without an argument test nothing; the token is read again.
        if (kind != child_of_type && kind != children_of_type) return false;
        scanner.set_position(scanner.token_start());
        return true;
    }
    switch (kind) {
    case lang:
        // An empty name is refused, as it would leave the compound without a language to test.
        if (scanner.next_token(true) != tk_name || scanner.token_text().is_empty()) return false;
        compound.language = scanner.token_string();
        break;
    case negation: {
        // The depth also indexes the collections in parse_compound_at, which have
        // max_negation_depth + 1 entries; going deeper would reach past the last one.
        if (depth >= max_negation_depth) return false;
        tool::handle<css_selector> negated(tool::arena_resource::make<css_selector>(arena));
        if (!parse_compound_at(*negated, scanner, false, depth + 1, arena)) return false;
        // The negations form a list through left, newest first: ":not(.a):not(.b)" holds .b, whose
        // left is .a. The field is free for this since parsing a single compound does not set it.
        negated->left = compound.negations;
        compound.negations = negated;
        break;
    }
    case child_of_type:
    case children_of_type: {
        if (scanner.next_token(true) != tk_name) return false;
        uint32_t tag = tag_id_by_name(token_narrow(scanner));
        // An unknown tag fails here, whereas an unknown type name at the head of a compound is
        // kept as tag_unknown_element.
        if (!tag) return false;
        (kind == child_of_type ? compound.child_of_type : compound.children_of_type) = tag;
        break;
    }
    case nth_child:
        // parse_nth_argument consumes the ")" itself, so these two cases return without reaching
        // the check below the switch.
        return parse_nth_argument(scanner, compound.nth_child);
    case nth_last_child:
        return parse_nth_argument(scanner, compound.nth_last_child);
    }
    // Closes the cases that left the switch by break, with white space allowed before the ")".
    return scanner.next_token(true) == u')';
}

bool read_compound(css_selector& compound, test_collection& tests, css_scanner& scanner,
                   bool allow_pseudo_elements, int depth, tool::arena* arena) {
    // 0 stands for no particular tag and stays so for "*", which counts as a part but tests
    // nothing.
    compound.tag_id = 0;
    int parts = 0;
    int token = scanner.next_token(true);
    if (token == tk_name || token == u'*') {
        if (token == tk_name) {
            compound.tag_name = scanner.shared_narrow_token();
            uint32_t tag = tag_id_by_name(compound.tag_name);
            // The name is kept in tag_name as well, so unknown elements sharing this one id can
            // still be told apart.
            compound.tag_id = tag ? tag : uint32_t(tag_unknown_element);
        }
        parts = 1;
        // From here on white space is not skipped, because a blank ends the compound: "a .b" is
        // two compounds, "a.b" is one.
        token = scanner.next_token(false);
    }
    for (;; token = scanner.next_token(false)) {
        bool part_read = true;
        switch (token) {
        case tk_end:
        // The blank is consumed. That suits both callers: parse_selector goes on to the next
        // compound or combinator, and ":not(.a )" skips white space before its ")" anyway.
        case tk_space:
            return parts > 0;
        case u'{':
        case u')':
        case u'+':
        case u',':
        case u'>':
            // These characters belong to the caller: ")" to the enclosing ":not(", the others to
            // parse_selector. They are put back, and a compound without any part, as in ":not()",
            // fails.
            scanner.set_position(scanner.token_start());
            return parts > 0;
        case tk_hash:
            // "#" alone would set no test, and a second id could never match.
            part_read = !scanner.token_text().is_empty() && compound.id.is_empty();
            if (part_read) compound.id = scanner.token_string();
            break;
        // ".item" is collected as the attribute test [class~="item"], so classes need no field of
        // their own.
        case tk_dot_name: {
            part_read = !scanner.token_text().is_empty();
            if (!part_read) break;
            attribute_test test;
            test.attribute_id = attr_class;
            test.value = scanner.shared_token_string();
            test.op = u'~';
            tests.push(test);
            break;
        }
        case u'[':
            part_read = parse_attribute_test(tests, scanner);
            break;
        case tk_colon_name:
            part_read = parse_pseudo_class(compound, tests, scanner, depth, arena);
            break;
        case tk_double_colon_name:
            // A compound takes one pseudo-element at most, and none inside ":not()", where the
            // flag is passed as false.
            part_read = allow_pseudo_elements && compound.pseudo_element == NO_PSEUDO_ELEMENT;
            if (!part_read) break;
            if (token_is(scanner, "before")) {
                compound.pseudo_element = 0;
            } else if (token_is(scanner, "after")) {
                compound.pseudo_element = 1;
            } else {
                part_read = false;
            }
            break;
        default:
            part_read = false;
            break;
        }
        // One bad part rejects the whole compound; the rest is skipped so that reading can resume
        // at the next "," or "{".
        if (!part_read) {
            skip_to_list_end(scanner);
            return false;
        }
        ++parts;
    }
}

bool parse_compound_at(css_selector& compound, css_scanner& scanner, bool allow_pseudo_elements,
                       int depth, tool::arena* arena) {
    // One collection per depth of negation, reused from compound to compound on each thread.
    thread_local test_collection collections[max_negation_depth + 1];
    // An inner ":not()" is read while the outer compound's tests are still being collected. With
    // one shared collection, the emptying below would drop the outer tests: in "[href]:not(.a)"
    // the href test would be lost.
    test_collection& tests = collections[depth];
    tests.set_size(0);
    bool read = read_compound(compound, tests, scanner, allow_pseudo_elements, depth, arena);
    // The tests live where the compound lives, which keeps their arena.
    if (read && !tests.is_empty()) compound.attribute_tests.assign(tests, compound.home());
    tests.set_size(0);
    return read;
}

} // namespace

attribute_test_list::~attribute_test_list() {
    release();
}

// The tests were built in raw memory, so their destructors are called by hand, wherever the block
// came from. The block itself is freed only when it came from the heap; arena memory is left to
// the arena. The fields are reset so that a second call finds nothing to do.
void attribute_test_list::release() {
    for (int i = 0; i < count_; ++i)
        head_[i].~attribute_test();
    if (on_heap_) tool::free_block(head_);
    head_ = nullptr;
    count_ = 0;
    on_heap_ = false;
}

// Replaces whatever the list held, and an empty collection leaves it empty. The tests are moved,
// not copied, and the collection is then emptied so that it can serve the next compound.
void attribute_test_list::assign(tool::array<attribute_test>& tests, tool::arena* arena) {
    release();
    int count = tests.size();
    if (count == 0) return;
    size_t bytes = size_t(count) * sizeof(attribute_test);
    void* place = arena ? arena->take(bytes) : tool::allocate_block(bytes);
    head_ = static_cast<attribute_test*>(place);
    // Recorded with the block, since release() has no arena at hand to tell which kind it is.
    on_heap_ = !arena;
    for (int i = 0; i < count; ++i)
        new (head_ + i) attribute_test(std::move(tests[i]));
    count_ = count;
    tests.set_size(0);
}

css_selector::~css_selector() {
    // Unlinks the compounds this one alone holds one by one, so a long chain is not released
    // by recursion; the same for a long list of negations.
    for (tool::handle<css_selector>* chain : {&left, &negations}) {
        tool::handle<css_selector> next = std::move(*chain);
        // The loop stops at the first compound that something else also holds; that compound and
        // all to its left stay linked for the other holder.
        while (next && next->ref_count() == 1) {
            // The link is taken out before the compound is let go, so its destructor finds left
            // empty and does not descend. For c → b → a, destroying c frees b with its left
            // already moved away, then a.
            tool::handle<css_selector> after = std::move(next->left);
            next = std::move(after);
        }
    }
}

// Covers this compound and its negations, nested ones included through the recursion, but not the
// compounds to its left. ":hover:not(:focus)" gives STATE_HOVER | STATE_FOCUS, since a change of
// either can alter the match.
uint64_t css_selector::tested_states() const {
    uint64_t bits = states;
    for (const css_selector* n = negations.ptr(); n; n = n->left.ptr())
        bits |= n->tested_states();
    return bits;
}

// The mask is updated in place, so calls can be chained to build up a set of states: "ltr"
// followed by "rtl" leaves STATE_IS_RTL. An unknown name leaves the mask as it was.
bool state_bits_by_name(const tool::string& name, uint64_t& mask) {
    const state_name* row = find_state_name(name.c_str(), name.length());
    if (!row) return false;
    mask = (mask & ~row->clears) | row->bits;
    return true;
}

bool state_bits_by_name(const char* name, uint64_t& mask) {
    // Null is treated as the empty name, which no row has, so the answer is false and the mask is
    // unchanged.
    return state_bits_by_name(tool::string(name ? name : ""), mask);
}

// --- Parsing ---

bool parse_compound(css_selector& compound, css_scanner& scanner, bool allow_pseudo_elements,
                    tool::arena* arena) {
    return parse_compound_at(compound, scanner, allow_pseudo_elements, 0, arena);
}

// Builds the chain from left to right and returns its rightmost compound, from which left leads
// back to the first. A combinator is stored in the compound on its left: "ul > li a" returns a,
// whose left is li, whose left is ul with child_steps 1. Null means the chain was bad or empty.
tool::handle<css_selector> parse_selector(css_scanner& scanner, tool::arena* arena) {
    int line = scanner.line();
    const char16_t* chain_start = scanner.position();
    tool::handle<css_selector> last;
    for (;;) {
        int token = scanner.next_token(false);
        switch (token) {
        case tk_space:
            // A blank needs no mark: a compound with no child_steps and no adjacent flag is joined
            // to the next as an ancestor.
            continue;
        case u'*':
        case u'[':
        case tk_name:
        case tk_hash:
        case tk_colon_name:
        case tk_double_colon_name:
        case tk_dot_name: {
            // The token was read just to recognise the start of a compound; it is put back so that
            // parse_compound sees the compound from its first part.
            scanner.set_position(scanner.token_start());
            if (!last) line = scanner.line(); // the line of the first compound
            tool::handle<css_selector> compound(tool::arena_resource::make<css_selector>(arena));
            compound->left = last;
            // The part of the chain read so far is let go with its handles, and the scanner
            // already stands at a "," or "{", or at the end.
            if (!parse_compound(*compound, scanner, true, arena)) return nullptr;
            last = compound;
            continue;
        }
        case u'>':
            if (!last) return nullptr;
            // Counted rather than flagged, so "a > > b" records two steps.
            ++last->child_steps;
            continue;
        case u'+':
            if (!last) return nullptr;
            last->adjacent = 1;
            continue;
        case u',':
        case u'{':
            // The separator stays unread for parse_selector_list, and it also keeps the chain's
            // text, which ends at the scanner's position, free of it.
            scanner.set_position(scanner.token_start());
            break;
        case tk_end:
            break;
        default:
            scanner.set_position(scanner.token_start());
            return nullptr;
        }
        break;
    }
    // A chain needs a compound, and a combinator needs a compound on its right.
    if (!last || last->child_steps > 0 || last->adjacent) return nullptr;
    // The source name, line and text are set on the rightmost compound alone, the one that stands
    // for the chain.
    last->source_name = scanner.source_name();
    last->line = line;
    // The chain's text without the white space around it.
    const char16_t* chain_end = scanner.position();
    while (chain_start < chain_end && tool::iswspace(*chain_start))
        ++chain_start;
    while (chain_end > chain_start && tool::iswspace(chain_end[-1]))
        --chain_end;
    last->source_text = tool::ustring(chain_start, int(chain_end - chain_start));
    return last;
}

// There are three outcomes. Before a "{" the answer is true, with the brace unread. At the end of
// the text it is false but out keeps the chains, which the overload for plain text relies on.
// After a bad chain it is false and out is empty, so one bad chain rejects the whole list.
bool parse_selector_list(css_scanner& scanner, selector_list& out, tool::arena* arena) {
    // Emptied keeping its storage: a sheet's parse passes one list for every rule head.
    out.set_size(0);
    for (;;) {
        tool::handle<css_selector> chain = parse_selector(scanner, arena);
        if (!chain) break;
        out.push(chain);
        int token = scanner.next_token(true);
        // Another chain must follow the comma: in "a, {" the next parse_selector finds no
        // compound, and the list is dropped.
        if (token == u',') continue;
        if (token == tk_end) return false;
        if (token == u'{') {
            scanner.set_position(scanner.token_start());
            return true;
        }
        break;
    }
    out.set_size(0);
    return false;
}

bool parse_selector_list(tool::slice<char16_t> text, selector_list& out) {
    tool::ustring wide(text.begin(), text.size());
    // The query text serves as its own source name, with lines counted from 1.
    css_scanner scanner(text, tool::string(wide), 1);
    bool brace_follows = parse_selector_list(scanner, out);
    // True from the inner call means that a "{" was met, which has no place in a query, so "a {"
    // yields nothing. A proper query ends with the text, where the inner answer is false and the
    // list is filled.
    if (brace_follows) out.clear();
    return !out.is_empty();
}

// --- Functors ---

bool selector_functor::accept(block* element) {
    for (const tool::handle<css_selector>& chain : selectors)
        if (selector::match(*chain, element, root.ptr())) return on_match(element);
    return false;
}

// Keeps the search out of nested documents, whose root is an html element, unless the functor asks
// for them with cross_documents.
bool selector_functor::skip_child(block* element) {
    return element->tag == tag_html && !cross_documents;
}

namespace {

// Parses the query text into the functor; false, after writing the message, when it yields
// no selector.
bool parse_query(selector_functor& functor, tool::slice<char16_t> text) {
    if (parse_selector_list(text, functor.selectors)) return true;
    tool::ustring shown(text.begin(), text.size());
    tool::debug_print("CSS ERROR, bad selector in select_elements_by_css: %S\n\t", shown.c_str());
    return false;
}

} // namespace

void selector_functor::select(selector_functor& functor, block* root, const tool::ustring& text) {
    select(functor, root, tool::slice<char16_t>(text.c_str(), text.length()));
}

// Searches below root, which is not itself tested. The root is stored first because accept hands
// it to every match.
void selector_functor::select(selector_functor& functor, block* root, tool::slice<char16_t> text) {
    functor.root = root;
    // The text is parsed before root is checked, so a bad selector is reported even when there is
    // nothing to search.
    if (!parse_query(functor, text) || !root) return;
    for (int i = 0; i < root->children.size(); ++i) {
        block* child = root->children[i].ptr();
        // The children of root are started from here one by one, so skip_child has to be asked for
        // them here.
        if (!child || functor.skip_child(child)) continue;
        // A walk that answers true was ended by on_match, and the remaining children are not
        // visited.
        if (child->walk_pre_order(functor, walk_depth_limit)) return;
    }
}

// Tests the ancestors from the nearest outwards, beginning with the parent, so the element itself
// is never reported. functor.root is used as the caller left it; unlike select, nothing sets it
// here.
void selector_functor::select_parent(selector_functor& functor, block* element,
                                     tool::slice<char16_t> text) {
    if (!parse_query(functor, text) || !element) return;
    for (block* b = element->parent; b; b = b->parent) {
        bool matched = false;
        // Leaving at the first matching chain means on_match is called once per ancestor, however
        // many chains fit; when it answers false the climb goes on.
        for (const tool::handle<css_selector>& chain : functor.selectors)
            if ((matched = selector::match(*chain, b, functor.root.ptr()))) break;
        if (matched && functor.on_match(b)) return;
    }
}

} // namespace html
