// The view object: construction, shutdown and destruction, the user-language tag, the hand-over
// of finished requests, tasks and posted events, and the processing of pending work on the
// view's thread.
#include "view/html_view.h"
#include "view/editor_options.h"

#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "dom/element_delegate.h"
#include "dom/html_document.h"
#include "graphics/gool_surface.h"
#include "net/html_request.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_locale.h"
#include "platform/user32/user32.h"
#include "view/events/view_tooltips.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/window/window_geometry.h"
#include "view/window/window_table.h"

#include <algorithm>

namespace html {

view::view(view* parent_view, bool rtl) : right_to_left(rtl ? 1 : 0), parent(parent_view) {
    init_media_vars();
    default_style_record = new style();
    default_style_record->chars.font_family = tool::string("Verdana");
    default_style_record->chars.font_size.set(10, unit_pt);
    if (rtl) default_style_record->chars.direction = direction_rtl;
}

// The layer nodes belong to their elements: the view forgets them before anything else goes.
view::~view() {
    forget_editor_options(this);
    layer_ring_head.unlink_all();
    shutdown();
    stop();
    delete measuring_surface;
    measuring_surface = nullptr;
}

gool::surface* view_services::ensure_drawing_surface() {
    if (!measuring_surface) measuring_surface = new gool::surface(nullptr, false);
    return measuring_surface;
}

view_services* services_of(view* v) {
    return v;
}

view_services::~view_services() = default;

// The popups and child windows are the view's.
bool view_services::has_popup(const block* element) const {
    return static_cast<const view*>(this)->has_popup(element);
}

block* view_services::popup_owner(const block* popup) const {
    return static_cast<const view*>(this)->popup_owner(popup);
}

block* view_services::popup_of_owner(const block* owner) const {
    return static_cast<const view*>(this)->popup_of_owner(owner);
}

void view_services::update_child_window(block* element) {
    static_cast<view*>(this)->update_child_window(element);
}

block* view::root_element() {
    return doc.ptr();
}

void view::init_media_vars() {
    media_variables.set(tool::ustring(u"screen"), tool::value::make_bool(true));
    media_variables.set(tool::ustring(u"desktop"), tool::value::make_bool(true));
}

// One process-wide tag, filled under one process-wide lock: views on several threads would
// otherwise race on the one string. A locale without names leaves it empty, and the next call
// tries again.
tool::ustring view_services::user_language() {
    static std::mutex tag_lock;
    static tool::ustring tag;
    std::lock_guard<std::mutex> guard(tag_lock);
    if (!tag.is_empty()) return tag;
    LCID locale = GetUserDefaultLCID();
    char language[16] = {0};
    char country[16] = {0};
    if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, language, int(sizeof(language))) > 0 &&
        GetLocaleInfoA(locale, LOCALE_SISO3166CTRYNAME, country, int(sizeof(country))) > 0 &&
        language[0] && country[0]) {
        tool::ustring made(tool::string::format("%s-%s", language, country));
        made.to_lower();
        tag = made;
    }
    return tag;
}

// The queue is pushed before the wake, and its lock is not held while waking, so a woken
// owner finds the request.
void view::request_done(const tool::handle<pump::request>& r) {
    push(r);
    wake();
}

bool view::post_task(task* t, bool unique) {
    if (!t) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (unique)
        for (const tool::handle<task>& queued : tasks)
            if (queued.ptr() == t) {
                wake();
                return false;
            }
    tasks.push(tool::handle<task>(t));
    wake();
    return true;
}

bool view::take_posted(posted_event& out) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (posted_events.is_empty()) return false;
    out = posted_events[0];
    posted_events.remove(0);
    return true;
}

void view::deliver_posted(posted_event& e) {
    if (e.deliver_to_element) {
        if (tool::handle<block> target = e.target) target->on_posted_event(this, e);
        return;
    }
    dispatch_posted_event(e);
}

bool view::process_posted() {
    bool waiting;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        waiting = !posted_events.is_empty() || !tasks.is_empty();
    }
    if (!waiting && is_empty()) {
        if (!updates.pending.is_empty()) updates.flush(*this);
        return true;
    }
    tool::handle<tool::resource> keep(this);
    {
        event_scope scope(this, nullptr, false, false);
        posted_event e;
        while (take_posted(e))
            deliver_posted(e);
        tool::array<tool::handle<task>> taken;
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            taken.swap(tasks);
        }
        while (!taken.is_empty()) {
            tool::handle<task> t = taken[0];
            taken.remove(0);
            t->run();
        }
        tool::handle<pump::request> r;
        while (pop(r)) {
            int delivered = 0;
            on_data_arrived(r, delivered);
            r = nullptr;
        }
    }
    return false;
}

uint32_t view::time_ms() {
    return GetTickCount();
}

uint32_t view::default_background() {
    return GetSysColor(COLOR_WINDOW);
}

void view::shutdown() {
    if (!shutdown_flushed) {
        posted_event e;
        while (take_posted(e))
            deliver_posted(e);
        shutdown_flushed = 1;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        tasks.clear();
    }
    updates.pending.clear();
    stop_all_animations();
    stop_all_element_timers();
    stop();
    clear();
    remove_all_view_handlers();
    if (doc) {
        bool closes = can_close_document(doc.ptr(), true);
        (void)closes;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        posted_events.clear();
        tasks.clear();
    }
    hover_element = nullptr;
    active_element = nullptr;
    capture_element = nullptr;
    event_grabber = nullptr;
    gesture_element = nullptr;
    focus_element = nullptr;
    last_focus_element = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        popups.clear();
        open_elements.clear();
    }
    forget_tooltip_of_view(this);
    if (tool::handle<document> d = doc) {
        d->on_detach_from_view(this);
        d->shown_in = nullptr;
        doc = nullptr;
    }
}

void view::update_child_window(block* element) {
    if (!element || !element->hwnd || !element->parent) return;
    gool::rect where = element->state.has(STATE_POPUP) ? element->visual_box_on_screen(this)
                                                       : element->content_rect_in_view(this);
    place_child_window(element->hwnd, where, element->is_visible_resolving(this));
}

bool view::has_popup(const block* element) const {
    if (!element || !element->state.has(STATE_POPUP)) return false;
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].popup.ptr() == element) return true;
    return false;
}

block* view::popup_owner(const block* popup) const {
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].popup.ptr() == popup) return popups[i].owner;
    return nullptr;
}

block* view::popup_of_owner(const block* owner) const {
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].owner == owner) return popups[i].popup.ptr();
    return nullptr;
}

bool view::states_affect_style(block* element, bool around, uint64_t changed_mask) {
    if (!element) return false;
    tool::handle<style> own = element->get_style(this);
    block* scope = nullptr;
    const tool::string& set_name = own->para.style_set_name;
    if (!set_name.is_empty()) {
        scope = element;
        for (block* p = element->parent; p; p = p->parent) {
            tool::handle<style> ps = p->get_style(this);
            if (!(ps->para.style_set_name == set_name)) break;
            scope = p;
        }
        if (scope == element) changed_mask |= STATE_IS_DOCUMENT;
    }
    if (style_set* set = style_set_of(element))
        if (set->depends_on_states(element, around, scope, changed_mask)) return true;
    style_set* master = master_style_sheet();
    return master && master->depends_on_states(element, around, scope, changed_mask);
}

view* view_of_window_if_alive(HWND window) {
    block* root = root_element_of_window_if_alive(window);
    return root ? root->get_view() : nullptr;
}

} // namespace html

namespace html {} // namespace html

namespace html {

bool view::dispatch_behavior_event(block* source, block* target, uint32_t code, int reason) {
    if (!target) return false;
    tool::handle<block> keep(target);
    bool handled = false;
    if (code == POPUP_READY || code == POPUP_DISMISSED) {
        post_event(event_behavior(source, target, code, uint32_t(reason)), false);
    } else {
        event_behavior now(source, target, code, uint32_t(reason));
        handled = send_behavior_event(now);
    }
    event_behavior own(source, target, code, uint32_t(reason));
    return target->on_behavior_event(this, own) || handled;
}

void view::update_scroll_ranges() {
    if (block* r = root_element()) r->refresh_scroll_ranges(this, true);
}

void view::refresh() {
    refresh_rect(client_rect());
}

// --- Services of relayout requests. ---

void view::queue_call(element_delegate* call) {
    if (call && call->element) (void)post_call(call->element.ptr(), call);
}

gool::rect view::popup_area(block* element) {
    (void)element;
    return client_rect();
}

void view::request_full_update() {
    update_scroll_ranges();
    refresh();
}

// Views without windows of their own leave popups where layout put them.
void view::place_out_of_flow(block* element, block* anchor, const gool::rect& anchor_box) {
    (void)element;
    (void)anchor;
    (void)anchor_box;
}

int view::popup_index(const block* element) const {
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].popup.ptr() == element) return i;
    return -1;
}

int view::open_popup_index(const block* element) const {
    for (int i = open_elements.size() - 1; i >= 0; --i)
        if (open_elements[i].ptr() == element) return i;
    return -1;
}

} // namespace html

// --- The base bodies that every form of view shares. ---

namespace html {

namespace {

// A measured size, or 0 for one not measured.
int measured(int size) {
    return size == UNDEFINED_SIZE || size < 0 ? 0 : size;
}

} // namespace

void view::close_popups_within(block* element) {
    if (!element) return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (int i = popups.size() - 1; i >= 0; --i) {
        if (i >= popups.size()) continue;
        popup_record record = popups[i];
        if (!record.owner || !record.popup) continue;
        if (record.owner->is_inside(element, true) && !element->is_inside(record.popup.ptr(), true))
            close_popup_window(record.popup.ptr());
    }
    if (element->state.has(STATE_POPUP)) close_popup_window(element);
}

void view::ensure_layout() {
    updates.flush(*this);
    if (doc) doc->check_box_change(this, true, 1);
}

int view::content_height() {
    tool::handle<document> d = doc;
    if (!d) return 0;
    // The height the content asks for, laid out first when it is not known yet (the content
    // box itself stretches to the client area).
    int content = measured(d->content_height_at_width(this));
    int minimum = measured(d->get_style_min_height(this, false));
    return d->margins.top + d->borders.top + d->paddings.top + std::max(content, minimum) +
           d->paddings.bottom + d->borders.bottom + d->margins.bottom;
}

int view::content_width() {
    tool::handle<document> d = doc;
    if (!d) return 0;
    updates.flush(*this);
    int extras = d->margins.left + d->borders.left + d->paddings.left + d->paddings.right +
                 d->borders.right + d->margins.right;
    int intrinsic =
        std::max(measured(d->max_intrinsic_width(this)), measured(d->min_intrinsic_width(this)));
    int minimum = measured(d->get_style_min_width(this, false));
    return extras + std::max(intrinsic, minimum);
}

void view::restyle_all_and_refresh() {
    restyle_all();
    refresh_all();
    update_child_windows();
}

} // namespace html
