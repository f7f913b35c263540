// The input method manager over a scripted input method: one input context per window, made
// when first asked for, holding the composition a host gave it; the keyboard layout the host
// chose; and what the engine asked of each context, for the host to read back.
#include "platform/user32/imm32.h"

#include "platform/host/host_input_method.h"
#include "platform/user32/user32_message.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// A window's context. Its handle is a number of its own, never an address.
struct context_record {
    uintptr_t id = 0;
    bool associated = true;
    int open = 0;
    host_composition composition;
    std::vector<CANDIDATEFORM> candidates;
    int completions = 0;
    LPARAM shown_ui = 0;
};

// The candidate forms kept a window, the oldest dropped first.
constexpr size_t max_candidate_log = 256;

struct imm_state {
    std::mutex lock;
    std::map<HWND, context_record> windows;
    uintptr_t next_id = 1;
};

imm_state& state() {
    static imm_state* s = new imm_state; // outlives the windows torn down at exit
    return *s;
}

std::atomic<uintptr_t> keyboard_layout{0x04090409};

using guard = std::lock_guard<std::mutex>;

// The record of a live window, made on first use; the records of windows that are gone are
// dropped when a new one is made. Null for a bad window. Locked.
context_record* record_of(imm_state& s, HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    auto found = s.windows.find(window);
    if (found != s.windows.end()) return &found->second;
    for (auto it = s.windows.begin(); it != s.windows.end();) {
        if (IsWindow(it->first))
            ++it;
        else
            it = s.windows.erase(it);
    }
    context_record& made = s.windows[window];
    made.id = s.next_id++;
    return &made;
}

// The window whose context the handle is, null for none. Locked.
HWND window_of_context(imm_state& s, HIMC context) {
    uintptr_t id = reinterpret_cast<uintptr_t>(context);
    if (!id) return nullptr;
    for (auto& entry : s.windows)
        if (entry.second.id == id && IsWindow(entry.first)) return entry.first;
    return nullptr;
}

HIMC handle_of(const context_record& r) {
    return reinterpret_cast<HIMC>(r.id);
}

// Copies as many whole units of the data as fit into the buffer; the answer in bytes.
template <typename unit>
LONG copy_out(const unit* data, size_t count, LPVOID buffer, DWORD length) {
    size_t bytes = count * sizeof(unit);
    if (length == 0) return LONG(bytes);
    if (!buffer) return IMM_ERROR_GENERAL;
    size_t fit = std::min(count, size_t(length) / sizeof(unit));
    if (fit) std::memcpy(buffer, data, fit * sizeof(unit));
    return LONG(fit * sizeof(unit));
}

bool is_ime_language(WORD language) {
    WORD primary = language & 0x3FF;
    return primary == 0x04 || primary == 0x11 || primary == 0x12;
}

// The charset of a language's ANSI code page, the wParam of WM_INPUTLANGCHANGE.
WPARAM charset_of(WORD language) {
    switch (language & 0x3FF) {
    case 0x11:
        return 128; // Shift-JIS
    case 0x12:
        return 129; // Hangul
    case 0x04:
        return language == 0x0804 || language == 0x1004 ? 134 : 136; // GB2312, Big5
    default:
        return 0;
    }
}

// Sets the association of the window (and with children, of its descendants). Locked.
void associate(imm_state& s, HWND window, bool on, bool children) {
    if (context_record* r = record_of(s, window)) r->associated = on;
    if (!children) return;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        associate(s, child, on, true);
}

// The last character of the text, the wParam of WM_IME_COMPOSITION.
WPARAM last_character(const std::u16string& text) {
    return text.empty() ? 0 : WPARAM(text.back());
}

} // namespace

HKL GetKeyboardLayout(DWORD) {
    return reinterpret_cast<HKL>(keyboard_layout.load());
}

HIMC ImmGetContext(HWND hWnd) {
    imm_state& s = state();
    guard g(s.lock);
    context_record* r = record_of(s, hWnd);
    if (!r || !r->associated) return nullptr;
    ++r->open;
    return handle_of(*r);
}

BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC) {
    imm_state& s = state();
    guard g(s.lock);
    context_record* r = record_of(s, hWnd);
    if (!r || !hIMC || handle_of(*r) != hIMC || r->open == 0) return FALSE;
    --r->open;
    return TRUE;
}

BOOL ImmIsIME(HKL hKL) {
    return (reinterpret_cast<uintptr_t>(hKL) & 0xF0000000u) == 0xE0000000u ? TRUE : FALSE;
}

BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD dwValue) {
    (void)dwValue;
    if (dwAction != NI_COMPOSITIONSTR) return FALSE;
    if (dwIndex != CPS_COMPLETE && dwIndex != CPS_CANCEL) return FALSE;
    HWND window;
    std::u16string committed;
    {
        imm_state& s = state();
        guard g(s.lock);
        window = window_of_context(s, hIMC);
        if (!window) return FALSE;
        context_record& r = s.windows[window];
        if (dwIndex == CPS_COMPLETE) ++r.completions;
        if (r.composition.text.empty()) return FALSE;
        committed = r.composition.text;
        r.composition = host_composition();
        if (dwIndex == CPS_COMPLETE) r.composition.result = committed;
    }
    // The messages go out of the lock: the window's procedure reads the context.
    if (dwIndex == CPS_COMPLETE)
        (void)SendMessageW(window, WM_IME_COMPOSITION, last_character(committed),
                           GCS_RESULTSTR | GCS_RESULTCLAUSE);
    (void)SendMessageW(window, WM_IME_ENDCOMPOSITION, 0, 0);
    return TRUE;
}

LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen) {
    imm_state& s = state();
    guard g(s.lock);
    HWND window = window_of_context(s, hIMC);
    if (!window) return IMM_ERROR_GENERAL;
    const host_composition& c = s.windows[window].composition;
    switch (dwIndex) {
    case GCS_COMPSTR:
        return copy_out(c.text.data(), c.text.size(), lpBuf, dwBufLen);
    case GCS_RESULTSTR:
        return copy_out(c.result.data(), c.result.size(), lpBuf, dwBufLen);
    case GCS_COMPATTR:
        return copy_out(c.attributes.data(), c.attributes.size(), lpBuf, dwBufLen);
    case GCS_CURSORPOS:
        return c.cursor;
    case GCS_DELTASTART:
        return c.delta_start;
    default:
        return IMM_ERROR_GENERAL;
    }
}

BOOL ImmSetCandidateWindow(HIMC hIMC, LPCANDIDATEFORM lpCandidate) {
    if (!lpCandidate || lpCandidate->dwIndex >= 4) return FALSE;
    imm_state& s = state();
    guard g(s.lock);
    HWND window = window_of_context(s, hIMC);
    if (!window) return FALSE;
    std::vector<CANDIDATEFORM>& log = s.windows[window].candidates;
    if (log.size() >= max_candidate_log) log.erase(log.begin());
    log.push_back(*lpCandidate);
    return TRUE;
}

BOOL ImmAssociateContextEx(HWND hWnd, HIMC hIMC, DWORD dwFlags) {
    imm_state& s = state();
    guard g(s.lock);
    context_record* r = record_of(s, hWnd);
    if (!r) return FALSE;
    bool children = (dwFlags & IACE_CHILDREN) != 0;
    if (dwFlags & IACE_DEFAULT) {
        associate(s, hWnd, true, children);
        return TRUE;
    }
    if (hIMC && hIMC != handle_of(*r)) return FALSE;
    associate(s, hWnd, hIMC != nullptr, children);
    return TRUE;
}

// --- The host's side ---

void host_set_keyboard_layout(WORD language) {
    uintptr_t layout =
        is_ime_language(language) ? 0xE0010000u | language : uintptr_t(language) << 16 | language;
    if (keyboard_layout.exchange(layout) == layout) return;
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (target)
        (void)SendMessageW(target, WM_INPUTLANGCHANGE, charset_of(language), LPARAM(layout));
}

bool host_ime_set_composition(HWND window, const host_composition& composition) {
    imm_state& s = state();
    guard g(s.lock);
    context_record* r = record_of(s, window);
    if (!r) return false;
    r->composition = composition;
    return true;
}

LRESULT host_ime_start_composition(HWND window) {
    if (!IsWindow(window)) return 0;
    return SendMessageW(window, WM_IME_STARTCOMPOSITION, 0, 0);
}

LRESULT host_ime_compose(HWND window, const host_composition& composition, LPARAM flags) {
    if (!host_ime_set_composition(window, composition)) return 0;
    WPARAM character = last_character(
        (flags & GCS_RESULTSTR) && !(flags & GCS_COMPSTR) ? composition.result : composition.text);
    return SendMessageW(window, WM_IME_COMPOSITION, character, flags);
}

LRESULT host_ime_end_composition(HWND window) {
    if (!host_ime_set_composition(window, host_composition())) return 0;
    return SendMessageW(window, WM_IME_ENDCOMPOSITION, 0, 0);
}

LRESULT host_ime_set_context(HWND window, bool active, LPARAM show_flags) {
    if (!IsWindow(window)) return 0;
    return SendMessageW(window, WM_IME_SETCONTEXT, active ? 1 : 0, show_flags);
}

bool host_ime_window_state(HWND window, host_ime_window& out) {
    imm_state& s = state();
    guard g(s.lock);
    context_record* r = record_of(s, window);
    if (!r) return false;
    out.has_context = r->associated;
    out.composition = r->composition;
    out.candidates = r->candidates;
    out.completions = r->completions;
    out.shown_ui = r->shown_ui;
    return true;
}

void host_ime_clear_log(HWND window) {
    imm_state& s = state();
    guard g(s.lock);
    if (context_record* r = record_of(s, window)) {
        r->candidates.clear();
        r->completions = 0;
    }
}

int host_ime_open_contexts() {
    imm_state& s = state();
    guard g(s.lock);
    int open = 0;
    for (const auto& entry : s.windows)
        if (IsWindow(entry.first)) open += entry.second.open;
    return open;
}

namespace imm32_internal {

void default_set_context(HWND window, LPARAM show_flags) {
    imm_state& s = state();
    guard g(s.lock);
    if (context_record* r = record_of(s, window)) r->shown_ui = show_flags;
}

} // namespace imm32_internal
