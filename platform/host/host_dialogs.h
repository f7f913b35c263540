// What a host or a test sets to answer the common dialogs: the open and save file dialogs
// (GetOpenFileNameW, GetSaveFileNameW), the folder browser (SHBrowseForFolderW) and the print
// dialog (PrintDlgW). Paths on
// both sides are this system's, with '/' between their parts.
#pragma once

#include "platform/kernel32/win32_types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class host_dialog_kind { open_file, save_file, folder, print };

// What the print dialog's answer sets besides the printer's name (the chosen text): the copies,
// the page range (when a range rather than all pages was chosen) and the sheet the printer
// device context draws on, in device pixels at its resolution.
struct host_print_choice {
    int copies = 1;
    bool page_range = false;
    int from_page = 1;
    int to_page = 1;
    int dpi = 96;
    int paper_width = 816; // letter at 96 dots per inch
    int paper_height = 1056;
};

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
    // The OFN_ flags of a file dialog, the BIF_ flags of the folder browser, the PD_ flags of
    // the print dialog (PD_RETURNDEFAULT asks for the default printer without showing it).
    DWORD flags = 0;
    // The print dialog: the pages it offers and the copies it starts with; the hook writes its
    // answer into the choice (preset from them).
    int min_page = 1;
    int max_page = 1;
    int from_page = 1;
    int to_page = 1;
    int copies = 1;
    host_print_choice* print_choice = nullptr;
};

// Answers a dialog: true with the chosen file or folder in chosen, false for a cancel. An
// empty function removes the hook; every dialog is then cancelled.
typedef std::function<bool(const host_dialog_request& request, std::u16string& chosen)>
    host_dialog_hook;
void host_set_dialog_hook(host_dialog_hook hook);

// Asks the hook, outside every lock of the platform; false without one.
bool host_answer_dialog(const host_dialog_request& request, std::u16string& chosen);
