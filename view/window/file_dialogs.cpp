// The open and save file dialogs and the folder browser over the common dialogs.
#include "view/window/file_dialogs.h"

#include "core/tool_startup.h"
#include "platform/ole32/shell32.h"
#include "platform/ole32/urlmon.h"
#include "platform/user32/comdlg32.h"

#include <algorithm>
#include <string>

namespace win32 {

namespace {

// Both sizes count char16_t units including the terminating zero, so at most 259 units of a file
// name fit.
constexpr int file_buffer_size = 260;
constexpr int file_title_size = 256;

// Where the file name starts in the path: after its last '/', else after its last '\', else 0.
int file_name_start(const tool::ustring& path) {
    // The whole path is searched for '/' first, and '\' is tried only when there is none, so
    // "a/b\c" gives 2 although a '\' stands further right; "C:\docs\a.txt" gives 8. A path ending
    // in the separator gives its own length, hence an empty file name.
    const char16_t* text = path.c_str();
    for (char16_t separator : {u'/', u'\\'})
        for (int i = path.length() - 1; i >= 0; --i)
            if (text[i] == separator) return i + 1;
    return 0;
}

} // namespace

bool file_dialog(bool save, const tool::ustring& caption, tool::ustring& path,
                 const tool::ustring& default_extension, const char16_t* filter, HWND owner) {
    char16_t file[file_buffer_size] = {};
    char16_t file_title[file_title_size] = {};
    int start = file_name_start(path);
    // Stopping at 259 units leaves the last zero of the cleared buffer in place to end the text; a
    // longer name is cut.
    int count = std::min(path.length() - start, file_buffer_size - 1);
    std::copy(path.c_str() + start, path.c_str() + start + count, file);

    std::u16string initial_folder(path.c_str(), size_t(path.length()));
    std::replace(initial_folder.begin(), initial_folder.end(), u'/', u'\\');

    // The structure keeps bare pointers, so the buffers, initial_folder and the caller's strings
    // must outlive the dialog call.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = tool::startup::engine_module();
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = file_buffer_size;
    ofn.lpstrFileTitle = file_title;
    ofn.nMaxFileTitle = file_title_size;
    ofn.lpstrInitialDir = initial_folder.c_str();
    ofn.lpstrTitle = caption.is_empty() ? nullptr : caption.c_str();
    ofn.lpstrDefExt = default_extension.is_empty() ? nullptr : default_extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
    if (save) ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

    BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // A failure, such as a chosen path too long for the buffer, ends here just like a cancel.
    if (!chosen) return false;
    path = tool::ustring(file);
    return true;
}

bool folder_dialog(const tool::ustring& caption, tool::ustring& out, HWND owner) {
    char16_t display_name[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = display_name;
    info.lpszTitle = caption.c_str();
    // BIF_NEWDIALOGSTYLE requires OLE to be initialised on the calling thread.
    info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEURLS;
    info.lpfn = nullptr;
    PIDLIST_ABSOLUTE folder = SHBrowseForFolderW(&info);
    if (!folder) return false;
    // An empty display name skips the path lookup, and the lookup itself fails for folders outside
    // the file system; both end in false, after the item list is freed.
    bool named = display_name[0] != 0;
    char16_t path[MAX_PATH] = {};
    if (named) named = SHGetPathFromIDListW(folder, path) != FALSE;
    // The item list is the caller's to free.
    CoTaskMemFree(folder);
    if (!named) return false;
    out = tool::ustring(path);
    return true;
}

} // namespace win32
