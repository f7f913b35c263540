// What a host or a test does with the scripted input method: choose the keyboard layout, give a
// window's input context a composition and send the input-method messages a user's typing
// would make, and read back what the engine asked of the context (candidate forms, completions,
// whether the context is on, the windows WM_IME_SETCONTEXT let the input method show).
#pragma once

#include "platform/user32/imm32.h"

#include <cstdint>
#include <string>
#include <vector>

// The keyboard layout of every thread, by its input language: 0x0411 Japanese, 0x0412 Korean
// and the Chinese ones (0x0804, 0x0404, ...) are input methods (layout 0xE001xxxx, ImmIsIME
// TRUE); any other language is a plain keyboard (layout language | language << 16). A change
// sends WM_INPUTLANGCHANGE (the charset, the layout) to the calling thread's focus window, else
// to its active window. 0x0409 (US) at start.
void host_set_keyboard_layout(WORD language);

// A window context's composition: the composed string with one attribute byte (ATTR_...) a
// character (or none), the cursor in characters, the clause start of the last change, and the
// result string of a commit.
struct host_composition {
    std::u16string text;
    std::vector<BYTE> attributes;
    LONG cursor = 0;
    LONG delta_start = 0;
    std::u16string result;
};
// Stores the composition in the window's context, with no message; false for a bad window.
bool host_ime_set_composition(HWND window, const host_composition& composition);
// The input method's messages to the window, as a user's typing makes them, each sent now:
// WM_IME_STARTCOMPOSITION; the composition stored and WM_IME_COMPOSITION with the flags (GCS_...
// and CS_...) in lParam and the last composed (or committed) character in wParam; the
// composition dropped and WM_IME_ENDCOMPOSITION; WM_IME_SETCONTEXT (active, show flags ISC_...).
// The answer of the window procedure; 0 for a bad window.
LRESULT host_ime_start_composition(HWND window);
LRESULT host_ime_compose(HWND window, const host_composition& composition, LPARAM flags);
LRESULT host_ime_end_composition(HWND window);
LRESULT host_ime_set_context(HWND window, bool active, LPARAM show_flags);

// What the engine did with a window's context.
struct host_ime_window {
    bool has_context = true;               // false after ImmAssociateContextEx (window, 0, 0)
    host_composition composition;          // as the context holds it now
    std::vector<CANDIDATEFORM> candidates; // ImmSetCandidateWindow's forms, oldest first
    int completions = 0;                   // ImmNotifyIME (NI_COMPOSITIONSTR, CPS_COMPLETE)
    LPARAM shown_ui = 0;                   // lParam of the last WM_IME_SETCONTEXT the default
                                           // window procedure got
};
// False for a bad window.
bool host_ime_window_state(HWND window, host_ime_window& out);
// Forgets the candidate forms and the completions counted.
void host_ime_clear_log(HWND window);
// Contexts taken with ImmGetContext and not released yet, of every live window.
int host_ime_open_contexts();

namespace imm32_internal {
// The default window procedure's WM_IME_SETCONTEXT: the input method shows the windows the
// flags name.
void default_set_context(HWND window, LPARAM show_flags);
} // namespace imm32_internal
