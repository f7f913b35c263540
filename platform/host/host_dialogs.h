// What a host or a test sets to answer the common dialogs: the open and save file dialogs
// (GetOpenFileNameW, GetSaveFileNameW) and the folder browser (SHBrowseForFolderW). Paths on
// both sides are this system's, with '/' between their parts.
#pragma once

#include "platform/kernel32/win32_types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class host_dialog_kind { open_file, save_file, folder };

// What the dialog was asked to show.
struct host_dialog_request {
    host_dialog_kind kind = host_dialog_kind::open_file;
    HWND owner = nullptr;
    std::u16string title;
    // File dialogs: the file name the dialog starts with, the folder it starts in, the
    // (description, pattern) pairs of the filter and the extension added to a bare name.
    std::u16string file_name;
    std::u16string initial_directory;
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    std::u16string default_extension;
    // The OFN_ flags of a file dialog, the BIF_ flags of the folder browser.
    DWORD flags = 0;
};

// Answers a dialog: true with the chosen file or folder in chosen, false for a cancel. An
// empty function removes the hook; every dialog is then cancelled.
typedef std::function<bool(const host_dialog_request& request, std::u16string& chosen)>
    host_dialog_hook;
void host_set_dialog_hook(host_dialog_hook hook);

// Asks the hook, outside every lock of the platform; false without one.
bool host_answer_dialog(const host_dialog_request& request, std::u16string& chosen);
