// The masked edit's keys, mouse, commands and context menu, its clipboard operations, focus
// and the drawing of its fields and literal runs; and the family's registration of it.
#include "behaviors/masked_edit.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_input.h"
#include "view/clipboard/clipboard.h"
#include "view/html_view.h"

#include <iterator>

namespace html {

namespace {

// Routes keys, mouse, links, menu setup and focus to the field operations and draws the result.
// The shared state is current_field: an index names the field being edited, and -1 means the whole
// edit is selected. Key and command handlers open an edit scope first, so the empty and valid
// flags are settled when they return. The wheel is turned into a key event, which gives it the
// same checks and notifications as the arrow keys. Drawing uses the extents that layout_fields
// stored.
bool clipboard_has_text() {
    return (clipboard_available_formats() & 1) != 0;
}

} // namespace

// --- Changes ---

bool masked_edit_ctl::notify_changed(view* v, block* element, int reason) {
    if (!v) return true;
    v->request_element_update(element, edit_sizes_by_content(*element->get_style(v)));
    // Posted because no answer is needed, unlike EDIT_VALUE_CHANGING below, whose data is read
    // back after sending.
    v->post_event(event_behavior(element, element, EDIT_VALUE_CHANGED, uint32_t(reason)), false);
    return true;
}

bool masked_edit_ctl::notify_changing(view* v, block* element, int reason,
                                      tool::ustring& characters) {
    if (!v) return false;
    event_behavior e(element, element, EDIT_VALUE_CHANGING, uint32_t(reason));
    e.data = tool::value::make_string(characters);
    // Unhandled, the characters stay as the caller passed them, so callers can go on with the
    // string whatever this returns.
    if (!v->send_behavior_event(e)) return false;
    characters = e.data.is_string() ? e.data.get_string() : e.data.to_string();
    return true;
}

void masked_edit_ctl::clear_fields(view* v, block* element) {
    for (field& f : fields) {
        f.text.clear();
        // Without the reset, the next typed letter would search on from the old choice instead of
        // from the first.
        f.choice_index = -1;
    }
    current_field = -1;
    if (v) v->refresh_element(element);
    (void)notify_changed(v, element, 0);
}

// Leaving a zero-padded field completes it: "7" in width 2 becomes "07". An empty one stays empty,
// so it still counts as not filled in. The index is stored without a range check, so callers pass
// a field's index or -1.
void masked_edit_ctl::set_current_field(view* v, block* element, int index) {
    if (index != current_field && current_field >= 0 && current_field < fields.size()) {
        field& left = fields[current_field];
        if (left.type == field_zero_padded && !left.text.is_empty())
            while (left.text.size() < left.width)
                left.text.insert(0, u'0');
    }
    current_field = index;
    if (v && !fields.is_empty()) v->refresh_element(element);
}

// --- Clipboard ---

bool masked_edit_ctl::copy(view* v, block* element) {
    (void)v;
    (void)element;
    tool::value value = text_value();
    // An array mask gives an array value, which is not copied. For a text mask the clipboard gets
    // the fields without literals: "12" and "34" under "(##) ##" copy as "1234".
    if (!value.is_string()) return false;
    tool::ustring text = value.get_string();
    return clipboard_write_text(text.c_str(), text.length());
}

bool masked_edit_ctl::cut(view* v, block* element) {
    // Fields are cleared after the copy has succeeded, so a failed clipboard write loses nothing.
    if (!copy(v, element)) return false;
    clear_fields(v, element);
    return true;
}

// Replaces the whole value, not just the current field: the text is laid over the mask from its
// first position, after a handler has had the chance to change it.
bool masked_edit_ctl::paste(view* v, block* element) {
    if (ctl::is_read_only(element) || !clipboard_has_text()) return false;
    tool::ustring text;
    if (!clipboard_read_text(text)) return false;
    (void)notify_changing(v, element, edit_reason_char, text);
    // Opened before the fields change, so validity is judged on the pasted text even when the
    // caller has no scope of its own.
    edit_scope scope(this, element, v);
    if (!set_text_in(v, element, text.c_str(), text.length())) return false;
    (void)notify_changed(v, element, 0);
    return true;
}

// --- Keys ---

bool masked_edit_ctl::backspace(view* v, block* element) {
    if (current_field >= 0 && current_field < fields.size()) {
        field& f = fields[current_field];
        if (f.text.is_empty()) {
            // In an empty first field there is nothing to delete and no field to go back to, so
            // the key is left unhandled.
            if (current_field == 0) return false;
            set_current_field(v, element, current_field - 1);
        } else if (f.type == field_choice) {
            // A choice goes as a whole, because a shortened one would no longer match the list.
            f.text.clear();
        } else {
            f.text.set_size(f.text.size() - 1);
        }
        if (v) v->refresh_element(element);
        return true;
    }
    // Reached with the whole edit selected: it is cleared if all fields have text, otherwise the
    // key is refused.
    if (some_field_empty()) return false;
    clear_fields(v, element);
    return true;
}

bool masked_edit_ctl::handle_key_down(view* v, block* element, event_key& e) {
    uint32_t mods = e.modifiers();
    if (mods & MODIFIER_ALT) return false;
    bool ctrl = (mods & MODIFIER_CONTROL) != 0;
    bool shift = (mods & MODIFIER_SHIFT) != 0;
    bool editable = edit_ctl::is_editable(element);
    uint32_t key = e.key_code();
    if (key == VK_INSERT && !shift) key = 'X';
    switch (key) {
    case VK_DELETE:
        if (!editable) return false;
        clear_fields(v, element);
        return true;
    case VK_BACK:
        return editable && backspace(v, element);
    case VK_SHIFT: {
        if (!ctrl || element->get_style(v)->chars.direction == UNDEFINED_CODE_255) return false;
        // VK_SHIFT does not say which side was pressed, so the right key's own state is asked; the
        // high bit means it is down. Ctrl with right Shift sets "rtl", with left Shift "ltr".
        bool right = (GetKeyState(VK_RSHIFT) & 0x8000) != 0;
        (void)element->attributes.set(attr_dir, tool::ustring(right ? u"rtl" : u"ltr"));
        element->reset_style(v, true);
        return true;
    }
    case VK_LEFT:
        // At the first field the key is left unhandled. With everything selected, Left goes to the
        // last field and Right, below, to the first.
        if (current_field == 0 || fields.is_empty()) return false;
        set_current_field(v, element, current_field < 0 ? fields.size() - 1 : current_field - 1);
        return true;
    case VK_RIGHT:
        if (fields.is_empty() || current_field == fields.size() - 1) return false;
        set_current_field(v, element, current_field < 0 ? 0 : current_field + 1);
        return true;
    case VK_INSERT:
        return editable && paste(v, element);
    default:
        break;
    }
    // Select all and copy stand before the editable test further down, so they also work in a
    // read-only edit.
    if (ctrl && key == 'A') {
        set_current_field(v, element, -1);
        return true;
    }
    if (ctrl && key == 'C') return !some_field_empty() && copy(v, element);
    if (ctrl && key == 'V') return editable && paste(v, element);
    if (ctrl && key == 'X') return editable && !some_field_empty() && cut(v, element);
    if (fields.is_empty() || !editable) return false;
    // With the whole edit selected there is no field to step, so the first one is taken.
    if (current_field < 0) current_field = 0;
    if (!step_key(v, element, key, ctrl, shift)) return false;
    if (v) v->refresh_element(element);
    (void)notify_changed(v, element, edit_reason_char);
    return true;
}

bool masked_edit_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.code() & SINKING) return false;
    block* target = e.target.ptr();
    bool ours = target && (target == element || target->is_inside(element, true));
    if (!ours && !element->state.has(STATE_CURRENT)) return false;
    // Handlers called during the edit may remove the element from the document; this handle keeps
    // it alive until the method returns.
    tool::handle<block> keep(element);
    (void)mask_text(v, element);
    // Covers both the key-down and the character path, so validity is settled once, after all
    // changes made by this key.
    edit_scope scope(this, element, v);
    uint32_t code = e.code() & ~HANDLED;
    if (code == KEY_DOWN) return handle_key_down(v, element, e);
    if (code != KEY_CHAR) return false;
    char16_t unit = char16_t(e.key_code());
    // Control characters are not typed; Backspace and Delete have acted on key down. Alt alone is
    // refused, while Ctrl with Alt passes, which is how Windows reports AltGr.
    if (unit == 0x7F || !edit_ctl::is_editable(element) || e.modifiers() == MODIFIER_ALT ||
        unit < 0x20)
        return false;
    if (current_field < 0) current_field = 0;
    if (current_field >= fields.size()) return false;
    // Remembered because current_field may move on inside the loop below.
    int typed_into = current_field;
    // Tested before the changing event, so handlers are not asked about a key that the field
    // refuses.
    if (!field_accepts(fields[typed_into], unit)) {
        edit_ctl::beep();
        return false;
    }
    tool::ustring characters(&unit, 1);
    (void)notify_changing(v, element, edit_reason_char, characters);
    bool inserted = false;
    // A handler may have replaced the one typed character with several or with none. With none,
    // nothing is inserted and no change is announced, yet the key counts as handled.
    for (int i = 0; i < characters.length(); ++i) {
        field& f = fields[typed_into];
        if (!field_insert(f, characters[i])) {
            edit_ctl::beep();
            continue;
        }
        inserted = true;
        // A full field passes the cursor on, except the last, where the next character starts it
        // over. A choice field is as wide as its longest choice: with "May" and "June", June moves
        // on and May does not.
        if (f.text.size() >= f.width && current_field < fields.size() - 1)
            set_current_field(v, element, current_field + 1);
    }
    if (inserted) {
        if (v) v->refresh_element(element);
        (void)notify_changed(v, element, edit_reason_char);
    }
    return true;
}

// --- Mouse ---

bool masked_edit_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v || (e.code() & SINKING)) return false;
    tool::handle<block> keep(element);
    (void)mask_text(v, element);
    block* target = e.target.ptr();
    bool main = (e.buttons() & BUTTON_MAIN) != 0;
    // Field extents count from the content's left edge.
    int x = e.position().x - element->content_rect(v).left;
    switch (e.code() & ~(HANDLED | DRAGGING)) {
    case MOUSE_DOWN:
        if (!main || (target != element && target != edit_ctl::text_holder(element))) return false;
        set_current_field(v, element, field_at(x));
        // Capture keeps the move and release events coming here when the pointer leaves the
        // element.
        v->set_capture(element);
        return true;
    case MOUSE_MOVE:
        if (!main || target != element) return false;
        // Dragging out of the pressed field selects the whole edit. It stays selected for the rest
        // of the drag, since field_at never returns -1.
        if (field_at(x) != current_field) set_current_field(v, element, -1);
        return true;
    case MOUSE_UP:
        if (!main || target != element) return false;
        // Releases the capture just when this element holds it, so another element's capture is
        // left alone.
        if (v->get_capture() == element) v->set_capture(nullptr);
        return true;
    case MOUSE_DCLICK:
        if (!main) return false;
        set_current_field(v, element, -1);
        return true;
    case MOUSE_WHEEL: {
        int turn = int32_t(e.button_bits);
        if (turn == 0) return false;
        set_current_field(v, element, field_at(x));
        // A made-up key without modifiers steps the field under the pointer, so the editable test,
        // the step event and the change notice all apply to the wheel too.
        event_key key(element, KEY_DOWN, turn > 0 ? VK_UP : VK_DOWN, 0);
        return on_key(v, element, key);
    }
    default:
        return false;
    }
}

// --- Commands, context menu and focus ---

bool masked_edit_ctl::on_link(view* v, block* element, event_link& e) {
    if (e.code() != 0 || !e.target) return false;
    tool::handle<block> keep(element);
    tool::ustring command = e.target->attributes.value_or_empty(attr_command);
    edit_scope scope(this, element, v);
    // The editable test stands here because cut does not make it itself; paste refuses a read-only
    // element on its own.
    if (command == tool::ustring(u"behavior:edit:cut"))
        return edit_ctl::is_editable(element) && cut(v, element);
    if (command == tool::ustring(u"behavior:edit:paste")) return paste(v, element);
    if (command == tool::ustring(u"behavior:edit:copy")) return copy(v, element);
    if (command == tool::ustring(u"behavior:edit:selectall")) {
        set_current_field(v, element, -1);
        return true;
    }
    return false;
}

bool masked_edit_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (e.code() != CONTEXT_MENU_SETUP) return false;
    block* menu = e.source.ptr();
    if (!menu) return false;
    bool editable = edit_ctl::is_editable(element);
    bool full = !some_field_empty();
    // Cut and copy need all fields filled, and select all is offered while a single field is
    // current. Undo and redo stay off, as this control keeps no history.
    const edit_menu_item items[] = {
        {u"[command='behavior:edit:cut']", editable && full},
        {u"[command='behavior:edit:copy']", full},
        {u"[command='behavior:edit:paste']", editable && clipboard_has_text()},
        {u"[command='behavior:edit:selectall']", current_field != -1},
        {u"[command='behavior:edit:undo']", false},
        {u"[command='behavior:edit:redo']", false},
    };
    enable_menu_items(v, menu, items, int(std::size(items)));
    return true;
}

bool masked_edit_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (e.code() & SINKING) return false;
    uint32_t code = e.code() & ~HANDLED;
    // Runs before the code is checked, so focus events that are then declined also cause a redraw.
    if (v) v->refresh_element(element);
    if (code != GOT_FOCUS && code != LOST_FOCUS) return false;
    // For these two reasons the edit starts out wholly selected; otherwise the current field is
    // kept, such as one just picked by a mouse press.
    if (code == GOT_FOCUS && (e.reason == 2 || e.reason == 3)) current_field = -1;
    if (element->tag == tag_caption && element->parent) element->parent->drop_style();
    element->drop_style(true, 0);
    e.wants_ime = false;
    return true;
}

// --- Drawing ---

bool masked_edit_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    (void)mask_text(v, element);
    if (segments.is_empty()) return true;
    int32_t height = 0, ascent = 0;
    int y = 0;
    if (!begin_edit_drawing(v, element, s, r, height, ascent, y)) return true;
    tool::handle<style> st = element->get_style(v);
    bool rtl = edit_ctl::is_rtl(v, element);
    bool focused = edit_ctl::is_focused(element);
    auto draw_segment = [&](int index, int x) {
        if (index >= segments.size()) return;
        const segment& g = segments[index];
        if (g.length > 0) (void)s.text_out_run(x, y, mask.c_str() + g.start, g.length, rtl);
    };
    draw_segment(0, r.left);
    for (int i = 0; i < fields.size(); ++i) {
        const field& f = fields[i];
        // A copy, so that placeholders can stand in for an empty field without becoming part of
        // its value.
        edit_chars shown = f.text;
        if (shown.is_empty()) {
            int count = f.width < 256 ? f.width : 256;
            shown = edit_chars();
            for (int k = 0; k < count; ++k)
                shown.push(placeholder);
        }
        int x = r.left + f.left_x;
        // Numbers, and the placeholders of an empty integer field, are set against the right edge:
        // in a field 30 wide, text 12 wide starts 18 after left_x.
        if (is_integer_type(f.type))
            x = r.left + f.right_x - s.text_width(shown.head(), shown.size());
        if (focused && (current_field == i || current_field == -1)) {
            draw_selected_run(s, *st, x, y, shown.head(), shown.size(), 0, shown.size(), false);
        } else {
            (void)s.text_out_run(x, y, shown.head(), shown.size(), false);
        }
        // Literal runs are placed by the stored extents, not by the drawn text, so they stay put
        // whatever the field shows.
        draw_segment(i + 1, r.left + f.right_x);
    }
    (void)s.pop_clip();
    return true;
}

} // namespace html
