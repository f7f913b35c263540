// The open and save file dialogs over the host's dialog hook, and the hook itself.
#include "platform/user32/comdlg32.h"

#include "platform/gdi32/gdi32_print.h"
#include "platform/host/host_dialogs.h"

#include <algorithm>

#include <mutex>

namespace {

// Turns the caller's dialog record into a host request, passes it to the single installed hook and
// writes the answer back into the record. Opening and saving share one path and differ only in the
// request's kind, while printing builds its own request and answer. The hook is shared by all
// threads under a mutex, but the error code belongs to each thread and is reset at the start of a
// dialog. The record is written only after the last check that can fail, so a FALSE leaves it
// unchanged.
std::mutex hook_lock;
host_dialog_hook dialog_hook;
thread_local DWORD last_dialog_error = 0;

// The zero-terminated text, '\' turned into '/'; empty for null.
std::u16string path_text(LPCWSTR text) {
    std::u16string out;
    if (!text) return out;
    for (; *text; ++text)
        out.push_back(*text == u'\\' ? u'/' : *text);
    return out;
}

std::u16string plain_text(LPCWSTR text) {
    return text ? std::u16string(text) : std::u16string();
}

// The filter's pairs of zero-terminated texts, up to the empty text that ends them; a pair
// without its pattern is left out.
std::vector<std::pair<std::u16string, std::u16string>> filter_pairs(LPCWSTR filter) {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    if (!filter) return out;
    // Each step of size + 1 passes a text and its terminator. "Text\0*.txt\0\0" yields one pair
    // and leaves the pointer on the final zero, which ends the loop.
    while (*filter) {
        std::u16string description(filter);
        filter += description.size() + 1;
        if (!*filter) break;
        std::u16string pattern(filter);
        filter += pattern.size() + 1;
        out.emplace_back(std::move(description), std::move(pattern));
    }
    return out;
}

BOOL file_dialog(LPOPENFILENAMEW ofn, host_dialog_kind kind) {
    last_dialog_error = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW) || !ofn->lpstrFile || !ofn->nMaxFile)
        return FALSE;
    host_dialog_request request;
    request.kind = kind;
    request.owner = ofn->hwndOwner;
    request.title = plain_text(ofn->lpstrTitle);
    // The file buffer holds the initial name, terminated within the buffer or cut at its end.
    std::u16string start;
    // The bound is tested before the character is read, so a buffer without a terminator is not
    // read past its end.
    for (DWORD i = 0; i < ofn->nMaxFile && ofn->lpstrFile[i]; ++i)
        start.push_back(ofn->lpstrFile[i] == u'\\' ? u'/' : ofn->lpstrFile[i]);
    request.file_name = start;
    request.initial_directory = path_text(ofn->lpstrInitialDir);
    request.filters = filter_pairs(ofn->lpstrFilter);
    request.default_extension = plain_text(ofn->lpstrDefExt);
    request.flags = ofn->Flags;
    std::u16string chosen;
    if (!host_answer_dialog(request, chosen) || chosen.empty()) return FALSE;
    // A bare name gets the default extension.
    size_t name_at = chosen.find_last_of(u'/');
    name_at = name_at == std::u16string::npos ? 0 : name_at + 1;
    // The dot is sought from the name on, so a dot in a folder doesn't count: "a.b/file" with
    // "txt" becomes "a.b/file.txt". A path ending in '/' has no name and gets no extension.
    if (!request.default_extension.empty() && chosen.find(u'.', name_at) == std::u16string::npos &&
        name_at < chosen.size())
        chosen += u"." + request.default_extension;
    // The extra 1 is the terminator, and the 0xFFFF limit keeps both offsets within a WORD.
    if (chosen.size() + 1 > ofn->nMaxFile || chosen.size() > 0xFFFF) {
        last_dialog_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    chosen.copy(ofn->lpstrFile, chosen.size());
    ofn->lpstrFile[chosen.size()] = 0;
    size_t dot = chosen.find_last_of(u'.');
    ofn->nFileOffset = WORD(name_at);
    // For "dir/a.txt" the name starts at 4 and the extension at 6. Without a dot in the name the
    // offset is the path's length, which is the terminator's place.
    ofn->nFileExtension =
        WORD(dot != std::u16string::npos && dot >= name_at ? dot + 1 : chosen.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        std::u16string title = chosen.substr(name_at);
        // A title that doesn't fit is cut, not refused: with room for 5, "a.txt" becomes "a.tx"
        // and its terminator.
        if (title.size() >= ofn->nMaxFileTitle) title.resize(ofn->nMaxFileTitle - 1);
        title.copy(ofn->lpstrFileTitle, title.size());
        ofn->lpstrFileTitle[title.size()] = 0;
    }
    return TRUE;
}

} // namespace

void host_set_dialog_hook(host_dialog_hook hook) {
    std::lock_guard<std::mutex> guard(hook_lock);
    dialog_hook = std::move(hook);
}

bool host_answer_dialog(const host_dialog_request& request, std::u16string& chosen) {
    host_dialog_hook hook;
    {
        std::lock_guard<std::mutex> guard(hook_lock);
        // The hook is copied under the lock and called outside it, so it may open another dialog
        // or install a new hook without deadlocking.
        hook = dialog_hook;
    }
    return hook && hook(request, chosen);
}

BOOL PrintDlgW(LPPRINTDLGW lppd) {
    last_dialog_error = 0;
    if (!lppd) return FALSE;
    if (lppd->lStructSize != sizeof(PRINTDLGW)) {
        last_dialog_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if ((lppd->Flags & PD_RETURNDEFAULT) && (lppd->hDevMode || lppd->hDevNames)) {
        last_dialog_error = PDERR_RETDEFFAILURE;
        return FALSE;
    }
    host_dialog_request request;
    request.kind = host_dialog_kind::print;
    request.owner = lppd->hwndOwner;
    request.flags = lppd->Flags;
    request.min_page = lppd->nMinPage;
    // Raising the maximum to the minimum keeps the bounds in order, which std::clamp requires
    // below; 5 and 0 become 5 to 5.
    request.max_page = std::max<int>(lppd->nMaxPage, lppd->nMinPage);
    request.from_page = lppd->nFromPage;
    request.to_page = lppd->nToPage;
    request.copies = lppd->nCopies ? lppd->nCopies : 1;
    host_print_choice choice;
    // The choice starts from the caller's values, so whatever the hook leaves alone comes back
    // unchanged.
    choice.copies = request.copies;
    choice.from_page = request.from_page;
    choice.to_page = request.to_page;
    request.print_choice = &choice;
    std::u16string printer;
    // Only the hook's answer counts here; the text it may put in printer is not read.
    if (!host_answer_dialog(request, printer)) return FALSE;
    HDC dc = nullptr;
    if (lppd->Flags & PD_RETURNDC) {
        dc = gdi::create_sheet_printer_dc(choice.paper_width, choice.paper_height, choice.dpi);
        if (!dc) return FALSE;
    }
    lppd->hDC = dc;
    lppd->nCopies = WORD(std::clamp(choice.copies, 1, 0xFFFF));
    if (choice.page_range) {
        int from = std::clamp(choice.from_page, request.min_page, request.max_page);
        // The chosen start is the lower bound of the end, so the range can't run backwards: within
        // 1 to 10, a choice of 8 to 3 becomes 8 to 8.
        int to = std::clamp(choice.to_page, from, request.max_page);
        lppd->nFromPage = WORD(from);
        lppd->nToPage = WORD(to);
        lppd->Flags |= PD_PAGENUMS;
    } else {
        // Without a range only the flag is cleared; the record's page numbers stay as the caller
        // set them.
        lppd->Flags &= ~DWORD(PD_PAGENUMS);
    }
    return TRUE;
}

BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn) {
    return file_dialog(lpofn, host_dialog_kind::open_file);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn) {
    return file_dialog(lpofn, host_dialog_kind::save_file);
}

DWORD CommDlgExtendedError(void) {
    return last_dialog_error;
}
