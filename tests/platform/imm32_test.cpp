// The input method manager over the scripted input method: contexts taken and given back,
// composition and result strings with their sizes, attributes and cursor, completing and
// cancelling, switching a window's context off and on, candidate forms, the keyboard layout
// with WM_INPUTLANGCHANGE, and the windows WM_IME_SETCONTEXT lets the input method show.
#include "window_fixtures.h"

#include "platform/host/host_input_method.h"

using fixtures::rect;
using fixtures::window_class;

namespace {

// The defaults let a test about text alone pass just the string. The result member is not filled
// here, so a test that needs a result string assigns it afterwards.
host_composition composition_of(const std::u16string& text, std::vector<BYTE> attributes = {},
                                LONG cursor = 0) {
    host_composition c;
    c.text = text;
    c.attributes = std::move(attributes);
    c.cursor = cursor;
    return c;
}

TEST(InputMethod, ContextsAreTakenAndGivenBack) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    // The count is read before the first take, so the checks below are relative to it and contexts
    // still open elsewhere do not upset them.
    int open = host_ime_open_contexts();
    HIMC first = ImmGetContext(w);
    ASSERT_NE(first, nullptr);
    HIMC again = ImmGetContext(w);
    EXPECT_EQ(again, first);
    // The count goes up per take, not per distinct handle: two takes of one context make open + 2,
    // and each needs its own release.
    EXPECT_EQ(host_ime_open_contexts(), open + 2);
    EXPECT_TRUE(ImmReleaseContext(w, first));
    EXPECT_TRUE(ImmReleaseContext(w, again));
    EXPECT_FALSE(ImmReleaseContext(w, first)); // nothing left to give back
    EXPECT_EQ(host_ime_open_contexts(), open);

    HWND other = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 10, 10));
    HIMC others = ImmGetContext(other);
    EXPECT_NE(others, first);
    EXPECT_FALSE(ImmReleaseContext(w, others)); // another window's context
    EXPECT_TRUE(ImmReleaseContext(other, others));
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    // A destroyed window is answered like a null one, so a handle kept past DestroyWindow yields
    // no context.
    DestroyWindow(other);
    EXPECT_EQ(ImmGetContext(other), nullptr);
}

TEST(InputMethod, StringsAttributesAndCursorReadBack) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    // There is one attribute byte for each UTF-16 unit, five of each here, and cursor 3 lies
    // between c and d.
    host_composition typed = composition_of(u"abcde", {0, 0, 1, 1, 2}, 3);
    typed.result = u"xy";
    ASSERT_TRUE(host_ime_set_composition(w, typed));
    HIMC context = ImmGetContext(w);
    ASSERT_NE(context, nullptr);
    // A null buffer with length 0 asks for the size, which is in bytes and leaves out a
    // terminator: 5 units of 2 bytes make 10.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 10);
    // The buffer is zeroed because the count of 10 bytes covers no terminator; the zeros left
    // after it end the string for the comparison below.
    char16_t text[8] = {};
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, text, sizeof text), 10);
    EXPECT_EQ(std::u16string(text), u"abcde");
    // A short buffer takes the whole characters that fit, an odd byte left out.
    char16_t part[4] = {};
    // Five bytes hold two whole units and half of a third, so 4 bytes are reported and the text
    // ends after b.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, part, 5), 4);
    EXPECT_EQ(std::u16string(part), u"ab");
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0), 4);
    BYTE attributes[5] = {};
    // Attributes are counted one byte per unit, so five units give 5 here where the same text gave
    // 10.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPATTR, attributes, 5), 5);
    EXPECT_EQ(attributes[2], ATTR_TARGET_CONVERTED);
    EXPECT_EQ(attributes[4], ATTR_CONVERTED);
    // For the cursor the return value is the position itself, not the size of something to be
    // copied.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 3);
    // A clause request fails with an error rather than a size of 0, which keeps it distinct from
    // the empty string further down.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPCLAUSE, nullptr, 0), IMM_ERROR_GENERAL);
    // Only a length of 0 makes a null buffer a size query; with a length of 8 it is an error.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 8), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmGetCompositionStringW(nullptr, GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
    // The context taken before this change is still used after it and reads the new state: an
    // empty composition has size 0 and is not an error.
    ASSERT_TRUE(host_ime_set_composition(w, host_composition()));
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    EXPECT_TRUE(ImmReleaseContext(w, context));
}

TEST(InputMethod, CompletingCommitsTheCompositionAsTheResult) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    std::u16string result_seen;
    // The result is read while the message is being handled, as an application would do it. The
    // handler takes a context of its own although the test holds one too, and must release it
    // because takes are counted.
    c.on([&](HWND, UINT id, WPARAM, LPARAM lparam, LRESULT& answer) {
        if (id != WM_IME_COMPOSITION || !(lparam & GCS_RESULTSTR)) return false;
        HIMC context = ImmGetContext(w);
        char16_t text[16] = {};
        LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, text, sizeof text);
        // The return value is in bytes, so 4 bytes become 2 units. Assigning by length needs no
        // terminator in the buffer.
        result_seen.assign(text, size_t(bytes / 2));
        ImmReleaseContext(w, context);
        answer = 0;
        return true;
    });
    ASSERT_TRUE(host_ime_set_composition(w, composition_of(u"かな", {1, 1}, 2)));
    HIMC context = ImmGetContext(w);
    // Clearing after the composition is set leaves only the messages caused by completing in the
    // list compared below.
    c.clear();
    EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    ASSERT_EQ(c.ids(w), (std::vector<UINT>{WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    // The message carries the last character of the completed text, the second of the two here.
    EXPECT_EQ(c.of(WM_IME_COMPOSITION)[0].wparam, WPARAM(u'な'));
    EXPECT_EQ(result_seen, u"かな");
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    // Nothing left to complete.
    EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    host_ime_window seen;
    ASSERT_TRUE(host_ime_window_state(w, seen));
    // Both completion requests are counted, also the second one, which was refused because the
    // composition was already empty.
    EXPECT_EQ(seen.completions, 2);

    // Cancelling drops the composition without a result.
    ASSERT_TRUE(host_ime_set_composition(w, composition_of(u"ab")));
    c.clear();
    EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    // No WM_IME_COMPOSITION comes before the end message, so a handler waiting for GCS_RESULTSTR
    // never sees the cancelled text.
    EXPECT_EQ(c.ids(w), (std::vector<UINT>{WM_IME_ENDCOMPOSITION}));
    EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CONVERT, 0));
    EXPECT_FALSE(ImmNotifyIME(nullptr, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    ImmReleaseContext(w, context);
}

TEST(InputMethod, AWindowsContextGoesOffAndComesBack) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(0, 0, 10, 10), w);
    HWND other = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 10, 10));
    // Only the handle value is wanted, to compare and associate later, so the context is given
    // back at once.
    HIMC own = ImmGetContext(w);
    ImmReleaseContext(w, own);
    // A null context without flags switches input off for this one window. ImmGetContext then
    // returns null, and there is nothing to release.
    EXPECT_TRUE(ImmAssociateContextEx(w, nullptr, 0));
    EXPECT_EQ(ImmGetContext(w), nullptr);
    host_ime_window seen;
    ASSERT_TRUE(host_ime_window_state(w, seen));
    EXPECT_FALSE(seen.has_context);
    HIMC childs = ImmGetContext(child);
    EXPECT_NE(childs, nullptr); // without IACE_CHILDREN the child keeps its own
    ImmReleaseContext(child, childs);
    // IACE_DEFAULT brings back the window's own context whatever handle is passed, null here, and
    // it is the same handle as before.
    EXPECT_TRUE(ImmAssociateContextEx(w, nullptr, IACE_DEFAULT));
    HIMC back = ImmGetContext(w);
    EXPECT_EQ(back, own);
    ImmReleaseContext(w, back);

    // With IACE_CHILDREN the same null context reaches the child, which kept its context in the
    // step above. Undoing that takes both flags together.
    EXPECT_TRUE(ImmAssociateContextEx(w, nullptr, IACE_CHILDREN));
    EXPECT_EQ(ImmGetContext(child), nullptr);
    EXPECT_TRUE(ImmAssociateContextEx(w, nullptr, IACE_DEFAULT | IACE_CHILDREN));
    HIMC child_back = ImmGetContext(child);
    EXPECT_NE(child_back, nullptr);
    ImmReleaseContext(child, child_back);

    HIMC others = ImmGetContext(other);
    EXPECT_FALSE(ImmAssociateContextEx(w, others, 0)); // contexts are not shared here
    ImmReleaseContext(other, others);
    // The refusal above depends on whose context it is, not on passing a handle: the window's own
    // one is accepted.
    EXPECT_TRUE(ImmAssociateContextEx(w, own, 0));
    EXPECT_FALSE(ImmAssociateContextEx(nullptr, nullptr, IACE_DEFAULT));
}

TEST(InputMethod, CandidateFormsAreKeptInOrder) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HIMC context = ImmGetContext(w);
    // The log is emptied first so that the size of 2 checked later counts only the forms set in
    // this test.
    host_ime_clear_log(w);
    CANDIDATEFORM at{0, CFS_CANDIDATEPOS, POINT{10, 20}, RECT{0, 0, 0, 0}};
    // Both forms use index 0, so the log must append: if the second replaced the first, the size
    // below would be 1.
    CANDIDATEFORM exclude{0, CFS_EXCLUDE, POINT{10, 21}, RECT{10, 21, 30, 41}};
    EXPECT_TRUE(ImmSetCandidateWindow(context, &at));
    EXPECT_TRUE(ImmSetCandidateWindow(context, &exclude));
    // The copy differs from an accepted form in its index alone, so the refusal can only come from
    // the value 4.
    CANDIDATEFORM bad = at;
    bad.dwIndex = 4;
    EXPECT_FALSE(ImmSetCandidateWindow(context, &bad));
    EXPECT_FALSE(ImmSetCandidateWindow(context, nullptr));
    EXPECT_FALSE(ImmSetCandidateWindow(nullptr, &at));
    host_ime_window seen;
    ASSERT_TRUE(host_ime_window_state(w, seen));
    // Three refused calls came after the two good ones and must leave no entry behind.
    ASSERT_EQ(seen.candidates.size(), 2u);
    EXPECT_EQ(seen.candidates[0].dwStyle, DWORD(CFS_CANDIDATEPOS));
    EXPECT_EQ(seen.candidates[0].ptCurrentPos.y, 20);
    EXPECT_EQ(seen.candidates[1].rcArea.bottom, 41);
    host_ime_clear_log(w);
    // The same variable is filled again while it still holds two forms, so the state has to
    // replace its contents, not add to them.
    ASSERT_TRUE(host_ime_window_state(w, seen));
    EXPECT_TRUE(seen.candidates.empty());
    ImmReleaseContext(w, context);
}

TEST(InputMethod, TheKeyboardLayoutFollowsTheHostsLanguage) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    // The layout message is expected at the focus window, so w needs the focus before the loop
    // starts.
    SetFocus(w);
    fixtures::pump();
    // The order of the rows matters. Each language differs from the one before it, as an unchanged
    // layout sends no message and the size check would fail. The last row returns to 0x0409, which
    // the checks after the loop rely on.
    const struct {
        WORD language;
        bool ime;
        WPARAM charset;
    } cases[] = {
        {0x0411, true, 128}, {0x0412, true, 129}, {0x0804, true, 134},
        {0x0404, true, 136}, {0x0407, false, 0},  {0x0409, false, 0},
    };
    for (const auto& k : cases) {
        c.clear();
        host_set_keyboard_layout(k.language);
        HKL layout = GetKeyboardLayout(0);
        // The layout handle is a number in handle form: its low word is the language, so
        // 0x04090409 gives 0x0409.
        uintptr_t value = reinterpret_cast<uintptr_t>(layout);
        EXPECT_EQ(LOWORD(value), k.language);
        EXPECT_EQ(ImmIsIME(layout), k.ime ? TRUE : FALSE) << std::hex << k.language;
        // No pump runs between the change and this read, so the message must arrive during the
        // call that sets the layout.
        std::vector<fixtures::message> change = c.of(WM_INPUTLANGCHANGE);
        ASSERT_EQ(change.size(), 1u) << std::hex << k.language;
        EXPECT_EQ(change[0].hwnd, w);
        EXPECT_EQ(change[0].wparam, k.charset);
        EXPECT_EQ(uintptr_t(change[0].lparam), value);
    }
    // The US layout as at start; choosing it again changes nothing.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)), 0x04090409u);
    c.clear();
    host_set_keyboard_layout(0x0409);
    EXPECT_TRUE(c.of(WM_INPUTLANGCHANGE).empty());
}

TEST(InputMethod, HostMessagesAndTheDefaultSetContext) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    c.clear();
    host_ime_start_composition(w);
    host_composition typed = composition_of(u"한", {}, 1);
    host_ime_compose(w, typed, GCS_COMPSTR | CS_NOMOVECARET);
    // One syllable is committed while the next is already being composed, so a single message
    // carries both a result and a new composition.
    typed.result = u"한";
    typed.text = u"글";
    host_ime_compose(w, typed, GCS_RESULTSTR | GCS_COMPSTR);
    host_ime_end_composition(w);
    EXPECT_EQ(c.ids(w), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
                                           WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    std::vector<fixtures::message> composed = c.of(WM_IME_COMPOSITION);
    // The flags reach the window unchanged, including the caret flag that names no string.
    EXPECT_EQ(composed[0].lparam, LPARAM(GCS_COMPSTR | CS_NOMOVECARET));
    EXPECT_EQ(composed[0].wparam, WPARAM(u'한'));
    // When both strings are present, the character comes from the composition text and not from
    // the result.
    EXPECT_EQ(composed[1].wparam, WPARAM(u'글'));
    host_ime_window seen;
    ASSERT_TRUE(host_ime_window_state(w, seen));
    EXPECT_TRUE(seen.composition.text.empty());

    // The default procedure shows what the flags ask for.
    host_ime_set_context(w, true, LPARAM(ISC_SHOWUICOMPOSITIONWINDOW | ISC_SHOWUICANDIDATEWINDOW));
    // The state is a snapshot, so it has to be read again after the context message.
    ASSERT_TRUE(host_ime_window_state(w, seen));
    EXPECT_EQ(seen.shown_ui, LPARAM(ISC_SHOWUICOMPOSITIONWINDOW | ISC_SHOWUICANDIDATEWINDOW));
    EXPECT_EQ(host_ime_compose(nullptr, typed, GCS_COMPSTR), 0);
    EXPECT_FALSE(host_ime_window_state(nullptr, seen));
}

} // namespace
