// The calendar behaviour: its date and level, keys, mouse, drag and wheel, the change of level,
// the value, and the registration of the date family.
#include "behaviors/date_calendar.h"

#include "behaviors/date_input_ctl.h"
#include "behaviors/date_time_ctl.h"
#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_input.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

// Runs the calendar element: takes its keys, mouse, wheel and values and hands them to the view of
// the level shown. The constructor makes one view per level, and current points at views[level]
// from then on, so on_event changes both together. The views write the content and reach back
// through the owner interface, whose date they share with this class. A level change goes out as
// an ACTIVATE_CHILD event and is carried out in on_event. The reason passed along tells what
// caused a selection: 0 a click, 1 a key, 2 the wheel, paging or the today link; -1 selects
// without notice.
calendar_ctl::calendar_ctl(builtin_behavior kind) : builtin_ctl(kind) {
    views[0] = new calendar_day_view(this);
    views[1] = new calendar_month_view(this);
    views[2] = new calendar_year_view(this);
    views[3] = new calendar_decade_view(this);
    current = views[0];
}

calendar_ctl::~calendar_ctl() {
    for (calendar_view* view_of_level : views)
        delete view_of_level;
}

void calendar_ctl::zoom_out(block* element, view* v, int levels) {
    // The level stays as it is here: the count travels as the event's reason, and on_event
    // switches the view when the event arrives.
    v->post_event(event_behavior(element, element, ACTIVATE_CHILD, uint32_t(levels)), false);
}

void calendar_ctl::zoom_in(block* element, view* v) {
    // A count of 0 is what on_event reads as one level down.
    zoom_out(element, v, 0);
}

bool calendar_ctl::notify_selection(view* v, block* element, int reason) {
    v->post_event(event_behavior(element, element, SELECT_SELECTION_CHANGED, uint32_t(reason)),
                  false);
    return true;
}

block* calendar_ctl::cell_of(block* calendar, block* target) {
    // The walk stops at the calendar itself, so a td or caption that encloses the calendar is not
    // taken for one of its cells.
    for (block* b = target; b && b != calendar; b = b->parent)
        if (b->tag == tag_td || b->tag == tag_th || b->tag == tag_caption) return b;
    return nullptr;
}

void calendar_ctl::render(view* v, block* element) {
    html_text_buffer out;
    // The UTF-8 byte order mark comes first because the markup, with its localized names, is
    // handed over as plain bytes.
    out.append("\xEF\xBB\xBF");
    date_fields shown = date;
    // Today is used for display alone; the stored date stays invalid, and is_empty still reports
    // it as empty.
    if (!shown.is_valid()) shown.set_today();
    current->render_grid(v, element, shown, out);
    (void)v->set_element_html(element, reinterpret_cast<const uint8_t*>(out.bytes()), out.length(),
                              16);
    event_behavior changed(element, element, SELECT_STATE_CHANGED, 0);
    (void)v->send_behavior_event(changed);
}

void calendar_ctl::attach(view* v, block* element) {
    if (!element) return;
    element->release_content();
    view* shown_in = element->get_view();
    if (!shown_in) return;
    if (!v) v = shown_in;
    (void)date.parse(tool::to_utf8(value_attribute(element)).c_str());
    if (!date.year || !date.month || !date.day) date.set_today();
    render(v, element);
    // The cells have to be written before one can be selected; -1 keeps the initial selection from
    // being announced.
    current->select_date(v, element, date, -1);
    // The box takes the content's narrowest width and its height at that width (the content's
    // own measure, not the sizes the calendar answered before), and the calendar answers them
    // as its intrinsic sizes from then on.
    auto measured = [](int size) { return size == UNDEFINED_SIZE || size < 0 ? 0 : size; };
    measuring = true;
    element->layout_content(v);
    width = measured(element->intrinsic[intrinsic_min_width]);
    element->content_size.width = width;
    element->layout_content(v);
    height = measured(element->intrinsic[intrinsic_height]);
    measuring = false;
    element->content_size = gool::size(width, height);
    (void)element->relayout(v);
}

bool calendar_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (e.code() != ACTIVATE_CHILD) return false;
    int n = int(e.reason);
    // Going up is capped at the decades: from level 2 a count of 2 gives 3, not 4. A count of 0
    // goes one down; on level 0 it just writes the days again.
    if (n > 0)
        level = level + n > 3 ? 3 : level + n;
    else if (level > 0)
        --level;
    current = views[level];
    render(v, element);
    current->select_date(v, element, date, -1);
    return true;
}

bool calendar_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.code() != KEY_DOWN) return false;
    int row = current->row_step();
    // Shift has to be the sole modifier: with Ctrl held as well, Page Up and Page Down move by the
    // plain page.
    bool shift = e.modifiers() == MODIFIER_SHIFT;
    switch (e.key_code()) {
    case VK_HOME:
        current->go_first(v, element, 1);
        return true;
    case VK_END:
        current->go_last(v, element, 1);
        return true;
    case VK_LEFT:
        current->step(v, element, -1, 1);
        return true;
    case VK_RIGHT:
        current->step(v, element, 1, 1);
        return true;
    case VK_UP:
        current->step(v, element, -row, 1);
        return true;
    case VK_DOWN:
        current->step(v, element, row, 1);
        return true;
    case VK_PRIOR:
    case VK_NEXT: {
        int direction = e.key_code() == VK_PRIOR ? -1 : 1;
        if (shift)
            current->big_page(v, element, direction, 1);
        else
            current->page(v, element, direction, 1);
        return true;
    }
    case VK_RETURN:
        // Days are the lowest level, so Return is left unhandled there; elsewhere it opens the
        // level below at the current date.
        if (level == 0) return false;
        zoom_in(element, v);
        return true;
    default:
        return false;
    }
}

bool calendar_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    // Holds a reference to the element while the views rewrite its content and events go out.
    tool::handle<block> keep(element);
    block* target = e.target.ptr();
    block* cell = target ? cell_of(element, target) : nullptr;
    bool left = (e.buttons() & 1) != 0;
    uint32_t code = e.code();
    switch (code) {
    case MOUSE_DOWN:
        // Set before the cell is checked, so a press that starts between cells still selects once
        // the drag reaches one.
        pressed = true;
        [[fallthrough]];
    case MOUSE_MOVE:
        if (!cell || !left || !pressed) return false;
        // Pressing and dragging select silently; for a day, the notice comes from on_click at
        // release.
        current->on_press(v, element, cell, -1);
        return true;
    case MOUSE_UP:
        if (!pressed) return false;
        [[fallthrough]];
    case MOUSE_DCLICK:
        if (!left) return false;
        pressed = false;
        // Today's day cell carries the same class, so the date in the status bar is told apart by
        // having no cell around it.
        if (target && has_class_token(target, "today") && !cell) {
            date_fields now;
            now.set_today();
            current->refresh(v, element, now);
            current->select_date(v, element, now, 2);
            return true;
        }
        if (!cell) return false;
        return current->on_click(v, element, cell, target, 0);
    case MOUSE_WHEEL: {
        if (!cell) return false;
        // Read as signed: the sign gives the direction, and the size of the turn is not used.
        int turn = int32_t(e.button_bits);
        if (cell->tag == tag_caption) {
            int direction = turn >= 0 ? 1 : -1;
            if (target && has_class_token(target, "month"))
                current->page(v, element, direction, 2);
            else
                current->big_page(v, element, direction, 2);
        } else {
            int row = current->row_step();
            // Over the grid a positive turn goes back one row, while over the caption it pages
            // forward.
            current->step(v, element, turn < 0 ? row : -row, 2);
        }
        return true;
    }
    default:
        return false;
    }
}

bool calendar_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    (void)v;
    (void)element;
    // False leaves the answer to the content; otherwise attach would measure the width stored
    // earlier, 0 on the first run.
    if (measuring) return false;
    value = width;
    return true;
}

bool calendar_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    return max_intrinsic_width(v, element, value);
}

bool calendar_ctl::max_intrinsic_height(view* v, block* element, int& value) {
    (void)v;
    (void)element;
    if (measuring) return false;
    value = height;
    return true;
}

bool calendar_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    return max_intrinsic_height(v, element, value);
}

bool calendar_ctl::is_focusable(block* element) {
    return !element->attributes.contains(attr_disabled);
}

bool calendar_ctl::show_date(view* v, block* element, const date_fields& d) {
    if (!v) return false;
    // Refresh goes first, so that the date's cell is in the grid when select_date looks for it.
    current->refresh(v, element, d);
    current->select_date(v, element, d, -1);
    return true;
}

bool calendar_ctl::set_text(block* element, const char16_t* text, int length) {
    date_fields d;
    // Text that does not parse leaves the calendar as it was; a negative length counts as empty
    // text.
    if (!d.parse(tool::to_utf8(text, length < 0 ? 0 : length).c_str())) return false;
    return show_date(element->get_view(), element, d);
}

bool calendar_ctl::set_value(view* v, block* element, const tool::value& value) {
    if (value.type() == tool::type_date) {
        date_fields d;
        d.from_date(value.get_date());
        return show_date(v ? v : element->get_view(), element, d);
    }
    tool::ustring text = value.is_string() ? value.get_string() : value.to_string();
    return set_text(element, text.c_str(), text.length());
}

bool calendar_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    block* cell = select_first(element, wchars(u"td:current", 10));
    // The value comes from the current cell, not from date. With no current cell the call still
    // succeeds and value is left untouched.
    if (!cell) return true;
    tool::ustring text = value_attribute(cell);
    date_fields d;
    tool::date_value day;
    // The cell's text becomes a date value when it parses, is valid and is accepted by make;
    // otherwise it is returned as a string.
    if (d.parse(tool::to_utf8(text).c_str()) && d.is_valid() &&
        day.make(int(d.year), int(d.month), int(d.day)))
        value = tool::value::make_date(day.ticks(), 0);
    else
        value = tool::value::make_string(text);
    return true;
}

bool calendar_ctl::is_empty(block* element, bool& empty) {
    (void)element;
    empty = !date.is_valid();
    return true;
}

void register_date_behaviors() {
    register_builtin<calendar_ctl>(builtin_behavior::calendar);
    register_builtin<date_ctl>(builtin_behavior::date);
    register_builtin<time_ctl>(builtin_behavior::time);
}

} // namespace html
