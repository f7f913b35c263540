// The window view's input method: the composition shows inline in the focused editing element,
// the input method draws only its candidate list, placed (with a 1x1 system caret) at the text
// caret; strings are read from the window's input context, and an unfinished composition is
// committed before a click, a focus move or a new context acts.
#include "view/window/window_ime.h"

#include "dom/html_element.h"
#include "platform/user32/imm32.h"
#include "platform/user32/user32_input.h"
#include "view/html_ctl.h"
#include "view/window/layout_view.h"

#include <algorithm>
#include <vector>

namespace html {

namespace {

// The window's input context, given back when the scope ends.
class context_scope {
public:
    explicit context_scope(HWND window) : window_(window), context_(ImmGetContext(window)) {}
    ~context_scope() {
        if (context_) (void)ImmReleaseContext(window_, context_);
    }
    context_scope(const context_scope&) = delete;
    context_scope& operator=(const context_scope&) = delete;
    HIMC get() const { return context_; }

private:
    HWND window_;
    HIMC context_;
};

// A cursor position the view's entry takes for none.
constexpr int32_t no_cursor = int32_t(0x80000000u);

// The caret rectangle the focus element's behaviours report, in the element's coordinates.
bool caret_rect_from_behaviors(view* v, block* element, gool::rect& out) {
    tool::handle<block> keep(element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if (b->get_caret_rect(v, element, out)) return true;
    return false;
}

} // namespace

bool ime_read_string(HIMC context, DWORD kind, ime_composition& out) {
    LONG bytes = ImmGetCompositionStringW(context, kind, nullptr, 0);
    if (bytes < 1) return false;
    std::vector<char16_t> units(size_t(bytes) / 2 + 1, 0);
    LONG got = ImmGetCompositionStringW(context, kind, units.data(), DWORD(bytes));
    if (got < 0) return false;
    out.text = tool::ustring(units.data(), int(std::min(got, bytes) / 2));
    out.kind = kind;
    return true;
}

bool ime_get_result(HWND window, LPARAM flags, ime_composition& out) {
    context_scope context(window);
    if (!context.get()) return false;
    bool read = (flags & GCS_RESULTSTR) && ime_read_string(context.get(), GCS_RESULTSTR, out);
    out.cursor = -1;
    out.target_start = -1;
    out.target_end = -1;
    return read;
}

void layout_view::ime_begin_composition(ime_state& state, HWND window) {
    uint16_t primary = ime_primary(state.language);
    if ((primary == ime_chinese || primary == ime_japanese) && !state.caret_created)
        state.caret_created = CreateCaret(window, nullptr, 1, 1) ? 1 : 0;
    ime_update_windows(state, window);
}

void layout_view::ime_update_windows(ime_state& state, HWND window) {
    if (state.caret_rect.is_empty()) return;
    context_scope context(window);
    if (context.get()) ime_place_windows(state, context.get());
}

void layout_view::ime_place_windows(ime_state& state, HIMC context) {
    const gool::rect& r = state.caret_rect;
    if (!context || r.is_empty()) return;
    uint16_t primary = ime_primary(state.language);
    CANDIDATEFORM form{};
    form.dwIndex = 0;
    form.dwStyle = CFS_CANDIDATEPOS;
    form.ptCurrentPos = POINT{r.left, r.top};
    (void)ImmSetCandidateWindow(context, &form);
    if (state.caret_created) {
        // The caret under the text for Japanese, so the input method's own marks stay clear.
        if (primary == ime_japanese)
            (void)SetCaretPos(r.left, r.bottom + 1);
        else
            (void)SetCaretPos(r.left, r.top);
    }
    // The list opens beside the composed text without covering it.
    int top = primary == ime_korean ? r.top + 1 : r.top;
    form.dwStyle = CFS_EXCLUDE;
    form.ptCurrentPos = POINT{r.left, top};
    form.rcArea = RECT{r.left, top, r.right + 1, top + r.height()};
    (void)ImmSetCandidateWindow(context, &form);
}

void layout_view::ime_complete_composition(ime_state& state, HWND window) {
    if (!state.composing) return;
    context_scope context(window);
    if (!context.get()) return;
    // The input method answers at once with the result, which ends the composition.
    (void)ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    state.composing = 0;
}

bool layout_view::ime_get_composition(ime_state& state, HWND window, LPARAM flags,
                                      ime_composition& out) {
    context_scope context(window);
    if (!context.get()) return false;
    bool read = false;
    if (flags & GCS_COMPSTR) {
        read = ime_read_string(context.get(), GCS_COMPSTR, out);
        out.cursor = ImmGetCompositionStringW(context.get(), GCS_CURSORPOS, nullptr, 0);
        out.target_start = -1;
        out.target_end = -1;
        ime_target_clause(state, context.get(), flags, out);
    }
    state.composing = 1;
    return read;
}

void layout_view::ime_target_clause(ime_state& state, HIMC context, LPARAM flags,
                                    ime_composition& out) {
    out.target_start = -1;
    out.target_end = -1;
    switch (ime_primary(state.language)) {
    case ime_japanese: {
        if (!(flags & GCS_COMPATTR)) return;
        LONG count = ImmGetCompositionStringW(context, GCS_COMPATTR, nullptr, 0);
        if (count < 1) return;
        std::vector<BYTE> attributes(size_t(count), 0);
        count = ImmGetCompositionStringW(context, GCS_COMPATTR, attributes.data(), DWORD(count));
        if (count < 1) return;
        auto is_target = [](BYTE a) {
            return a == ATTR_TARGET_CONVERTED || a == ATTR_TARGET_NOTCONVERTED;
        };
        // The attributes may run past the string; the clause stays within it.
        int32_t length = std::min<int32_t>(count, out.text.length());
        int32_t start = 0;
        while (start < length && !is_target(attributes[size_t(start)]))
            ++start;
        if (start == length) {
            out.target_start = 0;
            out.target_end = out.text.length();
            return;
        }
        int32_t end = start + 1;
        while (end < length && is_target(attributes[size_t(end)]))
            ++end;
        out.target_start = start;
        out.target_end = end;
        return;
    }
    case ime_korean:
        if (flags & CS_NOMOVECARET) {
            out.target_start = 0;
            out.target_end = 1;
        }
        return;
    default:
        return;
    }
}

void layout_view::ime_set_caret_rect(ime_state& state, HWND window, const gool::rect& caret) {
    (void)ImmAssociateContextEx(window, nullptr, IACE_DEFAULT);
    ime_complete_composition(state, window);
    if (caret.is_empty()) return;
    state.caret_rect = caret;
    context_scope context(window);
    if (context.get()) ime_place_windows(state, context.get());
}

void layout_view::ime_set_position(ime_state& state, HWND window, int left, int top, int right,
                                   int bottom) {
    (void)ImmAssociateContextEx(window, nullptr, IACE_DEFAULT);
    context_scope context(window);
    if (!context.get() || left > right || top > bottom) return;
    state.caret_rect = gool::rect(left, top, right, bottom);
    ime_place_windows(state, context.get());
}

// --- The window procedure's messages ---

void layout_view::on_ime_start_composition() {
    ime_begin_composition(ime, window);
    ime.composing = 0;
}

void layout_view::on_ime_composition(LPARAM flags) {
    tool::handle<layout_view> keep(this);
    ime_update_windows(ime, window);
    ime_composition result;
    if (ime_get_result(window, flags, result)) {
        (void)on_ime_text(true, result.text.c_str(), result.text.length(), 0, -1, no_cursor);
        ime.composing = 0;
    }
    ime_composition composed;
    if (!ime_get_composition(ime, window, flags, composed)) return;
    int32_t length = composed.text.length();
    int32_t start = 0, end = -1;
    if (composed.target_start >= 0 && composed.target_start < composed.target_end) {
        start = composed.target_start;
        end = composed.target_end - 1;
    }
    int32_t cursor =
        composed.cursor >= 0 && composed.cursor <= length ? composed.cursor : no_cursor;
    (void)on_ime_text(false, composed.text.c_str(), length, start, end, cursor);
    // The editing element has placed the composition: its caret takes the input method's
    // windows along.
    tool::handle<block> focus(focus_element);
    if (!focus || !window) return;
    gool::rect caret(0, 0, -1, -1);
    if (!caret_rect_from_behaviors(this, focus.ptr(), caret)) return;
    caret = caret + focus->position_in_view(this);
    ime_set_position(ime, window, caret.left, caret.top, caret.right, caret.bottom);
}

void layout_view::on_ime_end_composition() {
    tool::handle<layout_view> keep(this);
    if (ime.composing) {
        (void)on_ime_text(false, u"", 0, 0, -1, no_cursor);
        ime.composing = 0;
    }
    if (ime.caret_created) {
        (void)DestroyCaret();
        ime.caret_created = 0;
    }
}

void layout_view::on_ime_set_context(WPARAM active, LPARAM show_flags) {
    ime.context_active = active == 1 ? 1 : 0;
    if (ime.context_active) ime_begin_composition(ime, window);
    ime_complete_composition(ime, window);
    // The composition shows inline: the input method keeps its own composition window hidden.
    (void)DefWindowProcA(window, WM_IME_SETCONTEXT, active,
                         LPARAM(uint32_t(show_flags) & ~uint32_t(ISC_SHOWUICOMPOSITIONWINDOW)));
}

void layout_view::on_input_language_change() {
    HKL layout = GetKeyboardLayout(0);
    ime.language = LOWORD(reinterpret_cast<UINT_PTR>(layout));
    ime.is_ime = ImmIsIME(layout) == TRUE ? 1 : 0;
    ime.context_active = ime.is_ime;
}

void layout_view::enable_ime(bool on) {
    if (!window) return;
    if (on) {
        gool::rect box(0, 0, -1, -1);
        if (focus_element) box = focus_element->view_rect(this);
        ime_set_caret_rect(ime, window, box);
        return;
    }
    ime_complete_composition(ime, window);
    (void)ImmAssociateContextEx(window, nullptr, 0);
}

} // namespace html
