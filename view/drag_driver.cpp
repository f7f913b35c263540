// The in-view drag driver in its least form: the start marks the dragged element and gives the
// document the capture, a release or Escape ends the drag.
#include "view/view_mouse.h"

#include "behaviors/html_ctl.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

namespace {

// The least driver: it keeps the dragged element marked as the drag source under the
// document's capture and ends the drag (mode 0) when the button is released or Escape is
// pressed; no ghost follows the mouse and no drop target is marked.
class drag_driver_ctl : public ctl {
public:
    // Starts the drag of the element that the mouse event began: the mode from Ctrl and the
    // element's `draggable`, the hover and active states dropped, the element the view's
    // in-view drag element with :drag-source, the document holding the capture.
    drag_driver_ctl(view* v, block* dragged, const event_mouse& started_by);

    tool::string name() const override { return view::drag_driver_name(); }
    int class_number() const override { return 1; }
    // Escape cancels; every key is handled while the drag runs.
    bool on_key(view* v, block* element, event_key& e) override;
    // A release on the way up ends the drag; never marks an event handled.
    bool on_mouse(view* v, block* element, event_mouse& e) override;

    // 1 move, 2 copy, 0 once the drag has ended.
    uint32_t mode = 0;

private:
    // Clears the drag states, drops the view's in-view drag element, releases the capture and
    // sets the mode to 0, which ends the view's drag loop.
    void finish(view* v);
};

constexpr uint32_t key_escape = 27;

// "copy-move" keeps the choice of Ctrl, "only-copy" copies, everything else moves.
uint32_t mode_of(view* v, block* dragged, uint32_t modifiers) {
    uint32_t wanted = (modifiers & MODIFIER_CONTROL) ? DRAGGING_COPY : DRAGGING_MOVE;
    tool::handle<style> s = dragged->get_style(v);
    int32_t draggable = s ? s->rect.draggable : UNDEFINED_INT;
    if (draggable == 3) return wanted;
    if (draggable == 1) return DRAGGING_COPY;
    return DRAGGING_MOVE;
}

drag_driver_ctl::drag_driver_ctl(view* v, block* dragged, const event_mouse& started_by) {
    subscriptions = MOUSE | KEY;
    mode = mode_of(v, dragged, started_by.modifiers());
    dragged->clear_state_bits(v, STATE_HOVER | STATE_ACTIVE);
    v->hover_element = nullptr;
    v->drag_element = dragged;
    v->drag_mode = mode;
    dragged->set_state_bits(v, STATE_DRAG_SOURCE);
    v->set_capture(v->doc.ptr());
}

bool drag_driver_ctl::on_key(view* v, block* element, event_key& e) {
    (void)element;
    if (e.event_code == (KEY_DOWN | SINKING) && e.key_value == key_escape && mode != 0) finish(v);
    return true;
}

bool drag_driver_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    (void)element;
    uint32_t code = e.event_code & ~(HANDLED | DRAGGING);
    if (code == MOUSE_UP && mode != 0) finish(v);
    return false;
}

void drag_driver_ctl::finish(view* v) {
    if (v) {
        if (block* dragged = v->drag_element.ptr())
            dragged->clear_state_bits(v, STATE_DRAG_SOURCE | STATE_ACTIVE);
        v->drag_element = nullptr;
        v->set_capture(nullptr);
        v->drag_mode = 0;
    }
    mode = 0;
}

} // namespace

ctl* create_drag_driver(view* v, block* dragged, const event_mouse& started_by) {
    return new drag_driver_ctl(v, dragged, started_by);
}

uint32_t drag_driver_mode(const ctl* driver) {
    const drag_driver_ctl* d = dynamic_cast<const drag_driver_ctl*>(driver);
    return d ? d->mode : 0;
}

} // namespace html
