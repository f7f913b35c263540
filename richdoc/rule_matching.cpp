// Rich style rules: matching a selector against a node and its ancestors, the rule order, the
// application of the matching rules to a style, and the sheet's table of image URLs.
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/rich_style.h"

#include "editors/editor_view.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rubric {

namespace {

// The parts of a rule with a class test and with a tag test.
void count_tests(const style_rule* r, int& classes, int& tags) {
    classes = tags = 0;
    for (; r; r = r->left) {
        if (!r->class_name.is_empty()) ++classes;
        if (r->tag) ++tags;
    }
}

} // namespace

bool style_rule::matches_node(const node_base* n) const {
    if (tag && uint32_t(tag) != n->tag) return false;
    if (class_name.is_empty()) return true;
    return tool::ustring(n->attributes.class_value()) == class_name;
}

bool style_rule::matches_path(tool::slice<const node_base*> path) const {
    if (path.is_empty() || !matches_node(path[0])) return false;
    int search = 1;
    for (const style_rule* part = left; part; part = part->left) {
        while (search < path.size() && !part->matches_node(path[search]))
            ++search;
        if (search >= path.size()) return false;
        ++search;
    }
    return true;
}

int compare_style_rules(const tool::handle<style_rule>& a, const tool::handle<style_rule>& b) {
    int a_classes, a_tags, b_classes, b_tags;
    count_tests(a, a_classes, a_tags);
    count_tests(b, b_classes, b_tags);
    if (a_classes != b_classes) return a_classes < b_classes ? -1 : 1;
    if (a_tags != b_tags) return a_tags < b_tags ? -1 : 1;
    int origin = strcmp(a->origin.c_str(), b->origin.c_str());
    if (origin) return origin < 0 ? -1 : 1;
    if (a->sequence != b->sequence) return a->sequence < b->sequence ? -1 : 1;
    return 0;
}

void style_sheet::sort_rules() {
    // The part counts are taken once per rule rather than once per comparison.
    struct keyed {
        int classes, tags;
        style_rule* rule;
    };
    std::vector<keyed> keys;
    keys.reserve(size_t(rules_.size()));
    for (const tool::handle<style_rule>& r : rules_) {
        keyed k{0, 0, r.ptr()};
        count_tests(r, k.classes, k.tags);
        keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const keyed& a, const keyed& b) {
        if (a.classes != b.classes) return a.classes < b.classes;
        if (a.tags != b.tags) return a.tags < b.tags;
        int origin = strcmp(a.rule->origin.c_str(), b.rule->origin.c_str());
        if (origin) return origin < 0;
        return a.rule->sequence < b.rule->sequence;
    });
    tool::array<tool::handle<style_rule>> sorted;
    for (const keyed& k : keys)
        sorted.push(k.rule);
    rules_.swap(sorted);
}

int style_sheet::apply_rules(style& target, tool::slice<const node_base*> path) const {
    int matched = 0;
    for (const tool::handle<style_rule>& r : rules_) {
        if (!r->matches_path(path)) continue;
        target.merge(r->declarations, part_all);
        ++matched;
    }
    return matched;
}

html::image_ref style_sheet::image_ref_of(editor_view* owner, const tool::string& url,
                                          bool* entered) {
    tool::string key = forward_slashes(url);
    bool is_new = false;
    int index = images_.enter(key, is_new);
    if (entered) *entered = is_new;
    // The owner loads the picture now, later or never (its policy); until then the entry keeps
    // its URL without an image.
    if (is_new && owner) owner->request_resource(key, resource_image, 0);
    return images_.ref(index);
}

} // namespace rubric
