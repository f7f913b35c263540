// Tooltips: the thread's tooltip slot with its origin, the document's mouse entry that looks
// for a tooltip when the mouse rests, and the building of tooltip elements.
#include "view/events/view_tooltips.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "graphics/screen_dpi.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

namespace {

// The thread's tooltip and where the mouse was when it was shown. Invariant: the slot holds one
// counted reference to its element, or none.
struct tooltip_slot {
    tool::handle<block> element;
    gool::point origin;
};

tooltip_slot& thread_slot() {
    thread_local tooltip_slot slot;
    return slot;
}

// The distance below the mouse, in logical pixels, at which a tooltip's top edge goes.
constexpr int tooltip_offset = 24;

// A tooltip that no popup shows leaves the slot, and an engine-made one the document tree.
void discard_tooltip(view* v, block* tip) {
    (void)tooltip_of_thread(v, TOOLTIP_CLEAR_IF_SAME, tip);
    if (tip->parent && tip->parent->tag == tag_service) (void)block::remove_from_parent(tip, false);
}

// The tooltip goes into the slot, the origin to the mouse, then the view opens it; answers
// whether it opened.
bool open_at_point(view* v, block* tip, block* anchor, const gool::point& mouse,
                   const gool::point& at) {
    tool::handle<block> keep(tip);
    (void)tooltip_of_thread(v, TOOLTIP_SET, tip);
    set_tooltip_origin(mouse);
    if (v->open_popup_window_at(tip, anchor, at, 7, 1)) return true;
    discard_tooltip(v, tip);
    return false;
}

// Text clipped by its box on one line: overflow-x hidden, no wrapping, and the content wider
// than the box.
bool shows_clipped_text(view* v, block* e) {
    tool::handle<html::style> s = e->get_style(v);
    if (s->rect.overflow_x != overflow_hidden || s->chars.white_space != white_space_nowrap)
        return false;
    int content = e->min_intrinsic_width(v);
    if (content == UNDEFINED_SIZE) content = 0;
    return e->content_size.width < content;
}

// The tooltip search from the element under the mouse up its parents: true when it ended at an
// element that has a tooltip source (shown or not), false when the document handles the event.
bool look_for_tooltip(document* d, view* v, event_mouse& e) {
    gool::point mouse = e.view_position();
    for (tool::handle<block> element = e.target; element; element = element->parent) {
        // Elements of a popup, and the popup itself, get no tooltips.
        if (element->flags & sized_externally) return false;
        event_behavior request(nullptr, e.target.ptr(), REQUEST_TOOLTIP, 0);
        if (element->on_behavior_event(v, request)) {
            if (tool::handle<block> supplied = request.source) {
                (void)tooltip_of_thread(v, TOOLTIP_HIDE, nullptr);
                tool::handle<block> keep(supplied);
                (void)tooltip_of_thread(v, TOOLTIP_SET, supplied.ptr());
                set_tooltip_origin(mouse);
                if (!v->open_popup_window_at(supplied.ptr(), element.ptr(),
                                             gool::point(mouse.x, mouse.y + tooltip_offset), 7, 1))
                    (void)tooltip_of_thread(v, TOOLTIP_CLEAR_IF_SAME, supplied.ptr());
            }
            return true;
        }
        gool::point at(mouse.x, mouse.y + tooltip_offset * gool::screen_dpi() / 96);
        const attribute_list& a = element->attributes;
        int kind = -1;
        tool::ustring text;
        if (!(text = a.value_or_empty(attr_title)).is_empty())
            kind = 1;
        else if (!(text = a.value_or_empty(attr_tooltip)).is_empty())
            kind = 2;
        else if (!(text = a.value_or_empty(attr_titleid)).is_empty())
            kind = 0;
        if (kind < 0 && shows_clipped_text(v, element.ptr())) {
            block* tip = d->make_tooltip(v, tool::ustring(), 3, element.ptr());
            if (!tip) return true;
            tool::handle<block> keep(tip);
            (void)tip->set_attribute(attr_role, tool::ustring(u"overflow-tooltip"));
            (void)tooltip_of_thread(v, TOOLTIP_SET, tip);
            set_tooltip_origin(mouse);
            tool::handle<html::style> s = element->get_style(v);
            int code = s->chars.direction == direction_rtl ? 6 : 4;
            if (!v->open_popup_window(tip, element.ptr(), code, 1)) discard_tooltip(v, tip);
            return true;
        }
        if (kind < 0 && !(text = a.value_or_empty(attr_alt)).is_empty()) kind = 1;
        if (kind < 0) continue;
        if (block* tip = d->make_tooltip(v, text, kind, element.ptr()))
            (void)open_at_point(v, tip, element.ptr(), mouse, at);
        return true;
    }
    return false;
}

} // namespace

bool tooltip_of_thread(view* v, int operation, block* element) {
    tooltip_slot& slot = thread_slot();
    switch (operation) {
    case TOOLTIP_HIDE: {
        if (!slot.element) return false;
        tool::handle<block> tip = slot.element;
        // The tooltip closes in the view that shows it, which may be another view of the
        // thread than the one that asks.
        view* owner = tip->get_view();
        if (!owner) owner = v;
        if (owner) owner->close_popup_window(tip.ptr());
        slot.element = nullptr;
        return true;
    }
    case TOOLTIP_SET:
        slot.element = element;
        return true;
    case TOOLTIP_CLEAR_IF_SAME:
        if (!element || slot.element.ptr() != element) return false;
        slot.element = nullptr;
        return true;
    case TOOLTIP_CLEAR:
        slot.element = nullptr;
        return true;
    case TOOLTIP_TEST:
        return element && slot.element.ptr() == element;
    default:
        return false;
    }
}

gool::point tooltip_origin() {
    return thread_slot().origin;
}

void set_tooltip_origin(const gool::point& at) {
    thread_slot().origin = at;
}

void forget_tooltip_of_view(view* v) {
    tooltip_slot& slot = thread_slot();
    if (!slot.element || !v) return;
    block* root = v->doc ? static_cast<block*>(v->doc.ptr()) : nullptr;
    if (slot.element->get_view() == v || (root && slot.element->is_inside(root, true)))
        slot.element = nullptr;
}

bool document::on_mouse(view* v, event_mouse& e) {
    if (e.event_code & HANDLED) return true;
    if (!v) return block_container::on_mouse(v, e);
    tool::handle<document> keep(this);
    if (e.view_position() != tooltip_origin()) (void)tooltip_of_thread(v, TOOLTIP_HIDE, nullptr);
    if (e.event_code == MOUSE_IDLE && e.button_bits == 0 && v->is_active() &&
        look_for_tooltip(this, v, e))
        return true;
    return block_container::on_mouse(v, e);
}

block* document::make_tooltip(view* v, const tool::ustring& text, int kind, block* source) {
    (void)tooltip_of_thread(v, TOOLTIP_HIDE, nullptr);
    block* service = service_element();
    tool::handle<block> tip;
    switch (kind) {
    case 0:
        tip = find_by_id(text, true);
        break;
    case 1: {
        tip = create_element(tag_popup);
        service->append_child(tip.ptr());
        block* line = create_element(tag_text);
        tip->append_child(line);
        (void)line->append_text(wchars(text.c_str(), text.length()));
        break;
    }
    case 2: {
        tip = create_element(tag_popup);
        service->append_child(tip.ptr());
        tool::string bytes = tool::to_utf8(text);
        if (v)
            (void)v->set_element_html(tip.ptr(), reinterpret_cast<const uint8_t*>(bytes.c_str()),
                                      bytes.length(), 0);
        break;
    }
    case 3: {
        if (!source) return nullptr;
        tip = create_element(tag_popup);
        service->append_child(tip.ptr());
        if (source->class_number() == class_paragraph) {
            block* copy = source->clone();
            copy->invalidate_style(true);
            tip->append_child(copy);
        } else {
            tip->copy_content_from(source);
        }
        break;
    }
    default:
        return nullptr;
    }
    if (!tip) return nullptr;
    (void)tip->set_attribute(attr_role, tool::ustring(u"tooltip"));
    return tip.ptr();
}

} // namespace html
