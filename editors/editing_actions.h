// The editing actions' undoable records. An object's attribute change names the object by its
// node uid (or, for an interned inline element, by its document id) and finds it again at undo
// and redo: snapshots put back copies keeping the uid, so a pointer could name a node that has
// left the tree.
#pragma once

#include "dom/html_attributes.h"
#include "editors/undo_stack.h"

#include <cstdint>

namespace rubric {

class object_attributes_action : public undo_action {
public:
    tool::ustring name() const override { return u"change attributes"; }
    // Restores the saved selection and gives the object its old attributes; false, with
    // nothing changed, when the object is no longer in the document.
    [[nodiscard]] bool undo(editor_view* view) override;
    void redo(editor_view* view) override;

    uint32_t node_uid = 0;
    int32_t element_id = 0; // an inline element's id when node_uid is 0
    html::attribute_list old_attributes, new_attributes;
};

// Gives the node (a tree node, an object or an inline element of the document) the attributes
// as one undoable record pushed on the stack; true. A node the document cannot name again (a
// cell range, a detached node) gets no record: false.
bool set_object_attributes_undoable(undo_stack& stack, node_base* target,
                                    const html::attribute_list& list);

} // namespace rubric
