// Reads random bytes as UTF-16 selector text (two bytes a unit): every token of the CSS
// scanner's selector reader, then the text as a selector list queried over a small document
// (from its root and from an element upwards), each chain matched against every element in
// both modes (with the document, an inner element and no scope root), its specificity, and the
// chains as the rules of a style set applied to every element.
#include "css/cascade/html_style_set.h"
#include "css/parse/css_scanner.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const char markup[] = "<html><body id=b><div id=d class='a b' lang=en-US><ul><li id=l1 x=1>one</li>"
                      "<li class=c>two</li><li>three</li></ul><p title='' lang=en>t <span>s</span>"
                      "</p><h1 x=Abc>h</h1></div><ol><li id=o1>only</li></ol></body></html>";

html::document* fuzz_document() {
    static tool::handle<html::document> doc = [] {
        html::init_element_definitions();
        tool::handle<html::document> d(new html::document("file:///fuzz.htm"));
        html::element_stack stack(d.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup),
                                   int(sizeof(markup) - 1), true);
        builder.parse();
        if (html::block* l1 = d->find_by_id(tool::ustring(u"l1"), true))
            l1->state.set(html::STATE_HOVER | html::STATE_CHECKED);
        if (html::block* div = d->find_by_id(tool::ustring(u"d"), true))
            div->state.set(html::STATE_FOCUS | html::STATE_EXPANDED);
        return d;
    }();
    return doc.ptr();
}

void elements_of(html::block* e, tool::array<html::block*>& out) {
    out.push(e);
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i]) elements_of(e->children[i].ptr(), out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    html::document* doc = fuzz_document();
    tool::array<char16_t> units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push(char16_t(data[i] | (data[i + 1] << 8)));
    html::wchars text(units.head(), units.size());

    css_scanner scanner(text, "fuzz", 1);
    for (int n = 0; n < 100000; ++n) {
        bool skip_space = (n & 1) != 0;
        bool letters_only = (n % 3) == 0;
        if (scanner.next_token(skip_space, letters_only) == tk_end) break;
        if (scanner.position() > scanner.end()) __builtin_trap();
    }

    tool::array<tool::handle<html::block>> out;
    html::select_all(out, doc, text);
    html::select_first(doc, text, true, true);
    html::block* l1 = doc->find_by_id(tool::ustring("l1"), true);
    html::select_parent(l1, text, 2);
    html::select_all_parents(out, l1, text);

    // The text as the head of a rule: the chains it yields, matched and applied.
    css_scanner head(text, "fuzz", 1);
    html::selector_list chains;
    static_cast<void>(html::parse_selector_list(head, chains)); // the chains read are used
    if (chains.is_empty()) return 0;
    tool::array<html::block*> elements;
    elements_of(doc, elements);
    html::block* inner = doc->find_by_id(tool::ustring("d"), true);
    tool::handle<html::style_set> set(new html::style_set());
    for (const tool::handle<html::css_selector>& chain : chains) {
        if (html::css_rule::compare_specificity(*chain, *chain)) __builtin_trap();
        for (html::block* e : elements) {
            html::selector::match(*chain, e, doc);
            html::selector::match(*chain, e, nullptr);
            if (inner && e != inner && e->parent) html::selector::match(*chain, e, e->parent);
            html::selector::depends_on_states(*chain, e, false, doc, html::STATE_HOVER);
            html::selector::depends_on_states(*chain, e, true, nullptr, 0xFFFFFFFF);
        }
        set->add_rule("A", chain.ptr(), new html::style());
    }
    set->sort_rules();
    for (html::block* e : elements) {
        tool::handle<html::style> s(new html::style());
        set->apply_matching_rules(*s, e, nullptr, nullptr, false);
        set->apply_matching_rules(*s, e, nullptr, nullptr, true);
        set->depends_on_states(e, true, nullptr, html::STATE_FOCUS);
    }
    return 0;
}
