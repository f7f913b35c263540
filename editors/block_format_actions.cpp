// Block format records: paragraphs, headings, preformatted blocks, lists, indentation and
// alignment, each command one record of reversible steps over the selected blocks.
#include "editors/editing_actions.h"

#include "css/values/keyword_values.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

#include <unordered_map>

namespace rubric {

// The document's nodes by uid, from one walk made at the first look-up, so that undoing many
// steps does not walk the tree for each; a node that came back into the tree after the walk is
// found by a walk of its own. The handles keep the nodes a step takes out alive while the
// index lives.
class uid_index {
public:
    explicit uid_index(editor_view* view) : view_(view) {}
    node* find(uint32_t uid) {
        node* root = view_->document() ? view_->document()->root() : nullptr;
        if (!root || uid == 0) return nullptr;
        if (!filled_) fill(root);
        auto found = nodes_.find(uid);
        if (found != nodes_.end()) return found->second;
        node* n = root->find_by_uid(uid);
        if (n) nodes_[uid] = n;
        return n;
    }

private:
    void fill(node* root) {
        struct collector : dom_walk_callback {
            std::unordered_map<uint32_t, tool::handle<node>>* out = nullptr;
            bool on_node(node* n) override {
                (*out)[n->uid()] = n;
                return false;
            }
        } each;
        each.out = &nodes_;
        (void)root->walk(each);
        filled_ = true;
    }

    editor_view* view_;
    bool filled_ = false;
    std::unordered_map<uint32_t, tool::handle<node>> nodes_;
};

namespace {

bool is_list_tag(uint32_t tag) {
    return tag >= rich_ul && tag <= rich_menu;
}

bool same_attributes(const html::attribute_list& a, const html::attribute_list& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).id != b.at(i).id || a.at(i).value != b.at(i).value) return false;
    return true;
}

node* previous_sibling(node* n) {
    node* p = n->parent();
    return p && n->index() > 0 ? p->child(n->index() - 1) : nullptr;
}

node* next_sibling(node* n) {
    node* p = n->parent();
    return p ? p->child(n->index() + 1) : nullptr;
}

// Takes the child out without the cell's placeholder paragraph: the steps put every child
// back themselves.
void take_child(node* parent, int index) {
    parent->node::remove_child(index);
}

} // namespace

element* insert_element_step::make(node* parent, uint32_t tag, int at) {
    element* e = new element(tag);
    tool::handle<node> keep(e);
    (void)parent->insert_child(e, at);
    parent_uid = parent->uid();
    element_uid = e->uid();
    index = e->index();
    return e;
}

bool insert_element_step::undo(uid_index& nodes) {
    node* e = nodes.find(element_uid);
    node* parent = e ? e->parent() : nullptr;
    if (!parent || parent->uid() != parent_uid) return false;
    take_child(parent, e->index());
    return true;
}

void retag_step::make(node* n, uint32_t tag, const html::attribute_list* attributes) {
    node_uid = n->uid();
    old_tag = n->tag;
    new_tag = tag;
    n->tag = tag & 0xFFFF;
    if (attributes) {
        has_attributes = true;
        old_attributes = n->attributes;
        new_attributes = *attributes;
        n->set_attributes(new_attributes);
    }
    n->invalidate(true);
}

bool retag_step::undo(uid_index& nodes) {
    node* n = nodes.find(node_uid);
    if (!n) return false;
    n->tag = old_tag;
    if (has_attributes) n->set_attributes(old_attributes);
    n->invalidate(true);
    return true;
}

namespace {

// Moves the children of from after the index, in order, to the end of to.
void move_children_after(node* from, int index, node* to) {
    while (from->child_count() > index + 1) {
        tool::handle<node> child(from->child(index + 1));
        take_child(from, index + 1);
        (void)to->insert_child(child, -1);
    }
}

} // namespace

bool split_element_step::make(node* e, int at) {
    node* parent = e->parent();
    if (!parent || e->kind() != kind_element) return false;
    element* copy = new element(e->tag);
    tool::handle<node> keep(copy);
    copy->attributes = e->attributes;
    (void)parent->insert_child(copy, e->index() + 1);
    element_uid = e->uid();
    copy_uid = copy->uid();
    index = at;
    move_children_after(e, at, copy);
    return true;
}

bool split_element_step::undo(uid_index& nodes) {
    node* e = nodes.find(element_uid);
    node* copy = nodes.find(copy_uid);
    if (!e || !copy || !copy->parent()) return false;
    while (copy->child_count() > 0) {
        tool::handle<node> child(copy->child(0));
        take_child(copy, 0);
        (void)e->insert_child(child, -1);
    }
    take_child(copy->parent(), copy->index());
    return true;
}

namespace {

// The move of a step from the state before it: out of the old parent, into the new one at the
// asked index with the asked tag (paragraphs only), the emptied old parent out of its own.
void do_move(move_node_step& s, node* n, node* to) {
    tool::handle<node> keep(n);
    node* from = n->parent();
    take_child(from, n->index());
    (void)to->insert_child(n, s.asked_index);
    if (n->kind() == kind_paragraph) n->tag = s.asked_tag & 0xFFFF;
    s.new_tag = n->tag;
    s.new_index = n->index();
    n->invalidate(true);
    s.emptied_parent_uid = 0;
    s.emptied_index = -1;
    node* grand = from->parent();
    if (from->child_count() != 0 || !grand || from->kind() != kind_element) return;
    s.emptied_parent_uid = grand->uid();
    s.emptied_index = from->index();
    s.held_parent = from;
    take_child(grand, from->index());
}

} // namespace

bool move_node_step::make(node* n, node* new_parent, int at, uint32_t tag) {
    node* from = n->parent();
    if (!from || !new_parent || new_parent->is_ancestor_of(n, true)) return false;
    // A block stays in its cell, and a cell keeps a child: cells never leave their rows.
    if (from->ancestor_of_kind(kind_cell) != new_parent->ancestor_of_kind(kind_cell)) return false;
    if (from->kind() != kind_element && from->child_count() == 1) return false;
    node_uid = n->uid();
    old_parent_uid = from->uid();
    old_index = n->index();
    old_tag = n->tag;
    new_parent_uid = new_parent->uid();
    asked_index = at;
    asked_tag = tag;
    do_move(*this, n, new_parent);
    return true;
}

bool move_node_step::undo(uid_index& nodes) {
    node* n = nodes.find(node_uid);
    node* holder = n ? n->parent() : nullptr;
    if (!holder || holder->uid() != new_parent_uid) return false;
    if (emptied_parent_uid) {
        node* grand = nodes.find(emptied_parent_uid);
        if (!grand || !held_parent) return false;
        (void)grand->insert_child(held_parent, emptied_index);
        held_parent = nullptr;
    }
    node* from = nodes.find(old_parent_uid);
    if (!from) return false;
    tool::handle<node> keep(n);
    take_child(holder, n->index());
    (void)from->insert_child(n, old_index);
    n->tag = old_tag;
    n->invalidate(true);
    return true;
}

void collect_range_nodes(visitor& v, tool::array<node*>& out) {
    v.collect_nodes(out, true);
    // The walk never counts the paragraph it starts in.
    bookmark first = v.to_start();
    node* start = first.get_node();
    if (!start || !start->holds_text() || out.index_of(start) >= 0) return;
    for (node* n : out)
        if (start->is_ancestor_of(n, true)) return;
    out.insert(0, start);
}

node* list_container(node* n) {
    node* p = n ? n->parent() : nullptr;
    return p && (p->tag == rich_blockquote || is_list_tag(p->tag)) ? p : nullptr;
}

node* block_insertion_point(node* n, int& index) {
    for (; n; n = n->parent()) {
        node* p = n->parent();
        if (!p) return nullptr;
        int k = p->kind();
        if (k == kind_element || k == kind_cell || k == kind_body) {
            index = n->index();
            return p;
        }
    }
    return nullptr;
}

namespace {

// What a command's steps are made with, appended to the record as they are made.
struct block_run {
    editor_view* view;
    block_format_action& record;

    void insert_element(node* parent, uint32_t tag, int at, element*& out,
                        const html::attribute_list* attributes = nullptr) {
        tool::handle<insert_element_step> s(new insert_element_step());
        out = s->make(parent, tag, at);
        if (attributes) out->set_attributes(*attributes);
        record.steps.push(s.ptr());
    }
    void retag(node* n, uint32_t tag, const html::attribute_list* attributes) {
        if (n->tag == (tag & 0xFFFF) &&
            (!attributes || same_attributes(*attributes, n->attributes)))
            return;
        tool::handle<retag_step> s(new retag_step());
        s->make(n, tag, attributes);
        record.steps.push(s.ptr());
    }
    void split(node* e, int at) {
        tool::handle<split_element_step> s(new split_element_step());
        if (s->make(e, at)) record.steps.push(s.ptr());
    }
    // Takes back the last step (an element inserted for a move that could not be made).
    void cancel_last() {
        if (record.steps.is_empty()) return;
        uid_index nodes(view);
        (void)record.steps.last()->undo(nodes);
        record.steps.pop();
    }
    bool move(node* n, node* to, int at, uint32_t tag) {
        tool::handle<move_node_step> s(new move_node_step());
        if (!s->make(n, to, at, tag)) return false;
        record.steps.push(s.ptr());
        return true;
    }
    // When the last moved node ends its container and the container's next sibling has the
    // tag, that sibling's children join the container.
    void join_after(node* last, uint32_t tag) {
        if (!last || !last->parent() || next_sibling(last)) return;
        node* container = last->parent();
        node* following = next_sibling(container);
        if (!following || following->tag != tag || following->kind() != kind_element) return;
        while (following->child_count() > 0) {
            node* child = following->child(0);
            if (!move(child, container, -1, child->tag)) return;
        }
    }
};

// The blocks a command works on: the nodes the selection's range passes wholly, the node it
// ends in and the paragraph it starts in. Cells and rows stand for the blocks inside them, so
// that no command moves a cell or a row out of its table.
void collect_blocks(editor_view* view, tool::array<node*>& out) {
    visitor v(view->document());
    (void)view->visit_selection(v);
    tool::array<node*> nodes;
    collect_range_nodes(v, nodes);
    tool::array<node*> pending;
    for (int i = nodes.size() - 1; i >= 0; --i)
        pending.push(nodes[i]);
    while (!pending.is_empty()) {
        node* n = pending.pop();
        if (!n || !n->parent()) continue;
        if (n->kind() == kind_cell || n->kind() == kind_row) {
            for (int k = n->child_count() - 1; k >= 0; --k)
                pending.push(n->child(k));
            continue;
        }
        out.push(n);
    }
}

// The code the command sets: 0 for an invalid one and for the view's current alignment.
int alignment_code_for(editor_view* view, uint32_t a) {
    int code = a >= 1 && a <= 4 ? int(a) : 0;
    return view->typing_alignment() == (code ? code : 1) ? 0 : code;
}

int apply_alignment(block_run& run, const tool::array<node*>& nodes, int code) {
    tool::ustring text = code ? html::align_text(code) : tool::ustring();
    for (node* n : nodes) {
        html::attribute_list changed = n->attributes;
        (void)changed.set(html::attr_align, text);
        run.retag(n, n->tag, &changed);
    }
    return code ? code : 1;
}

void indent_increase(block_run& run, const tool::array<node*>& nodes) {
    node* last = nullptr;
    uint32_t container_tag = rich_blockquote;
    for (node* n : nodes) {
        if (!n->parent() || n->preserves_white_space()) continue;
        node* target = previous_sibling(n);
        if (target &&
            (target->tag == rich_ul || target->tag == rich_ol || target->tag == rich_blockquote) &&
            target->kind() == kind_element) {
            container_tag = target->tag;
        } else {
            node* l = list_container(n);
            container_tag =
                l && (l->tag == rich_ul || l->tag == rich_ol) ? l->tag : rich_blockquote;
            element* made = nullptr;
            run.insert_element(n->parent(), container_tag, n->index(), made);
            target = made;
        }
        uint32_t tag = n->tag;
        bool fresh = target->child_count() == 0;
        if (target->tag == rich_ul || target->tag == rich_ol)
            tag = rich_li;
        else if (target->tag == rich_blockquote && fresh)
            tag = rich_text;
        if (run.move(n, target, -1, tag))
            last = n;
        else if (fresh)
            run.cancel_last();
    }
    run.join_after(last, container_tag);
}

void indent_decrease(block_run& run, const tool::array<node*>& nodes) {
    for (int i = nodes.size() - 1; i >= 0; --i) {
        node* n = nodes[i];
        if (!n->parent() || n->preserves_white_space()) continue;
        node* l = list_container(n);
        node* g = l && l->kind() == kind_element ? l->parent() : nullptr;
        if (!g) continue;
        uint32_t tag = n->tag;
        if (tag == rich_li && g->tag != rich_ul && g->tag != rich_ol) tag = rich_p;
        if ((tag == rich_dd || tag == rich_dt) && g->tag != rich_dl) tag = rich_p;
        if (n->index() != 0) {
            if (n->index() != l->child_count() - 1) run.split(l, n->index());
            (void)run.move(n, g, l->index() + 1, tag);
        } else {
            (void)run.move(n, g, l->index(), tag);
        }
    }
}

int make_list(block_run& run, const tool::array<node*>& nodes, uint32_t t) {
    // Another tag would make elements that are no list.
    bool list_tag = t == rich_ul || t == rich_ol || t == rich_dt || t == rich_dd;
    if (nodes.is_empty() || !list_tag) return 0;
    node* p = nodes[0]->parent();
    bool whole = (t == rich_ul || t == rich_ol) && p && p->kind() == kind_element &&
                 nodes.size() == p->child_count();
    for (node* n : nodes)
        whole = whole && n->parent() == p;
    if (whole) {
        run.retag(p, t, nullptr);
        return 1;
    }
    uint32_t item = rich_li, list = t;
    if (t == rich_dt || t == rich_dd) {
        item = t;
        list = rich_dl;
    }
    int moved = 0;
    node* last = nullptr;
    for (node* n : nodes) {
        if (!n->parent() || n->preserves_white_space()) continue;
        node* l = list_container(n);
        if (l && l->tag == list) continue;
        node* before = previous_sibling(n);
        bool done = false;
        if (before && before->tag == list && before->kind() == kind_element) {
            done = run.move(n, before, -1, item);
        } else {
            element* made = nullptr;
            run.insert_element(n->parent(), list, n->index(), made);
            done = run.move(n, made, 0, item);
            if (!done) run.cancel_last();
        }
        if (done) {
            ++moved;
            last = n;
        }
    }
    run.join_after(last, list);
    return moved ? int(list) : 0;
}

void block_tag(block_run& run, const tool::array<node*>& nodes, uint32_t tag,
               const html::attribute_list* attributes) {
    for (node* n : nodes)
        if (n->kind() == kind_paragraph) run.retag(n, tag, attributes);
}

void preformatted(block_run& run, const tool::array<node*>& nodes,
                  const html::attribute_list* attributes) {
    if (nodes.is_empty()) return;
    node* first = nodes[0];
    node* p = first->parent();
    if (p && p == nodes.last()->parent() && p->tag == rich_pre) {
        for (node* n : nodes) {
            node* l = n->parent();
            node* g = l ? l->parent() : nullptr;
            if (!g) return;
            bool first_child = n->index() == 0;
            if (!first_child && n->index() != l->child_count() - 1) run.split(l, n->index());
            (void)run.move(n, g, first_child ? l->index() : l->index() + 1, rich_p);
        }
        return;
    }
    node* target = previous_sibling(first);
    if (!target || target->tag != rich_pre || target->kind() != kind_element) {
        int at = 0;
        node* parent = block_insertion_point(first, at);
        if (!parent) return;
        element* made = nullptr;
        run.insert_element(parent, rich_pre, at, made, attributes);
        target = made;
    }
    bool fresh = target->child_count() == 0;
    for (node* n : nodes)
        if (n->parent() && !target->is_ancestor_of(n, true))
            (void)run.move(n, target, -1, rich_text);
    if (fresh && target->child_count() == 0) run.cancel_last();
}

// An element the command took away (an unwrapped PRE, an emptied list) may have held an end
// of the selection, and an end after an element's last child is no caret position once the
// command moved children out of it: such an end goes to the first caret position of the blocks
// worked on when it was the selection's start, past their last one when it was its end.
void keep_selection_in_document(editor_view* view, const tool::array<node*>& blocks) {
    document* doc = view->document();
    editor_selection& s = view->selection();
    auto inside = [doc](const bookmark& b) {
        return b.is_empty() ||
               (b.is_valid() && b.get_node()->owner_document() == doc && b.at_caret_position());
    };
    if (inside(s.caret_position) && inside(s.anchor_position)) return;
    node* first = nullptr;
    node* last = nullptr;
    for (node* n : blocks)
        if (n && n->owner_document() == doc) {
            if (!first) first = n;
            last = n;
        }
    visitor v(doc);
    bookmark start, end;
    if (first && v.set_position(first, -1)) start = v.next_caret_position();
    if (last && v.set_position(last, last->last_position() + 1)) end = v.prev_caret_position();
    if (!start.is_valid() && v.to_start().is_valid()) start = v.next_caret_position();
    if (!end.is_valid()) end = start;
    bool had_anchor = !s.anchor_position.is_empty();
    bool caret_first = had_anchor && !s.anchor_first;
    bookmark caret = inside(s.caret_position) ? s.caret_position : caret_first ? start : end;
    bookmark anchor = inside(s.anchor_position) ? s.anchor_position : caret_first ? end : start;
    s.clear();
    if (had_anchor && anchor.is_valid() && anchor != caret) {
        s.set_caret(anchor, false);
        s.set_caret(caret, true);
    } else {
        s.set_caret(caret, false);
    }
}

} // namespace

bool block_format_action::perform(editor_view* view, int command_code, uint32_t first,
                                  const html::attribute_list* attributes) {
    document* doc = view->document();
    if (!doc || !doc->root()) return false;
    // Alignment keeps the code its first run chose, so that a redo sets the same text.
    bool again = command == command_code && value == first && command == 521 && alignment_code >= 0;
    command = command_code;
    value = first;
    has_attributes = attributes != nullptr;
    if (attributes && attributes != &this->attributes) this->attributes = *attributes;
    selection.save(view);
    tool::array<node*> nodes;
    collect_blocks(view, nodes);
    view->selection().invalidate_selection();
    block_run run{view, *this};
    int alignment = 0;
    switch (command) {
    case 521:
        if (!again) alignment_code = alignment_code_for(view, first);
        alignment = apply_alignment(run, nodes, alignment_code);
        break;
    case 522:
        indent_decrease(run, nodes);
        break;
    case 523:
        indent_increase(run, nodes);
        break;
    case 524:
        (void)make_list(run, nodes, first);
        break;
    case 525:
        block_tag(run, nodes, rich_text, attributes);
        break;
    case 526:
        block_tag(run, nodes, rich_p, attributes);
        break;
    case 772:
    case 773:
    case 774:
    case 775:
    case 776:
    case 777:
        block_tag(run, nodes, uint32_t(rich_h1 + (command - 772)), attributes);
        break;
    case 778:
        preformatted(run, nodes, attributes);
        break;
    default:
        break;
    }
    view->refresh();
    keep_selection_in_document(view, nodes);
    view->pick_typing_style(view->selection().caret());
    // The align attribute is not part of the paragraph's style: the view's alignment is the
    // command's result.
    if (alignment) {
        view->set_typing_alignment(alignment);
        view->flush_format();
    }
    view->typing_state_changed(0);
    return true;
}

bool block_format_action::undo(editor_view* view) {
    view->selection().clear();
    uid_index nodes(view);
    for (int i = steps.size() - 1; i >= 0; --i)
        if (!steps[i]->undo(nodes)) return false;
    view->refresh();
    selection.restore(view);
    return true;
}

void block_format_action::redo(editor_view* view) {
    // Made again from the saved selection: an earlier record's redo may have given the blocks
    // new uids.
    selection.restore(view);
    steps.clear();
    (void)perform(view, command, value, has_attributes ? &attributes : nullptr);
}

bool format_blocks_undoable(undo_stack& stack, int command, uint32_t first,
                            const html::attribute_list* attributes) {
    editor_view* view = stack.owner();
    if (!view || !view->document()) return false;
    tool::handle<block_format_action> record(new block_format_action());
    if (!record->perform(view, command, first, attributes) || record->steps.is_empty())
        return false;
    stack.push(record);
    return true;
}

} // namespace rubric
