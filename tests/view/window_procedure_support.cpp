// The shared pieces of the window procedure tests.
#include "tests/view/window_procedure_support.h"

#include "dom/html_walker.h"

#include <algorithm>

namespace window_procedure_test {

namespace {

// Searches depth first, the element before its children and the children in order, so the first
// match in document order wins when an id occurs twice. Null children are skipped by the check at
// the top.
html::block* find_id(html::block* e, const tool::ustring& id) {
    if (!e) return nullptr;
    if (e->get_id() == id) return e;
    for (int i = 0; i < e->children.size(); ++i)
        if (html::block* found = find_id(e->children[i].ptr(), id)) return found;
    return nullptr;
}

// The window procedure is static and finds its object through this pointer, so one parent_window
// can be in use at a time; a second would take over the first one's notifications.
parent_window* the_parent = nullptr;

} // namespace

// Null when there is no view, no document or no such id, so callers can pass a missing view
// straight in.
html::block* by_id(html::layout_view* v, const char16_t* id) {
    return v && v->doc ? find_id(v->doc.ptr(), tool::ustring(id)) : nullptr;
}

// parent_window ------------------------------------------------------------------------------

parent_window::parent_window() {
    // A static local registers the class once per process, however many parents are made;
    // registering the same name again would fail.
    static const ATOM atom = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = procedure;
        c.lpszClassName = "WindowProcedureParent";
        return RegisterClassA(&c);
    }();
    (void)atom;
    // Set before the window exists, so that a notification arriving at any point of its life finds
    // the object.
    the_parent = this;
    window = CreateWindowExA(0, "WindowProcedureParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
}

parent_window::~parent_window() {
    // The window goes first: children that send a notification while being destroyed still find
    // the object.
    DestroyWindow(window);
    the_parent = nullptr;
}

// Keeps every notification code in order, but the sender, id and key of the latest one only.
// Anything other than WM_NOTIFY gets the default handling.
LRESULT CALLBACK parent_window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && the_parent) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        the_parent->codes_.push_back(header->code);
        the_parent->last_id = header->idFrom;
        the_parent->last_from = header->hwndFrom;
        // Only for this code is the header known to be the start of a larger NMKEY, so the cast is
        // made inside this branch. The test chooses the answer through key_answer; other
        // notifications get 0.
        if (header->code == UINT(NM_KEYDOWN)) {
            the_parent->last_key = reinterpret_cast<const NMKEY*>(lParam)->nVKey;
            return the_parent->key_answer;
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// own_window ---------------------------------------------------------------------------------

own_window::own_window(int x, int y, int width, int height, html::block* element) : shown(element) {
    static const ATOM atom = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = procedure;
        c.lpszClassName = "WindowProcedureOwn";
        return RegisterClassA(&c);
    }();
    (void)atom;
    window = CreateWindowExA(0, "WindowProcedureOwn", "", WS_POPUP | WS_VISIBLE, x, y, width,
                             height, nullptr, nullptr, nullptr, nullptr);
    // Stored only after creation, so messages sent during CreateWindowExA find no object and fall
    // through to the default procedure.
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(this));
}

own_window::~own_window() {
    DestroyWindow(window);
}

LRESULT CALLBACK own_window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    own_window* self = reinterpret_cast<own_window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Plays a window that belongs to an element: asked who it is, it hands out the element given
    // to it. Without an element it behaves like a plain window.
    if (self && self->shown && message == html::window_messages().whois) {
        // The place for the answer is optional; the return value is the same with or without it.
        if (lParam) *reinterpret_cast<html::block**>(lParam) = self->shown;
        return 175;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// event_recorder -----------------------------------------------------------------------------

class event_recorder::recorder : public html::ctl {
public:
    // Holds a plain pointer back to the event_recorder, whose destructor unlinks this behaviour
    // when it still heads the chain.
    explicit recorder(event_recorder* owner) : owner_(owner) {}
    tool::string name() const override { return tool::string("window-procedure-recorder"); }
    int class_number() const override { return 1; }
    bool on_mouse(html::view* v, html::block* e, html::event_mouse& ev) override {
        (void)v;
        (void)e;
        if (ev.code() & html::SINKING) return false;
        uint32_t code = ev.plain_code();
        // Left out of the log, so counts and code lists in the tests do not include these checks.
        if (code == html::MOUSE_CHECK) return false;
        // The time is taken when the event is heard, so tests can measure gaps between events. For
        // wheel events the buttons value is what last_wheel_lines reads back.
        owner_->log.push_back({html::MOUSE, code, GetTickCount(), int32_t(ev.buttons())});
        // Every other mouse event is passed on unhandled. Ticks are claimed only on request, so a
        // test can compare both outcomes.
        return code == html::MOUSE_TICK && owner_->handle_ticks;
    }
    bool on_key(html::view* v, html::block* e, html::event_key& ev) override {
        (void)v;
        (void)e;
        if (ev.code() & html::SINKING) return false;
        // The key code goes into the field that holds buttons for mouse events; characters() reads
        // it from there.
        owner_->log.push_back({html::KEY, ev.plain_code(), GetTickCount(), int32_t(ev.key_code())});
        return false;
    }

private:
    event_recorder* owner_;
};

// Puts the recorder at the head of the element's chain, with the old chain behind it. Without an
// id it listens at the document, where events that rise from any element pass.
event_recorder::event_recorder(html::layout_view* v, const char16_t* id) {
    element = id ? by_id(v, id) : (v ? v->doc.ptr() : nullptr);
    EXPECT_NE(element, nullptr);
    // The failure is already recorded; the object stays empty and its destructor then does
    // nothing.
    if (!element) return;
    element_ref = element;
    behavior_ = new recorder(this);
    behavior_->next = element->behaviors;
    element->behaviors = behavior_;
}

event_recorder::~event_recorder() {
    if (!element) return;
    // Unlinks the recorder from the chain it heads, if the element still has it there.
    if (element->behaviors.ptr() == behavior_.ptr()) element->behaviors = behavior_->next;
}

std::vector<uint32_t> event_recorder::mouse_codes() const {
    std::vector<uint32_t> out;
    for (const heard& h : log)
        if (h.group == html::MOUSE) out.push_back(h.code);
    return out;
}

size_t event_recorder::count(uint32_t mouse_code) const {
    return size_t(std::count_if(log.begin(), log.end(), [&](const heard& h) {
        return h.group == html::MOUSE && h.code == mouse_code;
    }));
}

// Gives the time of the first such event, or 0 if none was heard.
uint32_t event_recorder::time_of(uint32_t mouse_code) const {
    for (const heard& h : log)
        if (h.group == html::MOUSE && h.code == mouse_code) return h.time;
    return 0;
}

// One time for each tick, in the order heard, so the differences between neighbours are the tick
// intervals.
std::vector<uint32_t> event_recorder::tick_times() const {
    std::vector<uint32_t> out;
    for (const heard& h : log)
        if (h.group == html::MOUSE && h.code == html::MOUSE_TICK) out.push_back(h.time);
    return out;
}

int event_recorder::key_downs() const {
    return int(std::count_if(log.begin(), log.end(), [](const heard& h) {
        return h.group == html::KEY && h.code == html::KEY_DOWN;
    }));
}

std::vector<uint32_t> event_recorder::characters() const {
    std::vector<uint32_t> out;
    for (const heard& h : log)
        if (h.group == html::KEY && h.code == html::KEY_CHAR) out.push_back(uint32_t(h.buttons));
    return out;
}

int event_recorder::last_wheel_lines() const {
    // Walks from the newest entry backwards, so the latest wheel event decides; 0 means that none
    // was heard.
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->group == html::MOUSE && it->code == html::MOUSE_WHEEL) return it->buttons;
    return 0;
}

void event_recorder::clear() {
    log.clear();
}

// The fixture --------------------------------------------------------------------------------

void WindowProcedure::TearDown() {
    // A test may have destroyed a window itself, and a child goes with its parent, so each handle
    // is checked before use. This also passes over a null left by a failed creation.
    for (HWND w : windows_)
        if (IsWindow(w)) DestroyWindow(w);
    windows_.clear();
    window_test::TearDown();
}

HWND WindowProcedure::make_window(int width, int height, DWORD extended_style) {
    HWND w = CreateWindowExA(extended_style, "VANTLE", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                             height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    return w;
}

// For a WS_CHILD window the menu argument is the control id, which is why the id is cast to HMENU.
HWND WindowProcedure::make_child(HWND parent, int id, int width, int height) {
    HWND w = CreateWindowExA(0, "VANTLE", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent,
                             reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    return w;
}

// Answers false when the window has no view. Otherwise the host's pump runs once after loading, so
// that work the load has posted is done before the test looks.
bool WindowProcedure::load(HWND target, const char* html) {
    html::layout_view* v = html::layout_view::get(target);
    if (!v) return false;
    bool loaded = v->load_bytes(tool::string("file:///window/page.htm"),
                                reinterpret_cast<const uint8_t*>(html), int(std::strlen(html)));
    host_run_for(0);
    return loaded;
}

// Paints before returning: UpdateWindow sends WM_PAINT directly instead of waiting for the pump.
void WindowProcedure::repaint(HWND target) {
    InvalidateRect(target, nullptr, FALSE);
    UpdateWindow(target);
}

namespace {

// Keeps the two start-up messages from VantleProc and hands it everything else, so it can be
// tested on a window for which it never saw a creation. Answering 0 to WM_CREATE lets the creation
// go on.
LRESULT CALLBACK no_view_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE || message == WM_INITDIALOG) return 0;
    return VantleProc(hwnd, message, wParam, lParam);
}

} // namespace

const char* WindowProcedure::no_view_class() {
    static const ATOM atom = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = no_view_procedure;
        c.lpszClassName = "WindowProcedureNoView";
        // A white class brush gives such a window a known background colour when the default erase
        // is used.
        c.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        return RegisterClassA(&c);
    }();
    (void)atom;
    return "WindowProcedureNoView";
}

// Replaces any frame the view had with a new one that has only its caption set.
void WindowProcedure::give_custom_frame(html::layout_view* v, html::block* caption) {
    v->frame.reset(new html::layout_view::custom_frame());
    v->frame->caption = caption;
}

} // namespace window_procedure_test
