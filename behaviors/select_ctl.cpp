// The list box behaviour "select": initial option states, option walks, selection operations,
// the key table, mouse selection with capture, the value and the exclusive CHECKED state.
#include "behaviors/select_ctl.h"

#include "behaviors/dropdown_ctl.h"
#include "behaviors/tree_ctl.h"
#include "core/tool_unicode.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

namespace html {

namespace {

constexpr uint32_t key_space = 0x20;
constexpr uint32_t key_prior = 0x21;
constexpr uint32_t key_next = 0x22;
constexpr uint32_t key_end = 0x23;
constexpr uint32_t key_home = 0x24;
constexpr uint32_t key_left = 0x25;
constexpr uint32_t key_up = 0x26;
constexpr uint32_t key_right = 0x27;
constexpr uint32_t key_down = 0x28;
constexpr int32_t flow_keyword_vertical = 1;
constexpr int scroll_near = 1;
constexpr int scroll_page = 2;

// The element's own state counts as well as its ancestors'. The climb costs the depth of the tree,
// which is why options_of asks once and then carries the answer down.
bool disabled_in_tree(block* e) {
    for (block* b = e; b; b = b->parent)
        if (b->state.has(STATE_DISABLED)) return true;
    return false;
}

// Looks at direct children alone: an option wrapped in another element does not make its
// grandparent a node.
bool has_option_child(block* e) {
    for (tool::handle<block>& c : e->children)
        if (c && c->tag == tag_option) return true;
    return false;
}

bool is_leaf_option(view* v, block* e, bool disabled) {
    (void)disabled;
    return (e->tag == tag_option || element_role(v, e) == u"option") && !has_option_child(e);
}

bool is_any_option_item(view* v, block* e, bool disabled) {
    (void)disabled;
    return is_option_item(v, e);
}

bool is_enabled_option(view* v, block* e, bool disabled) {
    return !disabled && is_option_item(v, e);
}

// Unlike is_enabled_option this leaves out elements with the options tag, unless their role is
// "option". Range selection walks these.
bool is_plain_option(view* v, block* e, bool disabled) {
    return !disabled && (e->tag == tag_option || element_role(v, e) == u"option");
}

// What the scroll steps walk: options and the text paragraphs that are not inline.
bool is_scroll_row(view* v, block* e, bool disabled) {
    (void)disabled;
    if (e->tag == tag_option || element_role(v, e) == u"option") return true;
    return e->is_para() && !e->is_inline();
}

// The filter sees whether the element or one of its ancestors is disabled.
typedef bool (*option_filter)(view* v, block* e, bool disabled);

// The elements under the select that pass the filter, in document order. While the select is
// shown, only displayed elements are entered, so options of collapsed nodes are passed over.
// The walk keeps its own stack and carries the disabled mark down with it: an option tree of
// any depth is walked once, in linear time.
tool::array<tool::handle<block>> options_of(view* v, block* select, option_filter accept) {
    struct entry {
        block* e;
        bool disabled;
    };
    tool::array<tool::handle<block>> out;
    // Without a view nothing is tested for display, so the walk also reaches options inside
    // collapsed nodes. clear_selection and min_intrinsic_height pass null for that purpose.
    bool shown = v && select->is_visible_resolving(v);
    bool above = disabled_in_tree(select);
    tool::array<entry> pending;
    // Children are pushed last to first because the stack hands back the newest entry: A, B, C go
    // in as C, B, A and come out in document order.
    for (int i = select->children.size() - 1; i >= 0; --i)
        if (select->children[i]) pending.push(entry{select->children[i].ptr(), above});
    while (!pending.is_empty()) {
        entry at = pending.pop();
        block* e = at.e;
        // Leaving before the children are pushed skips the whole subtree, not just this element.
        if (shown && !e->is_displayed_in(v)) continue;
        bool disabled = at.disabled || e->state.has(STATE_DISABLED);
        // The list holds handles, so its elements stay alive while the caller changes states and
        // scrolls.
        if (accept(v, e, disabled)) out.push(tool::handle<block>(e));
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (e->children[i]) pending.push(entry{e->children[i].ptr(), disabled});
    }
    return out;
}

int index_of(const tool::array<tool::handle<block>>& list, block* e) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].ptr() == e) return i;
    // A null element is not found either. type_ahead relies on the -1: adding 1 makes its search
    // start at the first option.
    return -1;
}

block* first_current(const tool::array<tool::handle<block>>& list) {
    for (const tool::handle<block>& o : list)
        if (o->state.has(STATE_CURRENT)) return o.ptr();
    return nullptr;
}

void post(view* v, block* select, block* option, uint32_t code, uint32_t reason) {
    if (v) v->post_event(event_behavior(option, select, code, reason), false);
}

} // namespace

// An option node is scrolled to by its caption.
void scroll_option_into_view(view* v, block* option, int mode) {
    if (!v || !option) return;
    block* target = option;
    // A node's box also takes in the options inside it, so its first child, the caption, is the
    // better target. A plain option tag without option children skips the node test and is
    // scrolled to itself.
    if (option->tag != tag_option || has_option_child(option) || option->tag == tag_options)
        if (is_option_node(v, option) && option->children.size() && option->children[0])
            target = option->children[0].ptr();
    (void)v->scroll_to_view(target, false, mode);
}

namespace {

void scroll_option(view* v, block* select, block* option, int mode) {
    (void)select;
    scroll_option_into_view(v, option, mode);
}

gool::rect box_in_view(view* v, block* e) {
    return v ? e->box_rect_in_view(v) : gool::rect();
}

// The point lies on the element's foreground image, widened by 2 pixels on every side.
bool on_glyph(view* v, block* e, const event_mouse& m) {
    if (!v) return false;
    gool::rect box = e->box_rect_in_view(v);
    gool::point p = m.view_position();
    // Nine probes, at offsets -2, 0 and 2 on each axis, stand for the widened area. The point is
    // made relative to the element's box first.
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
            if (e->is_on_icon(v, p.x - box.left + dx, p.y - box.top + dy)) return true;
    return false;
}

// The nearest option item at or above the element, inside the select.
block* option_at(view* v, block* select, block* e) {
    // Stops short of the select, so a pointer over its empty area gives null. A null element does
    // too.
    for (; e && e != select; e = e->parent)
        if (is_option_item(v, e)) return e;
    return nullptr;
}

} // namespace

tool::ustring element_role(view* v, block* e) {
    tool::ustring role;
    // The attribute wins over the style. An empty attribute counts as absent, and without a view
    // the style is not consulted, leaving an empty role.
    if (e->attributes.get(attr_role, role) && !role.is_empty()) return role;
    if (!v) return tool::ustring();
    tool::handle<style> s = e->get_style(v);
    return s ? s->rect.role : tool::ustring();
}

bool is_option_item(view* v, block* e) {
    if (e->tag == tag_option || e->tag == tag_options) return true;
    return element_role(v, e) == u"option";
}

bool is_option_node(view* v, block* e) {
    bool node = e->tag == tag_options || (e->tag == tag_option && has_option_child(e)) ||
                element_role(v, e) == u"options";
    // A disabled node, or one under a disabled ancestor, does not count as a node: the keys and
    // the mouse neither open nor close it, and it is scrolled to by its whole box.
    return node && !disabled_in_tree(e);
}

// The walk keeps its own stack, so an option tree of any depth is walked.
void options_by_markup(block* root, option_markup which, tool::array<tool::handle<block>>& out,
                       int at_most) {
    static const uint32_t role_name = attr_role;
    tool::array<block*> pending;
    for (int i = root->children.size() - 1; i >= 0; --i)
        if (root->children[i]) pending.push(root->children[i].ptr());
    // A negative at_most sets no limit. The count includes whatever out held on entry, so a limit
    // of 1 expects an empty list. Display, disabling and style roles play no part here, which lets
    // the value be read without a view.
    while (!pending.is_empty() && (at_most < 0 || out.size() < at_most)) {
        block* e = pending.pop();
        bool item = e->tag == tag_option ||
                    (which == option_markup::items && e->tag == tag_options) ||
                    e->attributes.value_or_empty(role_name) == u"option";
        if (item && (which != option_markup::checked_options || e->state.has(STATE_CHECKED)))
            out.push(tool::handle<block>(e));
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (e->children[i]) pending.push(e->children[i].ptr());
    }
}

tool::value option_value(block* option) {
    tool::ustring text;
    if (option->attributes.get(attr_value, text)) {
        // An empty "value" attribute means null, while a missing one falls back to the option's
        // text: an option reading Red without the attribute has the value "Red".
        if (text.is_empty()) return tool::value::make_null();
        return tool::value::from_string(text);
    }
    option->get_text(text);
    return tool::value::make_string(text.c_str());
}

select_ctl::selection_kind select_ctl::selection_mode(block* select) {
    tool::ustring mode;
    // The attribute's presence is enough for multiple selection, whatever it says; "checks" in any
    // letter case picks the checks mode.
    if (!select->attributes.get(attr_multiple, mode)) return single;
    mode.to_lower();
    return mode == u"checks" ? checks : multiple;
}

// Without a view the bits are written directly and the option's styles (a node's with its
// caption's subtree) dropped, so that a select that is not shown still answers its value.
// (Dropping the styles alone would leave such a select's value and keys unchanged: the open
// choice between the two is settled here for writing; the trees' helpers share it.)
void select_ctl::option_state(view* v, block* option, uint64_t bits, bool on) {
    bool node = is_option_node(v, option);
    if (!v) {
        if (on)
            option->state.set(bits);
        else
            option->state.clear(bits);
        option->drop_style(node, 0x0FFFFFFF);
        return;
    }
    // The comparison has to come before the write, since afterwards the wanted bits are already in
    // place.
    bool changed = on ? (option->state.bits() & bits) != bits : option->state.has(bits);
    if (on)
        (void)option->set_state_bits(v, bits);
    else
        (void)option->clear_state_bits(v, bits);
    // For a node whose CURRENT or CHECKED changed, the caption is asked to update as well, being a
    // separate element.
    if (changed && node && (bits & (STATE_CURRENT | STATE_CHECKED)) && option->children.size() &&
        option->children[0])
        v->request_element_update(option->children[0].ptr(), false);
}

// Initial states from the "selected" and "expanded" attributes, written directly.
void select_ctl::attach(view* v, block* element) {
    tool::array<block*> pending;
    for (int i = element->children.size() - 1; i >= 0; --i)
        if (element->children[i]) pending.push(element->children[i].ptr());
    while (!pending.is_empty()) {
        block* e = pending.pop();
        bool item =
            e->tag == tag_option || (e->tag != tag_options && element_role(v, e) == u"option");
        // An item that is also a node gets both treatments below: its selection marks and its
        // expansion marks.
        bool node = e->tag == tag_options || (item && is_option_node(v, e));
        if (item || node) {
            bool selected = e->attributes.contains(attr_selected);
            // Both bits are set or cleared together, so an option without "selected" also loses
            // marks it had before the behaviour came.
            e->state.set_bits(STATE_CHECKED | STATE_CURRENT, selected);
        }
        // The first child is the caption; with nothing after it there is nothing to open, and the
        // node gets neither expansion mark. Otherwise exactly one of the two is set.
        if (node && e->children.size() > 1) {
            bool open = e->attributes.contains(attr_expanded);
            e->state.set_bits(STATE_EXPANDED, open);
            e->state.set_bits(STATE_COLLAPSED, !open);
        }
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (e->children[i]) pending.push(e->children[i].ptr());
    }
    // Options styled before the behaviour came would keep styles of states they no longer
    // have: they are resolved again.
    if (!v) return;
    for (tool::handle<block>& c : element->children)
        if (c) c->drop_style(true, 0x0FFFFFFF);
    v->request_element_update(element, true);
}

// Marks are tried in order of strength: checked and current, then checked, then current, then
// simply the first item. The option returned may therefore carry no mark at all, and may be
// disabled. Null means there are no items to choose from. With a shown select, options in
// collapsed nodes are not considered.
block* select_ctl::current_option(view* v, block* select) {
    tool::array<tool::handle<block>> items = options_of(v, select, is_any_option_item);
    for (tool::handle<block>& o : items)
        if (o->state.has(STATE_CHECKED) && o->state.has(STATE_CURRENT)) return o.ptr();
    for (tool::handle<block>& o : items)
        if (o->state.has(STATE_CHECKED)) return o.ptr();
    if (block* c = first_current(items)) return c;
    return items.size() ? items[0].ptr() : nullptr;
}

void select_ctl::select_option(view* v, block* select, block* option, bool make_current,
                               bool toggle_expansion, bool scroll) {
    // Scrolling comes first and only for an option that is to become current.
    if (make_current) scroll_option(v, select, option, scroll ? scroll_page : scroll_near);
    uint64_t current = make_current ? STATE_CURRENT : 0;
    if (toggle_expansion) {
        // An option with no child beyond its caption cannot open, so it loses both expansion marks
        // instead of toggling.
        if (option->children.size() < 2) {
            option_state(v, option, STATE_EXPANDED | STATE_COLLAPSED, false);
        } else if (option->state.has(STATE_EXPANDED)) {
            option_state(v, option, STATE_EXPANDED, false);
            option_state(v, option, STATE_COLLAPSED | STATE_CHECKED | current, true);
        } else {
            option_state(v, option, STATE_EXPANDED | STATE_CHECKED | current, true);
        }
    }
    // Toggling may have set these bits already, and then the second write is skipped. Other
    // options are not touched: callers wanting a sole selection run clear_selection first.
    uint64_t wanted = STATE_CHECKED | current;
    if ((option->state.bits() & wanted) != wanted) option_state(v, option, wanted, true);
}

void select_ctl::unselect_option(view* v, block* select, block* option) {
    (void)select;
    if (option->state.has(STATE_CHECKED | STATE_CURRENT))
        option_state(v, option, STATE_CHECKED | STATE_CURRENT, false);
}

void select_ctl::clear_selection(view* v, block* select) {
    // The null view makes the walk enter collapsed nodes; with the real one a checked option
    // hidden in such a node would stay checked.
    for (tool::handle<block>& o : options_of(nullptr, select, is_any_option_item)) {
        if (!o->state.has(STATE_CHECKED | STATE_CURRENT)) continue;
        o->state.clear(STATE_ANCHOR);
        unselect_option(v, select, o.ptr());
    }
}

void select_ctl::toggle_option(view* v, block* select, block* option, uint32_t reason) {
    scroll_option(v, select, option, scroll_near);
    if (option->state.has(STATE_CHECKED)) {
        // Unchecking still makes the option current, so the keyboard carries on from it. The other
        // branch sets both marks.
        option_state(v, option, STATE_CURRENT, true);
        option_state(v, option, STATE_CHECKED, false);
    } else {
        option_state(v, option, STATE_CURRENT | STATE_CHECKED, true);
    }
    post(v, select, option, SELECT_STATE_CHANGED, reason);
}

void select_ctl::apply_selection(view* v, block* select, block* option, int op,
                                 bool toggle_expansion, bool scroll) {
    tool::handle<block> keep(option);
    // Found before any mark changes, because current_option decides by those marks. The handles
    // keep both options alive through the state changes that follow.
    tool::handle<block> current(current_option(v, select));
    switch (op) {
    case replace:
        // Clearing also takes the anchor off the options it unselects, so the new anchor is set
        // afterwards, even when the same option is chosen again.
        clear_selection(v, select);
        option->state.set(STATE_ANCHOR);
        select_option(v, select, option, true, toggle_expansion, scroll);
        return;
    case extend: {
        // Among the options of a range only the target becomes current, so the old current one
        // gives up the mark first.
        if (current && current.ptr() != option)
            option_state(v, current.ptr(), STATE_CURRENT, false);
        // One pass covers both directions. With A to E, the anchor on B and the target D, A is
        // unselected, B, C and D are selected, and E is unselected. With the anchor on D and the
        // target B, the range opens at the target and closes at the anchor. Disabled options are
        // not in the list and keep their state.
        tool::array<tool::handle<block>> list = options_of(v, select, is_plain_option);
        int phase = 0; // 0 before the range, 1 inside it, 2 after it
        bool anchor_first = false;
        for (tool::handle<block>& o : list) {
            bool is_anchor = o->state.has(STATE_ANCHOR);
            bool is_target = o.ptr() == option;
            if (phase == 0 && (is_anchor || is_target)) {
                phase = 1;
                anchor_first = !is_target;
                select_option(v, select, o.ptr(), is_target, false, true);
                // Anchor and target being the same option, the range ends where it began.
                if (is_anchor && is_target) phase = 2;
                continue;
            }
            if (phase == 1) {
                select_option(v, select, o.ptr(), is_target, false, true);
                if ((anchor_first && is_target) || (!anchor_first && is_anchor)) phase = 2;
                continue;
            }
            unselect_option(v, select, o.ptr());
        }
        return;
    }
    case toggle:
        // The old current mark goes first; toggle_option then sets it on the new option and posts
        // SELECT_STATE_CHANGED itself, whereas the other operations leave their events to the
        // caller.
        if (current) option_state(v, current.ptr(), STATE_CURRENT, false);
        option->state.set(STATE_ANCHOR);
        toggle_option(v, select, option, 0);
        return;
    case move_current:
        // The option already has the mark, so there is nothing to scroll or restyle. Otherwise
        // CURRENT and the anchor move and CHECKED stays as it was, which is how the checks mode
        // walks its list.
        if (current.ptr() == option && option->state.has(STATE_CURRENT)) return;
        [[fallthrough]];
    default:
        scroll_option(v, select, option, scroll ? scroll_page : scroll_near);
        if (current) option_state(v, current.ptr(), STATE_CURRENT, false);
        option->state.set(STATE_ANCHOR);
        option_state(v, option, STATE_CURRENT, true);
        return;
    }
}

// The target of a navigation key; null when the key finds none.
block* select_ctl::navigate_by_key(view* v, block* select, event_key& e) {
    uint32_t key = e.key_code();
    // In a right-to-left select the two arrows swap roles, so that the rest of the method can
    // treat left as closing and right as opening.
    if (select->state.has(STATE_IS_RTL)) {
        if (key == key_left)
            key = key_right;
        else if (key == key_right)
            key = key_left;
    }
    if (key == key_left || key == key_right) {
        block* c = current_option(v, select);
        if (!c) return nullptr;
        bool node = is_option_node(v, c) && c->children.size() > 1;
        if (key == key_left) {
            // Left on an open node closes it and leaves the selection where it is.
            if (node && c->state.has(STATE_EXPANDED)) {
                option_state(v, c, STATE_COLLAPSED, true);
                post(v, select, c, SELECT_STATE_CHANGED, 1);
                return c;
            }
            // On a leaf or a closed node, left goes to the nearest enclosing node. The climb ends
            // at this select or at any other select tag, so it cannot leave the list.
            for (block* p = c->parent; p && p != select && p->tag != tag_select; p = p->parent) {
                if (!is_option_node(v, p)) continue;
                apply_selection(v, select, p, replace, false, true);
                return p;
            }
            return nullptr;
        }
        // Right on a leaf finds no target; the null makes on_key leave the key unanswered.
        if (!node) return nullptr;
        if (!c->state.has(STATE_EXPANDED)) {
            option_state(v, c, STATE_EXPANDED, true);
            post(v, select, c, SELECT_STATE_CHANGED, 1);
            return c;
        }
        // The node is open, so right enters it: the walk starts below the node and its first entry
        // is the first option inside. With none inside, the node itself is returned and the key
        // still counts as used.
        tool::array<tool::handle<block>> inner = options_of(v, c, is_any_option_item);
        if (inner.size()) apply_selection(v, select, inner[0].ptr(), replace, false, true);
        return inner.size() ? inner[0].ptr() : c;
    }
    tool::array<tool::handle<block>> list = options_of(v, select, is_enabled_option);
    if (list.is_empty()) return nullptr;
    // Movement starts from the CURRENT mark, not from CHECKED. Without one, at is -1: up and end
    // then go to the last option, down and home to the first, and the page keys do nothing.
    block* current = first_current(list);
    int at = index_of(list, current);
    block* target = nullptr;
    switch (key) {
    case key_home:
        target = list[0].ptr();
        break;
    case key_end:
        target = list.last().ptr();
        break;
    case key_up:
        // On the first option up yields that option again, just as down does on the last one; the
        // list does not wrap.
        target = at < 0 ? list.last().ptr() : list[at > 0 ? at - 1 : 0].ptr();
        break;
    case key_down:
        target = at < 0 ? list[0].ptr() : list[at + 1 < list.size() ? at + 1 : at].ptr();
        break;
    case key_prior:
    case key_next: {
        int h = box_in_view(v, select).height();
        if (h <= 0 || !current) return nullptr;
        int top = box_in_view(v, select).top;
        int d = box_in_view(v, current).top - top;
        if (key == key_prior) {
            // Tops are measured from the select's top edge and pages counted in whole heights.
            // With a height of 200 and the current option at 250, the line is (1 - 1) * 200 = 0,
            // and the walk from the end stops at the first option above it, leaving the one after
            // it as target.
            int line = (d / h - 1) * h;
            for (int i = list.size() - 1; i >= 0; --i) {
                if (box_in_view(v, list[i].ptr()).top - top < line) break;
                target = list[i].ptr();
            }
            // A page that ends on the current option would not move, so it becomes a single step,
            // unless the list's start is reached.
            if (target == current) target = at > 0 ? list[at - 1].ptr() : current;
            if (!target) target = list[0].ptr();
        } else {
            // The line is the far edge of the next page: with a height of 200 and the current
            // option at 50 it is (0 + 2) * 200 = 400, and the target is the last option before the
            // first whose bottom reaches it.
            int line = (d / h + 2) * h;
            for (int i = 0; i < list.size(); ++i) {
                block* o = list[i].ptr();
                // A node is measured by its caption, because its own box extends over the options
                // inside it.
                block* measured = is_option_node(v, o) && o->children.size() && o->children[0]
                                      ? o->children[0].ptr()
                                      : o;
                if (box_in_view(v, measured).bottom - top >= line) break;
                target = o;
            }
            if (target == current) target = at + 1 < list.size() ? list[at + 1].ptr() : current;
            if (!target) target = list.last().ptr();
        }
        break;
    }
    default:
        return nullptr;
    }
    if (!target) return nullptr;
    bool shift = (e.modifiers() & MODIFIER_SHIFT) != 0;
    selection_kind mode = selection_mode(select);
    // Single mode always replaces. In the others shift extends from the anchor; without shift,
    // multiple mode replaces and the checks mode just moves the current mark.
    int op = mode == single ? replace : shift ? extend : mode == multiple ? replace : move_current;
    bool step = key == key_up || key == key_down;
    // An arrow at the end of the list changes nothing and posts nothing, yet returns the option so
    // that the key counts as answered.
    if (step && target == current) return target;
    apply_selection(v, select, target, op, false, !step);
    post(v, select, target, SELECT_SELECTION_CHANGED, 1);
    return target;
}

bool select_ctl::type_ahead(view* v, block* select, char16_t c) {
    tool::array<tool::handle<block>> list = options_of(v, select, is_enabled_option);
    if (list.is_empty()) return false;
    uint32_t wanted = tool::unicode_to_upper(c);
    // The search begins after the current option and wraps, trying the current one last. With five
    // options and index 3 current the order is 4, 0, 1, 2, 3, so typing the same letter again goes
    // on to the next match.
    int start = index_of(list, first_current(list)) + 1;
    for (int n = 0; n < list.size(); ++n) {
        block* o = list[(start + n) % list.size()].ptr();
        tool::ustring text;
        o->get_text(text);
        // Only the first character is compared, both sides in upper case.
        if (text.is_empty() || tool::unicode_to_upper(text[0]) != wanted) continue;
        apply_selection(v, select, o, replace, false, true);
        post(v, select, o, SELECT_SELECTION_CHANGED, 1);
        return true;
    }
    return false;
}

bool select_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.code() & SINKING) return false;
    tool::handle<block> keep(element);
    switch (e.plain_code()) {
    case KEY_DOWN:
        return navigate_by_key(v, element, e) != nullptr;
    case KEY_UP:
        // The toggle waits for the release of the space key, so that key repeat while it is held
        // does not flip the check back and forth.
        if (e.key_code() != key_space || selection_mode(element) != checks) return false;
        if (block* c = current_option(v, element)) toggle_option(v, element, c, 1);
        return true;
    case KEY_CHAR:
        // A character typed with any modifier is left to others instead of starting a search.
        if (e.modifiers()) return false;
        return type_ahead(v, element, char16_t(e.key_code()));
    default:
        return false;
    }
}

bool select_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (e.plain_code() != GOT_FOCUS) return false;
    block* c = current_option(v, element);
    if (!c) return false;
    // Reason 1 is the one track_press passes for a focus by mouse. The press then selects the
    // option under the pointer itself, so the focus marks one current without checking it. In the
    // checks mode focus never checks an option.
    bool check = e.reason != 1 && selection_mode(element) != checks;
    uint64_t bits = 0;
    if (!c->state.has(STATE_CURRENT)) bits |= STATE_CURRENT;
    if (check && !c->state.has(STATE_CHECKED)) bits |= STATE_CHECKED;
    if (bits) option_state(v, c, bits, true);
    // False even after marking an option, so the focus event is not claimed.
    return false;
}

bool select_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (e.code() & SINKING) return false;
    tool::handle<block> keep(element);
    uint32_t code = e.plain_code();
    bool main = (e.buttons() & BUTTON_MAIN) != 0;
    // Release and tick come before the option lookup: under capture the pointer may be outside
    // every option, and both must still be handled.
    if (code == MOUSE_UP) {
        if (v && v->get_capture() == element) v->set_capture(nullptr);
        return main;
    }
    if (code == MOUSE_TICK) return main && scroll_towards(v, element, e);
    tool::handle<block> option(option_at(v, element, e.target.ptr()));
    if (!option) return false;
    if (code == DROP) {
        // A drop opens the nearest node at or above the option. The search ends there even if that
        // node is already open.
        for (block* n = option.ptr(); n && n != element; n = n->parent) {
            if (!is_option_node(v, n)) continue;
            if (!n->state.has(STATE_EXPANDED)) option_state(v, n, STATE_EXPANDED, true);
            break;
        }
        post(v, element, option.ptr(), SELECT_SELECTION_CHANGED, 0);
        return true;
    }
    selection_kind mode = selection_mode(element);
    uint32_t mods = e.modifiers();
    // In multiple mode control is tested before shift, so both held together toggle the option
    // instead of extending the range.
    int op = mode == single              ? replace
             : mode == checks            ? ((mods & MODIFIER_SHIFT) ? extend : toggle)
             : (mods & MODIFIER_CONTROL) ? toggle
             : (mods & MODIFIER_SHIFT)   ? extend
                                         : replace;
    bool node = is_option_node(v, option.ptr());
    bool glyph = node && on_glyph(v, option.ptr(), e);
    if (code == MOUSE_DCLICK) {
        if (!main) return false;
        if (mode == checks) {
            if (!node && option->tag == tag_option && on_glyph(v, option.ptr(), e))
                option_state(v, option.ptr(), STATE_CHECKED, !option->state.has(STATE_CHECKED));
        } else {
            // Outside the checks mode a double click on a node also opens or closes it, as the
            // node flag is passed as toggle_expansion.
            apply_selection(v, element, option.ptr(), op, node, true);
            post(v, element, option.ptr(), SELECT_STATE_CHANGED, 0);
        }
        return true;
    }
    if (code == MOUSE_MOVE) {
        // Moving over a node's glyph with the button held must do nothing, or each move would open
        // and close the node in turn.
        if (glyph || !main) return false;
        if (v && !e.is_handled()) v->set_capture(element);
    } else if (code == MOUSE_DOWN) {
        if (main && v && !e.is_handled()) v->set_capture(element);
    } else {
        return false;
    }
    if (mode == checks) {
        // In the checks mode the check changes only when the press or drag is on a leaf's glyph;
        // anywhere else on the option just the current mark moves.
        if (main && option->tag == tag_option && !node && on_glyph(v, option.ptr(), e))
            option_state(v, option.ptr(), STATE_CHECKED, !option->state.has(STATE_CHECKED));
        apply_selection(v, element, option.ptr(), move_current, false, true);
        post(v, element, option.ptr(), SELECT_SELECTION_CHANGED, 0);
    } else if (glyph) {
        if (!main) return false;
        // A press on a node's glyph selects the node and toggles its expansion in one call, hence
        // the two events.
        apply_selection(v, element, option.ptr(), replace, true, true);
        post(v, element, option.ptr(), SELECT_SELECTION_CHANGED, 0);
        post(v, element, option.ptr(), SELECT_STATE_CHANGED, 0);
    } else if (mode == single) {
        // Noted before the selection sets the mark. A drag that stays on one option would
        // otherwise post an event for each move.
        bool was_checked = option->state.has(STATE_CHECKED);
        apply_selection(v, element, option.ptr(), op, false, true);
        if (!was_checked) post(v, element, option.ptr(), SELECT_SELECTION_CHANGED, 0);
    } else if (main || !option->state.has(STATE_CHECKED)) {
        // A button other than the main one gets here only on an unchecked option, so pressing it
        // on one of several selected options keeps them all.
        apply_selection(v, element, option.ptr(), op, false, true);
        post(v, element, option.ptr(), SELECT_SELECTION_CHANGED, 0);
    }
    return main;
}

// A step of the list towards a pointer held outside it, each one through the element's own
// scroll handling.
bool select_ctl::scroll_towards(view* v, block* element, const event_mouse& e) {
    if (!v) return true;
    gool::rect box = element->box_rect_in_view(v);
    gool::point p = e.view_position();
    int x = p.x - box.left, y = p.y - box.top;
    uint32_t code = 0;
    bool vertical = true;
    // Vertical is tested first, so a pointer beyond a corner scrolls vertically. Inside the box
    // the code stays 0 and no step is made.
    if (y < 0) {
        code = SCROLL_STEP_MINUS;
    } else if (y >= box.height()) {
        code = SCROLL_STEP_PLUS;
    } else if (x < 0) {
        code = SCROLL_STEP_MINUS;
        vertical = false;
    } else if (x >= box.width()) {
        code = SCROLL_STEP_PLUS;
        vertical = false;
    }
    if (code) {
        // The step goes through the element's own handler; for vertical steps on_scroll below
        // answers, while it refuses horizontal ones.
        event_scroll step(element, code, vertical, 0);
        (void)element->on_scroll(v, step);
    }
    return true;
}

// Vertical steps and pages by whole options, from the select's current scroll position.
bool select_ctl::on_scroll(view* v, block* element, event_scroll& e) {
    if ((e.code() & SINKING) || !e.is_vertical() || !v) return false;
    uint32_t code = e.plain_code();
    if (code != SCROLL_STEP_PLUS && code != SCROLL_STEP_MINUS && code != SCROLL_PAGE_PLUS &&
        code != SCROLL_PAGE_MINUS)
        return false;
    tool::handle<block> keep(element);
    tool::array<tool::handle<block>> rows = options_of(v, element, is_scroll_row);
    if (rows.is_empty()) return false;
    gool::rect box = element->box_rect_in_view(v);
    int h = box.height();
    // Positions are relative to the select's top edge, so rows scrolled out above are negative.
    // bottom_of is one past the inclusive bottom edge: it is the distance that brings the next row
    // to the top.
    auto top_of = [&](int i) { return rows[i]->box_rect_in_view(v).top - box.top; };
    auto bottom_of = [&](int i) { return rows[i]->box_rect_in_view(v).bottom + 1 - box.top; };
    auto fully_visible = [&](int i) { return top_of(i) >= 0 && bottom_of(i) - 1 < h; };
    int first_visible = -1;
    for (int i = 0; i < rows.size() && first_visible < 0; ++i)
        if (fully_visible(i)) first_visible = i;
    int last = rows.size() - 1;
    int offset = 0;
    switch (code) {
    case SCROLL_STEP_PLUS:
        // With rows of 20 and the first one flush with the top, the offset is 20 and the second
        // row takes its place.
        offset = bottom_of(first_visible >= 0 ? first_visible : last);
        break;
    case SCROLL_STEP_MINUS:
        // The row above the first fully visible one has a negative top, so the offset scrolls back
        // by just enough to show it.
        offset = top_of(first_visible > 0 ? first_visible - 1 : 0);
        break;
    case SCROLL_PAGE_PLUS: {
        int i = first_visible >= 0 ? first_visible : 0;
        while (i <= last && fully_visible(i))
            ++i;
        // The first row that is not fully visible is passed over.
        offset = top_of(i + 1 <= last ? i + 1 : last);
        break;
    }
    default: {
        int i = 0;
        // Finds the first row no more than a page above the top. With a height of 100 and tops at
        // -150, -120 and -90, the offset is -90.
        while (i < last && top_of(i) < -h)
            ++i;
        offset = top_of(i);
        break;
    }
    }
    gool::point at = element->scroll_position();
    int y = at.y + offset;
    // The options' whole height against the height of the list's content box.
    int content = element->content_height_at_width(v);
    int client = element->content_rect_in_view(v).height();
    // Keeps the position between 0 and the hidden height: content of 500 in a box of 200 allows at
    // most 300, and content that fits allows 0.
    int most = content > client ? content - client : 0;
    y = y < 0 ? 0 : y > most ? most : y;
    (void)v->set_scroll_pos(element, 2, false, gool::point(at.x, y));
    return true;
}

bool select_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    int content = element->intrinsic[intrinsic_max_width];
    // Room for the vertical scroll bar is added to the maximum width but not to the minimum below.
    // An undefined size counts as 0, so that the marker value does not enter the sum.
    value = (content == UNDEFINED_SIZE ? 0 : content) + (v ? v->scrollbar_width() : 0);
    return true;
}

bool select_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    (void)v;
    int content = element->intrinsic[intrinsic_min_width];
    value = content == UNDEFINED_SIZE ? 0 : content;
    return true;
}

// Rows of the first laid-out leaf option: "size" rows, or half the screen for a popup list.
bool select_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    if (!v) return false;
    tool::handle<style> s = element->get_style(v);
    int32_t flow = s ? s->rect.flow.kind() : 0;
    if (flow != 0 && flow != flow_keyword_vertical) return false;
    tool::ustring size_text;
    // Without a "size" attribute the number of direct children serves as the row count. A size
    // that does not parse gives 0, and the method then declines to answer.
    int rows = element->children.size();
    if (element->attributes.get(attr_size, size_text) &&
        !tool::parse_int_wide(size_text.c_str(), rows))
        rows = 0;
    if (rows <= 0) return false;
    // The null view lets the list include undisplayed options; the loop below passes over those
    // without a height. With no leaf at all a row counts as 14, and with none laid out it stays 0.
    tool::array<tool::handle<block>> leaves = options_of(nullptr, element, is_leaf_option);
    int row = leaves.is_empty() ? 14 : 0;
    for (tool::handle<block>& o : leaves) {
        int h = o->box_rect_in_view(v).height();
        if (h > 0) {
            row = h;
            break;
        }
    }
    if ((element->flags & flag_popup_position)) {
        int half = v->screen_height() / 2;
        // Half the screen is rounded down to whole rows: a screen of 1080 with rows of 25 gives
        // 540 / 25 = 21 rows, or 525. Content shorter than that sets the height itself. A row
        // height of 0 must not reach the division.
        int whole = row > 0 ? half / row * row : half;
        int content = element->content_height();
        value = content > 0 && content < whole ? content : whole;
        return true;
    }
    value = rows * row;
    return true;
}

bool select_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    if (selection_mode(element) == single) {
        tool::array<tool::handle<block>> first;
        options_by_markup(element, option_markup::checked_options, first, 1);
        // With nothing checked, value is left as the caller passed it and the call still succeeds.
        // The other modes return an array, which may be empty.
        if (first.is_empty()) return true;
        value = option_value(first[0].ptr());
        return true;
    }
    tool::array<tool::handle<block>> found;
    options_by_markup(element, option_markup::checked_options, found);
    value = tool::value::make_array(0);
    for (tool::handle<block>& o : found)
        value.array_push(option_value(o.ptr()));
    return true;
}

// Compared as strings when the wanted value is one.
bool values_match(const tool::value& option, const tool::value& wanted) {
    // Both sides become text, so the string "5" also matches an option whose value is the number
    // 5.
    if (wanted.is_string()) return option.to_string() == wanted.to_string();
    return option == wanted;
}

bool select_ctl::set_value(view* v, block* element, const tool::value& value) {
    tool::handle<block> keep(element);
    // The old selection goes before the search, so a value that matches no option leaves the
    // select without a selection and returns false.
    clear_selection(v, element);
    tool::array<tool::handle<block>> options;
    options_by_markup(element, option_markup::options, options);
    bool single_mode = selection_mode(element) == single;
    bool any = false;
    for (tool::handle<block>& o : options) {
        tool::value own = option_value(o.ptr());
        bool match = false;
        // In the modes with several selections an array selects each option matching one of its
        // items. In single mode an array is compared as one value.
        if (!single_mode && value.is_array()) {
            for (const tool::value& item : value.get_elements())
                if (values_match(own, item)) match = true;
        } else {
            match = values_match(own, value);
        }
        if (!match) continue;
        select_option(v, element, o.ptr(), true, false, true);
        any = true;
        // When several options share the value, single mode keeps the first in document order.
        if (single_mode) break;
    }
    return any;
}

// In single mode CHECKED on one option first clears the others. The popup list of a
// drop-down leaves the change to the drop-down above it.
bool select_ctl::set_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    // Changes without CHECKED, changes to the select itself and the other modes need no
    // exclusivity and go to the base class.
    if (!(bits & STATE_CHECKED) || selection_mode(owner) != single || target == owner)
        return builtin_ctl::set_element_state(v, owner, target, bits);
    // Clearing must precede setting, since it would take the mark off the target as well.
    clear_selection(v, owner);
    if (v)
        (void)target->set_state_bits(v, bits);
    else
        target->state.set(bits);
    block* parent = owner->parent;
    // The owner is such a list when it is the third child of a "select-dropdown" element. The bits
    // are already set by then; the result alone differs.
    bool in_dropdown = parent && parent->children.size() > 2 &&
                       parent->children[2].ptr() == owner &&
                       parent->attributes.value_or_empty(attr_type) == u"select-dropdown";
    return !in_dropdown;
}

void register_select_behaviors() {
    register_builtin<select_ctl>(builtin_behavior::select);
    register_builtin<dropdown_select_ctl>(builtin_behavior::dropdown_select);
    register_builtin<tree_ctl>(builtin_behavior::tree);
    register_builtin<tree_checkmarks_ctl>(builtin_behavior::tree_checkmarks);
}

} // namespace html
