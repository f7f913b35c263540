// Matching selectors against elements: compounds with their attribute, state, structural,
// language and negation tests, chains with their combinators inside a scope, the state-change
// test of one rule, and the order of rules by specificity.
#include "css/parse/html_selector.h"

#include "core/tool_wchar.h"
#include "dom/html_tags.h"

namespace html {

namespace {

typedef tool::slice<char16_t> text_slice;

text_slice slice_of(const tool::ustring& text) {
    return text_slice(text.c_str(), text.length());
}

// Whether a space-separated word of the text equals the word.
bool has_word(const tool::ustring& text, const tool::ustring& word, bool ignore_case) {
    const char16_t* p = text.c_str();
    const char16_t* end = p + text.length();
    text_slice wanted = slice_of(word);
    while (p < end) {
        while (p < end && tool::iswspace(*p))
            ++p;
        const char16_t* first = p;
        while (p < end && !tool::iswspace(*p))
            ++p;
        if (p == first) continue;
        text_slice found(first, int(p - first));
        if (ignore_case ? tool::equal_ignoring_case(found, wanted) : found == wanted) return true;
    }
    return false;
}

// The value of an attribute in the list, read in place; null when absent.
const tool::ustring* value_in(const attribute_list& attributes, uint32_t attribute_id) {
    int position;
    return attributes.index_of(attribute_id, position) ? &attributes.at(position).value : nullptr;
}

bool matches_attribute(const attribute_test& test, const attribute_list& attributes) {
    const tool::ustring* present = value_in(attributes, test.attribute_id);
    if (!present) return false;
    text_slice value = slice_of(*present);
    text_slice wanted = slice_of(test.value);
    switch (test.op) {
    case 0:
        return true;
    case u'=':
        return value == wanted;
    case u'#':
        return tool::equal_ignoring_case(value, wanted);
    case u'~':
        return has_word(*present, test.value, false);
    case u'%':
        return has_word(*present, test.value, true);
    case u'|': {
        int dash = value.index_of(u'-');
        return (dash < 0 ? value : text_slice(value.begin(), dash)) == wanted;
    }
    case u'^':
        return !value.is_empty() && value.size() >= wanted.size() &&
               text_slice(value.begin(), wanted.size()) == wanted;
    case u'$':
        return value.size() >= wanted.size() &&
               text_slice(value.end() - wanted.size(), wanted.size()) == wanted;
    case u'*':
        return !value.is_empty() && (wanted.is_empty() || value.index_of(wanted) >= 0);
    default:
        return false;
    }
}

// Splits a language tag at its first "-"; true when it has one.
bool split_language(text_slice tag, text_slice& primary, text_slice& rest) {
    int dash = tag.index_of(u'-');
    if (dash < 0) {
        primary = tag;
        rest = text_slice();
        return false;
    }
    primary = text_slice(tag.begin(), dash);
    rest = tag.skip(dash + 1);
    return true;
}

bool matches_language(block* e, const tool::ustring& wanted) {
    tool::ustring own;
    e->get_lang(own);
    text_slice own_primary, own_rest, wanted_primary, wanted_rest;
    split_language(slice_of(own), own_primary, own_rest);
    if (!split_language(slice_of(wanted), wanted_primary, wanted_rest))
        return own_primary == wanted_primary;
    return own_primary == wanted_primary && own_rest == wanted_rest;
}

void mark_structural(block* e) {
    e->flags |= match_marks;
}

int count_children_of_tag(block* e, uint32_t tag) {
    int n = 0;
    for (int i = 0; i < e->children.size(); ++i) {
        block* child = e->children[i].ptr();
        if (child && child->tag == tag) ++n;
    }
    return n;
}

// nth-child (b, a) from the first child. An element without a parent counts as an only
// child.
bool matches_nth_child(block* e, int64_t b, int64_t a) {
    int64_t i = 0, n = 1;
    if (e->parent) {
        i = e->index;
        n = e->parent->children.size();
    }
    if (a < 0) return i < b;
    if (a == 0) {
        if (b < 0) b += 1 + n;
        return i + 1 == b;
    }
    if (b < 0) b += 1 + a;
    return a == 1 || (i % a) + 1 == b;
}

// nth-last-child (b, a) from the last child; no test without a parent.
bool matches_nth_last_child(block* e, int64_t b, int64_t a) {
    if (!e->parent) return true;
    int64_t r = int64_t(e->parent->children.size()) - e->index - 1;
    if (a < 0) return r < b;
    int64_t v = a == 0 ? r : r % a;
    return a == 1 || v + 1 == b;
}

// No other child of the element's parent has the element's tag.
bool matches_only_of_type(block* e) {
    block* parent = e->parent;
    if (!parent) return false;
    for (int i = 0; i < parent->children.size(); ++i) {
        block* sibling = parent->children[i].ptr();
        if (sibling && sibling != e && sibling->tag == e->tag) return false;
    }
    return true;
}

bool matches_structure(const css_selector& c, block* e) {
    if (c.nth_child[0] || c.nth_child[1]) {
        mark_structural(e);
        if (!matches_nth_child(e, c.nth_child[0], c.nth_child[1])) return false;
    }
    if (c.nth_last_child[0] || c.nth_last_child[1]) {
        mark_structural(e);
        if (!matches_nth_last_child(e, c.nth_last_child[0], c.nth_last_child[1])) return false;
    }
    if (c.child_of_type) {
        mark_structural(e);
        if (count_children_of_tag(e, c.child_of_type) != 1) return false;
    }
    if (c.children_of_type) {
        mark_structural(e);
        if (count_children_of_tag(e, c.children_of_type) < 1) return false;
    }
    if (c.only_child) {
        mark_structural(e);
        if (!e->parent || e->index != 0 || e->parent->children.size() != 1) return false;
    }
    if (c.only_of_type) {
        mark_structural(e);
        if (!matches_only_of_type(e)) return false;
    }
    return true;
}

bool match_step(const css_selector& c, block* e, block* scope_root) {
    return selector::match_compound(c, e, scope_root, false,
                                    selector::state_word_for(c, e, scope_root));
}

// The nearest preceding sibling, null entries of the child list passed over.
block* previous_sibling_of(block* e) {
    block* parent = e->parent;
    if (!parent) return nullptr;
    for (int i = e->index - 1; i >= 0; --i)
        if (block* sibling = parent->children[i].ptr()) return sibling;
    return nullptr;
}

// Matches the compounds to the left of k, which accepted the element, against its ancestors
// and siblings. There is no backtracking: the nearest ancestor that accepts a descendant
// compound is the one used.
bool match_leftwards(const css_selector& k, block* element, block* scope_root) {
    block* beyond = scope_root ? scope_root->parent : nullptr;
    block* last = element;
    for (const css_selector* c = k.left.ptr(); c; c = c->left.ptr()) {
        block* candidate = last->parent;
        if (!candidate || candidate == beyond) return false;
        if (c->child_steps > 0) {
            block* target = candidate;
            for (int step = 1; step < c->child_steps; ++step) {
                target = target->parent;
                if (!target || target == beyond) return false;
            }
            if (!match_step(*c, target, scope_root)) return false;
            last = target;
        } else if (c->adjacent) {
            // The element's place among its siblings decides, whether a sibling is found or
            // not.
            mark_structural(last);
            block* sibling = previous_sibling_of(last);
            if (!sibling) return false;
            mark_structural(sibling);
            if (!match_step(*c, sibling, scope_root)) return false;
            last = sibling;
        } else {
            block* found = nullptr;
            for (block* b = candidate; b && b != beyond; b = b->parent)
                if (match_step(*c, b, scope_root)) {
                    found = b;
                    break;
                }
            if (!found) return false;
            last = found;
        }
    }
    return true;
}

bool condition_holds(const css_selector& rule) {
    return !rule.condition || rule.condition->result;
}

int32_t low_bit_count(uint64_t states) {
    return __builtin_popcount(uint32_t(states));
}

} // namespace

namespace selector {

uint64_t state_word_for(const css_selector& compound, block* element, block* scope_root) {
    if (!compound.states && !compound.negations) return element->state.bits();
    uint64_t tested = compound.tested_states();
    if (!tested) return element->state.bits();
    uint64_t word = element->get_state((tested & STATE_DISABLED) != 0);
    if (element == scope_root) word |= STATE_IS_DOCUMENT;
    return word;
}

bool match_compound(const css_selector& compound, block* element, block* scope_root, bool any_state,
                    uint64_t state_word) {
    block* e = element;
    if (compound.tag_id != 0 && compound.tag_id != e->tag) return false;
    if (compound.states) {
        if (compound.states & STATE_IS_DOCUMENT) {
            bool is_root = scope_root ? e == scope_root : e->class_number() == class_document;
            if (!is_root) return false;
        }
        if (any_state) {
            // The tests of its negations count: the change may turn one of them.
            if (!(compound.tested_states() & uint32_t(state_word))) return false;
        } else if ((state_word & compound.states) != compound.states) {
            return false;
        }
    }
    if (!compound.id.is_empty()) {
        const tool::ustring* id = value_in(e->attributes, attr_id);
        if (!id || *id != compound.id) return false;
    }
    for (const attribute_test& test : compound.attribute_tests)
        if (!matches_attribute(test, e->attributes)) return false;
    if (!matches_structure(compound, e)) return false;
    if (!compound.language.is_empty() && !matches_language(e, compound.language)) return false;
    for (const css_selector* n = compound.negations.ptr(); n; n = n->left.ptr()) {
        if (any_state && n->tested_states()) continue;
        if (match_compound(*n, e, scope_root, any_state, state_word)) return false;
    }
    return true;
}

bool match(const css_selector& rule, block* element, block* scope_root) {
    if (!element || !condition_holds(rule)) return false;
    if (!match_step(rule, element, scope_root)) return false;
    return match_leftwards(rule, element, scope_root);
}

bool depends_on_states(const css_selector& rule, block* element, bool around, block* scope_root,
                       uint64_t changed_states) {
    if (!element || !condition_holds(rule)) return false;
    uint32_t changed = uint32_t(changed_states);
    for (const css_selector* k = &rule; k; k = around ? k->left.ptr() : nullptr) {
        if (!(k->tested_states() & changed)) continue;
        if (match_compound(*k, element, scope_root, true, changed_states) &&
            match_leftwards(*k, element, scope_root))
            return true;
    }
    return false;
}

} // namespace selector

selector_specificity selector_specificity::of(const css_selector& rule) {
    selector_specificity s;
    for (const css_selector* c = &rule; c; c = c->left.ptr()) {
        if (!c->id.is_empty()) ++s.ids;
        s.attributes += c->attribute_tests.size() + low_bit_count(c->states);
        if (c->nth_child[0] || c->nth_child[1]) ++s.attributes;
        if (c->nth_last_child[0] || c->nth_last_child[1]) ++s.attributes;
        if (c->tag_id) ++s.tags;
    }
    return s;
}

namespace css_rule {

sort_key sort_key::of(const css_selector& rule) {
    return sort_key{selector_specificity::of(rule), rule.origin_key.c_str(),
                    rule.origin_key.length(), rule.sequence_number};
}

bool compare_specificity(const css_selector& a, const css_selector& b) {
    return compare_specificity(sort_key::of(a), sort_key::of(b));
}

int compare_origin_keys(const char* a, int a_length, const char* b, int b_length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    int n = a_length < b_length ? a_length : b_length;
    for (int i = 0; i < n; ++i)
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    return a_length < b_length ? -1 : a_length > b_length ? 1 : 0;
}

} // namespace css_rule

} // namespace html
