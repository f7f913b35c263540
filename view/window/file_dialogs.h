// The system's open and save file dialog and its folder browser, as scripts and the
// file-picker behaviour ask for them.
#pragma once

#include "core/tool_string.h"
#include "platform/kernel32/win32_types.h"

namespace win32 {

// Shows the open (or, with save, the save) dialog. It starts with the part of the path after
// its last '/' (else after its last '\', else the whole path) as the file name and with the
// whole path, in '\' form, as the initial folder. The filter is pairs of zero-terminated texts
// ended by an empty one (null for none); an empty caption or default extension is none. True
// with the chosen file in path; false on a cancel or a failure, the path left as it was.
[[nodiscard]] bool file_dialog(bool save, const tool::ustring& caption, tool::ustring& path,
                               const tool::ustring& default_extension, const char16_t* filter,
                               HWND owner);
// Shows the folder browser; true with the chosen folder's path in out, false (out unchanged)
// on a cancel or when the folder has no name.
[[nodiscard]] bool folder_dialog(const tool::ustring& caption, tool::ustring& out, HWND owner);

} // namespace win32
