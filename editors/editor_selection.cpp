// The selection's caret state: clearing, suspending, repainting and bringing it into view.
#include "editors/editor_selection.h"

#include "editors/editor_view.h"
#include "platform/user32/user32_input.h"
#include "richdoc/rich_visitor.h"

void editor_selection::clear() {
    hide_caret();
    caret_position = rubric::bookmark();
    anchor_position = rubric::bookmark();
    anchor_first = false;
    mode = 0;
}

void editor_selection::hide_caret() {
    if (caret_state != 0 && owner_->is_editable()) {
        invalidate_caret();
        owner_->set_caret_timer(0, 0);
    }
    mode = 0;
    caret_state = 0;
}

void editor_selection::clear_drop_caret() {
    drop_state = no_drop_caret;
    drop_position = rubric::bookmark();
}

void editor_selection::suspend(bool flag) {
    suspended = flag;
    owner_->set_caret_timer(0, flag ? 0 : int32_t(GetCaretBlinkTime()));
    invalidate_caret();
}

void editor_selection::make_visible() {
    if (caret_state > 0 || mode != 0) (void)owner_->ensure_visible(caret_box);
}

void editor_selection::invalidate_caret() {
    if (drop_caret_shown()) {
        owner_->invalidate(owner_->to_view_rect(drop_box));
        return;
    }
    gool::rect r = owner_->to_view_rect(caret_box);
    if (r.width() == 0) r.right = r.left + 1;
    owner_->invalidate(r);
    rubric::node* n = caret_position.get_node();
    rubric::document* d = owner_->document();
    if (!n || !d) return;
    char16_t code = n->object_char_at(caret_position.position);
    if (!code) return;
    if (rubric::node* object = d->object_by_code(code)) {
        gool::rect frame(object->document_origin(), gool::size(object->width, object->height));
        frame = gool::rect(frame.left - 10, frame.top - 10, frame.right + 10, frame.bottom + 10);
        owner_->invalidate(owner_->to_view_rect(frame));
    }
}

void editor_selection::invalidate_selection() {
    if (mode != 0) {
        owner_->invalidate_all();
        return;
    }
    rubric::node* n = caret_position.get_node();
    rubric::document* d = owner_->document();
    if (!n || !d || !caret_position.is_valid()) return;
    int top = n->document_origin().y;
    gool::rect band(0, top, d->extent().width - 1, top + n->height - 1);
    owner_->invalidate(owner_->to_view_rect(band));
}

void editor_selection::set_caret(const rubric::bookmark& given, bool extend) {
    if (!given.is_valid()) return;
    rubric::bookmark position = given;
    rubric::document* d = owner_->document();
    if (!position.at_caret_position() && d) {
        rubric::visitor v(d);
        if (v.set_position(position.get_node(), position.position)) {
            rubric::bookmark before = v.prev_caret_position();
            if (!before.at_caret_position()) {
                (void)v.to_start();
                before = v.next_caret_position();
            }
            position = before;
        }
    }
    rubric::bookmark old = caret_position;
    if (mode != 0) invalidate_selection();
    hide_caret();
    caret_position = position;
    if (extend) {
        if (!anchor_position.is_valid()) anchor_position = old;
        if (anchor_position.is_valid() && anchor_position != caret_position) {
            anchor_first = rubric::bookmark::less(anchor_position, caret_position);
            update_mode();
            invalidate_selection();
        } else {
            mode = 0;
        }
    } else if (anchor_position.is_valid()) {
        anchor_position = rubric::bookmark();
        update_mode();
    }
    if (owner_->is_editable()) {
        owner_->set_caret_timer(0, int32_t(GetCaretBlinkTime()));
        caret_state = 2;
        invalidate_caret();
    } else {
        caret_state = 1;
    }
}

void editor_selection::update_mode() {
    cells_table = nullptr;
    bool both = caret_position.is_valid() && anchor_position.is_valid();
    mode = both && caret_position != anchor_position ? 1 : 0;
}

rubric::bookmark editor_selection::start() const {
    if (mode == 1) return anchor_first ? anchor_position : caret_position;
    return caret_position;
}

rubric::bookmark editor_selection::end() const {
    if (mode == 1) return anchor_first ? caret_position : anchor_position;
    return caret_position;
}
