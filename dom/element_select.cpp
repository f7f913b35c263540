// The tree queries by CSS selector text: the find-first and select-all functors over the
// selector walk, and the ancestor queries.
#include "dom/html_select.h"

#include "css/parse/html_selector.h"
#include "dom/html_tags.h"

namespace html {

namespace {

// Stores the first accepted element and stops the walk.
class find_first_functor : public selector_functor {
public:
    explicit find_first_functor(bool only_visible) : visible_only(only_visible) {}
    bool on_match(block* element) override {
        if (visible_only && !element->is_visible()) return false;
        result = element;
        return true;
    }
    bool visible_only;
    block* result = nullptr;
};

// Appends every accepted element and lets the walk go on.
class select_all_functor : public selector_functor {
public:
    explicit select_all_functor(tool::array<tool::handle<block>>& found) : out(found) {}
    bool on_match(block* element) override {
        if (visible_only && !element->is_visible()) return false;
        out.push(tool::handle<block>(element));
        return false;
    }
    tool::array<tool::handle<block>>& out;
    bool visible_only = false;
};

// The document an element belongs to: the nearest element of the document kind from the
// element itself upwards; null for an element outside any document.
block* document_of(block* element) {
    for (block* b = element; b; b = b->parent)
        if (b->class_number() == class_document) return b;
    return nullptr;
}

bool matches_any(const selector_list& selectors, block* element, block* scope) {
    for (const tool::handle<css_selector>& chain : selectors)
        if (selector::match(*chain, element, scope)) return true;
    return false;
}

} // namespace

block* select_first(block* root, wchars selector, bool visible_only, bool into_nested_documents) {
    if (!root || selector.is_empty()) return nullptr;
    bool out_of_parents = false;
    int prefix = 0;
    while (prefix < selector.size() && selector[prefix] == u'<') {
        if (root->parent)
            root = root->parent;
        else
            out_of_parents = true;
        ++prefix;
    }
    selector = selector.skip(prefix);
    if (selector.is_empty()) return out_of_parents ? nullptr : root;

    find_first_functor functor(visible_only);
    functor.cross_documents = into_nested_documents;
    selector_functor::select(functor, root, selector);
    return functor.result;
}

void select_all(tool::array<tool::handle<block>>& out, block* root, wchars selector) {
    if (!root) return;
    select_all_functor functor(out);
    selector_functor::select(functor, root, selector);
}

block* select_parent(block* element, wchars selector, int depth) {
    block* document = document_of(element);
    if (!document) return nullptr;
    selector_list selectors;
    if (!parse_selector_list(selector, selectors)) return nullptr;
    int tested = 0;
    for (block* b = element; b; b = b == document ? nullptr : b->parent) {
        if (depth > 0 && tested++ >= depth) break;
        if (matches_any(selectors, b, document)) return b;
    }
    return nullptr;
}

void select_all_parents(tool::array<tool::handle<block>>& out, block* element, wchars selector) {
    block* document = document_of(element);
    if (!document) return;
    selector_list selectors;
    if (!parse_selector_list(selector, selectors)) return;
    for (block* b = element; b; b = b == document ? nullptr : b->parent)
        if (matches_any(selectors, b, document)) out.push(tool::handle<block>(b));
}

} // namespace html
