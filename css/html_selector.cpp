// Selector parsing into chains of compounds, matching a chain against an element within a
// scope, and the selector functor's walk.
#include "css/html_selector.h"

#include "core/tool_debug.h"
#include "core/tool_wchar.h"
#include "dom/html_tags.h"

namespace html {

namespace {

// The maximum depth of the query walk below the root.
constexpr int walk_depth_limit = 65535;

// Skips tokens after a failed part up to a "{" or "," (left unread) or the end.
void skip_to_list_end(css_scanner& scanner) {
    for (;;) {
        int token = scanner.next_token(true);
        if (token == tk_end) return;
        if (token == u'{' || token == u',') {
            // The delimiter is put back so that the next reader finds it as a token of its own.
            scanner.set_position(scanner.token_start());
            return;
        }
    }
}

// "[name]" or "[name=value]" after the "[".
bool parse_attribute_test(css_selector& compound, css_scanner& scanner) {
    if (scanner.next_token(true) != tk_name) return false;
    int attribute_id = attribute_id_by_name(tool::string(scanner.token_string()));
    // A name that the attribute table does not know fails the whole compound instead of making a
    // test that can never match.
    if (attribute_id < 0) return false;
    attribute_test test;
    test.attribute_id = uint32_t(attribute_id);
    int token = scanner.next_token(true);
    if (token == u'=') {
        token = scanner.next_token(true);
        // The value may be quoted, a bare name or an integer; any other token fails the test.
        if (token != tk_string && token != tk_name && token != tk_integer) return false;
        test.value = scanner.token_string();
        test.op = u'=';
        token = scanner.next_token(true);
    }
    if (token != u']') return false;
    // The test is added only after "]" was seen, so a broken "[name=value" leaves nothing behind
    // in the compound.
    compound.attribute_tests.push(test);
    return true;
}

// Whether a space-separated word of the text equals the word.
bool has_word(const tool::ustring& text, const tool::ustring& word) {
    const char16_t* p = text.c_str();
    const char16_t* end = p + text.length();
    tool::slice<char16_t> wanted(word.c_str(), word.length());
    while (p < end) {
        while (p < end && tool::iswspace(*p))
            ++p;
        const char16_t* first = p;
        while (p < end && !tool::iswspace(*p))
            ++p;
        // Whole words are compared: in "btn bigger" the word "big" is not found. Trailing space
        // leaves an empty run at the end, and p > first keeps it from equalling an empty word.
        if (p > first && tool::slice<char16_t>(first, int(p - first)) == wanted) return true;
    }
    return false;
}

// The value of an attribute in the list, read in place; null when absent.
const tool::ustring* value_in(const attribute_list& attributes, uint32_t attribute_id) {
    int position;
    // The pointer leads into the list itself, so it must not be kept across a change to the list.
    return attributes.index_of(attribute_id, position) ? &attributes.at(position).value : nullptr;
}

bool matches_attribute(const attribute_test& test, const attribute_list& attributes) {
    const tool::ustring* present = value_in(attributes, test.attribute_id);
    // An absent attribute fails every kind of test, while "[name]" accepts one that is present
    // with an empty value.
    if (!present) return false;
    const tool::ustring& value = *present;
    switch (test.op) {
    case 0:
        return true;
    case u'=':
        return value == test.value;
    case u'~':
        return has_word(value, test.value);
    // An operator without a case here matches nothing, so a new one must be added both in the
    // parser and in this switch.
    default:
        return false;
    }
}

} // namespace

css_selector::~css_selector() {
    // Unlinks the compounds this one alone holds one by one, so a long chain is not released
    // by recursion.
    tool::handle<css_selector> next = std::move(left);
    // A count of 1 means that only next holds the compound. Its left link is moved out before it
    // is released, so its own destructor finds nothing to unlink. The loop stops at the first
    // compound that something else still holds, since the rest of the chain belongs to that one
    // too.
    while (next && next->ref_count() == 1) {
        tool::handle<css_selector> after = std::move(next->left);
        next = std::move(after);
    }
}

// --- Parsing ---

bool parse_compound(css_selector& compound, css_scanner& scanner, bool allow_pseudo_elements) {
    // Pseudo-elements are not read yet, so the permission changes nothing so far.
    (void)allow_pseudo_elements;
    // 0 means any tag; it stays 0 for "*" and for compounds without a tag, such as ".a".
    compound.tag_id = 0;
    int parts = 0;
    int token = scanner.next_token(true);
    if (token == tk_name || token == u'*') {
        if (token == tk_name) {
            compound.tag_name = tool::string(scanner.token_string());
            uint32_t tag = tag_id_by_name(compound.tag_name);
            // An unknown name must not leave 0 here, or the compound would match elements of every
            // tag.
            compound.tag_id = tag ? tag : uint32_t(tag_unknown_element);
        }
        parts = 1;
        // From here on spaces count as tokens, because a space ends the compound: "a.b" is one
        // compound, "a .b" is two.
        token = scanner.next_token(false);
    }
    for (;; token = scanner.next_token(false)) {
        bool part_read = true;
        switch (token) {
        case tk_end:
        case tk_space:
            return parts > 0;
        case u'{':
        case u')':
        case u'+':
        case u',':
        case u'>':
            // Put back for parse_selector, which has to see ">" to count a child step and "," or
            // "{" to end the chain. With no part read the answer is false.
            scanner.set_position(scanner.token_start());
            return parts > 0;
        // There is one id field, so a second id, as in "#a#b", fails the compound.
        case tk_hash:
            // An empty name ("#" alone) would set no test at all.
            part_read = !scanner.token_text().is_empty() && compound.id.is_empty();
            if (part_read) compound.id = scanner.token_string();
            break;
        case tk_dot_name: {
            part_read = !scanner.token_text().is_empty();
            if (!part_read) break;
            attribute_test test;
            // A class is a word test on the class attribute. Each one adds a test and all must
            // hold, so ".a.b" accepts class="b a" but not class="a".
            test.attribute_id = attr_class;
            test.value = scanner.token_string();
            test.op = u'~';
            compound.attribute_tests.push(test);
            break;
        }
        case u'[':
            part_read = parse_attribute_test(compound, scanner);
            break;
        default:
            // Pseudo-classes and pseudo-elements are among the forms not read yet.
            part_read = false;
            break;
        }
        if (!part_read) {
            skip_to_list_end(scanner);
            return false;
        }
        ++parts;
    }
}

tool::handle<css_selector> parse_selector(css_scanner& scanner) {
    int line = scanner.line();
    const char16_t* chain_start = scanner.position();
    tool::handle<css_selector> last;
    for (;;) {
        int token = scanner.next_token(false);
        switch (token) {
        case tk_space:
            continue;
        case u'*':
        case u'[':
        case tk_name:
        case tk_hash:
        case tk_colon_name:
        case tk_double_colon_name:
        case tk_dot_name: {
            // parse_compound reads its own first token, so this one is only looked at and put
            // back.
            scanner.set_position(scanner.token_start());
            if (!last) line = scanner.line(); // the line of the first compound
            tool::handle<css_selector> compound(new css_selector());
            // The chain is linked from right to left. For "a > b c" the result is c, its left is b
            // with 0 child steps (any ancestor), and b's left is a with 1 child step (the parent).
            compound->left = last;
            if (!parse_compound(*compound, scanner, true)) return nullptr;
            last = compound;
            continue;
        }
        case u'>':
            if (!last) return nullptr;
            // The step is counted on the compound to the left of ">", so "a > > b" gives a two
            // steps: it must be the grandparent of b.
            ++last->child_steps;
            continue;
        case u',':
        case u'{':
            scanner.set_position(scanner.token_start());
            break;
        case tk_end:
            break;
        default:
            // "+" among them: the adjacent-sibling combinator is not read yet.
            scanner.set_position(scanner.token_start());
            return nullptr;
        }
        break;
    }
    // A chain needs a compound, and a combinator needs a compound on its right.
    if (!last || last->child_steps > 0) return nullptr;
    // Only the rightmost compound, which stands for the whole chain, receives the source name,
    // line and text. The text runs from before any leading space up to the stop token, hence the
    // trim.
    last->source_name = scanner.source_name();
    last->line = line;
    last->source_text = tool::ustring(chain_start, int(scanner.position() - chain_start)).trim();
    return last;
}

bool parse_selector_list(css_scanner& scanner, selector_list& out) {
    out.clear();
    for (;;) {
        tool::handle<css_selector> chain = parse_selector(scanner);
        // One chain that cannot be read discards the whole list, as in "a, , b" or after a
        // trailing comma.
        if (!chain) break;
        out.push(chain);
        int token = scanner.next_token(true);
        if (token == u',') continue;
        // False here only says that no "{" follows. The chains stay in the list, and the overload
        // for plain text depends on that.
        if (token == tk_end) return false;
        if (token == u'{') {
            // The brace is left unread for the caller, who reads the block.
            scanner.set_position(scanner.token_start());
            return true;
        }
        break;
    }
    out.clear();
    return false;
}

bool parse_selector_list(tool::slice<char16_t> text, selector_list& out) {
    tool::ustring wide(text.begin(), text.size());
    css_scanner scanner(text, tool::string(wide), 1);
    bool brace_follows = parse_selector_list(scanner, out);
    // A plain selector text may not run into a block. "a, b" comes back false with two chains and
    // is accepted; "a {" comes back true with one chain, which is dropped. That is why the answer
    // comes from the list and not from brace_follows.
    if (brace_follows) out.clear();
    return !out.is_empty();
}

// --- Matching ---

namespace selector {

bool match_compound(const css_selector& compound, block* element, block* scope_root) {
    (void)scope_root;
    if (compound.tag_id != 0 && compound.tag_id != element->tag) return false;
    if (!compound.id.is_empty()) {
        const tool::ustring* id = value_in(element->attributes, attr_id);
        // An element without an id attribute fails, as does one whose id differs in any character.
        if (!id || *id != compound.id) return false;
    }
    for (const attribute_test& test : compound.attribute_tests)
        if (!matches_attribute(test, element->attributes)) return false;
    return true;
}

bool match(const css_selector& rule, block* element, block* scope_root) {
    // The rule is the rightmost compound and is tested against the element itself; the compounds
    // to its left are then looked for among the ancestors.
    if (!element || !match_compound(rule, element, scope_root)) return false;
    // The walk may not go above the scope root: its parent (null without a scope) ends it.
    block* beyond = scope_root ? scope_root->parent : nullptr;
    block* candidate = element->parent;
    for (const css_selector* c = rule.left.ptr(); c; c = c->left.ptr()) {
        // Reached with compounds still to place, so running out of ancestors is a failure. The
        // scope root itself may still serve as an ancestor, but nothing above it may.
        if (!candidate || candidate == beyond) return false;
        block* matched = nullptr;
        if (c->child_steps > 0) {
            block* target = candidate;
            // Starts at 1 because the candidate is already one step up: 1 child step tests the
            // candidate, 2 test its parent.
            for (int step = 1; step < c->child_steps; ++step) {
                target = target->parent;
                if (!target || target == beyond) return false;
            }
            if (match_compound(*c, target, scope_root)) matched = target;
        } else {
            // The nearest matching ancestor is taken; there is no backtracking.
            for (block* b = candidate; b && b != beyond; b = b->parent)
                if (match_compound(*c, b, scope_root)) {
                    matched = b;
                    break;
                }
        }
        if (!matched) return false;
        // The search goes on above the matched element, so one element cannot serve two compounds:
        // "div div" needs two nested ones.
        candidate = matched->parent;
    }
    return true;
}

} // namespace selector

// --- Functors ---

bool selector_functor::accept(block* element) {
    // The first chain that matches ends the loop, so an element that fits several chains of the
    // list is reported once.
    for (const tool::handle<css_selector>& chain : selectors)
        if (selector::match(*chain, element, root.ptr())) return on_match(element);
    return false;
}

bool selector_functor::skip_child(block* element) {
    // A nested html element is left out together with its content unless the functor asks to cross
    // documents.
    return element->tag == tag_html && !cross_documents;
}

void selector_functor::select(selector_functor& functor, block* root, const tool::ustring& text) {
    select(functor, root, tool::slice<char16_t>(text.c_str(), text.length()));
}

void selector_functor::select(selector_functor& functor, block* root, tool::slice<char16_t> text) {
    // Set before the walk because accept passes it to match as the scope root.
    functor.root = root;
    if (!parse_selector_list(text, functor.selectors)) {
        tool::ustring shown(text.begin(), text.size());
        tool::debug_print("CSS ERROR, bad selector in select_elements_by_css: %S\n\t",
                          shown.c_str());
        return;
    }
    if (!root) return;
    // The walk starts at the children, so the root itself is not reported, though it can still
    // match a compound to the left. Null children are passed over, and a walk that answers true
    // ends the whole selection.
    for (int i = 0; i < root->children.size(); ++i) {
        block* child = root->children[i].ptr();
        if (!child || functor.skip_child(child)) continue;
        if (child->walk_pre_order(functor, walk_depth_limit)) return;
    }
}

} // namespace html
