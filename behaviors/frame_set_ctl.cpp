// The frame set: the element's children are panes side by side (cols) or stacked (rows), sized
// from the cols or rows list; the gaps between them (hr and splitter children) are dragged with
// the mouse. The pane that takes the free space is the flexible pane; when the element shrinks
// the others keep their sizes in pixels, so that no pane grows.
#include "behaviors/frame_family.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <algorithm>

namespace html {

namespace {

constexpr int32_t cursor_we_resize = 7;
constexpr int32_t cursor_ns_resize = 8;
// A flex length that takes the free space.
constexpr int32_t flex_amount = 100;
// The flow keyword of a horizontal flow.
constexpr int32_t flow_horizontal = 2;

bool is_splitter(block* e) {
    return e->tag == tag_hr || e->tag == tag_splitter;
}

tool::value pixels(int n) {
    return tool::value::make_length(n, tool::unit_px);
}

tool::value flex(int n) {
    return tool::value::make_length(n, tool::unit_double_percent);
}

// One item of a cols or rows list: a percentage is a flex length of the same number, any other
// length stands as it is; a malformed item counts as a star.
tool::value list_item_length(const tool::ustring& text) {
    tool::value length = tool::value::parse_length(text.trim());
    if (length.type() != tool::type_length) return flex(flex_amount);
    if (length.units() == tool::unit_percent) return flex(length.length_int());
    return length;
}

} // namespace

class frame_set_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    void on_size(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool is_focusable(block* element) override {
        return !element->attributes.contains(attr_disabled);
    }

    int32_t drag_pos = 0;
    int32_t split_index = -1;
    bool resize_after = false;
    int32_t last_extent = 0;

private:
    // The axis of the panes: x, widths and minimum widths for columns; y and heights for rows.
    struct axis {
        bool columns;
        int near(const gool::rect& r) const { return columns ? r.left : r.top; }
        int extent(const gool::rect& r) const { return columns ? r.width() : r.height(); }
        int along(const gool::point& p) const { return columns ? p.x : p.y; }
        const char* property() const { return columns ? "width" : "height"; }
    };
    static axis axis_of(view* v, block* element);
    static void collect_panes(view* v, block* element, tool::array<tool::handle<block>>& out);
    static int min_extent(view* v, block* pane, const axis& a);
    static int extent_of(view* v, block* pane, const axis& a) {
        return a.extent(pane->box_rect_in_view(v));
    }
    // The pane with the greatest extent still above its minimum, else the last one.
    static int flexible_pane(view* v, const tool::array<tool::handle<block>>& panes, const axis& a);
    static void fill_element(block* pane);
    void apply_list(block* element, const tool::ustring& list, const axis& a);
    // Sizes in pixels for all panes but the flexible one, which gets the free space.
    void freeze(view* v, block* element, const tool::array<tool::handle<block>>& panes,
                const axis& a, int resized, int resized_extent);
    bool drag(view* v, block* element, event_mouse& e, tool::array<tool::handle<block>>& panes,
              const axis& a);
    void set_resize_cursor(view* v, block* element, event_mouse& e, const axis& a);
};

frame_set_ctl::axis frame_set_ctl::axis_of(view* v, block* element) {
    tool::handle<html::style> s = element->get_style(v);
    return axis{s && s->rect.flow.kind() == flow_horizontal};
}

void frame_set_ctl::collect_panes(view* v, block* element, tool::array<tool::handle<block>>& out) {
    for (int i = 0; i < element->children.size(); ++i) {
        block* child = element->children[i].ptr();
        if (child && !is_splitter(child) && child->is_displayed_in(v))
            out.push(tool::handle<block>(child));
    }
}

int frame_set_ctl::min_extent(view* v, block* pane, const axis& a) {
    int n = a.columns ? pane->get_style_min_width(v, false) : pane->get_style_min_height(v, false);
    return std::max(n, 0);
}

int frame_set_ctl::flexible_pane(view* v, const tool::array<tool::handle<block>>& panes,
                                 const axis& a) {
    int best = -1;
    int best_extent = -1;
    for (int i = 0; i < panes.size(); ++i) {
        int n = extent_of(v, panes[i].ptr(), a);
        if (n > min_extent(v, panes[i].ptr(), a) && n > best_extent) {
            best = i;
            best_extent = n;
        }
    }
    return best >= 0 ? best : panes.size() - 1;
}

void frame_set_ctl::fill_element(block* pane) {
    pane->set_style_property(tool::string("width"), flex(flex_amount));
    pane->set_style_property(tool::string("height"), flex(flex_amount));
}

void frame_set_ctl::apply_list(block* element, const tool::ustring& list, const axis& a) {
    int pane = 0;
    int start = 0;
    for (int i = 0; i <= list.length(); ++i) {
        if (i < list.length() && list[i] != u',') continue;
        while (pane < element->children.size() &&
               (!element->children[pane] || is_splitter(element->children[pane].ptr())))
            ++pane;
        if (pane >= element->children.size()) return;
        tool::ustring item(list.c_str() + start, i - start);
        element->children[pane]->set_style_property(tool::string(a.property()),
                                                    list_item_length(item));
        ++pane;
        start = i + 1;
    }
}

void frame_set_ctl::attach(view* v, block* element) {
    int kind = element->class_number();
    if (kind != class_container && kind != class_table_cell && kind != 6 && kind != class_widget)
        return;
    tool::ustring cols = element->attributes.value_or_empty(attr_cols);
    tool::ustring rows = element->attributes.value_or_empty(attr_rows);
    if (!cols.is_empty()) {
        element->set_style_attribute(tool::string("flow"), tool::ustring(u"horizontal"));
        apply_list(element, cols, axis{true});
    } else if (!rows.is_empty()) {
        element->set_style_attribute(tool::string("flow"), tool::ustring(u"vertical"));
        apply_list(element, rows, axis{false});
    }
    if (v) v->request_element_update(element, true);
}

void frame_set_ctl::freeze(view* v, block* element, const tool::array<tool::handle<block>>& panes,
                           const axis& a, int resized, int resized_extent) {
    (void)element;
    int f = flexible_pane(v, panes, a);
    tool::array<int> extents;
    for (int i = 0; i < panes.size(); ++i)
        extents.push(extent_of(v, panes[i].ptr(), a));
    for (int i = 0; i < panes.size(); ++i) {
        tool::value length = i == resized ? pixels(resized_extent)
                             : i == f     ? flex(flex_amount)
                                          : pixels(extents[i]);
        panes[i]->set_style_property(tool::string(a.property()), length);
        v->request_element_update(panes[i].ptr(), true);
    }
}

void frame_set_ctl::set_resize_cursor(view* v, block* element, event_mouse& e, const axis& a) {
    if (e.target.ptr() == element && element->box_rect_in_view(v).contains(e.view_position()))
        e.cursor = a.columns ? cursor_we_resize : cursor_ns_resize;
}

bool frame_set_ctl::drag(view* v, block* element, event_mouse& e,
                         tool::array<tool::handle<block>>& panes, const axis& a) {
    int count = panes.size();
    // Right to left mirrors the coordinates of columns.
    bool mirrored = a.columns && element->state.has(STATE_IS_RTL);
    auto along = [&](const gool::point& p) { return mirrored ? -a.along(p) : a.along(p); };
    auto near_edge = [&](block* pane) {
        gool::rect r = pane->box_rect_in_view(v);
        return mirrored ? -r.right : a.near(r);
    };
    int at = along(e.view_position());
    set_resize_cursor(v, element, e, a);
    if ((e.event_code & 0xFFF) == MOUSE_DOWN) {
        for (int i = 0; i + 1 < count; ++i)
            if (at < near_edge(panes[i + 1].ptr())) {
                split_index = i;
                break;
            }
        drag_pos = at;
        v->set_capture(e.target.ptr() && is_splitter(e.target.ptr()) ? e.target.ptr() : element);
        return false;
    }
    if (split_index < 0 || split_index >= count) return false;
    int f = flexible_pane(v, panes, a);
    e.cursor = a.columns ? cursor_we_resize : cursor_ns_resize;
    int resized;
    if (count >= 3 && split_index >= count - 2) {
        if (f == count - 1) {
            split_index = count - 2;
            resized = count - 2;
            resize_after = true;
        } else {
            split_index = count - 1;
            resized = count - 1;
            resize_after = false;
        }
    } else if (split_index == f) {
        resized = split_index + 1;
        resize_after = false;
    } else {
        resized = split_index;
        resize_after = true;
    }
    if (resized < 0 || resized >= count) return false;
    block* pane = panes[resized].ptr();
    int current = extent_of(v, pane, a);
    int delta = resize_after ? at - drag_pos : drag_pos - at;
    if (delta > 0) {
        int room = a.extent(element->box_rect_in_view(v)) -
                   (a.columns ? element->min_intrinsic_width(v) : element->min_intrinsic_height(v));
        delta = std::min(delta, std::max(room, 0));
    } else if (delta < 0) {
        delta = std::max(delta, min_extent(v, pane, a) - current);
    }
    if (current + delta < 0 || delta == 0) return false;
    drag_pos = at;
    freeze(v, element, panes, a, resized, current + delta);
    return true;
}

bool frame_set_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    axis a = axis_of(v, element);
    uint32_t code = e.event_code & 0xFFF;
    if (e.event_code & SINKING) return false;
    if (code == MOUSE_UP) {
        set_resize_cursor(v, element, e, a);
        if (v->get_capture()) v->set_capture(nullptr);
        return false;
    }
    if (code == MOUSE_CHECK) {
        if (e.target.ptr() != element) return false;
        set_resize_cursor(v, element, e, a);
        return true;
    }
    bool main_button = (e.buttons() & BUTTON_MAIN) != 0;
    if (!main_button || (code != MOUSE_DOWN && code != MOUSE_MOVE)) return false;
    if (code == MOUSE_DOWN && !element->box_rect_in_view(v).contains(e.view_position()))
        return false;
    block* target = e.target.ptr();
    if (target != element && !(target && is_splitter(target) && target->parent == element))
        return false;
    tool::array<tool::handle<block>> panes;
    collect_panes(v, element, panes);
    if (panes.is_empty()) return false;
    if (panes.size() == 1) {
        fill_element(panes[0].ptr());
        return true;
    }
    if (drag(v, element, e, panes, a) && code == MOUSE_MOVE) {
        v->request_element_update(element, true);
        v->update_now();
    }
    return true;
}

void frame_set_ctl::on_size(view* v, block* element) {
    if (!v) return;
    axis a = axis_of(v, element);
    int now = a.extent(element->box_rect_in_view(v));
    int before = last_extent;
    last_extent = now;
    if (now >= before) return;
    tool::array<tool::handle<block>> panes;
    collect_panes(v, element, panes);
    if (panes.is_empty()) return;
    freeze(v, element, panes, a, -1, 0);
}

bool frame_set_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v || e.plain_code() != VISUAL_STATUS_CHANGED || !e.target || e.target->parent != element ||
        (e.event_code & SINKING))
        return false;
    tool::handle<block> keep(element);
    tool::array<tool::handle<block>> panes;
    collect_panes(v, element, panes);
    if (panes.size() != 1) {
        v->request_element_update(element, true);
        return false;
    }
    fill_element(panes[0].ptr());
    panes[0]->drop_style();
    last_extent = 100000;
    on_size(v, element);
    return false;
}

void register_frame_set_behavior() {
    register_builtin<frame_set_ctl>(builtin_behavior::frame_set);
}

} // namespace html
