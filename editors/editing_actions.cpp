// The undoable change of an object's attributes.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_style.h"

namespace rubric {

namespace {

// The tree node or object of the uid; null when the document holds neither.
node* node_of_uid(document* doc, uint32_t uid) {
    // Uid 0 stands for no node, which is how a record for an inline element leaves node_uid.
    if (!doc || !doc->root() || uid == 0) return nullptr;
    if (node* n = doc->root()->find_by_uid(uid)) return n;
    // Objects lie outside the tree and are numbered from 1 without gaps as far as this search
    // goes: the first empty code ends it.
    for (int code = 1; node* object = doc->object_by_code(code); ++code)
        if (object->uid() == uid) return object;
    return nullptr;
}

// Compares by identity, not by content; 0 means not found, as ids count from 1.
int inline_element_id(document* doc, const node_base* e) {
    for (int id = 1; inline_element* stored = doc->inline_element_of(id); ++id)
        if (stored == e) return id;
    return 0;
}

// The tree node at the path when it has the tag; null otherwise.
node* node_at_path(document* doc, const tool::array<int>& path, uint32_t tag) {
    // The first entry stands for the root itself and is not read: the path 0, 2, 1 leads to the
    // root's child 2 and then that one's child 1.
    node* n = doc && !path.is_empty() ? doc->root() : nullptr;
    for (int i = 1; n && i < path.size(); ++i)
        n = n->child(path[i]);
    return n && n->tag == tag ? n : nullptr;
}

// The uid decides first; the path is the fallback for a node made anew under another uid. An
// object's record has an empty path, so it is found by uid or not at all.
node_base* target_of(const object_attributes_action& a, document* doc) {
    if (a.node_uid) {
        if (node* n = node_of_uid(doc, a.node_uid)) return n;
        return node_at_path(doc, a.node_path, a.node_tag);
    }
    return doc ? doc->inline_element_of(a.element_id) : nullptr;
}

// The attributes, the style resolved again and the whole document laid out anew.
void apply(editor_view* view, node_base* target, const html::attribute_list& list) {
    target->set_attributes(list);
    // The emptied style record makes the style be worked out from the new attributes instead of
    // keeping the one of the old.
    target->set_style_record(style::empty_style());
    if (view->document()->root()) view->document()->root()->reset_layout(true);
    view->refresh();
}

} // namespace

bool object_attributes_action::undo(editor_view* view) {
    // Looked up before the selection is restored, so a missing target leaves the view as it was.
    node_base* target = target_of(*this, view->document());
    if (!target) return false;
    selection.restore(view);
    apply(view, target, old_attributes);
    return true;
}

void object_attributes_action::redo(editor_view* view) {
    node_base* target = target_of(*this, view->document());
    if (!target) return;
    selection.restore(view);
    apply(view, target, new_attributes);
}

bool set_object_attributes_undoable(undo_stack& stack, node_base* target,
                                    const html::attribute_list& list) {
    editor_view* view = stack.owner();
    document* doc = view ? view->document() : nullptr;
    if (!target || !doc) return false;
    tool::handle<object_attributes_action> record(new object_attributes_action());
    if (target->is_node()) {
        node* n = static_cast<node*>(target);
        // The uid must lead back to this very node, not to a copy with the same uid, or undo would
        // change something else.
        if (node_of_uid(doc, n->uid()) != n) return false;
        record->node_uid = n->uid();
        // True for tree nodes only; an object keeps an empty path and tag 0. The root exists here,
        // since the search above has already gone through it.
        if (doc->root()->find_by_uid(n->uid()) == n) {
            n->index_path(record->node_path);
            record->node_tag = n->tag;
        }
    } else if (target->is_inline_element()) {
        record->element_id = inline_element_id(doc, target);
        if (!record->element_id) return false;
    } else {
        return false;
    }
    record->selection.save(view);
    record->new_attributes = list;
    // The old attributes must be read before apply overwrites them, or undo would have only the
    // new ones to give back.
    target->export_attributes(record->old_attributes);
    apply(view, target, record->new_attributes);
    stack.push(record);
    return true;
}

} // namespace rubric
