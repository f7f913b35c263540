// The "dropdown-select" behaviour: the caption, button and popup list built or found, the
// popup opened and closed through the view, keys and the wheel handed to the hidden list,
// and the caption kept in step with the list's selection.
#include "behaviors/dropdown_ctl.h"

#include "behaviors/select_ctl.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <algorithm>

namespace html {

namespace {

constexpr uint32_t key_tab = 0x09;
constexpr uint32_t key_return = 0x0D;
constexpr uint32_t key_escape = 0x1B;
constexpr uint32_t key_prior = 0x21;
constexpr uint32_t key_next = 0x22;
constexpr uint32_t key_end = 0x23;
constexpr uint32_t key_home = 0x24;
constexpr uint32_t key_up = 0x26;
constexpr uint32_t key_down = 0x28;
constexpr uint32_t popup_closing = 19;
// Below the anchor; animated and with the focus.
constexpr int placement_below = 2;
constexpr uint32_t popup_flags = 3;

bool is_inside(const block* e, const block* in) {
    return e && in && e->is_inside(in, true);
}

// The first option item under the root, in document order, that passes the test.
template <class Test>
block* first_option(view* v, block* root, Test test) {
    tool::array<block*> pending;
    for (int i = root->children.size() - 1; i >= 0; --i)
        if (root->children[i]) pending.push(root->children[i].ptr());
    while (!pending.is_empty()) {
        block* e = pending.pop();
        if (is_option_item(v, e) && test(e)) return e;
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (e->children[i]) pending.push(e->children[i].ptr());
    }
    return nullptr;
}

// The element itself when it holds text, else its first descendant that does.
block* text_paragraph_of(block* e) {
    tool::array<block*> pending;
    pending.push(e);
    while (!pending.is_empty()) {
        block* b = pending.pop();
        if (b->is_para()) return b;
        for (int i = b->children.size() - 1; i >= 0; --i)
            if (b->children[i]) pending.push(b->children[i].ptr());
    }
    return nullptr;
}

// The nearest option item at or above the element, inside the popup.
block* option_in_popup(view* v, block* popup, block* e) {
    if (!popup) return nullptr;
    for (; e && e != popup; e = e->parent)
        if (is_option_item(v, e)) return e;
    return nullptr;
}

// The focus lies inside the element, or no ancestor scrolls.
bool takes_wheel(view* v, block* element) {
    if (is_inside(v->focus_element.ptr(), element)) return true;
    for (block* p = element->parent; p; p = p->parent)
        if (p->has_vertical_scrollbar() || p->has_horizontal_scrollbar()) return false;
    return true;
}

int horizontal_edges(const block* e) {
    return e->margins.left + e->margins.right + e->borders.left + e->borders.right +
           e->paddings.left + e->paddings.right;
}

int vertical_edges(const block* e) {
    return e->margins.top + e->margins.bottom + e->borders.top + e->borders.bottom +
           e->paddings.top + e->paddings.bottom;
}

int measured(int size) {
    return size == UNDEFINED_SIZE || size < 0 ? 0 : size;
}

} // namespace

bool dropdown_select_ctl::is_editable(block* element) const {
    return element->children.size() >= 3 && caption && caption->find_behavior("edit");
}

bool dropdown_select_ctl::popup_shown() const {
    return popup && popup->state.has(STATE_POPUP);
}

void dropdown_select_ctl::attach(view* v, block* element) {
    if (!element->is_container()) return;
    tool::handle<block> keep(element);
    caption = select_first(element, wchars(u"caption"));
    popup = select_first(element, wchars(u"popup,[type='select']"));
    button = select_first(element, wchars(u"[role='dropdown']"));
    if (!button) button = select_first(element, wchars(u"[type='button']"));
    if (caption && popup && button) {
        popup->flags |= flag_popup_position;
    } else {
        caption = create_element(tag_caption);
        button = create_element(tag_button);
        popup = create_element(tag_popup);
        for (block* part : {caption.ptr(), button.ptr(), popup.ptr()})
            part->state.set(STATE_SYNTHETIC);
        (void)popup->attributes.set(attr_type, tool::ustring(u"select"));
        popup->flags |= flag_popup_position;
        // The former children become the list's options, in their order.
        tool::array<tool::handle<block>> former;
        for (tool::handle<block>& c : element->children)
            if (c) former.push(c);
        element->children.clear();
        for (tool::handle<block>& c : former) {
            c->detach_all_behaviors(v);
            c->drop_style(true, 0x0FFFFFFF);
            c->parent = nullptr;
            (void)popup->insert_child_raw(popup->children.size(), c.ptr());
        }
        for (block* part : {caption.ptr(), button.ptr(), popup.ptr()})
            (void)element->insert_child_raw(element->children.size(), part);
        (void)button->attributes.set(attr_role, tool::ustring(u"dropdown"));
        if (v) v->request_element_update(element, true);
    }
    (void)button->attributes.set(attr_tabindex, tool::ustring(u"-1"));
    if (v) {
        (void)popup->get_style(v);
        (void)caption->get_style(v);
    }
    (void)update_caption(v, element);
}

void dropdown_select_ctl::detach(view* v, block* element) {
    (void)v;
    (void)element;
    popup = nullptr;
    button = nullptr;
    caption = nullptr;
    shown_option = nullptr;
}

bool dropdown_select_ctl::is_focusable(block* element) {
    return !is_editable(element);
}

bool dropdown_select_ctl::update_caption(view* v, block* element) {
    if (!caption || !popup) return false;
    tool::handle<block> keep(element);
    tool::ustring no_value;
    if (!element->attr_or_style_value("-novalue", no_value)) no_value = tool::ustring();
    block* source =
        first_option(v, popup.ptr(), [](block* e) { return e->state.has(STATE_CHECKED); });
    if (!source && no_value.is_empty()) {
        source = first_option(v, popup.ptr(), [](block*) { return true; });
        if (source) source->state.set(STATE_CHECKED);
    }
    if (source) source = text_paragraph_of(source);
    bool editable = is_editable(element);
    if (editable) {
        tool::ustring text;
        if (source) source->get_text(text);
        (void)caption->set_text(v, wchars(text.c_str(), text.length()));
    } else {
        if (source) {
            caption->copy_content_from(source);
        } else {
            tool::ustring text = no_value.is_empty() ? tool::ustring(u" ") : no_value;
            (void)caption->set_text(v, wchars(text.c_str(), text.length()));
        }
        caption->content_changed_upwards();
    }
    tool::handle<block> before = shown_option;
    if (source) {
        block* option = source;
        while (option && option != popup.ptr() && !is_option_item(v, option))
            option = option->parent;
        if (option == popup.ptr()) option = nullptr;
        shown_option = option;
        if (option) {
            caption->attributes = option->attributes;
            if (v)
                (void)option->set_state_bits(v, STATE_CURRENT);
            else
                option->state.set(STATE_CURRENT);
        }
    } else {
        caption->attributes = attribute_list();
        shown_option = nullptr;
    }
    if (v) {
        v->refresh_element(caption.ptr());
        v->request_element_update(caption.ptr(), true);
        if (caption->state.has(STATE_OWNS_POPUP)) v->close_popups_within(caption.ptr());
    }
    return before.ptr() != shown_option.ptr();
}

void dropdown_select_ctl::post_selection(view* v, block* element, uint32_t reason) {
    if (v)
        v->post_event(event_behavior(shown_option.ptr(), element, SELECT_SELECTION_CHANGED, reason),
                      false);
}

void dropdown_select_ctl::open_popup(view* v, block* element) {
    if (!v || !popup) return;
    tool::handle<block> keep(element);
    caption->drop_style();
    saved_value = tool::value();
    (void)popup->get_value(v, saved_value);
    tool::handle<block> list = popup;
    bool shown = v->get_hwnd()
                     ? v->open_popup_window(list.ptr(), element, placement_below, popup_flags)
                     : false;
    if (!v->get_hwnd()) {
        uint32_t code = placement_below;
        shown = v->show_popup(element, list.ptr(), code, (popup_flags & 2) != 0);
        if (!shown) (void)v->hide_popup(list.ptr());
    }
    v->refresh_element(element);
}

// Hiding sends POPUP_CLOSING to the list first, which restores or commits its value.
void dropdown_select_ctl::close_popup(view* v, block* element) {
    (void)element;
    if (!v || !popup) return;
    tool::handle<block> keep(element);
    tool::handle<block> list = popup;
    if (v->has_popup(list.ptr())) (void)v->close_popup_window(list.ptr());
    if (caption) (void)v->set_focus_element(caption.ptr(), 0);
}

bool dropdown_select_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!parts_exist() || !v) return false;
    tool::handle<block> keep(element);
    // Codes are compared exactly: an event somebody handled is passed over.
    uint32_t code = e.code();
    bool from_popup = popup && (e.target == popup || e.source == popup);
    if (code == POPUP_READY && from_popup) {
        changed_while_open = false;
        open = true;
        if (popup_shown()) {
            block* first =
                first_option(v, popup.ptr(), [](block* o) { return o->state.has(STATE_CHECKED); });
            if (!first) first = first_option(v, popup.ptr(), [](block*) { return true; });
            if (first) {
                scroll_option_into_view(v, first, 0);
                (void)first->set_state_bits(v, STATE_CURRENT);
            }
            v->set_capture(element);
        }
        return false;
    }
    if (code == popup_closing && from_popup) {
        if (v->get_capture() == element) v->set_capture(nullptr);
        if (!changed_while_open && shown_option) {
            (void)popup->set_value(v, saved_value);
        } else {
            changed_while_open = false;
            if (update_caption(v, element)) post_selection(v, element, 0);
        }
        open = false;
        return false;
    }
    if (code == (SELECT_SELECTION_CHANGED | SINKING) && e.target == popup) {
        changed_while_open = true;
        if (!open) {
            e.target = element;
            if (update_caption(v, element)) post_selection(v, element, e.reason);
            changed_while_open = false;
        }
        return true;
    }
    if (code & SINKING) return false;
    if (!is_inside(e.target.ptr(), button.ptr()) && !is_inside(e.target.ptr(), caption.ptr()))
        return false;
    if (code != BUTTON_PRESS) return false;
    if (!element->state.has(STATE_OWNS_POPUP)) open_popup(v, element);
    return true;
}

bool dropdown_select_ctl::list_key(view* v, event_key& e) {
    if (!popup) return false;
    tool::handle<block> list = popup;
    event_key forwarded(list.ptr(), e.code() & ~(SINKING | HANDLED), e.key_code(), e.modifiers());
    return v->handle_key(list.ptr(), forwarded);
}

bool dropdown_select_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!parts_exist() || !v) return false;
    tool::handle<block> keep(element);
    uint32_t code = e.code();
    if (code & HANDLED) return false;
    bool sinking = (code & SINKING) != 0;
    uint32_t plain = code & ~SINKING;
    bool main = (e.buttons() & BUTTON_MAIN) != 0;
    tool::handle<block> option(option_in_popup(v, popup.ptr(), e.target.ptr()));
    if (sinking) {
        if (plain == MOUSE_UP && main && option) {
            if (option->is_on_icon(v, e.view_position().x - option->box_rect_in_view(v).left,
                                   e.view_position().y - option->box_rect_in_view(v).top) &&
                is_option_node(v, option.ptr()))
                return true;
            // The list checked the option when the button went down on it.
            if (option.ptr() != shown_option.ptr()) {
                if (update_caption(v, element)) {
                    event_behavior changed(shown_option.ptr(), element, SELECT_SELECTION_CHANGED,
                                           0);
                    (void)v->send_behavior_event(changed);
                }
            }
            // The choice stands: closing must not restore the value saved at opening.
            changed_while_open = true;
            close_popup(v, element);
            return true;
        }
        if ((plain == MOUSE_DOWN || plain == MOUSE_DCLICK) &&
            element->state.has(STATE_OWNS_POPUP) && !is_inside(e.target.ptr(), popup.ptr())) {
            close_popup(v, element);
            return true;
        }
        return false;
    }
    switch (plain) {
    case MOUSE_WHEEL: {
        if (popup_shown() || !takes_wheel(v, element)) return false;
        bool down = e.wheel_direction() < 0;
        event_key step(popup.ptr(), KEY_DOWN, down ? key_down : key_up, 0);
        (void)list_key(v, step);
        return true;
    }
    case MOUSE_MOVE:
        if (option) (void)option->set_state_bits(v, STATE_CURRENT);
        return true;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
        if (option) return true;
        if (!main) return false;
        if (!popup_shown() && is_inside(e.target.ptr(), caption.ptr())) {
            event_behavior press(element, caption.ptr(), BUTTON_PRESS, 0);
            (void)v->send_behavior_event(press);
        }
        return true;
    case MOUSE_UP:
        return main && is_inside(e.target.ptr(), caption.ptr());
    default:
        return false;
    }
}

bool dropdown_select_ctl::on_key(view* v, block* element, event_key& e) {
    if (!parts_exist() || !v || (e.code() & SINKING)) return false;
    tool::handle<block> keep(element);
    uint32_t key = e.key_code();
    uint32_t mods = e.modifiers();
    // A key aimed inside the list (it holds the focus while open) has reached it already.
    bool at_list = is_inside(e.target.ptr(), popup.ptr());
    if (e.plain_code() == KEY_DOWN) {
        if (popup_shown()) {
            if (key == key_tab || (key == key_return && !mods)) {
                if (update_caption(v, element)) post_selection(v, element, 1);
                changed_while_open = true;
                close_popup(v, element);
                return true;
            }
            if (key == key_escape && !mods) {
                close_popup(v, element);
                return true;
            }
            return at_list ? false : list_key(v, e);
        }
        if (mods) {
            if (key != key_down) return false;
            open_popup(v, element);
            return true;
        }
        if (key == key_down || key == key_up || key == key_prior || key == key_next ||
            key == key_home || key == key_end)
            return at_list ? false : list_key(v, e);
        return false;
    }
    if (e.plain_code() == KEY_CHAR && !mods && !popup_shown() && !at_list) {
        if (!list_key(v, e)) return false;
        (void)update_caption(v, element);
        return true;
    }
    return false;
}

bool dropdown_select_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (!parts_exist() || !v) return false;
    uint32_t code = e.plain_code();
    if (code != GOT_FOCUS && code != LOST_FOCUS) return false;
    if (e.code() & SINKING) return false;
    // The caption shows the focus as its current state; where it shows it already (the focus
    // moved inside the element, or the notice came again) nothing is styled again.
    bool focused = code == GOT_FOCUS;
    if (caption->state.has(STATE_CURRENT) == focused) return true;
    tool::handle<block> keep(element);
    element->drop_style();
    caption->drop_style();
    caption->state.set_bits(STATE_CURRENT, focused);
    v->request_element_update(caption.ptr(), true);
    v->refresh_element(element);
    return true;
}

bool dropdown_select_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    if (!parts_exist() || !popup || !v) return false;
    popup->compute_box_edges_in_parent(v);
    caption->compute_box_edges_in_parent(v);
    int list = measured(popup->intrinsic[intrinsic_max_width]);
    int declared = std::max(measured(caption->get_declared_width(v, element->width(v))),
                            measured(caption->min_intrinsic_width(v)));
    int text = std::max(list, declared + horizontal_edges(caption.ptr()));
    int side =
        std::max(measured(button->get_declared_width(v, element->width(v))), v->scrollbar_width());
    value = text + side + horizontal_edges(popup.ptr()) - horizontal_edges(element);
    if (value < 0) value = 0;
    return true;
}

bool dropdown_select_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    return max_intrinsic_width(v, element, value);
}

bool dropdown_select_ctl::max_intrinsic_height(view* v, block* element, int& value) {
    (void)element;
    if (!parts_exist() || !v) return false;
    caption->compute_box_edges_in_parent(v);
    button->compute_box_edges_in_parent(v);
    value = std::max(measured(caption->content_height_at_width(v)) + vertical_edges(caption.ptr()),
                     measured(button->content_height_at_width(v)) + vertical_edges(button.ptr()));
    return true;
}

bool dropdown_select_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    return max_intrinsic_height(v, element, value);
}

// The element paints its content itself; the default content drawing is skipped.
bool dropdown_select_ctl::draw_content(view* v, block* element, gool::surface& s,
                                       const gool::rect& r) {
    gool::rect content = element->content_rect(v);
    element->draw_content(v, s, gool::point(r.left - content.left, r.top - content.top));
    return true;
}

bool dropdown_select_ctl::get_value(view* v, block* element, tool::value& value) {
    if (!v || !parts_exist() || !popup) return false;
    if (is_editable(element)) return caption->get_value(v, value);
    return popup->get_value(v, value);
}

bool dropdown_select_ctl::set_value(view* v, block* element, const tool::value& value) {
    if (!popup) return false;
    tool::handle<block> keep(element);
    bool done = popup->set_value(v, value);
    (void)update_caption(v, element);
    return done;
}

bool dropdown_select_ctl::set_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)builtin_ctl::set_element_state(v, owner, target, bits);
    if (bits & STATE_CHECKED) (void)update_caption(v, owner);
    return true;
}

bool dropdown_select_ctl::is_empty(block* element, bool& empty) {
    if (!parts_exist()) return false;
    if (is_editable(element)) {
        empty = caption->is_empty();
        return true;
    }
    empty = !shown_option;
    return true;
}

} // namespace html
