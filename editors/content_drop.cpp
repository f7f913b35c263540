// Dropping content on the editor view: HTML and text at the drop caret, the view's own
// selection moved or copied there, and the signed offsets that carry a drop position across
// the removal of the dragged selection.
#include "editors/editor_view.h"

#include "editors/editing_actions.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"

namespace rubric {

int document_offset_of(document* doc, const bookmark& reference, const bookmark& target) {
    visitor v(doc);
    int count = 0;
    if (bookmark::less(target, reference)) {
        for (bookmark b = v.to_start(); b.is_valid(); b = v.next(), ++count)
            if (b == target) return count;
        return count;
    }
    (void)v.to_end();
    for (bookmark b = v.prev(); b.is_valid(); b = v.prev(), --count)
        if (b == target) return count;
    return count;
}

bookmark position_at_offset(document* doc, int offset) {
    visitor v(doc);
    bookmark b;
    if (offset >= 1) {
        b = v.to_start();
        for (int i = 0; i < offset && b.is_valid(); ++i)
            b = v.next();
    } else {
        (void)v.to_end();
        b = v.prev();
        for (int i = 0; i < -offset && b.is_valid(); ++i)
            b = v.prev();
    }
    return b.is_valid() ? b : bookmark();
}

} // namespace rubric

void editor_view::drop_html(bool copy, const uint8_t* bytes, int count) {
    rubric::bookmark at = selection_.drop_position;
    selection_.clear_drop_caret();
    if (!is_editable() || !bytes || count <= 0) return;
    (void)rubric::drop_html_undoable(*undo_history(), !copy, at,
                                     tool::string(reinterpret_cast<const char*>(bytes), count));
}

void editor_view::drop_text(const tool::ustring& text, bool copy) {
    rubric::bookmark at = selection_.drop_position;
    selection_.clear_drop_caret();
    if (!is_editable()) return;
    (void)rubric::drop_text_undoable(*undo_history(), !copy, at, text);
}

void editor_view::drop_selection(bool move) {
    if (!is_editable() || !document_) return;
    rubric::bookmark at = selection_.drop_position;
    selection_.clear_drop_caret();
    if (!at.is_valid()) return;
    rubric::visitor v(document_);
    (void)visit_selection(v);
    tool::string text = rubric::make_html_format(this, v);
    if (text.is_empty()) return;
    // The removal and the insertion make one record, so that one undo takes the move back.
    (void)rubric::drop_html_undoable(*undo_history(), move, at, text);
}
