// The "tree" and "tree-checkmarks" behaviours: text options wrapped as OPTION > TEXT, the check
// marks' three states computed up the tree, and the check box answering clicks and SPACE.
#include "behaviors/tree_ctl.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <utility>

namespace html {

namespace {

constexpr uint32_t key_space = 0x20;

bool is_item_tag(const block* e) {
    return e->tag == tag_option || e->tag == tag_options;
}

bool has_option_child(const block* e) {
    for (const tool::handle<block>& c : e->children)
        if (c && c->tag == tag_option) return true;
    return false;
}

// An OPTION or OPTIONS with an OPTION child.
bool is_tree_node(const block* e) {
    return is_item_tag(e) && has_option_child(e);
}

// The element of the option in its parent's place: a text option is wrapped first.
block* wrap_child(view* v, block* parent, int i) {
    block* child = parent->children[i].ptr();
    if (!child || child->tag != tag_option || !child->is_para()) return child;
    tool::handle<block> old(child);
    tool::handle<block> wrapper(new block_container(tag_option));
    std::swap(wrapper->attributes, old->attributes);
    wrapper->state.set(old->state.bits() & (STATE_CHECKED | STATE_CURRENT | STATE_INCOMPLETE));
    wrapper->parent = parent;
    wrapper->index = i;
    parent->children[i] = wrapper;
    old->parent = nullptr;
    old->tag = tag_text;
    old->drop_style(true, 0x0FFFFFFF);
    (void)wrapper->insert_child_raw(0, old.ptr());
    if (v) v->request_element_update(parent, true);
    return wrapper.ptr();
}

// The three-state mark of a level from its node and leaf children's marks.
struct level_marks {
    bool any_checked = false;
    bool any_unchecked = false;
    bool any_mixed = false;
    void add(tree_checkmarks_ctl::check c) {
        any_checked |= c == tree_checkmarks_ctl::checked;
        any_unchecked |= c == tree_checkmarks_ctl::unchecked;
        any_mixed |= c == tree_checkmarks_ctl::mixed;
    }
    tree_checkmarks_ctl::check result() const {
        if (any_mixed || (any_checked && any_unchecked)) return tree_checkmarks_ctl::mixed;
        return any_checked ? tree_checkmarks_ctl::checked : tree_checkmarks_ctl::unchecked;
    }
};

// Wraps level by level, without recursion; with marks, gives every node the mark of its
// level, children before their parents.
void wrap_levels(view* v, block* root, bool with_marks) {
    struct frame {
        block* level;
        int next;
        level_marks marks;
    };
    tool::array<frame> stack;
    stack.push(frame{root, 0, level_marks()});
    while (!stack.is_empty()) {
        frame& top = stack.last();
        block* level = top.level;
        if (top.next >= level->children.size()) {
            tree_checkmarks_ctl::check c = top.marks.result();
            stack.pop();
            if (stack.is_empty()) break;
            if (with_marks) {
                tree_checkmarks_ctl::set_check_state(v, level, c);
                stack.last().marks.add(c);
            }
            continue;
        }
        int i = top.next++;
        block* child = wrap_child(v, level, i);
        if (!child || !is_item_tag(child)) continue;
        if (is_tree_node(child)) {
            stack.push(frame{child, 0, level_marks()});
            continue;
        }
        if (with_marks) {
            tree_checkmarks_ctl::check c = tree_checkmarks_ctl::check_state(child);
            tree_checkmarks_ctl::set_check_state(v, child, c);
            top.marks.add(c);
        }
    }
}

void post(view* v, block* tree, block* source, uint32_t code) {
    if (v) v->post_event(event_behavior(source, tree, code, 0), false);
}

bool is_item(view* v, block* e) {
    return is_option_item(v, e);
}

} // namespace

void tree_ctl::wrap_text_options(view* v, block* element) {
    wrap_levels(v, element, false);
}

void tree_ctl::attach(view* v, block* element) {
    wrap_text_options(v, element);
    select_ctl::attach(v, element);
}

tree_checkmarks_ctl::check tree_checkmarks_ctl::check_state(const block* option) {
    if (option->state.has(STATE_INCOMPLETE)) return mixed;
    return option->state.has(STATE_CHECKED) ? checked : unchecked;
}

// The bits are written directly; a change repaints the option and restyles its subtree.
void tree_checkmarks_ctl::set_check_state(view* v, block* option, check state) {
    if (check_state(option) == state) return;
    if (v) v->refresh_element(option);
    option->state.set_bits(STATE_INCOMPLETE, state == mixed);
    option->state.set_bits(STATE_CHECKED, state == checked);
    // Transitions need a view: without one the styles are only dropped.
    if (!v) {
        option->drop_style(true, 0x0FFFFFFF);
        return;
    }
    option->drop_style_keep_previous(true, 0x0FFFFFFF);
    (void)option->get_style(v);
    v->refresh_element(option);
}

void tree_checkmarks_ctl::prepare(view* v, block* element) {
    wrap_levels(v, element, true);
}

// The list's attach sets every option's CHECKED from its "selected" attribute, nodes
// included; the marks are computed after it, so a node whose leaves are all checked shows
// checked rather than losing the computed mark.
// The marks are written without the view: attach runs while the tree's own style is being
// resolved, so the options' styles are only dropped here and resolved after it.
void tree_checkmarks_ctl::attach(view* v, block* element) {
    tree_ctl::wrap_text_options(v, element);
    select_ctl::attach(v, element);
    prepare(nullptr, element);
}

void tree_checkmarks_ctl::toggle_check(view* v, block* tree, block* option, bool deep) {
    tool::handle<block> keep(option);
    check to = check_state(option) == checked ? unchecked : checked;
    if (is_tree_node(option)) {
        if (deep) {
            tool::array<block*> pending;
            for (tool::handle<block>& c : option->children)
                if (c) pending.push(c.ptr());
            while (!pending.is_empty()) {
                block* e = pending.pop();
                if (is_item(v, e)) set_check_state(v, e, to);
                for (tool::handle<block>& c : e->children)
                    if (c) pending.push(c.ptr());
            }
        }
        set_check_state(v, option, to);
    } else if (is_item_tag(option)) {
        set_check_state(v, option, to);
    }
    // Every node above is recomputed from the option items of its subtree. The marks are
    // flags, so the tally of the node below is carried up instead of walked again: the walk
    // stays linear in the size of the top node's subtree.
    level_marks below;
    block* counted = nullptr;
    for (block* p = option->parent; p && p != tree; p = p->parent) {
        if (!is_tree_node(p)) continue;
        level_marks marks = below;
        tool::array<block*> pending;
        for (tool::handle<block>& c : p->children)
            if (c && c.ptr() != counted) pending.push(c.ptr());
        while (!pending.is_empty()) {
            block* e = pending.pop();
            if (is_item(v, e)) marks.add(check_state(e));
            for (tool::handle<block>& c : e->children)
                if (c) pending.push(c.ptr());
        }
        set_check_state(v, p, marks.result());
        marks.add(check_state(p));
        below = marks;
        counted = p;
    }
}

bool tree_checkmarks_ctl::on_key(view* v, block* element, event_key& e) {
    if (!(e.code() & SINKING) && e.plain_code() == KEY_UP && e.key_code() == key_space && v) {
        tool::handle<block> current(v->find_current_element(element));
        if (current) {
            toggle_check(v, element, current.ptr(), true);
            post(v, element, current.ptr(), SELECT_SELECTION_CHANGED);
            return true;
        }
    }
    return select_ctl::on_key(v, element, e);
}

bool tree_checkmarks_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    block* caption = e.target.ptr();
    bool main = (e.buttons() & BUTTON_MAIN) != 0;
    if (!(e.code() & SINKING) && main && caption && caption->is_para() && caption->parent &&
        caption->index == 0 && caption->parent != element && is_item(v, caption->parent) &&
        e.icon_element == caption) {
        if (e.plain_code() == MOUSE_UP) {
            tool::handle<block> keep(caption);
            if (v && v->get_capture() == element) v->set_capture(nullptr);
            toggle_check(v, element, caption->parent, true);
            post(v, element, caption, SELECT_SELECTION_CHANGED);
            return true;
        }
        if (e.plain_code() == MOUSE_DCLICK) return true;
    }
    return select_ctl::on_mouse(v, element, e);
}

bool tree_checkmarks_ctl::set_value(view* v, block* element, const tool::value& value) {
    tool::handle<block> keep(element);
    tool::array<tool::handle<block>> items;
    options_by_markup(element, option_markup::items, items);
    for (tool::handle<block>& o : items) {
        if (!o->state.has(STATE_CHECKED | STATE_CURRENT)) continue;
        o->state.clear(STATE_ANCHOR);
        unselect_option(v, element, o.ptr());
        option_state(v, o.ptr(), STATE_CHECKED, false);
    }
    tool::array<tool::handle<block>> options;
    options_by_markup(element, option_markup::options, options);
    bool any = false;
    for (tool::handle<block>& o : options) {
        tool::value own = option_value(o.ptr());
        bool match = false;
        if (value.is_array()) {
            for (const tool::value& item : value.get_elements())
                match = match || values_match(own, item);
        } else {
            match = values_match(own, value);
        }
        if (!match) continue;
        toggle_check(v, element, o.ptr(), !value.is_array());
        any = true;
    }
    return any;
}

void tree_checkmarks_ctl::select_option(view* v, block* select, block* option, bool make_current,
                                        bool toggle_expansion, bool scroll) {
    if (make_current) scroll_option_into_view(v, option, scroll ? 2 : 1);
    if (toggle_expansion) {
        uint64_t current = make_current ? STATE_CURRENT : 0;
        if (option->children.size() < 2) {
            option_state(v, option, STATE_EXPANDED | STATE_COLLAPSED, false);
        } else if (option->state.has(STATE_EXPANDED)) {
            option_state(v, option, STATE_EXPANDED, false);
            option_state(v, option, STATE_COLLAPSED | current, true);
        } else {
            option_state(v, option, STATE_EXPANDED | current, true);
        }
    }
    (void)select;
    if (make_current && !option->state.has(STATE_CURRENT))
        option_state(v, option, STATE_CURRENT, true);
}

void tree_checkmarks_ctl::unselect_option(view* v, block* select, block* option) {
    (void)select;
    if (option->state.has(STATE_CURRENT)) option_state(v, option, STATE_CURRENT, false);
}

} // namespace html
