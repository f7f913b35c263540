// The history of the frames inside an element: each document a frame displaces is recorded,
// and going back or forward swaps a recorded document into its frame again. At most
// max_records are kept, the oldest dropped first.
#include "behaviors/frame_family.h"

#include "dom/html_document.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

// Past this many records the oldest goes: every record keeps a whole document alive.
constexpr int max_records = 32;

constexpr uint32_t key_left = 37;
constexpr uint32_t key_right = 39;

} // namespace

class history_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    void detach(view* v, block* element) override;

    // Every element reference is a handle, so a recorded document lives while it is out of
    // the tree.
    struct record {
        tool::handle<block> frame;
        // The displaced document as the frame showed it.
        frame_view_state shown;
    };
    // Oldest first; the records before current lie behind the position, the others ahead.
    tool::array<record> entries;
    int32_t current = 0;

private:
    bool push(view* v, block* element, event_behavior& e);
    bool drop(view* v, block* element);
    // Swaps the record at the index with its frame's document; false when the frame refused.
    bool swap(view* v, block* element, int index);
    // A recorded document or frame that is out of the tree leaves the view, unless another
    // record still holds it (anchor steps record the same document again).
    void release_record(view* v, int index);
    void state_changed(view* v, block* element) {
        v->post_behavior_event(element, HISTORY_STATE_CHANGED, false);
    }
};

void history_ctl::release_record(view* v, int index) {
    record& r = entries[index];
    if (!v) return;
    auto held_elsewhere = [&](block* b) {
        for (int i = 0; i < entries.size(); ++i)
            if (i != index &&
                (entries[i].shown.document_element.ptr() == b || entries[i].frame.ptr() == b))
                return true;
        return false;
    };
    block* d = r.shown.document_element.ptr();
    if (d && !d->parent && !held_elsewhere(d)) d->on_detach_from_view(v);
    block* f = r.frame.ptr();
    if (f && !f->parent && !held_elsewhere(f)) f->on_detach_from_view(v);
}

bool history_ctl::push(view* v, block* element, event_behavior& e) {
    if (!e.target || !e.source) return false;
    document* displaced = e.source->get_document();
    if (!displaced) return false;
    for (int i = entries.size() - 1; i >= current && i >= 0; --i) {
        release_record(v, i);
        entries.remove(i);
    }
    record r;
    r.frame = e.target;
    r.shown.document_element = displaced;
    gool::point origin = displaced->scroll_position();
    r.shown.scroll_x = origin.x;
    r.shown.scroll_y = origin.y;
    gool::rect box = e.target->border_box(v);
    r.shown.width = box.width();
    r.shown.height = box.height();
    if (v->focus_element && v->focus_element->is_inside(element, true))
        r.shown.focus = v->focus_element;
    entries.push(r);
    while (entries.size() > max_records) {
        release_record(v, 0);
        entries.remove(0);
    }
    current = entries.size();
    state_changed(v, element);
    return true;
}

bool history_ctl::drop(view* v, block* element) {
    if (entries.is_empty()) return false;
    release_record(v, entries.size() - 1);
    entries.remove(entries.size() - 1);
    current = entries.size();
    state_changed(v, element);
    return true;
}

bool history_ctl::swap(view* v, block* element, int index) {
    tool::handle<block> frame = entries[index].frame;
    if (!frame) return false;
    swap_params params;
    params.state = entries[index].shown;
    if (!frame->on_method_call(v, params)) return false;
    // The records may have changed while the frame swapped (a push of a nested frame).
    if (index >= entries.size()) return false;
    entries[index].shown = params.state;
    state_changed(v, element);
    return true;
}

bool history_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    switch (e.event_code) {
    case HISTORY_PUSH:
        return push(v, element, e);
    case HISTORY_DROP:
        return drop(v, element);
    case HISTORY_PRIOR:
        if (current < 1 || current > entries.size() || !swap(v, element, current - 1)) return false;
        --current;
        return true;
    case HISTORY_NEXT:
        if (current < 0 || current >= entries.size() || !swap(v, element, current)) return false;
        ++current;
        return true;
    default:
        return false;
    }
}

bool history_ctl::on_key(view* v, block* element, event_key& e) {
    if (!v || e.code() != KEY_DOWN || e.modifiers() != MODIFIER_ALT) return false;
    uint32_t code;
    if (e.key_code() == key_left)
        code = HISTORY_PRIOR;
    else if (e.key_code() == key_right)
        code = HISTORY_NEXT;
    else
        return false;
    v->post_event(event_behavior(element, element, code, 0), false);
    return true;
}

bool history_ctl::call_method_by_name(view* v, block* element, const char* method,
                                      const tool::value* argv, int argc, tool::value& result) {
    (void)argv;
    if (!method || argc != 0) return false;
    if (std::strcmp(method, "canGoBack") == 0) {
        result = tool::value::make_bool(current > 0);
        return true;
    }
    if (std::strcmp(method, "canGoForward") == 0) {
        result = tool::value::make_bool(current < entries.size());
        return true;
    }
    uint32_t code;
    if (std::strcmp(method, "goBack") == 0)
        code = HISTORY_PRIOR;
    else if (std::strcmp(method, "goForward") == 0)
        code = HISTORY_NEXT;
    else
        return false;
    event_behavior step(element, element, code, 0);
    result = tool::value::make_bool(on_event(v, element, step));
    return true;
}

void history_ctl::detach(view* v, block* element) {
    (void)element;
    for (int i = entries.size() - 1; i >= 0; --i) {
        release_record(v, i);
        entries.remove(i);
    }
    current = 0;
}

void register_history_behavior() {
    register_builtin<history_ctl>(builtin_behavior::history);
}

} // namespace html
