// Selectors: chains of compound selectors parsed from CSS text, their matching against the
// element tree within a scope element, the order of rules by specificity, the state names of
// pseudo-classes, and the selector functors through which the tree queries find elements by
// CSS text.
//
// The dialect: type names and "*", "#id", ".class", nine attribute operators, the descendant
// (white space), child (">") and adjacent-sibling ("+") combinators, the state pseudo-classes
// of html::state_bits_by_name with ":link" and ":root", the structural pseudo-classes
// (first-child, last-child, only-child, only-of-type, has-child-of-type(), has-children-of-
// type(), nth-child(), nth-last-child()), ":lang()", ":not()" and the pseudo-elements
// "::before" and "::after"; comma-separated lists. "~" is no combinator. A compound with "#"
// or "." and no name, or with two ids, is refused, and so is a chain that ends with a
// combinator.
#pragma once

#include "core/tool_arena.h"
#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "css/declared_style.h"
#include "css/html_style.h"
#include "css/parse/css_scanner.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

// One test of an attribute's value. The operator is a character code: 0 presence, '='
// case-sensitive equality, '#' equality ignoring case, '~' one of the space-separated words
// equals the value (classes are stored as {class, '~', name}), '%' the same ignoring case,
// '|' the part before the first "-" equals the value, '^' a non-empty value starts with the
// text, '$' the value ends with it, '*' a non-empty value contains it.
struct attribute_test {
    uint32_t attribute_id = 0;
    tool::ustring value;
    int32_t op = 0;
};

// The attribute tests of a compound in one run, sized once when the compound has been read: a
// piece of the compound's arena, or a heap block of its own for a compound on the heap.
class attribute_test_list {
public:
    attribute_test_list() = default;
    ~attribute_test_list();
    attribute_test_list(const attribute_test_list&) = delete;
    attribute_test_list& operator=(const attribute_test_list&) = delete;

    const attribute_test* begin() const { return head_; }
    const attribute_test* end() const { return head_ + count_; }
    int size() const { return count_; }
    bool is_empty() const { return count_ == 0; }
    const attribute_test& operator[](int index) const { return head_[index]; }

    // Replaces the tests by the given ones, moved into a run taken from the arena (from the
    // heap when it is null), which must be the compound's own; the given array is left empty.
    void assign(tool::array<attribute_test>& tests, tool::arena* arena);

private:
    void release();

    attribute_test* head_ = nullptr;
    int count_ = 0;
    bool on_heap_ = false;
};

// "No pseudo-element" in css_selector::pseudo_element; 0 is "::before", 1 "::after".
constexpr int32_t NO_PSEUDO_ELEMENT = int32_t(0x80000000);
// The nesting of ":not()" inside ":not()" that a compound may have; deeper fails it.
constexpr int max_negation_depth = 16;

// One compound selector. A chain is linked from its rightmost compound (the subject, which
// carries the source fields and serves as the rule) leftwards through left; the combinator
// fields of a compound say how it relates to the compound on its right: child_steps ">"
// written after it (0 is the descendant relation), adjacent a "+" written after it (child
// steps win when both are set). The ":not()" compounds of a compound hang from negations,
// linked through their own left. A chain owns its compounds; releasing one never recurses
// down the chain. A sheet's parse makes its compounds in the parse's arena (each keeps the
// arena alive), queries make theirs on the heap.
class css_selector : public tool::arena_resource {
public:
    css_selector() = default;
    css_selector(const css_selector&) = delete;
    css_selector& operator=(const css_selector&) = delete;
    ~css_selector() override;

    tool::string source_name;
    int32_t line = 0;
    tool::ustring source_text;
    // 0 no tag test; 1 a name that is not a known tag; otherwise the tag id.
    uint32_t tag_id = 0;
    tool::string tag_name;
    tool::ustring id;
    tool::ustring language;
    attribute_test_list attribute_tests;
    // Set when the rule is added to a style set: the key that orders rules of equal
    // specificity (document order, imports in place), and the order of addition.
    tool::string origin_key;
    int32_t sequence_number = 0;
    int32_t child_steps = 0;
    tool::handle<css_selector> left;
    tool::handle<css_selector> negations;
    int32_t adjacent = 0;
    // Structural tests as (b, a): nth-child counts from the first child, nth-last-child from
    // the last one; (0, 0) is no test.
    int32_t nth_child[2] = {0, 0};
    int32_t nth_last_child[2] = {0, 0};
    uint32_t child_of_type = 0;    // has-child-of-type: exactly one child of the tag
    uint32_t children_of_type = 0; // has-children-of-type: at least one child of the tag
    uint8_t only_of_type = 0;
    uint8_t only_child = 0;
    uint64_t states = 0;
    int32_t pseudo_element = NO_PSEUDO_ELEMENT;
    // The condition of the @media block the rule stands in; empty for none.
    tool::handle<style_sheet> condition;
    // The rule's declared values.
    rule_declarations declarations;

    // The state bits that the compound or one of its negations (at any depth) tests.
    uint64_t tested_states() const;
};

typedef tool::array<tool::handle<css_selector>> selector_list;

// Reads chains separated by "," into out (cleared first), their compounds made in the arena
// (on the heap when it is null). True when a "{" follows the last chain (the position is left
// on it); false at the end of input, with the chains kept, and false on an error, with out
// emptied.
[[nodiscard]] bool parse_selector_list(css_scanner& scanner, selector_list& out,
                                       tool::arena* arena = nullptr);
// A whole text as a selector list (line 1, the text in 8 bits as the source name): true when
// every character belongs to the list; false, with out emptied, otherwise.
[[nodiscard]] bool parse_selector_list(tool::slice<char16_t> text, selector_list& out);
// One chain up to a "," or "{" (left unread) or the end; empty on failure.
tool::handle<css_selector> parse_selector(css_scanner& scanner, tool::arena* arena = nullptr);
// One compound into the record, its negations made in the arena (on the heap when null);
// false on failure, after skipping to the next "{" or ",".
[[nodiscard]] bool parse_compound(css_selector& compound, css_scanner& scanner,
                                  bool allow_pseudo_elements, tool::arena* arena = nullptr);

// The state bits of a state pseudo-class name, without ":link", ":root" and the structural
// names: sets them in the mask and clears the bits of their exclusive partner (expanded and
// collapsed, moving and copying, ltr and rtl). False, with the mask unchanged, for any other
// name.
bool state_bits_by_name(const tool::string& name, uint64_t& mask);
bool state_bits_by_name(const char* name, uint64_t& mask);

// Bits of block::flags that matching sets on the elements it examines.
constexpr uint32_t match_marks = flag_position_dependent | flag_depends_on_siblings;

namespace selector {

// Whether the chain whose rightmost compound is rule accepts the element. The scope root is
// the element or one of its ancestors; the chain's compounds are looked for no higher than it.
// A null scope sets no limit. A rule whose condition does not hold accepts nothing.
bool match(const css_selector& rule, block* element, block* scope_root);
// Whether one compound accepts the element, its state tests read from the state word. In
// any-state mode (the state-change tests) the word holds the changed bits, a compound with
// state tests needs one of its low 32 bits among them, and a negation that tests states
// excludes nothing (the change may turn it either way).
bool match_compound(const css_selector& compound, block* element, block* scope_root, bool any_state,
                    uint64_t state_word);
// The state word against which a compound is matched: the element's state with its derived
// bits when the compound (or one of its negations) tests states, the scope root also having
// the root bit; the stored state otherwise.
uint64_t state_word_for(const css_selector& compound, block* element, block* scope_root);
// Whether a change of the changed states of the element can change whether the rule matches
// it or, with around, an element that the rule reaches through it: the rightmost compound
// (with around, any compound of the chain) whose states, or whose negations' states, share a
// bit with the low 32 changed bits accepts the element in any-state mode and the compounds to
// its left accept its ancestors and siblings.
bool depends_on_states(const css_selector& rule, block* element, bool around, block* scope_root,
                       uint64_t changed_states);

} // namespace selector

// Specificity of a chain: compounds with an id; attribute tests (classes and ":link"
// included), low state bits and nth tests over all compounds; compounds with a tag test.
// Negations, languages, type tests, only-child and pseudo-elements do not count.
struct selector_specificity {
    int32_t ids = 0;
    int32_t attributes = 0;
    int32_t tags = 0;

    static selector_specificity of(const css_selector& rule);
    // Lower specificity first.
    bool operator<(const selector_specificity& other) const {
        if (ids != other.ids) return ids < other.ids;
        if (attributes != other.attributes) return attributes < other.attributes;
        return tags < other.tags;
    }
    bool operator==(const selector_specificity& other) const {
        return ids == other.ids && attributes == other.attributes && tags == other.tags;
    }
};

namespace css_rule {

// What orders a rule among the others, taken out of the rule so that a sort compares a
// packed array and does not visit every rule again at each comparison. The origin key's
// characters are the rule's (rules of one sheet share them), which must outlive the key.
struct sort_key {
    selector_specificity specificity;
    const char* origin_key;
    int32_t origin_length;
    int32_t sequence_number;

    static sort_key of(const css_selector& rule);
};

// Whether rule a sorts before rule b: by specificity, then by origin key (bytes compared as
// unsigned characters, a prefix first), then by the smaller sequence number.
bool compare_specificity(const css_selector& a, const css_selector& b);
// Origin keys compared byte by byte as unsigned characters; a key that is a prefix of the
// other comes first. Negative, zero or positive as a sorts before, with or after b.
int compare_origin_keys(const char* a, int a_length, const char* b, int b_length);

// The same order by the rules' keys. Inline, so that a sort's comparisons stay in its loop;
// rules of one sheet share their origin key's characters, so the same run of the same length
// is the same key and its bytes are not compared.
inline bool compare_specificity(const sort_key& a, const sort_key& b) {
    if (!(a.specificity == b.specificity)) return a.specificity < b.specificity;
    if (a.origin_key != b.origin_key || a.origin_length != b.origin_length) {
        int keys =
            compare_origin_keys(a.origin_key, a.origin_length, b.origin_key, b.origin_length);
        if (keys != 0) return keys < 0;
    }
    return a.sequence_number < b.sequence_number;
}

} // namespace css_rule

// The visitor of the selector queries: the parsed chains and the scope they match in. The
// element walk calls accept for each element and skip_child before entering one; accept
// answers true to end the walk. on_match is the query's own part (collect, stop at the first).
class selector_functor : public element_visitor {
public:
    ~selector_functor() override = default;

    // True when some chain matches the element and on_match answers true.
    virtual bool accept(block* element);
    // True for a nested document (an element with the html tag) unless the walk crosses
    // documents.
    virtual bool skip_child(block* element);
    virtual bool on_match(block* element) = 0;

    // Parses the text into the functor, with the root as the scope, and walks every child of
    // the root with its subtree in document order until accept ends the walk. A text that
    // yields no selector is written to the debug output and nothing is walked.
    static void select(selector_functor& functor, block* root, const tool::ustring& text);
    static void select(selector_functor& functor, block* root, tool::slice<char16_t> text);
    // Parses the text as select does, then tests the element's parent, grandparent and so on
    // (matching with the functor's root as the scope): the first ancestor that a chain
    // accepts and on_match answers true for ends the search.
    static void select_parent(selector_functor& functor, block* element,
                              tool::slice<char16_t> text);

    bool visit(block* element) override { return accept(element); }
    bool filter(block* element) override { return skip_child(element); }

    selector_list selectors;
    tool::handle<block> root;
    bool cross_documents = false;
};

} // namespace html
