// The text edit records: typed characters with the rule that merges a run of typing, removal
// of a range or of one node, and the insertion of a paragraph break or of plain text.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

namespace rubric {

namespace {

// The next caret position after the bookmark over the whole document; the empty bookmark
// when there is none.
bookmark next_caret_after(document* doc, const bookmark& b) {
    visitor v(doc);
    if (!v.set_position(b.get_node(), b.position)) return bookmark();
    bookmark next = v.next_caret_position();
    return next.is_valid() ? next : bookmark();
}

bookmark prev_caret_before(document* doc, const bookmark& b) {
    visitor v(doc);
    if (!v.set_position(b.get_node(), b.position)) return bookmark();
    bookmark prev = v.prev_caret_position();
    return prev.is_valid() ? prev : bookmark();
}

// The caret one character forward, as the next-character motion moves it.
void caret_one_forward(editor_view* view) {
    view->navigate(0, false, false, false);
}

paragraph* paragraph_of(const bookmark& b) {
    node* n = b.get_node();
    return n && n->kind() == kind_paragraph ? static_cast<paragraph*>(n) : nullptr;
}

// Repaints the box after an edit of its paragraph: the box alone, grown by 5, when the edit
// left its size as it was, everything otherwise.
void repaint_edit(editor_view* view, const gool::rect& before, const gool::rect& after) {
    if (before == after) {
        gool::rect r(after.left - 5, after.top - 5, after.right + 5, after.bottom + 5);
        view->invalidate(view->to_view_rect(r));
        return;
    }
    view->invalidate_all();
}

// The container a new paragraph may go into: not a table or a row, whose children are rows
// and cells only.
element* holds_paragraphs(node* n) {
    element* container = n ? n->as_container() : nullptr;
    if (!container || container->kind() == kind_table || container->kind() == kind_row)
        return nullptr;
    return container;
}

// Whether a table cell, or a row or table an end stands in, lies on the way from the node up
// to (not including) the ancestor: a range may take a table only whole, never cells out of
// their rows.
bool table_part_below(node* n, node* ancestor) {
    for (; n && n != ancestor; n = n->parent())
        if (n->kind() == kind_cell || n->kind() == kind_row || n->kind() == kind_table) return true;
    return false;
}

bool crosses_cell(const bookmark& a, const bookmark& b) {
    node* common = node::common_ancestor(a.get_node(), b.get_node());
    // Ends meeting in a row take its cells whole, and ends meeting in a table take rows whole,
    // unless they span the table from its start to its end.
    if (common && common->kind() == kind_row) return true;
    if (common && common->kind() == kind_table)
        return !(a.get_node() == common && b.get_node() == common && a.position < 0 &&
                 b.position > common->last_position());
    return table_part_below(a.get_node(), common) || table_part_below(b.get_node(), common);
}

// Whether the bookmark names a place its node has: a paragraph's -1 to its end, a container's
// -1 to past its last child. A path read back into a changed tree may name one it has not.
bool in_range(const bookmark& b) {
    node* n = b.get_node();
    return n && b.position >= -1 && b.position <= n->last_position() + 1;
}

// Whether a removal may take the node out whole: not the body, and not a cell or a row, which
// leave a table only with it (their content goes as a range).
bool takes_out_whole(const node* n) {
    return n && n->parent() && n->kind() != kind_body && n->kind() != kind_cell &&
           n->kind() != kind_row;
}

// Whether a range end can take part in joining: it stands at a character or in a paragraph.
bool qualifies(const bookmark& b) {
    return b.is_valid() && (b.at_char() || paragraph_of(b));
}

// Removes the range between the visitor's ends: the nodes it passes wholly and the joining of
// its end paragraph's tail to its start paragraph, every changed or removed node captured into
// the snapshot first. Emptied ancestors go up to, not including, the body. The caret candidate
// where the removal ends (a caret position of the document, or its first one).
bookmark remove_range_nodes(node_snapshot& snapshot, editor_view* view, visitor& v) {
    document* doc = view->document();
    bookmark start = v.current_enumerator()->start();
    bookmark end = v.current_enumerator()->end();
    tool::array<node*> nodes;
    v.collect_nodes(nodes, true);
    bool start_ok = qualifies(start), end_ok = qualifies(end);
    if (!start_ok && start.position < 0 && end_ok && start.get_node() == end.get_node()) {
        start = bookmark(start.get_node(), 0);
        start_ok = true;
    }
    paragraph* start_paragraph = start_ok ? paragraph_of(start) : nullptr;
    paragraph* end_paragraph = end_ok ? paragraph_of(end) : nullptr;
    // A row or cell that leaves changes the spans and slots of the rest of its table: the
    // table is captured whole, and nothing inside it on its own.
    tool::array<node*> tables;
    for (node* n : nodes)
        if (n->kind() == kind_row || n->kind() == kind_cell)
            if (node* t = n->ancestor_of_kind(kind_table))
                if (tables.index_of(t) < 0) tables.push(t);
    auto inside_captured = [&](node* n) {
        for (node* t : tables)
            if (n != t && n->is_ancestor_of(t, false)) return true;
        return false;
    };
    for (node* t : tables)
        (void)snapshot.capture(t);
    if (start_paragraph && !inside_captured(start_paragraph))
        (void)snapshot.capture(start_paragraph);
    for (node* n : nodes)
        if (n != start_paragraph && tables.index_of(n) < 0 && !inside_captured(n))
            (void)snapshot.capture(n);
    tool::handle<node> keep_start(start.get_node());
    bookmark candidate = start;
    bool joined = start_paragraph && end_paragraph;
    if (joined) {
        (void)start_paragraph->move_chars(start.position, end_paragraph, end.position);
    } else if (end_paragraph && end_paragraph != start_paragraph && end.position > 0 &&
               end.position < end_paragraph->char_count()) {
        // An end paragraph that is not joined keeps its characters from the end on: only what
        // lies before the end was in the range.
        (void)end_paragraph->move_chars(0, end_paragraph, end.position);
        nodes.remove(nodes.index_of(end_paragraph));
        candidate = bookmark(end_paragraph, 0);
    }
    // Counted while they go: removing an emptied parent may take a later one with it.
    tool::array<tool::handle<node>> held;
    for (node* each : nodes)
        held.push(tool::handle<node>(each));
    for (node* n : held) {
        if (n == start_paragraph) continue;
        node* parent = n->parent();
        if (!parent || n->owner_document() != doc) continue;
        int index = n->index();
        snapshot.remove_child_of(parent, index);
        candidate = bookmark(parent, index - 1);
        while (parent->child_count() == 0 && parent->kind() != kind_body && parent->parent()) {
            node_snapshot::entry e;
            e.parent_uid = parent->parent()->uid();
            e.saved = parent->clone_keep_identity();
            if (!snapshot.owner) snapshot.owner = parent->owner_document();
            (void)snapshot.capture_first(e);
            node* grand = parent->parent();
            int at = parent->index();
            snapshot.remove_child_of(grand, at);
            candidate = bookmark(grand, at - 1);
            parent = grand;
        }
    }
    if (joined) candidate = start;
    visitor all(doc);
    bookmark caret;
    if (candidate.is_valid() && all.set_position(candidate.get_node(), candidate.position)) {
        caret = all.position();
        if (!caret.at_caret_position()) caret = all.next_caret_position();
        if (!caret.is_valid()) {
            (void)all.to_end();
            caret = all.prev_caret_position();
        }
    }
    if (snapshot.ensure_body(doc)) caret = bookmark(doc->root(), -1);
    if (!caret.is_valid() || !caret.at_caret_position()) {
        bookmark from = caret.is_valid() ? caret : bookmark(doc->root(), -1);
        caret = next_caret_after(doc, from);
    }
    return caret;
}

} // namespace

// Typing.

bool typing_can_merge(const insert_char_action& record, editor_view* view, char16_t ch,
                      const char_record& style) {
    editor_selection& s = view->selection();
    if (s.caret_state <= 0 || s.mode != 0) return false;
    bookmark at_start = bookmark::from_path(record.start, view->document());
    bookmark caret = s.caret();
    if (!at_start.is_valid() || caret.get_node() != at_start.get_node()) return false;
    if (caret.position != record.last_position + 1) return false;
    if (style.words[0] != record.style.words[0] || style.words[1] != record.style.words[1])
        return false;
    return ch == u' ' || record.text.is_empty() || record.text.last() != u' ';
}

bool insert_char_action::perform(editor_view* view, char16_t ch, const char_record& given) {
    char_record typing = given;
    if (view->selection().mode != 0) {
        // A selection that cannot be removed (it only crosses into a cell) leaves the
        // insertion undone.
        tool::handle<remove_chars_action> removal(new remove_chars_action());
        if (!removal->remove_selection(view)) return false;
        chained = removal.ptr();
        typing = view->selection().caret().char_record_ref();
    }
    selection.save(view);
    bookmark caret = view->selection().caret();
    paragraph* p = paragraph_of(caret);
    if (!caret.is_valid() || !p) return false;
    caret.to_path(start);
    gool::rect before = p->content_box_in_document();
    int at = caret.position < 0 ? 0 : caret.position;
    if (!p->insert_char(caret, ch, typing)) return false;
    text.push(p->char_at(at));
    style = p->char_record_at(at);
    last_position = caret.position;
    view->relayout();
    caret_one_forward(view);
    repaint_edit(view, before, p->content_box_in_document());
    return true;
}

bool insert_char_action::append(editor_view* view, char16_t ch) {
    bookmark caret = view->selection().caret();
    paragraph* p = paragraph_of(caret);
    if (!p) return false;
    gool::rect before = p->content_box_in_document();
    if (!p->insert_char(caret, ch, style)) return false;
    text.push(ch);
    last_position = caret.position;
    view->relayout();
    caret_one_forward(view);
    repaint_edit(view, before, p->content_box_in_document());
    return true;
}

bool insert_char_action::undo(editor_view* view) {
    bookmark at = bookmark::from_path(start, view->document());
    paragraph* p = paragraph_of(at);
    if (!p || at.position < 0 || at.position + text.size() > p->char_count()) return false;
    view->selection().clear();
    for (int i = 0; i < text.size(); ++i)
        (void)p->remove_char(at, nullptr, &style);
    selection.restore(view);
    view->relayout();
    view->invalidate_all();
    return true;
}

void insert_char_action::redo(editor_view* view) {
    bookmark at = bookmark::from_path(start, view->document());
    paragraph* p = paragraph_of(at);
    if (!p || at.position < 0 || at.position > p->char_count()) return;
    for (char16_t c : text) {
        (void)p->insert_char(at, c, style);
        ++at.position;
    }
    view->relayout();
    view->invalidate_all();
    view->move_caret_to(at);
}

bool type_char(undo_stack& stack, char16_t ch) {
    editor_view* view = stack.owner();
    if (!view || !view->document() || view->selection().mode == 2) return false;
    char_record style = view->typing_record();
    style.set_flags(uint8_t(style.flags() & ~char_record::object_flag));
    if (ch != u' ' && ch != u'\t') {
        stack.link_check_pending = true;
    } else if (stack.link_check_pending) {
        stack.link_check_pending = false;
        (void)convert_typed_link(stack);
    }
    undo_action* top = stack.position() > 0 ? stack.record_at(stack.position() - 1) : nullptr;
    if (top && top->accepts_typing() &&
        typing_can_merge(*static_cast<insert_char_action*>(top), view, ch, style)) {
        bool done = static_cast<insert_char_action*>(top)->append(view, ch);
        view->document_changed();
        view->place_widgets();
        view->selection().update_caret_boxes();
        view->selection().invalidate_caret();
        return done;
    }
    tool::handle<insert_char_action> record(new insert_char_action());
    return push_insertion(stack, record, record->perform(view, ch, style));
}

bool push_insertion(undo_stack& stack, undo_action* record, bool done) {
    if (!done) {
        // A selection removed first stays undoable on its own.
        if (record->chained) stack.push(record->chained);
        return false;
    }
    stack.push(record);
    stack.owner()->selection().update_caret_boxes();
    stack.owner()->selection().invalidate_caret();
    return true;
}

// Removal.

bool remove_chars_action::remove_selection(editor_view* view) {
    std::unique_ptr<visitor> v =
        visitor::visitor_between(view->selection_start(), view->selection_end());
    return remove_range(view, *v);
}

bool remove_chars_action::remove_range(editor_view* view, visitor& v) {
    bookmark from = v.current_enumerator()->start(), to = v.current_enumerator()->end();
    if (!from.is_valid() || !to.is_valid()) return false;
    node* n = from.get_node();
    if (n == to.get_node() && from.position < 0 && to.position > n->last_position() &&
        takes_out_whole(n))
        return remove_node(view, n, true);
    auto remove = [&](visitor& range) {
        selection.save(view);
        view->selection().clear();
        range.current_enumerator()->end().to_path(end);
        range.current_enumerator()->start().to_path(start);
        view->pick_typing_style(range.current_enumerator()->start());
        bookmark caret = remove_range_nodes(snapshot, view, range);
        view->relayout();
        view->invalidate_all();
        view->selection().set_caret(caret, false);
        view->selection().make_visible();
    };
    if (!crosses_cell(from, to)) {
        remove(v);
        return true;
    }
    // Shortened from its end back to the last caret position that crosses no cell. The walk
    // goes forward: stepping back over a container's positions does not enter its children.
    visitor walk(view->document());
    bookmark best;
    (void)walk.set_position(from.get_node(), from.position);
    for (bookmark at = walk.next_caret_position(); at.is_valid() && bookmark::less(at, to);
         at = walk.next_caret_position())
        if (at != from && !crosses_cell(from, at)) best = at;
    if (!best.is_valid()) return false;
    // Shortened to one whole node (a table from its start to its end): the node goes whole.
    if (best.get_node() == n && from.position < 0 && best.position > n->last_position() &&
        takes_out_whole(n))
        return remove_node(view, n, true);
    std::unique_ptr<visitor> shorter = visitor::visitor_between(from, best);
    remove(*shorter);
    return true;
}

bool remove_chars_action::remove_node(editor_view* view, node* n, bool forward) {
    document* doc = view->document();
    if (!takes_out_whole(n)) return false;
    selection.save(view);
    view->selection().clear();
    removed_node_uid = n->uid();
    bookmark(n, -1).to_path(start);
    bookmark b;
    (void)snapshot.take_out(n, b);
    if (snapshot.ensure_body(doc)) b = bookmark(doc->root(), -1);
    if (forward) {
        bookmark next = next_caret_after(doc, b);
        if (next.is_valid()) b = next;
    } else if (tool::handle<node> before = b.get_node()->object_at(b.position)) {
        b.set_node_end(before);
        if (!b.at_caret_position()) b = prev_caret_before(doc, b);
    }
    if (!b.is_valid() || !b.at_caret_position())
        b = next_caret_after(doc, bookmark(doc->root(), -1));
    view->relayout();
    view->invalidate_all();
    view->selection().set_caret(b, false);
    view->selection().make_visible();
    return true;
}

void remove_chars_action::redo(editor_view* view) {
    document* doc = view->document();
    if (removed_node_uid) {
        node* n = doc && doc->root() ? doc->root()->find_by_uid(removed_node_uid) : nullptr;
        // A node that an earlier record's redo made again has a new uid: found by its place.
        if (!n) n = bookmark::from_path(start, doc).get_node();
        if (n) (void)remove_node(view, n, true);
        return;
    }
    selection.restore(view);
    bookmark from = bookmark::from_path(start, doc), to = bookmark::from_path(end, doc);
    if (!from.is_valid() || !to.is_valid()) return;
    std::unique_ptr<visitor> v = visitor::visitor_between(from, to);
    (void)remove_range(view, *v);
}

bool remove_node_undoable(undo_stack& stack, node* n, bool forward) {
    editor_view* view = stack.owner();
    if (!view || !view->document()) return false;
    tool::handle<remove_chars_action> record(new remove_chars_action());
    if (!record->remove_node(view, n, forward)) return false;
    stack.push(record);
    return true;
}

// Insertion.

bool insert_chars_action::insert_break(editor_view* view, const bookmark& given) {
    // A cell selection is the table edits' to remove, as typing leaves it.
    if (!given.is_valid() || view->selection().mode == 2) return false;
    bookmark at = given;
    if (view->selection().mode != 0) {
        // A selection that cannot be removed (it only crosses into a cell) leaves the
        // insertion undone.
        tool::handle<remove_chars_action> removal(new remove_chars_action());
        if (!removal->remove_selection(view)) return false;
        chained = removal.ptr();
        at = view->selection().caret();
        if (!at.is_valid()) return false;
    }
    // Saved after a removal, so that redo, which redoes the removal first, finds the caret.
    selection.save(view);
    node* n = at.get_node();
    paragraph* p = paragraph_of(at);
    if (p ? at.position > p->char_count() : !holds_paragraphs(n->parent())) return false;
    at.to_path(break_at);
    view->selection().clear();
    if (p) {
        int position = at.position < 0 ? 0 : at.position;
        (void)snapshot.capture(p);
        paragraph* second = p->split_at(position);
        if (!second) return false;
        keep_made_uid(second);
    } else if (element* container = holds_paragraphs(n->parent())) {
        paragraph* fresh = new paragraph();
        int index = n->index() + (at.position > n->last_position() ? 1 : 0);
        uint32_t tag = container->tag;
        if (tag == rich_ul || tag == rich_ol)
            fresh->tag = rich_li;
        else if (tag == rich_dl)
            fresh->tag = n->tag == rich_dt ? rich_dd : rich_dt;
        else
            fresh->tag = index == 0 ? rich_text : rich_p;
        keep_made_uid(fresh);
        (void)container->insert_child(fresh, index);
        container->invalidate(false);
        inserted_uid = fresh->uid();
    } else {
        return false;
    }
    view->relayout();
    view->invalidate_all();
    view->move_caret_to(at);
    bookmark before = view->selection().caret();
    caret_one_forward(view);
    before.to_path(start);
    view->selection().caret().to_path(end);
    return true;
}

void insert_chars_action::keep_made_uid(node* made) {
    if (made_uid)
        made->restore_uid(made_uid);
    else
        made_uid = made->uid();
}

bool insert_chars_action::remove_selection_first(editor_view* view, bookmark& at) {
    node_path from;
    view->selection_start().to_path(from);
    tool::handle<remove_chars_action> removal(new remove_chars_action());
    if (!removal->remove_selection(view)) return false;
    chained = removal.ptr();
    at = bookmark::from_path(from, view->document());
    if (!at.is_valid() || !at.at_caret_position()) at = view->selection().caret();
    return true;
}

bool insert_chars_action::insert_text(editor_view* view, const char_record& record,
                                      const char16_t* units, int count) {
    document* doc = view->document();
    bookmark at = view->selection().caret();
    if (!paragraph_of(at) || view->selection().mode == 2) return false;
    if (view->selection().mode != 0) {
        if (!remove_selection_first(view, at)) return false;
        if (!paragraph_of(at) || !at.at_caret_position()) return false;
        // The caret the record saves is where the text goes, so that redo inserts it there.
        view->selection().set_caret(at, false);
    }
    if (text.is_empty()) {
        text = tool::ustring(units, count);
        text_record = record;
    }
    selection.save(view);
    view->selection().clear();
    at.to_path(start);
    bookmark after = doc->insert_text(units, count, at, record);
    after.to_path(end);
    if (doc->root()) doc->root()->reset_layout(false);
    view->refresh();
    view->move_caret_to(after);
    return true;
}

bool insert_chars_action::undo(editor_view* view) {
    document* doc = view->document();
    bookmark from = bookmark::from_path(start, doc), to = bookmark::from_path(end, doc);
    if (!snapshot.entries.is_empty() && !snapshot.can_put_back(doc)) return false;
    if ((from.is_valid() && !in_range(from)) || (to.is_valid() && !in_range(to))) return false;
    if (!inserted_nodes.is_empty()) {
        // Nodes a fragment put in go out whole; the node it changed or replaced comes back
        // with the snapshot.
        tool::array<tool::handle<node>> fresh;
        for (uint32_t uid : inserted_nodes) {
            node* n = doc->root() ? doc->root()->find_by_uid(uid) : nullptr;
            if (!n || !n->parent()) return false;
            fresh.push(n);
        }
        view->selection().clear();
        for (node* n : fresh) {
            bookmark place;
            (void)removed.take_out(n, place);
        }
        inserted_nodes.clear();
    } else if (inserted_uid) {
        node* fresh = doc->root() ? doc->root()->find_by_uid(inserted_uid) : nullptr;
        if (!fresh || !fresh->parent()) return false;
        view->selection().clear();
        bookmark place;
        (void)removed.take_out(fresh, place);
        inserted_uid = 0;
    } else if (from.is_valid() && to.is_valid() && from != to) {
        view->selection().clear();
        std::unique_ptr<visitor> v = visitor::visitor_between(from, to);
        (void)remove_range_nodes(removed, view, *v);
    }
    if (!snapshot.entries.is_empty()) {
        view->selection().clear();
        if (!snapshot.put_back(doc)) return false;
    }
    view->refresh();
    selection.restore(view);
    return true;
}

void insert_chars_action::redo(editor_view* view) {
    selection.restore(view);
    if (!fragment.is_empty()) {
        (void)insert_fragment(view, fragment_base_url,
                              reinterpret_cast<const uint8_t*>(fragment.c_str()), fragment.length(),
                              fragment_start, fragment_length, fragment_no_tables);
        return;
    }
    if (!text.is_empty()) {
        (void)insert_text(view, text_record, text.c_str(), text.length());
        return;
    }
    (void)insert_break(view, bookmark::from_path(break_at, view->document()));
}

void insert_chars_action::after_push(editor_view* view) {
    view->text_inserted(fragment_base_url, source_url);
}

namespace {

bool insert_text_with(undo_stack& stack, const tool::ustring& text, bool keep_format) {
    editor_view* view = stack.owner();
    if (!view || !view->document()) return false;
    editor_selection& s = view->selection();
    if (s.caret_state <= 0 && s.mode == 0) return false;
    char_record record;
    if (keep_format) record = view->selection_start().char_record_ref();
    tool::handle<insert_chars_action> action(new insert_chars_action());
    if (!action->insert_text(view, record, text.c_str(), text.length())) {
        if (action->chained) stack.push(action->chained);
        return false;
    }
    stack.push(action);
    return true;
}

} // namespace

bool insert_text_undoable(undo_stack& stack, const tool::ustring& text) {
    return insert_text_with(stack, text, false);
}

bool replace_selection_undoable(undo_stack& stack, const tool::ustring& text) {
    return insert_text_with(stack, text, true);
}

} // namespace rubric
