// Keyboard input of the view: the key and input-method entries, the document-wide keys (Tab,
// the default and cancel buttons, access keys), the tab order, focus moves with their veto,
// the window's keyboard focus and the current item of a focus scope.
#include "view/html_view.h"

#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_input.h"
#include "view/html_ctl.h"

#include <algorithm>

namespace html {

namespace {

// Deep enough for any tree the scanner builds; the walks never recurse further.
constexpr int walk_limit = 65535;

wchars text_of(const tool::ustring& s) {
    return wchars(s.c_str(), s.length());
}

// The names of keys that are not letters or digits: Windows' virtual-key names without their
// prefix.
struct key_name {
    uint32_t key;
    const char* name;
};
const key_name key_names[] = {
    {VK_BACK, "BACK"},
    {VK_CLEAR, "CLEAR"},
    {VK_RETURN, "RETURN"},
    {VK_ESCAPE, "ESCAPE"},
    {VK_SPACE, "SPACE"},
    {VK_PRIOR, "PRIOR"},
    {VK_NEXT, "NEXT"},
    {VK_END, "END"},
    {VK_HOME, "HOME"},
    {VK_LEFT, "LEFT"},
    {VK_UP, "UP"},
    {VK_RIGHT, "RIGHT"},
    {VK_DOWN, "DOWN"},
    {0x29, "SELECT"},
    {0x2A, "PRINT"},
    {0x2B, "EXECUTE"},
    {VK_SNAPSHOT, "SNAPSHOT"},
    {VK_INSERT, "INSERT"},
    {VK_DELETE, "DELETE"},
    {VK_HELP, "HELP"},
    {0x5D, "APPS"},
    {0x6A, "MULTIPLY"},
    {0x6B, "ADD"},
    {0x6C, "SEPARATOR"},
    {0x6D, "SUBTRACT"},
    {0x6E, "DECIMAL"},
    {0x6F, "DIVIDE"},
};
constexpr uint32_t first_numpad_key = 0x60;   // NUMPAD0 ... NUMPAD9
constexpr uint32_t first_function_key = 0x70; // F1 ... F24
constexpr uint32_t function_key_count = 24;

// Method 0 of the method-call entry: the click of clickable behaviours. Without one that
// performs it the element only takes the focus, and the answer is false.
bool click(view* v, block* element) {
    tool::handle<block> keep(element);
    method_params params;
    params.method_id = METHOD_FOCUS;
    return element->on_method_call(v, params);
}

// An element with its own focus scope inside another: it takes the focus by its tab index,
// by a behaviour or by a script handler of keys.
bool is_focus_scope(block* e) {
    int n = e->get_tabindex();
    if (n != UNDEFINED_TABINDEX && n >= 0 && !e->state.has(STATE_DISABLED)) return true;
    for (ctl* b = e->behaviors.ptr(); b; b = b->next.ptr())
        if (b->is_focusable(e)) return true;
    for (const tool::handle<subscription>& s : e->subscriptions)
        if (s && (s->group & KEY)) return true;
    return false;
}

// Stops at the first element with CURRENT, without entering nested focus scopes.
class current_finder : public element_visitor {
public:
    bool visit(block* e) override {
        if (!e->state.has(STATE_CURRENT)) return false;
        found = e;
        return true;
    }
    bool filter(block* e) override { return is_focus_scope(e); }
    block* found = nullptr;
};

// One tab stop: its tab index and its place in document order.
typedef view::focus_candidate tab_stop;

// Collects the tab stops under a root in document order, entering only displayed elements
// and popups and passing over disabled subtrees.
class candidate_collector : public element_visitor {
public:
    candidate_collector(view* owner, block* walk_root) : v(owner), root(walk_root) {}
    bool visit(block* e) override {
        if (e == root) return false;
        int n = e->get_tabindex();
        if (n == UNDEFINED_TABINDEX || n < 0 || !e->is_focus_candidate(v)) return false;
        found.push(tab_stop{e, n, int32_t(found.size()) + 1});
        return false;
    }
    bool filter(block* e) override {
        if (e->state.has(STATE_DISABLED)) return true;
        return !e->state.has(STATE_POPUP) && !e->is_displayed_in(v);
    }
    view* v;
    block* root;
    tool::array<tab_stop> found;
};

class window_host_finder : public element_visitor {
public:
    explicit window_host_finder(HWND w) : window(w) {}
    bool visit(block* e) override {
        if (e->get_hwnd() != window) return false;
        found = e;
        return true;
    }
    HWND window;
    block* found = nullptr;
};

// The move itself: the loss (which a receiver may veto), the new focus element, the gain
// with its scroll into view and input-method switch, and the notices.
void move_focus(view* v, block* old, block* target, int reason, bool force) {
    if (old && old->get_view()) {
        event_focus lost(target, LOST_FOCUS, uint32_t(reason), force);
        v->send_focus_event(old, lost);
        if (lost.cancel || v->focus_element.ptr() != old) return;
    }
    v->focus_element = target;
    v->on_focus_changed(old, false);
    if (!target) return;
    event_focus got(old, GOT_FOCUS, uint32_t(reason), force);
    v->send_focus_event(target, got);
    if (target != v->last_focus_element.ptr()) {
        if (!target->state.has(STATE_POPUP)) (void)v->scroll_to_view(target, false, 2);
        v->last_focus_element = target;
    }
    v->enable_ime(!got.cancel && got.wants_ime);
    v->on_focus_changed(target, true);
}

// The receiver of keys: the focus element, else the document; none when the focus element
// left the view, which then forgets it.
block* key_target(view* v) {
    block* target = v->focus_element ? v->focus_element.ptr() : v->doc.ptr();
    if (target && target->get_view() != v) {
        v->focus_element = nullptr;
        return nullptr;
    }
    return target;
}

} // namespace

// --- Keys ---

bool view::on_key(uint32_t code, uint32_t key, uint32_t modifiers) {
    if (!doc) return false;
    tool::handle<tool::resource> keep(this);
    event_scope scope(this, nullptr, false, true);
    tool::handle<block> target(key_target(this));
    if (target) {
        if (block* current = find_current_element(nullptr))
            if (block* enabled = nearest_enabled(current)) target = enabled;
        event_key e(target.ptr(), code, key, modifiers);
        bool handled = send_event_to_tree(target.ptr(), e);
        // A key that ended an in-view drag (Escape) closes it here, as mouse input would.
        end_finished_drag();
        if (handled) return true;
    }
    return handle_access_keys(code, key, modifiers);
}

bool view::on_ime_text(bool final_text, const char16_t* text, int length, int32_t target_start,
                       int32_t target_end, int32_t cursor) {
    if (!doc) return false;
    tool::handle<tool::resource> keep(this);
    event_scope scope(this, nullptr, false, true);
    tool::handle<block> target(key_target(this));
    if (!target) return false;
    event_key e(target.ptr(), final_text ? 4 : 3, 0, 0);
    e.composition_start = target_start;
    e.composition_end = target_end;
    e.composition_cursor = cursor;
    if (text && length > 0) e.composition_text = tool::slice<char16_t>(text, length);
    return send_event_to_tree(target.ptr(), e);
}

bool view::handle_access_keys(uint32_t code, uint32_t key, uint32_t modifiers) {
    if (!doc || code != KEY_DOWN) return false;
    tool::handle<document> d(doc);
    if (key == VK_TAB) {
        if (modifiers & (MODIFIER_CONTROL | MODIFIER_ALT)) return false;
        return advance_focus((modifiers & MODIFIER_SHIFT) ? FOCUS_PREVIOUS : FOCUS_NEXT);
    }
    if (key == VK_RETURN || key == VK_ESCAPE) {
        tool::ustring selector(key == VK_RETURN ? u"[role='default-button']"
                                                : u"[role='cancel-button']");
        if (block* button = select_first(d.ptr(), text_of(selector))) return click(this, button);
    }
    tool::string name = key_event_name(key, modifiers);
    if (name.is_empty()) return false;
    // The name comes from the table of key names, never from the document, so it can stand in
    // the selector as it is.
    tool::ustring selector(
        tool::string::format("[accesskey~='%s']:not(:disabled)", name.c_str()).c_str());
    tool::handle<block> element(select_first(d.ptr(), text_of(selector)));
    if (!element) return false;
    if (click(this, element.ptr())) return true;
    if (!element->parent) return false;
    event_behavior e(element.ptr(), element.ptr(), ACTIVATE_CHILD, 0);
    return send_behavior_event(e);
}

tool::string view::key_event_name(uint32_t key, uint32_t modifiers) {
    if ((modifiers & MODIFIER_SHIFT) || key == VK_MENU) return tool::string();
    const char* prefix = (modifiers & MODIFIER_CONTROL) ? "^" : modifiers == 0 ? "!" : "";
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return tool::string::format("%s%c", prefix, char(key));
    if (key >= first_numpad_key && key < first_numpad_key + 10)
        return tool::string::format("%sNUMPAD%u", prefix, key - first_numpad_key);
    if (key >= first_function_key && key < first_function_key + function_key_count)
        return tool::string::format("%sF%u", prefix, key - first_function_key + 1);
    for (const key_name& k : key_names)
        if (k.key == key) return tool::string::format("%s%s", prefix, k.name);
    return tool::string();
}

// --- The tab order ---

block* view::focus_target(int mode, bool& wrapped) {
    wrapped = false;
    block* current = focus_element && focus_element->get_view() == this ? focus_element.ptr()
                                                                        : last_focus_element.ptr();
    block* root = event_grabber ? event_grabber.ptr() : doc.ptr();
    if (!root) return nullptr;
    candidate_collector collector(this, root);
    root->walk_pre_order(collector, walk_limit);
    tool::array<tab_stop>& list = collector.found;
    if (list.is_empty()) list.push(tab_stop{root, 0, 1});
    std::stable_sort(list.begin(), list.end(), tab_stop::less);
    int last = list.size() - 1;
    int index = -1;
    for (int i = last; i >= 0; --i)
        if (list[i].element == current) {
            index = i;
            break;
        }
    switch (mode) {
    case FOCUS_NEXT:
        if (index < 0) return list[0].element;
        if (index < last) return list[index + 1].element;
        wrapped = true;
        return focus_can_wrap() ? list[0].element : nullptr;
    case FOCUS_PREVIOUS:
        if (index < 0) return list[last].element;
        if (index > 0) return list[index - 1].element;
        wrapped = true;
        return focus_can_wrap() ? list[last].element : nullptr;
    case FOCUS_FIRST:
    case FOCUS_FIRST_BY_PROGRAM:
        return list[0].element;
    case FOCUS_LAST:
    case FOCUS_LAST_BY_PROGRAM:
        return list[last].element;
    default:
        return index >= 0 ? current : nullptr;
    }
}

bool view::advance_focus(int mode) {
    bool wrapped = false;
    tool::handle<block> next(focus_target(mode, wrapped));
    int reason = 0;
    if (mode == FOCUS_NEXT || mode == FOCUS_FIRST) reason = 2;
    if (mode == FOCUS_PREVIOUS || mode == FOCUS_LAST) reason = 3;
    if ((mode == FOCUS_NEXT || mode == FOCUS_PREVIOUS) && wrapped &&
        focus_leaves_view(mode == FOCUS_NEXT))
        return true;
    // Nothing to move to (the order ended in a view that does not wrap): the focus stays
    // where it is rather than being taken away.
    if (!next || next.ptr() == focus_element.ptr()) return false;
    return set_focus_element(next.ptr(), reason, false);
}

// --- Focus moves ---

bool view::set_focus_element(block* element, int reason, bool force) {
    tool::handle<tool::resource> keep(this);
    tool::handle<block> old(focus_element);
    if (old && !old->get_document()) {
        focus_element = nullptr;
        old = nullptr;
    }
    ++focus_change_depth;
    {
        event_scope scope(this, nullptr, false, false);
        tool::handle<block> target(element);
        if (target) {
            block* named = target->resolve_for_target();
            if (named != target.ptr()) {
                focus_redirected = 1;
                target = named;
            }
        }
        if (target && target->class_number() != class_document) {
            // Climb to the nearest element that takes the focus, from a popup to its owner;
            // a chain of owners that comes back to a popup passed before ends the climb.
            tool::array<block*> popups_passed;
            while (target && !target->is_focus_candidate(this)) {
                if (has_popup(target.ptr())) {
                    if (popups_passed.index_of(target.ptr()) >= 0) {
                        target = nullptr;
                        break;
                    }
                    popups_passed.push(target.ptr());
                    target = popup_owner(target.ptr());
                } else {
                    target = target->parent;
                }
            }
        }
        bool unchanged = target.ptr() == old.ptr() && !force;
        if (!unchanged && element && !target) {
            if (old)
                unchanged = true;
            else
                target = doc.ptr();
        }
        if (!unchanged) move_focus(this, old.ptr(), target.ptr(), reason, force);
    }
    --focus_change_depth;
    return true;
}

bool view::on_window_focus(bool got) {
    if (!doc) return false;
    tool::handle<tool::resource> keep(this);
    if (!got) {
        (void)set_focus_element(nullptr, 0, true);
        return true;
    }
    tool::handle<block> last(last_focus_element);
    if (last && last->get_document()) {
        (void)set_focus_element(last.ptr(), 0);
        return true;
    }
    block* button = nullptr;
    if (view_kind() == 3) button = select_first(doc.ptr(), text_of(u"[role='default-button']"));
    if (button)
        (void)set_focus_element(button, 0);
    else
        (void)advance_focus(FOCUS_FIRST_BY_PROGRAM);
    return true;
}

// --- The current item of a focus scope ---

block* view::find_current_element(block* element) {
    block* scope = element ? element : focus_element.ptr();
    while (scope && !scope->is_focus_candidate(this))
        scope = scope->parent;
    if (!scope) return nullptr;
    current_finder finder;
    scope->walk_pre_order(finder, walk_limit);
    return finder.found;
}

bool view::set_current_element(block* element) {
    block* current = find_current_element(element);
    if (current == element) return false;
    if (current) {
        tool::handle<block> keep(current);
        current->clear_state_bits(this, STATE_CURRENT);
    }
    return true;
}

block* view::find_window_host(block* root, HWND window) {
    if (!root || !window) return nullptr;
    window_host_finder finder(window);
    root->walk_pre_order(finder, walk_limit);
    return finder.found;
}

} // namespace html
