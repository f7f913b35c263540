// Popup and tool windows of the window view: the view's popup operations in their window form,
// the windows' creation, animation and procedures, layered painting of popup, tool and view
// windows, the thread hook's mouse filters and the behaviour that tracks a menu's choice.
#include "view/window/window_popups.h"

#include "api/include/vantle_window.h"
#include "core/tool_debug.h"
#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "core/tool_startup_tables.h"
#include "css/cascade/transition_values.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"
#include "layout/box/layer_list.h"
#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_paint.h"
#include "view/accessibility/accessible.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/window/layout_view.h"
#include "view/window/window_classes.h"
#include "view/window/window_geometry.h"
#include "view/window/window_messages.h"
#include "view/window/window_table.h"

#include <cstring>
#include <mutex>

namespace html {

namespace {

typedef std::lock_guard<std::recursive_mutex> view_lock;

// The bound function as its own type, through the generic function type that any function
// pointer may become.
template <class F>
F bound(const win32::func_proxy& proxy) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proxy.function));
}

// The background repeat codes that cover the whole box: "repeat" and plain "stretch".
constexpr int32_t background_repeat = 0;
constexpr int32_t background_stretch = 4;

// The element a window of our classes shows.
block* element_in_user_data(HWND window) {
    return reinterpret_cast<block*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Which kind of window shows the element.
enum class window_kind { popup, tool };

// Binds the surface as the view's paint surface for one paint, as the view's own paints do.
class popup_paint_scope {
public:
    popup_paint_scope(view* v, gool::surface* surface) : view_(v), saved_(v->paint_surface) {
        ++view_->paint_depth;
        view_->paint_surface = surface;
    }
    ~popup_paint_scope() {
        view_->paint_surface = saved_;
        --view_->paint_depth;
    }
    popup_paint_scope(const popup_paint_scope&) = delete;
    popup_paint_scope& operator=(const popup_paint_scope&) = delete;

private:
    view* view_;
    gool::surface* saved_;
};

// The view that shows the element of a popup or tool window: the element's own, else (once the
// element has left its document) the view of the window's owner.
view* view_of_popup(block* element, HWND window) {
    if (view* v = element->get_view()) return v;
    HWND owner = GetWindow(window, GW_OWNER);
    return owner ? layout_view::get(owner) : nullptr;
}

// The element's box that its window covers, in view coordinates; its top-left is the window's
// client origin.
gool::rect window_box_in_view(view* v, block* element) {
    return element->visual_box_in_view(v);
}

uint8_t element_opacity(view* v, block* element) {
    tool::handle<style> s = element->get_style(v);
    if (!s || s->rect.opacity == UNDEFINED_OPACITY || s->rect.opacity > 255) return 255;
    return uint8_t(s->rect.opacity);
}

bool has_partial_opacity(view* v, block* element) {
    tool::handle<style> s = element->get_style(v);
    return s && s->rect.opacity != UNDEFINED_OPACITY && s->rect.opacity != 255;
}

int32_t transition_of(block* element) {
    tool::handle<style> s = element->get_style(element->get_view());
    int32_t kind = s ? s->rect.transition_kind : UNDEFINED_INT;
    return kind == UNDEFINED_INT ? int32_t(transition_window_blend) : kind;
}

bool from_windows_xp() {
    return tool::os_version() >= tool::os_windows_xp;
}

HWND create_element_window(window_kind kind, HWND owner, block* element, int left, int top,
                           int right, int bottom) {
    if (!element) return nullptr;
    bool layered =
        win32::optional().UpdateLayeredWindow &&
        (needs_layered_window(element) || has_partial_opacity(element->get_view(), element));
    DWORD extended = kind == window_kind::popup
                         ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE
                         : WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    if (layered) extended |= WS_EX_LAYERED;
    int width = right - left + 1;
    int height = bottom - top + 1;
    HINSTANCE module = tool::startup::engine_module();
    HWND created;
    if (owner && IsWindowUnicode(owner)) {
        (void)VantleClassNameW();
        const char16_t* name = kind == window_kind::popup
                                   ? (layered ? u"-VANTLE-POPUP-W" : u"VANTLE-POPUP-W")
                                   : (layered ? u"-VANTLE-TOOL-W" : u"VANTLE-TOOL-W");
        created = CreateWindowExW(extended, name, u"", WS_POPUP, left, top, width, height, owner,
                                  nullptr, module, nullptr);
    } else {
        const char* name = kind == window_kind::popup ? (layered ? "-VANTLE-POPUP" : "VANTLE-POPUP")
                                                      : (layered ? "-VANTLE-TOOL" : "VANTLE-TOOL");
        created = CreateWindowExA(extended, name, "", WS_POPUP, left, top, width, height, owner,
                                  nullptr, module, nullptr);
    }
    if (!created) {
        tool::debug_print("RUNTIME ERROR: unable to create popup window.\n");
        return nullptr;
    }
    // The window's reference, released on WM_DESTROY.
    static_cast<tool::resource*>(element)->add_ref();
    (void)SetWindowLongPtrA(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(element));
    (void)element->set_hwnd(created);
    (void)install_thread_hook();
    return created;
}

HWND show_element_window(window_kind kind, HWND owner, block* element, uint32_t duration,
                         int placement) {
    if (!element) return nullptr;
    view* v = element->get_view();
    if (!v) return nullptr;
    gool::rect on_screen = element->visual_box_on_screen(v);
    gool::rect fitted = on_screen;
    (void)fit_rect_in_monitor_of_window(owner, fitted);
    // The element moves with its window, so that its box in the view stays over it.
    element->content_origin.x += fitted.left - on_screen.left;
    element->content_origin.y += fitted.top - on_screen.top;
    HWND shown = create_element_window(kind, owner, element, fitted.left, fitted.top, fitted.right,
                                       fitted.bottom);
    if (!shown) return nullptr;
    bool layered = (GetWindowLongA(shown, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    const win32::func_proxy& animate = win32::optional().AnimateWindow;
    DWORD flags = 0;
    bool animated = false;
    if (!layered && duration != 0 && animate) {
        bool wanted = kind == window_kind::popup ? popup_animation_flags(element, placement, flags)
                                                 : tool_animation_flags(element, flags);
        animated =
            wanted && bound<decltype(&AnimateWindow)>(animate)(shown, DWORD(duration), flags) != 0;
    }
    if (!animated) {
        (void)ShowWindow(shown, SW_SHOWNA);
        if (owner) (void)UpdateWindow(owner);
        (void)UpdateWindow(shown);
    }
    return shown;
}

// Destroys the window the element shows when it is one of the element windows; true when it
// was destroyed. The owner is brought up to date at once.
bool destroy_element_window(block* element) {
    HWND shown = element ? element->get_hwnd() : nullptr;
    if (!shown || !IsWindow(shown) || element_of_popup_window(shown) != element) return false;
    HWND owner = GetWindow(shown, GW_OWNER);
    (void)DestroyWindow(shown);
    if (owner && IsWindow(owner)) (void)UpdateWindow(owner);
    return true;
}

// WM_DESTROY: the element forgets the window, the view takes it out of its lists, and the
// window's reference goes.
void forget_element_window(window_kind kind, HWND window, block* element) {
    (void)SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    tool::handle<block> keep(element);
    static_cast<tool::resource*>(element)->release();
    if (element->get_hwnd() == window) (void)element->set_hwnd(nullptr);
    view* v = view_of_popup(element, window);
    if (!v) return;
    view_lock guard(v->lock);
    v->refresh_element(element);
    if (kind == window_kind::popup)
        (void)v->hide_popup(element);
    else
        (void)v->popup_closed(element);
}

void paint_element_window(HWND window, block* element) {
    view* v = view_of_popup(element, window);
    if (!v) {
        PAINTSTRUCT ps;
        (void)BeginPaint(window, &ps);
        (void)EndPaint(window, &ps);
        return;
    }
    tool::handle<block> keep(element);
    view_lock guard(v->lock);
    layout_view::paint_buffer buffer;
    if (buffer.begin(window)) {
        gool::surface surface(buffer.memory_dc, true);
        popup_paint_scope scope(v, &surface);
        gool::rect box = window_box_in_view(v, element);
        surface.set_origin(box.left, box.top);
        element->draw_with_layers(v, surface, element->position_in_view(v));
    }
    buffer.end();
}

void print_element_window(HWND window, block* element, HDC dc) {
    RECT client{0, 0, 0, 0};
    (void)GetClientRect(window, &client);
    (void)FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    view* v = view_of_popup(element, window);
    if (!v) return;
    tool::handle<block> keep(element);
    view_lock guard(v->lock);
    gool::surface surface(dc, false);
    popup_paint_scope scope(v, &surface);
    gool::rect box = window_box_in_view(v, element);
    surface.set_origin(box.left, box.top);
    gool::point at = element->position_in_view(v);
    element->draw(v, surface, at);
    element->draw_content(v, surface, at);
}

// "VantleWhois": the element is written only for a sender of this process (an address in
// another process's message means nothing here).
void answer_whois(block* element, LPARAM lParam) {
    if (!lParam || GetSendingProcessId() != GetCurrentProcessId()) return;
    *reinterpret_cast<block**>(lParam) = element;
}

LRESULT element_window_handler(window_kind kind, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    block* element = element_in_user_data(window);
    if (message == window_messages().whois) {
        answer_whois(element, lParam);
        return whois_answer;
    }
    switch (message) {
    case WM_DESTROY:
        if (element) forget_element_window(kind, window, element);
        handled = FALSE;
        return 0;
    case WM_ACTIVATE:
        return 0;
    case WM_PAINT:
        if (element) {
            paint_element_window(window, element);
            return 0;
        }
        handled = FALSE;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEWHEEL:
        // The wheel scrolls what the owner shows.
        return SendMessageA(GetWindow(window, GW_OWNER), WM_MOUSEWHEEL, wParam, lParam);
    case WM_PRINTCLIENT:
        if (element) print_element_window(window, element, HDC(wParam));
        return 0;
    case WM_SETCURSOR:
        if (kind != window_kind::popup) break;
        if (element)
            if (view* v = view_of_popup(element, window)) v->set_hover(true);
        return 1;
    case WM_ACTIVATEAPP:
        // Popups go when the application loses the activation; tool windows stay.
        if (kind != window_kind::popup) break;
        if (element && wParam == 0) {
            tool::handle<block> keep(element);
            if (view* v = view_of_popup(element, window)) (void)v->close_popup_window(element);
        }
        handled = FALSE;
        return 0;
    case WM_GETOBJECT:
        return accessible::on_get_object(window, element, wParam, lParam, handled);
    default:
        break;
    }
    handled = FALSE;
    return 0;
}

// The layered procedures paint the window into its store first where it is shown or painted.
LRESULT layered_element_window_proc(WNDPROC plain, HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        (void)update_layered_element_window(window);
        break;
    case WM_SHOWWINDOW:
        if (wParam) (void)update_layered_element_window(window);
        break;
    case WM_ERASEBKGND:
        (void)update_layered_element_window(window);
        return 1;
    case WM_PRINTCLIENT:
        (void)update_layered_element_window(window);
        return 0;
    default:
        break;
    }
    return plain(window, message, wParam, lParam);
}

// The element image of a layered window with its alpha, premultiplied, into the window's store;
// with a dirty rectangle (window coordinates, inclusive) only that part changes.
bool put_layered_image(HWND window, gool::dib32& picture, const RECT& placed,
                       const gool::rect* dirty) {
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) return false;
    HGDIOBJ old = SelectObject(memory, picture.bitmap);
    POINT destination{placed.left, placed.top};
    ::SIZE size{placed.right - placed.left, placed.bottom - placed.top};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL done = FALSE;
    const win32::optional_functions& functions = win32::optional();
    if (dirty && functions.UpdateLayeredWindowIndirect) {
        RECT exclusive{dirty->left, dirty->top, dirty->right + 1, dirty->bottom + 1};
        UPDATELAYEREDWINDOWINFO info{};
        info.cbSize = sizeof info;
        info.hdcDst = nullptr;
        info.pptDst = &destination;
        info.psize = &size;
        info.hdcSrc = memory;
        info.pptSrc = &source;
        info.crKey = 0;
        info.pblend = &blend;
        info.dwFlags = ULW_ALPHA;
        info.prcDirty = &exclusive;
        done = bound<decltype(&UpdateLayeredWindowIndirect)>(functions.UpdateLayeredWindowIndirect)(
            window, &info);
    } else if (functions.UpdateLayeredWindow) {
        done = bound<decltype(&UpdateLayeredWindow)>(functions.UpdateLayeredWindow)(
            window, nullptr, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
    }
    (void)SelectObject(memory, old);
    (void)DeleteDC(memory);
    return done != 0;
}

bool is_popup_window_of(layout_view* v, HWND candidate) {
    if (!candidate) return false;
    view_lock guard(v->lock);
    for (const popup_record& r : v->popups)
        if (r.popup && r.popup->get_hwnd() == candidate) return true;
    return false;
}

bool is_tool_window_of(layout_view* v, HWND candidate) {
    if (!candidate) return false;
    view_lock guard(v->lock);
    for (const tool::handle<block>& e : v->open_elements)
        if (e && e->get_hwnd() == candidate) return true;
    return false;
}

// The window under the point of a client mouse message.
HWND window_under_message(const MSG* message) {
    POINT p{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    (void)MapWindowPoints(message->hwnd, nullptr, &p, 1);
    return WindowFromPoint(p);
}

// Whether the filters may act for the view: its window, while alive, is the calling thread's.
bool window_of_this_thread(layout_view* v) {
    return !v->window || !IsWindow(v->window) ||
           GetWindowThreadProcessId(v->window, nullptr) == GetCurrentThreadId();
}

void close_all_popups_of(layout_view* v) {
    if (block* root = v->root_element()) v->close_popups_within(root);
}

} // namespace

// --- What the windows show and how they appear. ---

bool is_see_through(view* v, block* element) {
    tool::handle<style> s = element->get_style(v);
    if (!s) return false;
    const rect_style& r = s->rect;
    if (r.opacity != UNDEFINED_OPACITY && r.opacity != 255) return true;
    bool transparent_color = false;
    for (uint32_t c : r.background_corner_colors)
        if (gool::color_is_transparent(c)) transparent_color = true;
    if (transparent_color) {
        gool::image* picture = r.background.image.image();
        if (!picture) return true;
        gool::dib* pixels = gool::dib::pixel_source(picture);
        if (pixels ? pixels->has_alpha_channel() : picture->has_transparency()) return true;
        if (r.background.repeat != UNDEFINED_INT && r.background.repeat != background_repeat &&
            r.background.repeat != background_stretch)
            return true;
    }
    for (int corner = 0; corner < 4; ++corner) {
        const size_value& x = r.border_radius[corner * 2];
        const size_value& y = r.border_radius[corner * 2 + 1];
        if (x.is_undefined() || y.is_undefined()) continue;
        int32_t x_pixels = 0, y_pixels = 0, flex = 0, second = 0;
        x.split_x(element, 0, x_pixels, flex, second);
        y.split_y(element, 0, y_pixels, flex, second);
        if (x_pixels != 0 && y_pixels != 0) return true;
    }
    for (const size_value& offset : r.background.offset)
        if (!offset.is_undefined()) return true;
    for (int side = 0; side < 4; ++side)
        if (r.has_border_side(side)) return true;
    return false;
}

bool needs_layered_window(block* element) {
    if (!element) return false;
    if (element->state.has(STATE_MOVING | STATE_COPYING)) return true;
    return is_see_through(element->get_view(), element);
}

HWND create_popup_window(HWND owner, block* element, int left, int top, int right, int bottom) {
    return create_element_window(window_kind::popup, owner, element, left, top, right, bottom);
}

HWND create_tool_window(HWND owner, block* element, int left, int top, int right, int bottom) {
    return create_element_window(window_kind::tool, owner, element, left, top, right, bottom);
}

bool popup_animation_flags(block* element, int placement, DWORD& flags) {
    flags = 0;
    if (!element) return false;
    switch (transition_of(element)) {
    case transition_none:
        return false;
    case transition_window_blend:
        if (from_windows_xp())
            flags = AW_BLEND;
        else
            flags = AW_SLIDE | (placement == 8 ? AW_VER_NEGATIVE : AW_VER_POSITIVE);
        return true;
    case transition_window_slide_ltr:
        flags = AW_SLIDE | (placement == 4 || placement == 20 ? AW_HOR_NEGATIVE : AW_HOR_POSITIVE);
        return true;
    case transition_window_slide_rtl:
        flags = AW_SLIDE | (placement == 6 || placement == 22 ? AW_HOR_POSITIVE : AW_HOR_NEGATIVE);
        return true;
    case transition_window_slide_ttb:
        flags = AW_SLIDE | (placement == 8 ? AW_VER_NEGATIVE : AW_VER_POSITIVE);
        return true;
    case transition_window_slide_btt:
        flags = AW_SLIDE | (placement == 2 ? AW_VER_POSITIVE : AW_VER_NEGATIVE);
        return true;
    default:
        return true;
    }
}

bool tool_animation_flags(block* element, DWORD& flags) {
    flags = 0;
    if (!element) return false;
    switch (transition_of(element)) {
    case transition_none:
        return false;
    case transition_window_blend:
        flags = from_windows_xp() ? DWORD(AW_BLEND) : DWORD(AW_SLIDE | AW_VER_POSITIVE);
        return true;
    case transition_window_slide_ltr:
        flags = AW_SLIDE | AW_HOR_POSITIVE;
        return true;
    case transition_window_slide_rtl:
        flags = AW_SLIDE | AW_HOR_NEGATIVE;
        return true;
    case transition_window_slide_ttb:
        flags = AW_SLIDE | AW_VER_POSITIVE;
        return true;
    case transition_window_slide_btt:
        flags = AW_SLIDE | AW_VER_NEGATIVE;
        return true;
    default:
        return true;
    }
}

HWND show_popup_window(HWND owner, block* element, uint32_t duration, int placement) {
    return show_element_window(window_kind::popup, owner, element, duration, placement);
}

HWND show_tool_window(HWND owner, block* element, uint32_t duration) {
    return show_element_window(window_kind::tool, owner, element, duration, 0);
}

block* element_of_popup_window(HWND window) {
    if (!window) return nullptr;
    // The class says the window is one of ours (a host may have subclassed it).
    char name[32] = {};
    if (GetClassNameA(window, name, int(sizeof name)) <= 0) return nullptr;
    static const char* const classes[] = {"VANTLE-POPUP",  "-VANTLE-POPUP",  "VANTLE-TOOL",
                                          "-VANTLE-TOOL",  "VANTLE-POPUP-W", "-VANTLE-POPUP-W",
                                          "VANTLE-TOOL-W", "-VANTLE-TOOL-W"};
    for (const char* c : classes)
        if (std::strcmp(name, c) == 0) return element_in_user_data(window);
    return nullptr;
}

// --- The windows' messages. ---

LRESULT popup_window_handler(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             BOOL& handled) {
    return element_window_handler(window_kind::popup, window, message, wParam, lParam, handled);
}

LRESULT tool_window_handler(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            BOOL& handled) {
    return element_window_handler(window_kind::tool, window, message, wParam, lParam, handled);
}

LRESULT CALLBACK popup_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    BOOL handled = TRUE;
    LRESULT result = popup_window_handler(window, message, wparam, lparam, handled);
    return handled ? result : DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK layered_popup_window_proc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    return layered_element_window_proc(popup_window_proc, window, message, wparam, lparam);
}

LRESULT CALLBACK tool_window_proc_a(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    BOOL handled = TRUE;
    LRESULT result = tool_window_handler(window, message, wparam, lparam, handled);
    return handled ? result : DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK tool_window_proc_w(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    BOOL handled = TRUE;
    LRESULT result = tool_window_handler(window, message, wparam, lparam, handled);
    return handled ? result : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK layered_tool_window_proc_a(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
    return layered_element_window_proc(tool_window_proc_a, window, message, wparam, lparam);
}

LRESULT CALLBACK layered_tool_window_proc_w(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
    return layered_element_window_proc(tool_window_proc_w, window, message, wparam, lparam);
}

// --- Layered painting. ---

bool update_layered_element_window(HWND window) {
    if (!(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    block* element = element_in_user_data(window);
    if (!element) return false;
    tool::handle<block> keep(element);
    view* v = view_of_popup(element, window);
    if (!v) return false;
    RECT placed{0, 0, 0, 0};
    if (!GetWindowRect(window, &placed)) return false;
    int width = placed.right - placed.left, height = placed.bottom - placed.top;
    if (width <= 0 || height <= 0) return false;
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    if (!picture->is_valid()) return false;
    picture->set_clip(gool::rect(0, 0, width - 1, height - 1));
    picture->clear(0xFFFFFFFFu);
    uint8_t opacity;
    {
        view_lock guard(v->lock);
        gool::dib_buffer_surface surface(picture.ptr(), true);
        popup_paint_scope scope(v, &surface);
        gool::rect box = window_box_in_view(v, element);
        surface.set_origin(box.left, box.top);
        element->draw_parts(v, surface, element->position_in_view(v), true);
        document* d = element->get_document();
        if (d && d->layers && !d->layers->is_empty()) d->layers->draw_all(surface, v, element);
        opacity = element_opacity(v, element);
    }
    gool::apply_opacity(*picture, opacity);
    gool::premultiply(*picture);
    return put_layered_image(window, *picture, placed, nullptr);
}

bool update_layered_view_window(HWND window, const gool::rect& dirty) {
    tool::handle<layout_view> v;
    if (!layout_view::from_hwnd(window, v)) return false;
    RECT placed{0, 0, 0, 0};
    if (!GetWindowRect(window, &placed)) return false;
    int width = placed.right - placed.left, height = placed.bottom - placed.top;
    if (width <= 0 || height <= 0) return false;
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    if (!picture->is_valid()) return false;
    // Grey with full transparency: what the document leaves unpainted ends as four zero bytes
    // once premultiplied.
    picture->clear(0xFF808080u);
    bool partial = bool(win32::optional().UpdateLayeredWindowIndirect);
    gool::rect whole(0, 0, width - 1, height - 1);
    gool::rect area = partial ? (dirty & whole) : whole;
    if (area.is_empty()) return true;
    {
        view_lock guard(v->lock);
        gool::dib_buffer_surface surface(picture.ptr(), true);
        bool clipped = partial && surface.push_clip(area);
        v->paint_layers(surface, area);
        if (clipped) (void)surface.pop_clip();
    }
    gool::premultiply(*picture);
    return put_layered_image(window, *picture, placed, partial ? &area : nullptr);
}

// --- The thread hook's filters. ---

bool retarget_to_view_window(layout_view* v, MSG* message) {
    if (!v || !message || message->hwnd == v->window) return false;
    POINT p{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    (void)MapWindowPoints(message->hwnd, v->window, &p, 1);
    message->lParam = MAKELPARAM(uint16_t(p.x), uint16_t(p.y));
    message->hwnd = v->window;
    return true;
}

bool popup_message_filter(layout_view* v, MSG* message) {
    if (!v || !message || !v->has_popup_records() || !window_of_this_thread(v)) return false;
    tool::handle<layout_view> keep(v);
    if (!v->window || !IsWindow(v->window) || !v->is_active()) {
        close_all_popups_of(v);
        return false;
    }
    switch (message->message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        POINT p{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
        if (!is_popup_window_of(v, WindowFromPoint(p))) close_all_popups_of(v);
        return false;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        if (is_popup_window_of(v, window_under_message(message)))
            return retarget_to_view_window(v, message);
        close_all_popups_of(v);
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (is_popup_window_of(v, window_under_message(message)))
            return retarget_to_view_window(v, message);
        return false;
    default:
        return false;
    }
}

bool tool_message_filter(layout_view* v, MSG* message) {
    if (!v || !message || v->open_elements.is_empty() || !window_of_this_thread(v)) return false;
    tool::handle<layout_view> keep(v);
    if (!v->window || !IsWindow(v->window)) {
        std::lock_guard<layout_view::window_lock> guard(v->window_guard);
        // Each window's WM_DESTROY takes its element out of the list; an element whose window is
        // gone already is taken out here, so that the walk always ends.
        while (!v->open_elements.is_empty()) {
            tool::handle<block> first = v->open_elements[0];
            int before = v->open_elements.size();
            if (!first || !destroy_element_window(first.ptr()) ||
                v->open_elements.size() == before) {
                if (!first || !v->popup_closed(first.ptr())) v->open_elements.remove(0);
            }
        }
        return false;
    }
    switch (message->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (is_tool_window_of(v, window_under_message(message)))
            return retarget_to_view_window(v, message);
        return false;
    default:
        return false;
    }
}

// --- The window view's popup operations. ---

namespace {

// Hung on the view while a menu is tracked: the item clicked (the bubbling MENU_ITEM_CLICK)
// becomes the choice and closes the menu.
class mictl : public ctl {
public:
    mictl(layout_view* v, block* popup) : view_(v), popup_(popup) {}

    tool::string name() const override { return tool::string(); }
    int class_number() const override { return 1; }
    // Never marks the event handled.
    bool on_event(view* v, block* element, event_behavior& e) override {
        (void)v;
        (void)element;
        if (e.event_code != MENU_ITEM_CLICK) return false;
        selected = e.target;
        if (popup_) (void)view_->close_popup_window(popup_.ptr());
        return false;
    }

    tool::handle<block> selected;

private:
    layout_view* view_; // not counted: the tracker lives within the view's call
    tool::handle<block> popup_;
};

uint32_t duration_of(uint32_t flags) {
    return (flags & 1) ? popup_animation_ms : 0;
}

bool has_live_window(block* element) {
    HWND shown = element->get_hwnd();
    return shown && IsWindow(shown);
}

} // namespace

bool layout_view::is_active() {
    if (!window) return false;
    HWND active = GetActiveWindow();
    return active && (active == window || IsChild(active, window));
}

bool layout_view::open_popup_window_at(block* popup, block* anchor, const gool::point& at,
                                       int placement, uint32_t flags) {
    if (!popup) return false;
    tool::handle<block> keep(popup);
    bool was_shown = has_live_window(popup);
    if (!show_popup_at(anchor, at, popup, (flags & 2) != 0, placement)) {
        // A popup that is shown already keeps its window and its record.
        if (!was_shown) (void)hide_popup(popup);
        return false;
    }
    if (show_popup_window(window, popup, duration_of(flags), 0)) return true;
    (void)hide_popup(popup);
    return false;
}

bool layout_view::open_popup_window(block* popup, block* anchor, int placement, uint32_t flags) {
    if (!popup) return false;
    tool::handle<block> keep(popup);
    bool was_shown = has_live_window(popup);
    uint32_t code = uint32_t(placement);
    if (!show_popup(anchor, popup, code, (flags & 2) != 0)) {
        if (!was_shown) (void)hide_popup(popup);
        return false;
    }
    if (show_popup_window(window, popup, duration_of(flags), int(code))) return true;
    (void)hide_popup(popup);
    return false;
}

bool layout_view::close_popup_window(block* element) {
    if (!element) return false;
    tool::handle<block> keep(element);
    (void)qrl::xview::close_popup_window(element);
    return destroy_element_window(element);
}

tool::handle<block> layout_view::track_popup_window_at(block* popup, block* anchor,
                                                       const gool::point& at, int placement,
                                                       bool animate) {
    if (!popup) return tool::handle<block>();
    tool::handle<layout_view> keep_view(this);
    tool::handle<block> keep(popup);
    tool::handle<mictl> tracker(new mictl(this, popup));
    append_view_handler(tracker.ptr());
    if (open_popup_window_at(popup, anchor, at, placement, 2 | (animate ? 1 : 0))) {
        // The menu is modal: messages run until its window is gone (a choice, Escape, a press
        // outside, the deactivation) or the application quits.
        HWND shown = popup->get_hwnd();
        while (shown && IsWindow(shown) && popup->get_hwnd() == shown && window && !closing)
            if (!pump_one_message()) break;
    }
    (void)process_posted();
    remove_view_handler(tracker.ptr());
    return tracker->selected;
}

bool layout_view::open_tool_window(block* element, int placement, int x, int y, uint32_t flags) {
    if (!element) return false;
    tool::handle<block> keep(element);
    int code = placement;
    if (!show_popup_in(element, code, gool::point(x, y), (flags & 2) != 0)) return false;
    if (show_tool_window(window, element, duration_of(flags))) return true;
    // Undone as shown: the element leaves the open elements with its popup state.
    (void)popup_closed(element);
    return false;
}

bool layout_view::close_tool_window(block* element) {
    if (!element) return false;
    tool::handle<block> keep(element);
    return destroy_element_window(element);
}

} // namespace html
