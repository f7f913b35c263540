// The window view's cursors: ids 0 to 17 (system cursors, the hand and the engine module's own)
// and cursors loaded from URLs, kept in a table of the view's own.
#include "view/window/layout_view.h"

#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "dom/html_document.h"
#include "graphics/image_conversions.h"
#include "net/html_request.h"
#include "platform/user32/user32_input.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace html {

namespace {

// The system cursors of ids 0 to 12, in id order.
const LPCSTR system_cursor_names[] = {
    IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_UPARROW,     IDC_SIZENWSE, IDC_SIZENESW,
    IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_APPSTARTING, IDC_HELP};

// The engine module's cursors of ids 14 to 17, in id order.
const char* const module_cursor_names[] = {"DRAG-MOVE", "DRAG-COPY", "ROW-HEADER", "COL-HEADER"};

// A pointing hand for systems without IDC_HAND: "X" black, "o" white, anything else
// transparent; the tip of the index finger is the hot spot (5, 0).
const char* const hand_picture[] = {
    ".....XX..........", "....XooX.........", "....XooX.........", "....XooX.........",
    "....XooX.........", "....XooXXX.......", "....XooXooXXX....", "....XooXooXooXX..",
    ".XX.XooXooXooXoX.", "XooXXooooooooXooX", "XoooXoooooooooooX", ".XooXoooooooooooX",
    "..XoXoooooooooooX", "..XooooooooooooX.", "...XoooooooooooX.", "...XooooooooooX..",
    "....XoooooooooX..", "....XooooooooX...", ".....XoooooooX...", ".....XXXXXXXXX...",
};

uint16_t read_u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The process-wide cursors: made once, kept for the life of the process.
struct shared_cursors {
    std::mutex lock;
    HCURSOR module_cursors[4] = {nullptr, nullptr, nullptr, nullptr};
    bool module_tried[4] = {false, false, false, false};
    HCURSOR hand = nullptr;
};

shared_cursors& shared() {
    static shared_cursors* cursors = new shared_cursors; // outlives every static destructor
    return *cursors;
}

// 32 x 32 AND and XOR planes of the hand picture (128 bytes each, rows of four bytes).
HCURSOR make_hand_cursor() {
    uint8_t and_plane[128];
    uint8_t xor_plane[128];
    std::memset(and_plane, 0xFF, sizeof and_plane);
    std::memset(xor_plane, 0, sizeof xor_plane);
    int rows = int(sizeof hand_picture / sizeof hand_picture[0]);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; hand_picture[y][x]; ++x) {
            char c = hand_picture[y][x];
            if (c != 'X' && c != 'o') continue;
            uint8_t bit = uint8_t(0x80u >> (x % 8));
            and_plane[y * 4 + x / 8] &= uint8_t(~bit);
            if (c == 'o') xor_plane[y * 4 + x / 8] |= bit;
        }
    return CreateCursor(tool::startup::engine_module(), 5, 0, 32, 32, and_plane, xor_plane);
}

// A cursor of a cursor file (or an icon file used as one): its picture through the icon reader,
// which checks every entry against the bytes; the hot spot from the directory entry of the
// picture's size (the middle of the picture for an icon file). The colours become black, white and
// transparent, which is what the platform's cursors show.
HCURSOR cursor_from_file_bytes(const uint8_t* data, size_t size) {
    if (!data || size < 6 + 16 || read_u16(data) != 0) return nullptr;
    uint16_t type = read_u16(data + 2);
    uint16_t entries = read_u16(data + 4);
    if ((type != 1 && type != 2) || entries == 0) return nullptr;
    tool::handle<gool::dib32> picture = gool::icon_from_resource(256, 256, 0, 0, data, size);
    if (!picture || !picture->is_valid()) return nullptr;
    gool::size s = picture->size();
    if (s.width <= 0 || s.height <= 0 || s.width > 256 || s.height > 256) return nullptr;
    int hot_x = s.width / 2, hot_y = s.height / 2;
    if (type == 2) {
        size_t readable = (size - 6) / 16;
        for (size_t i = 0; i < entries && i < readable; ++i) {
            const uint8_t* e = data + 6 + i * 16;
            int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
            if (i == 0 || (w == s.width && h == s.height)) {
                hot_x = read_u16(e + 4);
                hot_y = read_u16(e + 6);
            }
            if (w == s.width && h == s.height) break;
        }
        if (hot_x >= s.width) hot_x = s.width - 1;
        if (hot_y >= s.height) hot_y = s.height - 1;
    }
    size_t stride = size_t((s.width + 15) / 16 * 2);
    std::vector<uint8_t> and_plane(stride * size_t(s.height), 0xFF);
    std::vector<uint8_t> xor_plane(stride * size_t(s.height), 0);
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* row = picture->row(y);
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = row + x * 4;
            // The fourth byte is 255 minus the opacity.
            if (p[3] > 127) continue;
            uint8_t bit = uint8_t(0x80u >> (x % 8));
            and_plane[size_t(y) * stride + size_t(x / 8)] &= uint8_t(~bit);
            int light = p[0] * 114 + p[1] * 587 + p[2] * 299;
            if (light >= 128 * 1000) xor_plane[size_t(y) * stride + size_t(x / 8)] |= bit;
        }
    }
    return CreateCursor(tool::startup::engine_module(), hot_x, hot_y, s.width, s.height,
                        and_plane.data(), xor_plane.data());
}

} // namespace

layout_view::url_cursors::~url_cursors() {
    for (const cursor_entry& e : entries) {
        if (!e.cursor) continue;
        if (GetCursor() == e.cursor) (void)SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        (void)DestroyIcon(e.cursor);
    }
}

HCURSOR layout_view::hand_cursor() {
    if (tool::os_version() >= tool::os_windows_2000) return LoadCursorA(nullptr, IDC_HAND);
    shared_cursors& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.hand) s.hand = make_hand_cursor();
    return s.hand;
}

HCURSOR layout_view::module_cursor(int id) {
    if (id < 14 || id > 17) return nullptr;
    int index = id - 14;
    shared_cursors& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.module_tried[index]) {
        s.module_tried[index] = true;
        s.module_cursors[index] =
            LoadCursorA(tool::startup::engine_module(), module_cursor_names[index]);
    }
    return s.module_cursors[index];
}

void layout_view::set_cursor(int32_t id) {
    cursor = uint16_t(id);
    int shown = cursor;
    if (shown >= 32) {
        HCURSOR loaded = nullptr;
        {
            std::lock_guard<std::mutex> guard(cursor_table.lock);
            int index = shown - 32;
            if (index < cursor_table.entries.size()) loaded = cursor_table.entries[index].cursor;
        }
        if (loaded) {
            (void)SetCursor(loaded);
            return;
        }
        shown = 0;
    }
    HCURSOR c = nullptr;
    if (shown == 13)
        c = hand_cursor();
    else if (shown >= 14 && shown <= 17)
        c = module_cursor(shown);
    // Ids 18 to 31 name no cursor: the arrow.
    if (!c) c = LoadCursorA(nullptr, shown < 13 ? system_cursor_names[shown] : IDC_ARROW);
    (void)SetCursor(c);
}

int layout_view::cursor_id(const tool::string& url) {
    if (url.is_empty()) return 0;
    int id = 0;
    {
        std::lock_guard<std::mutex> guard(cursor_table.lock);
        for (int i = 0; i < cursor_table.entries.size(); ++i)
            if (cursor_table.entries[i].url == url) return 32 + i;
        if (cursor_table.entries.size() >= max_url_cursors) return 0;
        cursor_entry added;
        added.url = url;
        cursor_table.entries.push(added);
        id = 31 + cursor_table.entries.size();
    }
    tool::handle<pump::request> request(new pump::request(url, pump::kind_cursor));
    // The document asks, so that the rules of its origin apply to the load.
    if (doc) request->requester = tool::handle<element>(doc.ptr());
    if (load_data(*request, true))
        set_cursor_data(url, request->data.head(), size_t(request->data.size()));
    return id;
}

void layout_view::on_cursor_data(pump::request& request) {
    set_cursor_data(request.url, request.data.head(), size_t(request.data.size()));
}

void layout_view::set_cursor_data(const tool::string& url, const uint8_t* bytes, size_t size) {
    HCURSOR made = cursor_from_file_bytes(bytes, size);
    if (!made) return;
    HCURSOR replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(cursor_table.lock);
        int found = -1;
        for (int i = 0; i < cursor_table.entries.size(); ++i)
            if (cursor_table.entries[i].url == url) {
                found = i;
                break;
            }
        if (found < 0) {
            if (cursor_table.entries.size() >= max_url_cursors) {
                replaced = made;
            } else {
                cursor_entry added;
                added.url = url;
                added.cursor = made;
                cursor_table.entries.push(added);
            }
        } else {
            replaced = cursor_table.entries[found].cursor;
            cursor_table.entries[found].cursor = made;
        }
    }
    if (replaced) (void)DestroyIcon(replaced);
}

} // namespace html
