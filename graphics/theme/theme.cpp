// The theme's part table and name lookup, the binding of the visual-styles library and its
// theme data, and the process-wide instance under its lock.
#include "graphics/theme/theme.h"

#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "graphics/theme/theme_forms.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace gool {

const char16_t* const theme_class_names[theme_class_count] = {
    u"Button",   u"Edit",     u"Scrollbar", u"Treeview", u"Combobox", u"Tab",      u"Spin",
    u"Progress", u"Trackbar", u"Rebar",     u"Toolbar",  u"Header",   u"Listview",
};

const theme_part theme_parts[theme_part_count] = {
    {"button-normal", theme_button, 1, 1},
    {"button-hover", theme_button, 1, 2},
    {"button-pressed", theme_button, 1, 3},
    {"button-disabled", theme_button, 1, 4},
    {"button-defaulted", theme_button, 1, 5},
    {"radio-normal", theme_button, 2, 1},
    {"radio-hover", theme_button, 2, 2},
    {"radio-pressed", theme_button, 2, 3},
    {"radio-disabled", theme_button, 2, 4},
    {"radio-checked-normal", theme_button, 2, 5},
    {"radio-checked-hover", theme_button, 2, 6},
    {"radio-checked-pressed", theme_button, 2, 7},
    {"radio-checked-disabled", theme_button, 2, 8},
    {"check-normal", theme_button, 3, 1},
    {"check-hover", theme_button, 3, 2},
    {"check-pressed", theme_button, 3, 3},
    {"check-disabled", theme_button, 3, 4},
    {"check-checked-normal", theme_button, 3, 5},
    {"check-checked-hover", theme_button, 3, 6},
    {"check-checked-pressed", theme_button, 3, 7},
    {"check-checked-disabled", theme_button, 3, 8},
    {"check-mixed-normal", theme_button, 3, 9},
    {"check-mixed-hover", theme_button, 3, 10},
    {"check-mixed-pressed", theme_button, 3, 11},
    {"check-mixed-disabled", theme_button, 3, 12},
    {"groupbox-normal", theme_button, 4, 1},
    {"groupbox-disabled", theme_button, 4, 2},
    {"edit-normal", theme_edit, 1, 1},
    {"edit-hot", theme_edit, 1, 2},
    {"edit-selected", theme_edit, 1, 3},
    {"edit-disabled", theme_edit, 1, 4},
    {"edit-focused", theme_edit, 1, 5},
    {"edit-read-only", theme_edit, 1, 6},
    {"edit-assist", theme_edit, 1, 7},
    {"v-scrollbar-minus-normal", theme_scrollbar, 1, 1},
    {"v-scrollbar-minus-hover", theme_scrollbar, 1, 2},
    {"v-scrollbar-minus-pressed", theme_scrollbar, 1, 3},
    {"v-scrollbar-minus-disabled", theme_scrollbar, 1, 4},
    {"v-scrollbar-plus-normal", theme_scrollbar, 1, 5},
    {"v-scrollbar-plus-hover", theme_scrollbar, 1, 6},
    {"v-scrollbar-plus-pressed", theme_scrollbar, 1, 7},
    {"v-scrollbar-plus-disabled", theme_scrollbar, 1, 8},
    {"h-scrollbar-minus-normal", theme_scrollbar, 1, 9},
    {"h-scrollbar-minus-hover", theme_scrollbar, 1, 10},
    {"h-scrollbar-minus-pressed", theme_scrollbar, 1, 11},
    {"h-scrollbar-minus-disabled", theme_scrollbar, 1, 12},
    {"h-scrollbar-plus-normal", theme_scrollbar, 1, 13},
    {"h-scrollbar-plus-hover", theme_scrollbar, 1, 14},
    {"h-scrollbar-plus-pressed", theme_scrollbar, 1, 15},
    {"h-scrollbar-plus-disabled", theme_scrollbar, 1, 16},
    {"h-scrollbar-base", theme_scrollbar, 4, 0},
    {"h-scrollbar-page-minus-normal", theme_scrollbar, 4, 1},
    {"h-scrollbar-page-minus-hover", theme_scrollbar, 4, 2},
    {"h-scrollbar-page-minus-pressed", theme_scrollbar, 4, 3},
    {"h-scrollbar-page-minus-disabled", theme_scrollbar, 4, 4},
    {"h-scrollbar-page-plus-normal", theme_scrollbar, 5, 1},
    {"h-scrollbar-page-plus-hover", theme_scrollbar, 5, 2},
    {"h-scrollbar-page-plus-pressed", theme_scrollbar, 5, 3},
    {"h-scrollbar-page-plus-disabled", theme_scrollbar, 5, 4},
    {"v-scrollbar-base", theme_scrollbar, 6, 0},
    {"v-scrollbar-page-minus-normal", theme_scrollbar, 6, 1},
    {"v-scrollbar-page-minus-hover", theme_scrollbar, 6, 2},
    {"v-scrollbar-page-minus-pressed", theme_scrollbar, 6, 3},
    {"v-scrollbar-page-minus-disabled", theme_scrollbar, 6, 4},
    {"v-scrollbar-page-plus-normal", theme_scrollbar, 7, 1},
    {"v-scrollbar-page-plus-hover", theme_scrollbar, 7, 2},
    {"v-scrollbar-page-plus-pressed", theme_scrollbar, 7, 3},
    {"v-scrollbar-page-plus-disabled", theme_scrollbar, 7, 4},
    {"tree-view-glyph-closed", theme_treeview, 2, 1},
    {"tree-view-glyph-open", theme_treeview, 2, 2},
    {"combobox-button-normal", theme_combobox, 1, 1},
    {"combobox-button-hover", theme_combobox, 1, 2},
    {"combobox-button-pressed", theme_combobox, 1, 3},
    {"combobox-button-disabled", theme_combobox, 1, 4},
    {"tab-item-normal", theme_tab, 1, 1},
    {"tab-item-hover", theme_tab, 1, 2},
    {"tab-item-selected", theme_tab, 1, 3},
    {"tab-item-disabled", theme_tab, 1, 4},
    {"tab-item-focused", theme_tab, 1, 5},
    {"tab-item-leftmost-normal", theme_tab, 2, 1},
    {"tab-item-leftmost-hover", theme_tab, 2, 2},
    {"tab-item-leftmost-selected", theme_tab, 2, 3},
    {"tab-item-leftmost-disabled", theme_tab, 2, 4},
    {"tab-item-leftmost-focused", theme_tab, 2, 5},
    {"tab-item-rightmost-normal", theme_tab, 3, 1},
    {"tab-item-rightmost-hover", theme_tab, 3, 2},
    {"tab-item-rightmost-selected", theme_tab, 3, 3},
    {"tab-item-rightmost-disabled", theme_tab, 3, 4},
    {"tab-item-rightmost-focused", theme_tab, 3, 5},
    {"tab-panel", theme_tab, 9, 0},
    {"v-spin-plus-normal", theme_spin, 1, 1},
    {"v-spin-plus-hover", theme_spin, 1, 2},
    {"v-spin-plus-pressed", theme_spin, 1, 3},
    {"v-spin-plus-disabled", theme_spin, 1, 4},
    {"v-spin-minus-normal", theme_spin, 2, 1},
    {"v-spin-minus-hover", theme_spin, 2, 2},
    {"v-spin-minus-pressed", theme_spin, 2, 3},
    {"v-spin-minus-disabled", theme_spin, 2, 4},
    {"h-spin-plus-normal", theme_spin, 3, 1},
    {"h-spin-plus-hover", theme_spin, 3, 2},
    {"h-spin-plus-pressed", theme_spin, 3, 3},
    {"h-spin-plus-disabled", theme_spin, 3, 4},
    {"h-spin-minus-normal", theme_spin, 4, 1},
    {"h-spin-minus-hover", theme_spin, 4, 2},
    {"h-spin-minus-pressed", theme_spin, 4, 3},
    {"h-spin-minus-disabled", theme_spin, 4, 4},
    {"h-progress-back", theme_progress, 1, 1},
    {"v-progress-back", theme_progress, 2, 1},
    {"h-progress-chunk", theme_progress, 3, 1},
    {"v-progress-chunk", theme_progress, 4, 1},
    {"h-trackbar-back", theme_trackbar, 1, 1},
    {"v-trackbar-back", theme_trackbar, 2, 1},
    {"h-trackbar-thumb-normal", theme_trackbar, 3, 1},
    {"h-trackbar-thumb-hover", theme_trackbar, 3, 2},
    {"h-trackbar-thumb-pressed", theme_trackbar, 3, 3},
    {"h-trackbar-thumb-focus", theme_trackbar, 3, 4},
    {"h-trackbar-thumb-disabled", theme_trackbar, 3, 5},
    {"h-trackbar-thumb-down-normal", theme_trackbar, 4, 1},
    {"h-trackbar-thumb-down-hover", theme_trackbar, 4, 2},
    {"h-trackbar-thumb-down-pressed", theme_trackbar, 4, 3},
    {"h-trackbar-thumb-down-focus", theme_trackbar, 4, 4},
    {"h-trackbar-thumb-down-disabled", theme_trackbar, 4, 5},
    {"h-trackbar-thumb-up-normal", theme_trackbar, 5, 1},
    {"h-trackbar-thumb-up-hover", theme_trackbar, 5, 2},
    {"h-trackbar-thumb-up-pressed", theme_trackbar, 5, 3},
    {"h-trackbar-thumb-up-focus", theme_trackbar, 5, 4},
    {"h-trackbar-thumb-up-disabled", theme_trackbar, 5, 5},
    {"v-trackbar-thumb-normal", theme_trackbar, 6, 1},
    {"v-trackbar-thumb-hover", theme_trackbar, 6, 2},
    {"v-trackbar-thumb-pressed", theme_trackbar, 6, 3},
    {"v-trackbar-thumb-focus", theme_trackbar, 6, 4},
    {"v-trackbar-thumb-disabled", theme_trackbar, 6, 5},
    {"v-trackbar-thumb-left-normal", theme_trackbar, 7, 1},
    {"v-trackbar-thumb-left-hover", theme_trackbar, 7, 2},
    {"v-trackbar-thumb-left-pressed", theme_trackbar, 7, 3},
    {"v-trackbar-thumb-left-focus", theme_trackbar, 7, 4},
    {"v-trackbar-thumb-left-disabled", theme_trackbar, 7, 5},
    {"v-trackbar-thumb-right-normal", theme_trackbar, 8, 1},
    {"v-trackbar-thumb-right-hover", theme_trackbar, 8, 2},
    {"v-trackbar-thumb-right-pressed", theme_trackbar, 8, 3},
    {"v-trackbar-thumb-right-focus", theme_trackbar, 8, 4},
    {"v-trackbar-thumb-right-disabled", theme_trackbar, 8, 5},
    {"rebar-band", theme_rebar, 0, 0},
    {"rebar-h-gripper", theme_rebar, 1, 0},
    {"rebar-v-gripper", theme_rebar, 2, 0},
    {"rebar-h-shevron-normal", theme_rebar, 4, 1},
    {"rebar-h-shevron-hover", theme_rebar, 4, 2},
    {"rebar-h-shevron-pressed", theme_rebar, 4, 3},
    {"rebar-v-shevron-normal", theme_rebar, 5, 1},
    {"rebar-v-shevron-hover", theme_rebar, 5, 2},
    {"rebar-v-shevron-pressed", theme_rebar, 5, 3},
    {"toolbar-button-normal", theme_toolbar, 1, 1},
    {"toolbar-button-hover", theme_toolbar, 1, 2},
    {"toolbar-button-pressed", theme_toolbar, 1, 3},
    {"toolbar-button-disabled", theme_toolbar, 1, 4},
    {"toolbar-button-checked", theme_toolbar, 1, 5},
    {"toolbar-button-checked-hover", theme_toolbar, 1, 6},
    {"toolbar-split-button-normal", theme_toolbar, 3, 1},
    {"toolbar-split-button-hover", theme_toolbar, 3, 2},
    {"toolbar-split-button-pressed", theme_toolbar, 3, 3},
    {"toolbar-split-button-disabled", theme_toolbar, 3, 4},
    {"toolbar-split-button-checked", theme_toolbar, 3, 5},
    {"toolbar-split-button-checked-hover", theme_toolbar, 3, 6},
    {"toolbar-split-dd-button-normal", theme_toolbar, 4, 1},
    {"toolbar-split-dd-button-hover", theme_toolbar, 4, 2},
    {"toolbar-split-dd-button-pressed", theme_toolbar, 4, 3},
    {"toolbar-split-dd-button-disabled", theme_toolbar, 4, 4},
    {"toolbar-split-dd-button-checked", theme_toolbar, 4, 5},
    {"toolbar-split-dd-button-checked-hover", theme_toolbar, 4, 6},
    {"toolbar-h-splitter", theme_toolbar, 5, 0},
    {"toolbar-v-splitter", theme_toolbar, 6, 0},
    {"column-header-normal", theme_header, 1, 1},
    {"column-header-hover", theme_header, 1, 2},
    {"column-header-pressed", theme_header, 1, 3},
    {"list-view-item-normal", theme_listview, 1, 1},
    {"list-view-item-hover", theme_listview, 1, 2},
    {"list-view-item-selected", theme_listview, 1, 3},
    {"list-view-item-disabled", theme_listview, 1, 4},
    {"list-view-item-selected-not-focus", theme_listview, 1, 5},
    {"list-view-item-selected-hover", theme_listview, 1, 6},
};

const theme_part* theme_part_row(int index) {
    if (index < 1 || index > theme_part_count) return nullptr;
    return &theme_parts[index - 1];
}

namespace {

// The part indexes ordered by name, for a binary search.
struct name_index {
    std::array<int16_t, theme_part_count> order;
    name_index() {
        for (int i = 0; i < theme_part_count; ++i)
            order[size_t(i)] = int16_t(i);
        std::sort(order.begin(), order.end(), [](int16_t a, int16_t b) {
            return std::strcmp(theme_parts[a].name, theme_parts[b].name) < 0;
        });
    }
};

// -1, 0 or 1 as the row's name sorts before, with or after the counted text.
int compare_name(const char* row, const char* name, size_t length) {
    size_t row_length = std::strlen(row);
    int c = std::memcmp(row, name, std::min(row_length, length));
    if (c) return c < 0 ? -1 : 1;
    return row_length < length ? -1 : row_length > length ? 1 : 0;
}

} // namespace

int theme_part_index(const char* name, size_t length) {
    static const name_index index;
    if (!name || length < 8 || length > 37) return 0;
    size_t low = 0, high = theme_part_count;
    while (low < high) {
        size_t middle = (low + high) / 2;
        int row = index.order[middle];
        int c = compare_name(theme_parts[row].name, name, length);
        if (c == 0) return row + 1;
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}

// The visual-styles library ------------------------------------------------------------------

uxtheme_binding& uxtheme_functions() {
    static uxtheme_binding binding;
    return binding;
}

namespace {

template <class F>
F bind(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void close_handles(uxtheme_binding& b) {
    for (HTHEME& handle : b.handles) {
        if (handle && b.close_theme_data) b.close_theme_data(handle);
        handle = nullptr;
    }
}

bool open_handles(uxtheme_binding& b) {
    close_handles(b);
    for (int i = 0; i < theme_listview; ++i) {
        b.handles[i] = b.open_theme_data(nullptr, theme_class_names[i]);
        if (!b.handles[i]) return false;
    }
    return true;
}

void unbind(uxtheme_binding& b) {
    close_handles(b);
    if (b.module) FreeLibrary(b.module);
    b = uxtheme_binding();
}

} // namespace

bool load_uxtheme(bool reopen) {
    uxtheme_binding& b = uxtheme_functions();
    if (reopen && b.module) return open_handles(b);
    if (tool::os_version() < tool::os_windows_xp) return false;
    if (b.module) unbind(b);
    b.module = LoadLibraryA("UXTHEME.DLL");
    if (!b.module) return false;
    b.open_theme_data = bind<uxtheme_binding::open_fn>(b.module, "OpenThemeData");
    b.draw_theme_background = bind<uxtheme_binding::draw_fn>(b.module, "DrawThemeBackground");
    b.close_theme_data = bind<uxtheme_binding::close_fn>(b.module, "CloseThemeData");
    b.draw_theme_text = bind<uxtheme_binding::text_fn>(b.module, "DrawThemeText");
    b.get_content_rect =
        bind<uxtheme_binding::content_fn>(b.module, "GetThemeBackgroundContentRect");
    b.set_window_theme = bind<uxtheme_binding::window_theme_fn>(b.module, "SetWindowTheme");
    b.get_theme_int = bind<uxtheme_binding::int_fn>(b.module, "GetThemeInt");
    b.get_part_size = bind<uxtheme_binding::size_fn>(b.module, "GetThemePartSize");
    b.is_partially_transparent =
        bind<uxtheme_binding::transparent_fn>(b.module, "IsThemeBackgroundPartiallyTransparent");
    if (!b.open_theme_data || !b.draw_theme_background || !b.close_theme_data ||
        !b.draw_theme_text || !b.get_content_rect || !b.is_partially_transparent) {
        unbind(b);
        return false;
    }
    return open_handles(b);
}

namespace {

LRESULT CALLBACK explorer_window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

// The hidden window that carries the "Explorer" theme for the list view's theme data.
HWND explorer_window() {
    static HWND window = [] {
        WNDCLASSW c{};
        c.lpfnWndProc = &explorer_window_proc;
        c.lpszClassName = u"VantleThemeWindow";
        RegisterClassW(&c);
        return CreateWindowExW(0, u"VantleThemeWindow", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               nullptr, nullptr);
    }();
    return window;
}

} // namespace

HTHEME theme_handle(int theme_class) {
    uxtheme_binding& b = uxtheme_functions();
    if (theme_class < 0 || theme_class >= theme_class_count) return nullptr;
    if (theme_class == theme_listview && !b.handles[theme_listview] && b.open_theme_data) {
        HWND window = explorer_window();
        if (b.set_window_theme && window) b.set_window_theme(window, u"Explorer", nullptr);
        b.handles[theme_listview] = b.open_theme_data(window, u"Listview");
    }
    return b.handles[theme_class];
}

// The instance ------------------------------------------------------------------------------

namespace {

std::recursive_mutex& instance_lock() {
    static std::recursive_mutex lock;
    return lock;
}

tool::handle<theme>& current_instance() {
    static tool::handle<theme> current;
    return current;
}

} // namespace

tool::handle<theme> theme::instance(bool recreate, bool destroy) {
    std::lock_guard<std::recursive_mutex> hold(instance_lock());
    tool::handle<theme>& current = current_instance();
    if (destroy) {
        current = nullptr;
        return nullptr;
    }
    if (current && !recreate) return current;
    bool existed = current;
    tool::handle<theme> made;
    if (load_uxtheme(existed))
        made = new themed_theme();
    else
        made = new classic_theme();
    current = made;
    return current;
}

int32_t theme::scrollbar_width() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

int32_t theme::scrollbar_height() {
    return GetSystemMetrics(SM_CYHSCROLL);
}

int32_t theme::small_control_width() {
    return GetSystemMetrics(SM_CXSMICON) + 2 * GetSystemMetrics(SM_CXEDGE);
}

int32_t theme::small_control_height() {
    return GetSystemMetrics(SM_CYSMICON) + 2 * GetSystemMetrics(SM_CYEDGE);
}

namespace {

// The theme and its caches are given back when the engine detaches.
const tool::startup::registration theme_detach_step({"theme", tool::startup::stage::view, nullptr,
                                                     &release_theme});

} // namespace

void release_theme() {
    theme::instance(false, true);
    release_theme_images();
    std::lock_guard<std::recursive_mutex> hold(instance_lock());
    uxtheme_binding& b = uxtheme_functions();
    if (b.module) unbind(b);
}

} // namespace gool
