// Style sets: adding and sorting rules, the index of rules by the keys of their compounds,
// merging the matching rules into a style with the named sets of the element and its
// ancestors, the state and attribute dependencies, and constants.
#include "css/cascade/html_style_set.h"

#include "core/tool_wchar.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace html {

namespace {

std::atomic<uint32_t> rule_changes{1};

void note_rule_change() {
    rule_changes.fetch_add(1, std::memory_order_relaxed);
}

// A rule's sort key and its place in the rule list.
struct keyed_rule {
    css_rule::sort_key key;
    int index;
};

// Whether a rule's key comes before the next one's by origin key and number alone.
bool before_by_origin(const css_rule::sort_key& a, const css_rule::sort_key& b) {
    if (a.origin_key != b.origin_key || a.origin_length != b.origin_length) {
        int keys = css_rule::compare_origin_keys(a.origin_key, a.origin_length, b.origin_key,
                                                 b.origin_length);
        if (keys != 0) return keys < 0;
    }
    return a.sequence_number < b.sequence_number;
}

// Rules that stand in the order of their origin keys and numbers (a sheet read into an empty
// set does) take the order of compare_specificity from a stable sort by specificity alone: a
// counting sort over each byte of the specificity, tags first, in linear time. Every key then
// differs, so the order is the one any sort gives. False, with the order as it was, for other
// rules and for specificities past 255.
bool sort_by_specificity_alone(tool::array<keyed_rule>& order) {
    int n = order.size();
    for (int i = 0; i < n; ++i) {
        const selector_specificity& s = order[i].key.specificity;
        if (uint32_t(s.ids) > 255 || uint32_t(s.attributes) > 255 || uint32_t(s.tags) > 255)
            return false;
        if (i > 0 && !before_by_origin(order[i - 1].key, order[i].key)) return false;
    }
    tool::array<keyed_rule> other;
    other.set_size(n);
    keyed_rule* from = order.head();
    keyed_rule* to = other.head();
    for (int pass = 0; pass < 3; ++pass) {
        auto byte = [pass](const keyed_rule& r) {
            const selector_specificity& s = r.key.specificity;
            return pass == 0 ? s.tags : pass == 1 ? s.attributes : s.ids;
        };
        int starts[257] = {};
        for (int i = 0; i < n; ++i)
            ++starts[byte(from[i]) + 1];
        for (int b = 0; b < 256; ++b)
            starts[b + 1] += starts[b];
        for (int i = 0; i < n; ++i)
            to[starts[byte(from[i])]++] = from[i];
        std::swap(from, to);
    }
    // Three passes leave the result in the other array.
    order.swap(other);
    return true;
}

uint32_t mix(uint32_t h, uint64_t word) {
    h ^= uint32_t(word) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h ^ (uint32_t(word >> 32) + 0x9E3779B9u + (h << 6) + (h >> 2));
}

// The value of the element's attribute, read in place; null when absent.
const tool::ustring* attribute_value(block* e, uint32_t attribute_id) {
    int position;
    return e->attributes.index_of(attribute_id, position) ? &e->attributes.at(position).value
                                                          : nullptr;
}

// Calls the function with each space-separated word of the text.
template <class F>
void for_each_word(const char16_t* p, const char16_t* end, F&& f) {
    while (p < end) {
        while (p < end && tool::iswspace(*p))
            ++p;
        const char16_t* first = p;
        while (p < end && !tool::iswspace(*p))
            ++p;
        if (p > first) f(first, int(p - first));
    }
}

bool is_class_test(const attribute_test& test) {
    return test.attribute_id == attr_class && test.op == u'~' && !test.value.is_empty();
}

// Merges the ascending, duplicate-free positions of the list into out, keeping it so.
void merge_positions(tool::array<int>& out, const tool::array<int>& list) {
    if (list.is_empty()) return;
    int middle = out.size();
    out.append(list);
    std::inplace_merge(out.begin(), out.begin() + middle, out.end());
    int* last = std::unique(out.begin(), out.end());
    out.set_size(int(last - out.begin()));
}

// The hashes under which ancestor filters hold tags, ids and classes.
uint32_t tag_key(uint32_t tag) {
    return mix(0x7A6, tag);
}

uint32_t name_key(const char16_t* text, int n, uint32_t kind) {
    uint32_t h = 2166136261u ^ kind;
    for (int i = 0; i < n; ++i)
        h = (h ^ uint32_t(text[i])) * 16777619u;
    return mix(h, kind);
}

constexpr uint32_t id_kind = 1;
constexpr uint32_t class_kind = 2;

// The tags, ids and class words of an element's ancestors, two bits of 256 for each: a key
// whose bits are not all set is on no ancestor.
class ancestor_filter {
public:
    void fill(block* element) {
        for (block* b = element->parent; b; b = b->parent) {
            add(tag_key(b->tag));
            if (const tool::ustring* id = attribute_value(b, attr_id))
                add(name_key(id->c_str(), id->length(), id_kind));
            if (const tool::ustring* classes = attribute_value(b, attr_class)) {
                const char16_t* text = classes->c_str();
                for_each_word(text, text + classes->length(), [&](const char16_t* word, int n) {
                    add(name_key(word, n, class_kind));
                });
            }
        }
    }
    bool may_hold(uint32_t key) const { return has(key & 255) && has((key >> 8) & 255); }

private:
    void add(uint32_t key) {
        set(key & 255);
        set((key >> 8) & 255);
    }
    void set(uint32_t bit) { bits_[bit >> 6] |= uint64_t(1) << (bit & 63); }
    bool has(uint32_t bit) const { return (bits_[bit >> 6] >> (bit & 63)) & 1; }

    uint64_t bits_[4] = {};
};

// The element's ancestor filter, made when the first rule with ancestor keys asks for it.
class lazy_filter {
public:
    explicit lazy_filter(block* element) : element_(element) {}
    // Whether every key of the rule may be on an ancestor.
    template <class Keys>
    bool may_accept(const Keys& keys) {
        if (keys.count == 0) return true;
        if (!made_) {
            filter_.fill(element_);
            made_ = true;
        }
        for (int i = 0; i < keys.count; ++i)
            if (!filter_.may_hold(keys.hashes[i])) return false;
        return true;
    }

private:
    block* element_;
    ancestor_filter filter_;
    bool made_ = false;
};

// The style-set name of the element's resolved style.
const tool::string& style_set_name_of(block* e, view* v, tool::handle<style>& holder) {
    holder = e->get_style(v);
    return holder->para.style_set_name;
}

// Calls the function with each named-set run above the element, innermost first: the name
// and the run's scope root (the outermost element of the run of elements, from the element
// upwards, whose styles bear the name). The first run starts with the element itself, which
// bears the given name; each later run starts with the first ancestor whose name differs.
template <class F>
void for_each_named_set_run(block* element, const tool::string& first_name, F&& f) {
    view* v = element->get_view();
    tool::string name = first_name;
    tool::handle<style> holder;
    block* run_start = element;
    for (;;) {
        block* scope = run_start;
        block* p = run_start->parent;
        while (p && style_set_name_of(p, v, holder) == name) {
            scope = p;
            p = p->parent;
        }
        f(name, scope);
        if (!p) return;
        name = holder->para.style_set_name;
        run_start = p;
    }
}

} // namespace

uint32_t rules_generation() {
    return rule_changes.load(std::memory_order_relaxed);
}

// --- Records by what decided them ---

uint32_t decided_key::hash() const {
    uint32_t h = mix(0, uint64_t(uintptr_t(parent_record)));
    h = mix(h, uint64_t(uintptr_t(tag_record)));
    h = mix(h, states);
    h = mix(h, (uint64_t(tag) << 32) | (uint64_t(uint32_t(class_number)) << 1) | in_paragraph);
    h = mix(h, uint64_t(master_rules));
    for (const css_selector* rule : rules)
        h = mix(h, uint64_t(uintptr_t(rule)));
    return h;
}

bool decided_key::operator==(const decided_key& other) const {
    if (parent_record != other.parent_record || tag_record != other.tag_record ||
        states != other.states || tag != other.tag || class_number != other.class_number ||
        in_paragraph != other.in_paragraph || master_rules != other.master_rules ||
        rules.size() != other.rules.size())
        return false;
    for (int i = 0; i < rules.size(); ++i)
        if (rules[i] != other.rules[i]) return false;
    return true;
}

void decided_styles::check_generation() {
    uint32_t now = rules_generation();
    if (generation_ == now) return;
    table_.clear();
    generation_ = now;
}

tool::handle<style> decided_styles::find(const decided_key& key) {
    check_generation();
    int found = table_.index_of(key);
    return found < 0 ? tool::handle<style>() : table_.value(found).result;
}

void decided_styles::enter(const decided_key& key, const tool::handle<style>& parent,
                           const tool::handle<style>& tag, const tool::handle<style>& result) {
    check_generation();
    if (table_.size() >= most_entries) table_.clear();
    held& h = table_.value(table_.index_of(key, tool::lookup::create));
    h.parent = parent;
    h.tag = tag;
    h.result = result;
}

void decided_styles::clear() {
    table_.clear();
}

// --- The rule index ---

void rule_index::file(const css_selector& compound, int position) {
    tool::array<int>* list = &rest_;
    if (!compound.id.is_empty()) {
        list = &by_id_.value(by_id_.index_of(compound.id, tool::lookup::create));
    } else {
        const attribute_test* first_class = nullptr;
        for (const attribute_test& test : compound.attribute_tests)
            if (is_class_test(test)) {
                first_class = &test;
                break;
            }
        if (first_class) {
            list = &by_class_.value(by_class_.index_of(first_class->value, tool::lookup::create));
        } else if (compound.tag_id) {
            list = &by_tag_.value(by_tag_.index_of(compound.tag_id, tool::lookup::create));
        }
    }
    // Positions come in ascending order; a rule filed twice under one key stays once.
    if (list->is_empty() || list->last() != position) list->push(position);
}

void rule_index::add(const css_selector& rule, int position, bool state_compounds_only) {
    if (!state_compounds_only) {
        file(rule, position);
        return;
    }
    for (const css_selector* k = &rule; k; k = k->left.ptr())
        if (uint32_t(k->tested_states())) file(*k, position);
}

void rule_index::renumber(const tool::array<int>& new_positions) {
    auto renumber_list = [&new_positions](tool::array<int>& list) {
        for (int& position : list)
            position = new_positions[position];
        std::sort(list.begin(), list.end());
    };
    for (int n = 0; n < by_id_.size(); ++n)
        renumber_list(by_id_.value(n));
    for (int n = 0; n < by_class_.size(); ++n)
        renumber_list(by_class_.value(n));
    for (int n = 0; n < by_tag_.size(); ++n)
        renumber_list(by_tag_.value(n));
    renumber_list(rest_);
}

void rule_index::clear() {
    by_id_.clear();
    by_class_.clear();
    by_tag_.clear();
    rest_.clear();
}

void rule_index::candidates(block* element, tool::array<int>& out) const {
    out.assign(rest_);
    if (const tool::ustring* id = attribute_value(element, attr_id)) {
        int found = by_id_.index_of(*id);
        if (found >= 0) merge_positions(out, by_id_.value(found));
    }
    if (by_class_.size() > 0)
        if (const tool::ustring* classes = attribute_value(element, attr_class)) {
            const char16_t* text = classes->c_str();
            for_each_word(text, text + classes->length(), [&](const char16_t* word, int n) {
                int found = by_class_.index_of(tool::ustring(word, n));
                if (found >= 0) merge_positions(out, by_class_.value(found));
            });
        }
    int found = by_tag_.index_of(element->tag);
    if (found >= 0) merge_positions(out, by_tag_.value(found));
}

// --- The style set ---

style_set::ancestor_keys style_set::ancestor_keys_of(const css_selector& rule) {
    ancestor_keys keys{{0, 0, 0, 0}, 0};
    auto take = [&keys](uint32_t key) {
        if (keys.count < 4) keys.hashes[keys.count++] = key;
    };
    for (const css_selector* c = rule.left.ptr(); c && keys.count < 4; c = c->left.ptr()) {
        // A "+" compound is matched against a sibling, not an ancestor.
        if (c->child_steps == 0 && c->adjacent) break;
        if (!c->id.is_empty()) take(name_key(c->id.c_str(), c->id.length(), id_kind));
        for (const attribute_test& test : c->attribute_tests)
            if (is_class_test(test))
                take(name_key(test.value.c_str(), test.value.length(), class_kind));
        if (c->tag_id) take(tag_key(c->tag_id));
    }
    return keys;
}

style_set::style_set(style_set* container_set) : container(container_set) {}

style_set::~style_set() {
    clear();
}

style_set* style_set::find_named_set(const tool::string& name) {
    tool::handle<style_set> found;
    return named_sets.get(name, found) ? found.ptr() : nullptr;
}

void style_set::add_rule(const tool::string& origin_key, css_selector* rule, style* declarations) {
    add_rule(origin_key, rule,
             declarations ? declared_style::of_record(declarations)
                          : tool::handle<declared_style>());
}

void style_set::add_rule(const tool::string& origin_key, css_selector* rule,
                         const tool::handle<declared_style>& declarations) {
    if (!rule) return;
    note_rule_change();
    rule->sequence_number = ++rule_counter;
    rule->origin_key = origin_key;
    rule->declarations = declarations;
    int position = rules.push(tool::handle<css_selector>(rule));
    ancestor_keys_.push(ancestor_keys_of(*rule));
    subjects_.add(*rule, position, false);
    state_compounds_.add(*rule, position, true);

    uint8_t affects_layout = declarations && declarations->affects_layout() ? 1 : 0;
    for (const css_selector* c = rule; c; c = c->left.ptr())
        for (const attribute_test& test : c->attribute_tests) {
            uint8_t known = 0;
            if (!attribute_dependencies.get(test.attribute_id, known) || known != 1)
                attribute_dependencies.set(test.attribute_id, affects_layout);
        }
}

void style_set::sort_rules() {
    int n = rules.size();
    tool::array<keyed_rule> order;
    order.set_size(n);
    for (int i = 0; i < n; ++i)
        order[i] = keyed_rule{css_rule::sort_key::of(*rules[i]), i};
    if (!sort_by_specificity_alone(order))
        std::sort(order.begin(), order.end(), [](const keyed_rule& a, const keyed_rule& b) {
            return css_rule::compare_specificity(a.key, b.key);
        });
    // The rule list is open to its users: one that emptied it in place left the index behind
    // (add_rule files every rule it adds, so the index then holds more rules than the list),
    // and the index is filed again from the sorted rules.
    bool index_in_step = ancestor_keys_.size() == n;
    tool::array<tool::handle<css_selector>> sorted;
    tool::array<ancestor_keys> sorted_keys;
    tool::array<int> new_positions;
    sorted.set_size(n);
    sorted_keys.set_size(n);
    new_positions.set_size(n);
    for (int i = 0; i < n; ++i) {
        int from = order[i].index;
        sorted[i] = std::move(rules[from]);
        if (index_in_step) sorted_keys[i] = ancestor_keys_[from];
        new_positions[from] = i;
    }
    rules.swap(sorted);
    if (!index_in_step) return rebuild_index();
    ancestor_keys_.swap(sorted_keys);
    // The index filed every rule when it was added, so it only takes the new positions; the
    // rules are not visited again.
    note_rule_change();
    subjects_.renumber(new_positions);
    state_compounds_.renumber(new_positions);
}

void style_set::rebuild_index() {
    note_rule_change();
    subjects_.clear();
    state_compounds_.clear();
    ancestor_keys_.set_size(rules.size());
    for (int i = 0; i < rules.size(); ++i) {
        subjects_.add(*rules[i], i, false);
        state_compounds_.add(*rules[i], i, true);
        ancestor_keys_[i] = ancestor_keys_of(*rules[i]);
    }
}

bool style_set::apply_own_rules(style& s, block* element, block* scope_root,
                                rule_observer* observer, bool important_pass) {
    tool::array<int> positions;
    subjects_.candidates(element, positions);
    bool has_important = false;
    lazy_filter filter(element);
    for (int p : positions) {
        const css_selector& rule = *rules[p];
        // A rule for a pseudo-element styles a box that is not the element's own.
        if (rule.pseudo_element != NO_PSEUDO_ELEMENT) continue;
        if (p < ancestor_keys_.size() && !filter.may_accept(ancestor_keys_[p])) continue;
        if (!selector::match(rule, element, scope_root)) continue;
        const declared_style* declared = rule.declarations.declared();
        if (!declared) continue;
        if (important_pass) {
            if (!declared->has_important()) continue;
            declared->merge_important_into(s);
        } else {
            if (declared->has_important()) has_important = true;
            declared->merge_into(s);
        }
        if (observer) observer->rule_merged(rule);
    }
    return has_important;
}

void style_set::matching_rules(block* element, tool::array<const css_selector*>& out) {
    tool::array<int> positions;
    subjects_.candidates(element, positions);
    block* scope_root = element->get_document();
    lazy_filter filter(element);
    for (int p : positions) {
        const css_selector& rule = *rules[p];
        if (rule.pseudo_element != NO_PSEUDO_ELEMENT) continue;
        if (p < ancestor_keys_.size() && !filter.may_accept(ancestor_keys_[p])) continue;
        if (selector::match(rule, element, scope_root) && rule.declarations) out.push(&rule);
    }
}

bool style_set::apply_matching_rules(style& s, block* element, block* scope_root,
                                     rule_observer* observer, bool important_pass) {
    if (!element) return false;
    if (!scope_root) scope_root = element->get_document();
    bool has_important = apply_own_rules(s, element, scope_root, observer, important_pass);
    if (important_pass) return false;

    if (element->runtime_style && !element->runtime_style->para.style_set_name.is_empty())
        s.para.style_set_name = element->runtime_style->para.style_set_name;
    if (s.para.style_set_name.is_empty() || !element->parent) return has_important;
    // The innermost named set first, each enclosing one after it, so that a later merge
    // overrides an earlier one.
    for_each_named_set_run(element, s.para.style_set_name,
                           [&](const tool::string& name, block* scope) {
                               if (style_set* named = find_named_set(name))
                                   named->apply_matching_rules(s, element, scope, observer, false);
                           });
    return has_important;
}

int style_set::apply_rules_by_name(style& s, const tool::string& names, uint64_t state_word) {
    tool::ustring wide(names);
    const char16_t* text = wide.c_str();
    int merged = 0;
    for (const tool::handle<css_selector>& r : rules) {
        const css_selector& rule = *r;
        if (rule.pseudo_element != NO_PSEUDO_ELEMENT) continue;
        if (rule.condition && !rule.condition->result) continue;
        if (rule.states && (state_word & rule.states) != rule.states) continue;
        bool named = true;
        for (const attribute_test& test : rule.attribute_tests) {
            if (test.op != u'~') continue;
            bool found = false;
            for_each_word(text, text + wide.length(), [&](const char16_t* word, int n) {
                found = found || tool::slice<char16_t>(word, n) ==
                                     tool::slice<char16_t>(test.value.c_str(), test.value.length());
            });
            if (!found) {
                named = false;
                break;
            }
        }
        if (!named || !rule.declarations) continue;
        rule.declarations.declared()->merge_into(s);
        ++merged;
    }
    return merged;
}

bool style_set::own_rules_depend_on_states(block* element, bool around, block* scope_root,
                                           uint64_t changed_states) {
    tool::array<int> positions;
    state_compounds_.candidates(element, positions);
    for (int p : positions)
        if (selector::depends_on_states(*rules[p], element, around, scope_root, changed_states))
            return true;
    return false;
}

bool style_set::depends_on_states(block* element, bool around, block* scope_root,
                                  uint64_t changed_states) {
    if (!element || (!around && !changed_states)) return false;
    if (own_rules_depend_on_states(element, around, scope_root, changed_states)) return true;
    if (!element->parent) return false;
    tool::handle<style> own = element->get_style(element->get_view());
    if (own->para.style_set_name.is_empty()) return false;
    bool depends = false;
    for_each_named_set_run(
        element, own->para.style_set_name, [&](const tool::string& name, block* scope) {
            if (depends) return;
            if (style_set* named = find_named_set(name))
                depends = named->depends_on_states(element, around, scope, changed_states);
        });
    return depends;
}

bool style_set::find(uint32_t attribute_id, uint8_t& affects_layout) {
    if (attribute_dependencies.get(attribute_id, affects_layout)) return true;
    for (int i = named_sets.size() - 1; i >= 0; --i) {
        style_set* named = named_sets.value(i).ptr();
        if (named && named->find(attribute_id, affects_layout)) return true;
    }
    return false;
}

void style_set::inherit_from(const style_set& parent) {
    rules.assign(parent.rules);
    named_sets = parent.named_sets;
    constants = parent.constants;
    rule_counter = parent.rule_counter;
    rebuild_index();
}

void style_set::clear() {
    note_rule_change();
    decided.clear();
    rule_counter = 0;
    for (style_cache& cache : style_caches)
        cache.clear();
    named_sets.clear();
    rules.clear();
    subjects_.clear();
    state_compounds_.clear();
    ancestor_keys_.clear();
}

bool style_set::remove_rules_of_origin(const tool::string& key) {
    if (key.is_empty()) return false;
    tool::array<tool::handle<css_selector>> kept;
    for (int i = 0; i < rules.size(); ++i) {
        const tool::string& origin = rules[i]->origin_key;
        bool of_key = origin.length() >= key.length() &&
                      std::memcmp(origin.c_str(), key.c_str(), size_t(key.length())) == 0;
        if (!of_key) kept.push(rules[i]);
    }
    if (kept.size() == rules.size()) return false;
    rules.swap(kept);
    for (style_cache& cache : style_caches)
        cache.clear();
    rebuild_index();
    return true;
}

style_sheet* style_set::intern_calc(style_sheet* program) {
    if (!program) return nullptr;
    int slot = calc_programs_.index_of(program->hash, tool::lookup::create);
    tool::array<tool::handle<style_sheet>>& programs = calc_programs_.value(slot);
    for (const tool::handle<style_sheet>& held : programs)
        if (css_script_same_program(*held, *program)) return held.ptr();
    programs.push(tool::handle<style_sheet>(program));
    return program;
}

bool style_set::find_constant(const tool::string& name, tool::array<tool::value>& values) const {
    for (const style_set* set = this; set; set = set->container) {
        tool::handle<css_constant> found;
        if (set->constants.get(name, found) && found) {
            values.assign(found->values);
            return true;
        }
    }
    return false;
}

} // namespace html
