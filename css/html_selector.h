// Selectors: chains of compound selectors parsed from CSS text, their matching against the
// element tree within a scope element, and the selector functors through which the tree
// queries find elements by CSS text.
//
// Forms read so far: a type name or "*", "#id", ".class", "[name]" and "[name=value]",
// descendant (white space) and child (">") combinators, and comma-separated lists. Every other
// form (pseudo-classes and pseudo-elements, "+", the other attribute operators) makes the
// chain fail to parse, so a text holding one yields no selector.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "css/css_scanner.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

// One test of an attribute's value. The operator is a character code: 0 presence, '='
// case-sensitive equality, '~' one of the space-separated words equals the value (classes are
// stored as {class, '~', name}).
struct attribute_test {
    uint32_t attribute_id = 0;
    tool::ustring value;
    int32_t op = 0;
};

// One compound selector. A chain is linked from its rightmost compound (the subject, which
// carries the source fields) leftwards through left; the combinator fields of a compound say
// how it relates to the compound on its right: child_steps ">" written after it (0 is the
// descendant relation). A chain owns its compounds; releasing one never recurses down the
// chain.
class css_selector : public tool::resource {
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
    tool::array<attribute_test> attribute_tests;
    int32_t child_steps = 0;
    tool::handle<css_selector> left;
};

typedef tool::array<tool::handle<css_selector>> selector_list;

// Reads chains separated by "," into out (cleared first). True when a "{" follows the last
// chain (the position is left on it); false at the end of input, with the chains kept, and
// false on an error, with out emptied.
bool parse_selector_list(css_scanner& scanner, selector_list& out);
// A whole text as a selector list (line 1, the text in 8 bits as the source name): true when
// every character belongs to the list; false, with out emptied, otherwise.
bool parse_selector_list(tool::slice<char16_t> text, selector_list& out);
// One chain up to a "," or "{" (left unread) or the end; empty on failure.
tool::handle<css_selector> parse_selector(css_scanner& scanner);
// One compound into the record; false on failure, after skipping to the next "{" or ",".
bool parse_compound(css_selector& compound, css_scanner& scanner, bool allow_pseudo_elements);

namespace selector {

// Whether the chain whose rightmost compound is rule accepts the element. The scope root is
// the element or one of its ancestors; the chain's compounds are looked for no higher than it.
// A null scope sets no limit.
bool match(const css_selector& rule, block* element, block* scope_root);
// Whether one compound accepts the element.
bool match_compound(const css_selector& compound, block* element, block* scope_root);

} // namespace selector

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

    bool visit(block* element) override { return accept(element); }
    bool filter(block* element) override { return skip_child(element); }

    selector_list selectors;
    tool::handle<block> root;
    bool cross_documents = false;
};

} // namespace html
