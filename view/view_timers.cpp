// Element values through behaviours or text, the element timers a view runs on behalf of its
// elements, and the scroll requests of hosted windows' scroll bars.
#include "view/html_view.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "view/html_ctl.h"

#include <atomic>

namespace html {

namespace {

// Shared by every view of the process, which may run on different threads, so that no two
// element timers ever share an owner id.
std::atomic<uint32_t> last_owner_timer_id{0};

// The next owner timer id: the counter plus one, or 1001 when that falls below 1000 (the first
// time, or after the counter wrapped).
uint32_t next_owner_timer_id() {
    uint32_t id = last_owner_timer_id.fetch_add(1) + 1;
    if (id >= 1000) return id;
    // Move the counter past the owner's range; a view racing here may take 1001 as well only
    // if it also saw a wrapped counter, which takes four billion timers to happen twice.
    uint32_t seen = id;
    last_owner_timer_id.compare_exchange_strong(seen, 1001);
    return 1001;
}

int timer_index(const tool::array<element_timer>& timers, uint32_t owner_id) {
    for (int i = timers.size() - 1; i >= 0; --i)
        if (timers[i].owner_id == owner_id) return i;
    return -1;
}

uint64_t cookie_of(uint32_t low, uint32_t high) {
    return uint64_t(high) << 32 | low;
}

void resolve_style(view* v, block* element) {
    if (!element->style || element->style->is_placeholder()) (void)element->get_style(v);
}

} // namespace

// --- Values ---

bool view::get_value(block* element, tool::value& value) {
    return get_element_value(element, value);
}

bool view::set_value(block* element, const tool::value& value) {
    return set_element_value(element, value);
}

bool view::get_element_value(block* element, tool::value& value) {
    if (!element) return false;
    tool::handle<block> keep(element);
    resolve_style(this, element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if (b->get_value(this, element, value)) return true;
    if (element->class_number() == class_widget) {
        value = tool::value::make_string(element->attributes.value_or_empty(attr_value));
        return true;
    }
    tool::ustring text;
    element->get_text(text);
    value = tool::value::make_string(text);
    return true;
}

bool view::set_element_value(block* element, const tool::value& value) {
    if (!element) return false;
    tool::handle<block> keep(element);
    resolve_style(this, element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if (b->set_value(this, element, value)) return true;
    tool::ustring text = value.to_string();
    if (element->class_number() == class_widget) {
        (void)element->attributes.set(attr_value, text);
        return true;
    }
    (void)element->set_text(this, tool::wchars(text.c_str(), text.length()));
    return true;
}

// --- Element timers ---

void view::start_element_timer(block* element, uint32_t ms, uint32_t cookie_low,
                               uint32_t cookie_high, int kind) {
    if (!element) return;
    stop_element_timer(element, cookie_low, cookie_high, kind);
    element_timer t;
    t.element = element;
    t.owner_id = next_owner_timer_id();
    t.cookie[0] = cookie_low;
    t.cookie[1] = cookie_high;
    t.period_ms = ms;
    t.kind = kind;
    element_timers.push(t);
    set_timer(int32_t(t.owner_id), ms);
}

void view::stop_element_timer(block* element, uint32_t cookie_low, uint32_t cookie_high, int kind) {
    for (int i = element_timers.size() - 1; i >= 0; --i) {
        const element_timer& t = element_timers[i];
        if (t.element.ptr() != element || t.kind != kind) continue;
        if (!same_value(kind, cookie_of(t.cookie[0], t.cookie[1]),
                        cookie_of(cookie_low, cookie_high)))
            continue;
        uint32_t id = t.owner_id;
        element_timers.remove(i);
        set_timer(int32_t(id), 0);
        return;
    }
}

void view::stop_all_element_timers() {
    while (!element_timers.is_empty()) {
        element_timer t = element_timers.pop();
        set_timer(int32_t(t.owner_id), 0);
    }
}

bool view::on_timer(uint32_t owner_id) {
    if (!doc || owner_id < 1000) return false;
    tool::handle<tool::resource> keep_view(this);
    event_scope scope(this, nullptr, false, true);
    int i = timer_index(element_timers, owner_id);
    if (i < 0) {
        set_timer(int32_t(owner_id), 0);
        return false;
    }
    element_timer fired = element_timers[i];
    if (!fired.element || fired.element->get_view() != this) {
        set_timer(int32_t(owner_id), 0);
        element_timers.remove(i);
        return false;
    }
    set_timer(int32_t(owner_id), 0);
    bool handled = fired.element->on_timer(this, fired.cookie[0], fired.cookie[1], fired.kind);
    // The entry may have stopped, replaced or started timers: look the record up again.
    i = timer_index(element_timers, owner_id);
    if (handled) {
        if (i >= 0) set_timer(int32_t(owner_id), element_timers[i].period_ms);
        return true;
    }
    if (i >= 0) element_timers.remove(i);
    return false;
}

// --- Scroll requests ---

bool view::on_scroll(bool vertical, int code, int position, block* element) {
    updates.flush(*this);
    if (!element || !element->get_hwnd()) return false;
    tool::handle<block> keep(element);
    event_scroll e(element, uint32_t(code), vertical, position);
    return element->on_scroll(this, e);
}

} // namespace html
