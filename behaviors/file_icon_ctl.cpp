// The file icon: the shell's icon for a file name, folder or drive, drawn as the element's
// foreground image layer from the system image list of the "-icon-size" setting.
#include "behaviors/range_ctl.h"

#include "core/tool_os.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "graphics/codecs/icon_image.h"
#include "platform/kernel32/kernel32_file.h"
#include "platform/kernel32/kernel32_find.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/ole32/shell32.h"
#include "platform/user32/comctl32.h"
#include "platform/user32/user32.h"
#include "view/html_view.h"

#include <cstring>
#include <mutex>

namespace html {

namespace {

uint32_t filename_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("filename"));
    return id;
}

struct icon_size_name {
    const char* name;
    int32_t code;
};
const icon_size_name icon_size_names[] = {
    {"small", SHIL_SMALL},        {"sys-default", SHIL_SYSSMALL}, {"large", SHIL_LARGE},
    {"x-large", SHIL_EXTRALARGE}, {"xx-large", SHIL_JUMBO},
};

typedef HRESULT (*image_list_getter)(int, REFIID, void**);

// SHGetImageList, looked up once per process; null when the shell has none.
image_list_getter shell_image_lists() {
    static image_list_getter getter = [] {
        HMODULE shell = LoadLibraryA("Shell32.dll");
        if (!shell) return image_list_getter(nullptr);
        return reinterpret_cast<image_list_getter>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetImageList")));
    }();
    return getter;
}

// The name "?:*": a drive letter and a colon.
bool names_drive(const tool::ustring& name) {
    return name.length() >= 2 && name[1] == u':';
}

} // namespace

void file_icon_ctl::attach(view* v, block* element) {
    (void)v;
    tool::ustring setting;
    if (!element->attr_or_style_value("-icon-size", setting)) return;
    tool::string name(setting);
    for (const icon_size_name& row : icon_size_names)
        if (std::strcmp(name.c_str(), row.name) == 0) icon_size = row.code;
}

bool file_icon_ctl::draw_foreground(view* v, block* element, gool::surface& s,
                                    const gool::rect& r) {
    if (tool::os_version() < tool::os_windows_xp) return false;
    tool::ustring name;
    (void)element->attr_or_style_value("-filename", name);
    if (name == u" ") return false;
    if (name.is_empty()) element->get_text(name);
    if (name.is_empty()) return false;

    UINT flags = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES;
    DWORD attributes = 0;
    if (names_drive(name)) {
        DWORD real = GetFileAttributesW(name.c_str());
        if (real != INVALID_FILE_ATTRIBUTES) {
            attributes = real;
            flags = SHGFI_SYSICONINDEX;
        }
    }
    if (flags & SHGFI_USEFILEATTRIBUTES) {
        if (name == u".")
            attributes = FILE_ATTRIBUTE_DIRECTORY;
        else if (name == u"..")
            attributes = 0x40;
    }
    SHFILEINFOW info;
    std::memset(&info, 0, sizeof info);
    if (!SHGetFileInfoW(name.c_str(), attributes, &info, sizeof info, flags)) return false;

    HIMAGELIST list = nullptr;
    if (image_list_getter get = shell_image_lists()) {
        void* found = nullptr;
        if (get(icon_size, IID_IImageList, &found) < 0 || !found) return false;
        list = reinterpret_cast<HIMAGELIST>(static_cast<IImageList*>(found));
        static_cast<IImageList*>(found)->Release();
    }
    int width = GetSystemMetrics(SM_CXSMICON), height = width;
    (void)ImageList_GetIconSize(list, &width, &height);
    if (!list) return false;

    tool::handle<gool::icon_image> icon(new gool::icon_image(list, info.iIcon));
    tool::handle<html::style> st = element->get_style(v);
    gool::rect area(r.left + element->borders.left, r.top + element->borders.top,
                    r.right - element->borders.right, r.bottom - element->borders.bottom);
    element->draw_image_layer(v, s, st->rect.foreground, area, icon.ptr());
    return true;
}

bool file_icon_ctl::set_value(view* v, block* element, const tool::value& value) {
    (void)element->set_attribute(filename_attribute(), value.to_string());
    if (v) v->refresh_element(element);
    return true;
}

bool file_icon_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    tool::ustring name;
    (void)element->attr_or_style_value("-filename", name);
    value = tool::value::make_string(name);
    return true;
}

} // namespace html
