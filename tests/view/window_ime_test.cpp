// The window view's input method: the clause being converted and the cursor of Japanese and
// Korean compositions, results committed to the focused editing element, a click committing
// first, the 1x1 caret and the candidate forms at the caret rectangle for each language, the
// end of a composition, the input context following the focus, WM_IME_SETCONTEXT and
// WM_INPUTLANGCHANGE; and a picture of an input showing its composition inline.
#include "tests/view/window_procedure_support.h"

#include "dom/html_element.h"
#include "graphics/gool_surface.h"
#include "platform/host/host_input_method.h"
#include "tests/support/png_io.h"
#include "view/window/window_ime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace window_procedure_test;

constexpr int32_t no_cursor = int32_t(0x80000000u);

const char edit_page[] =
    "<html><body style='margin:0'>"
    "<div id=edit style='margin:20px; width:300px; height:24px; padding:4px; "
    "border:1px solid #888; font-size:16px'></div>"
    "<div id=other tabindex=0 style='margin:20px; width:300px; height:30px'></div>"
    "</body></html>";

// A small editing behaviour: it asks for the input method when it gets the focus, keeps the
// committed text and the composition it hears, answers its caret rectangle (after the cursor of
// the composition), draws both with the composition underlined (the converted clause thicker),
// and logs what it heard in order.
class composer : public html::ctl {
public:
    struct heard {
        bool final_text;
        std::u16string text;
        int32_t start;
        int32_t end;
        int32_t cursor;
    };

    tool::string name() const override { return tool::string("ime-composer"); }
    int class_number() const override { return 1; }
    bool is_focusable(html::block*) override { return true; }
    bool on_focus(html::view*, html::block*, html::event_focus& e) override {
        if (e.code() & html::SINKING) return false;
        if (e.plain_code() == html::GOT_FOCUS) e.wants_ime = true;
        return false;
    }
    bool on_mouse(html::view*, html::block*, html::event_mouse& e) override {
        if (!(e.code() & html::SINKING) && e.plain_code() == html::MOUSE_DOWN)
            log.push_back("mouse-down");
        return false;
    }
    bool on_key(html::view*, html::block*, html::event_key& e) override {
        if (e.code() & html::SINKING) return false;
        uint32_t code = e.plain_code();
        if (code != 3 && code != 4) return false;
        std::u16string text(e.composition_text.begin(), e.composition_text.size());
        heard h{code == 4, text, e.composition_start, e.composition_end, e.composition_cursor};
        texts.push_back(h);
        log.push_back(code == 4 ? "result" : "composition");
        if (h.final_text) {
            committed += text;
            composition.clear();
        } else {
            composition = text;
            target_start = h.start;
            target_end = h.end;
            cursor = h.cursor == no_cursor ? int32_t(text.size()) : h.cursor;
        }
        return true;
    }
    bool get_caret_rect(html::view*, html::block*, gool::rect& caret) override {
        int x = 5 + 9 * int(committed.size() + size_t(cursor));
        caret = gool::rect(x, 5, x + 1, 24);
        reported = caret;
        return true;
    }
    bool draw_content(html::view* v, html::block* e, gool::surface& s,
                      const gool::rect& r) override {
        if (gool::font* f = e->get_font(v)) s.select_font(f);
        s.set_text_color(0x000000);
        int32_t height = 0, ascent = 0;
        s.font_metrics(height, ascent);
        int x = r.left + 5, y = r.top + 5;
        std::u16string all = committed + composition;
        // Text goes out at its baseline.
        if (!all.empty()) (void)s.text_out(x, y + ascent, all.data(), int32_t(all.size()));
        int at = x + s.text_width(committed.data(), int32_t(committed.size()));
        int baseline = y + height + 1;
        // Each clause of the composition underlined, the converted one in a thick line.
        for (size_t i = 0; i < composition.size(); ++i) {
            int w = s.text_width(composition.data() + i, 1);
            bool target = int32_t(i) >= target_start && int32_t(i) <= target_end;
            s.fill_rect(at + 1, baseline, at + w - 2, baseline + (target ? 2 : 0), 0x000000);
            at += w;
        }
        int caret_x =
            x + s.text_width(all.data(), int32_t(committed.size() + size_t(std::max(0, cursor))));
        if (!composition.empty()) s.fill_rect(caret_x, y, caret_x, y + height, 0xC00000);
        return true;
    }

    std::vector<heard> texts;
    std::vector<std::string> log;
    std::u16string committed;
    std::u16string composition;
    int32_t target_start = 0;
    int32_t target_end = -1;
    int32_t cursor = 0;
    gool::rect reported;
};

class WindowIme : public WindowProcedure {
protected:
    void SetUp() override {
        WindowProcedure::SetUp();
        host_set_keyboard_layout(0x0411);
        open_contexts = host_ime_open_contexts();
        ASSERT_TRUE(load(window, edit_page));
        edit = by_id(view(), u"edit");
        other = by_id(view(), u"other");
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(other, nullptr);
        behavior = new composer();
        behavior->next = edit->behaviors;
        edit->behaviors = behavior.ptr();
        SetFocus(window);
        host_run_for(1);
        focus_edit();
    }
    void TearDown() override {
        // Every context the view took went back.
        EXPECT_EQ(host_ime_open_contexts(), open_contexts);
        if (edit && edit->behaviors.ptr() == behavior.ptr()) edit->behaviors = behavior->next;
        host_set_keyboard_layout(0x0409);
        WindowProcedure::TearDown();
    }

    void focus_edit() { ASSERT_TRUE(view()->set_focus_element(edit, 0)); }
    void use_language(WORD language) {
        host_set_keyboard_layout(language);
        host_run_for(1);
    }
    host_ime_window ime() const {
        host_ime_window seen;
        EXPECT_TRUE(host_ime_window_state(window, seen));
        return seen;
    }
    // The edit's box in client coordinates: the caret rectangle the focus gave.
    gool::rect edit_box() { return edit->view_rect(view()); }

    static host_composition composition_of(const std::u16string& text,
                                           std::vector<BYTE> attributes = {}, LONG cursor = 0) {
        host_composition c;
        c.text = text;
        c.attributes = std::move(attributes);
        c.cursor = cursor;
        return c;
    }

    int open_contexts = 0;
    html::block* edit = nullptr;
    html::block* other = nullptr;
    tool::handle<composer> behavior;
};

TEST_F(WindowIme, AJapaneseClauseComesFromTheAttributes) {
    const struct {
        const char* name;
        std::vector<BYTE> attributes;
        LPARAM flags;
        int32_t start, end;           // the composition record's clause, [start, end)
        int32_t view_start, view_end; // what the editing element hears (inclusive end)
    } cases[] = {
        {"converted 3 to 5", {2, 2, 2, 1, 1, 1, 2}, GCS_COMPSTR | GCS_COMPATTR, 3, 6, 3, 5},
        {"not converted yet", {3, 3, 0, 0, 0, 0, 0}, GCS_COMPSTR | GCS_COMPATTR, 0, 2, 0, 1},
        {"target to the end", {0, 0, 0, 0, 1, 1, 1}, GCS_COMPSTR | GCS_COMPATTR, 4, 7, 4, 6},
        {"no target: the whole", {0, 0, 0, 0, 0, 0, 0}, GCS_COMPSTR | GCS_COMPATTR, 0, 7, 0, 6},
        {"attributes not flagged", {1, 1, 1, 1, 1, 1, 1}, GCS_COMPSTR, -1, -1, 0, -1},
        {"attributes unread", {}, GCS_COMPSTR | GCS_COMPATTR, -1, -1, 0, -1},
    };
    const std::u16string text = u"きょうはいいて";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(host_ime_set_composition(window, composition_of(text, k.attributes, 7)));
        html::layout_view::ime_state state;
        state.language = 0x0411;
        html::ime_composition record;
        ASSERT_TRUE(html::layout_view::ime_get_composition(state, window, k.flags, record));
        EXPECT_EQ(record.kind, uint32_t(GCS_COMPSTR));
        EXPECT_EQ(std::u16string(record.text.c_str(), size_t(record.text.length())), text);
        EXPECT_EQ(record.target_start, k.start);
        EXPECT_EQ(record.target_end, k.end);
        EXPECT_EQ(record.cursor, 7);
        EXPECT_TRUE(state.composing);

        behavior->texts.clear();
        host_ime_compose(window, composition_of(text, k.attributes, 7), k.flags);
        ASSERT_EQ(behavior->texts.size(), 1u);
        const composer::heard& h = behavior->texts[0];
        EXPECT_FALSE(h.final_text);
        EXPECT_EQ(h.text, text);
        EXPECT_EQ(h.start, k.view_start);
        EXPECT_EQ(h.end, k.view_end);
        EXPECT_EQ(h.cursor, 7);
    }
    EXPECT_TRUE(view()->ime.composing);
}

TEST_F(WindowIme, AKoreanCharacterBeingComposedIsTheTarget) {
    use_language(0x0412);
    host_ime_start_composition(window);
    host_ime_compose(window, composition_of(u"한", {}, 1), GCS_COMPSTR | CS_NOMOVECARET);
    host_ime_compose(window, composition_of(u"하", {}, 0), GCS_COMPSTR);
    // A cursor the input method puts past the string means none.
    host_ime_compose(window, composition_of(u"한", {}, 9), GCS_COMPSTR | CS_NOMOVECARET);
    ASSERT_EQ(behavior->texts.size(), 3u);
    EXPECT_EQ(behavior->texts[0].text, u"한");
    EXPECT_EQ(behavior->texts[0].start, 0);
    EXPECT_EQ(behavior->texts[0].end, 0); // the clause (0, 1) with its end made inclusive
    EXPECT_EQ(behavior->texts[0].cursor, 1);
    EXPECT_EQ(behavior->texts[1].start, 0);
    EXPECT_EQ(behavior->texts[1].end, -1);
    EXPECT_EQ(behavior->texts[1].cursor, 0);
    EXPECT_EQ(behavior->texts[2].cursor, no_cursor);

    html::layout_view::ime_state state;
    state.language = 0x0412;
    html::ime_composition record;
    ASSERT_TRUE(host_ime_set_composition(window, composition_of(u"한", {}, 1)));
    ASSERT_TRUE(html::layout_view::ime_get_composition(state, window, GCS_COMPSTR | CS_NOMOVECARET,
                                                       record));
    EXPECT_EQ(record.target_start, 0);
    EXPECT_EQ(record.target_end, 1);
    EXPECT_EQ(record.cursor, 1);
}

TEST_F(WindowIme, AResultIsTheCommittedTextOfTheFocusedElement) {
    host_ime_start_composition(window);
    host_ime_compose(window, composition_of(u"にほん", {1, 1, 1}, 3), GCS_COMPSTR | GCS_COMPATTR);
    EXPECT_TRUE(view()->ime.composing);
    host_composition done;
    done.result = u"日本";
    host_ime_compose(window, done, GCS_RESULTSTR);
    ASSERT_EQ(behavior->texts.size(), 2u);
    const composer::heard& h = behavior->texts[1];
    EXPECT_TRUE(h.final_text);
    EXPECT_EQ(h.text, u"日本");
    EXPECT_EQ(h.start, 0);
    EXPECT_EQ(h.end, -1);
    EXPECT_EQ(h.cursor, no_cursor);
    EXPECT_EQ(behavior->committed, u"日本");

    html::ime_composition record;
    ASSERT_TRUE(html::ime_get_result(window, GCS_RESULTSTR, record));
    EXPECT_EQ(record.kind, uint32_t(GCS_RESULTSTR));
    EXPECT_EQ(record.cursor, -1);
    EXPECT_EQ(record.target_start, -1);
    EXPECT_EQ(record.target_end, -1);
    EXPECT_FALSE(html::ime_get_result(window, GCS_COMPSTR, record));
    // Without a context nothing is read.
    ASSERT_TRUE(ImmAssociateContextEx(window, nullptr, 0));
    EXPECT_FALSE(html::ime_get_result(window, GCS_RESULTSTR, record));
    ASSERT_TRUE(ImmAssociateContextEx(window, nullptr, IACE_DEFAULT));
}

TEST_F(WindowIme, AClickCommitsTheCompositionBeforeItActs) {
    host_ime_start_composition(window);
    host_ime_compose(window, composition_of(u"かな", {1, 1}, 2), GCS_COMPSTR | GCS_COMPATTR);
    host_ime_clear_log(window);
    behavior->log.clear();
    gool::rect box = edit_box();
    click(box.left + 10, box.top + 10);
    host_run_for(1);
    EXPECT_EQ(ime().completions, 1);
    // The result (and the end of the composition) reach the element before the press does.
    ASSERT_GE(behavior->log.size(), 2u);
    EXPECT_EQ(behavior->log.front(), "result");
    auto press = std::find(behavior->log.begin(), behavior->log.end(), "mouse-down");
    ASSERT_NE(press, behavior->log.end());
    EXPECT_EQ(std::count(press, behavior->log.end(), "result"), 0);
    EXPECT_EQ(behavior->committed, u"かな");
    EXPECT_FALSE(view()->ime.composing);
    // A second click has nothing to commit.
    click(box.left + 10, box.top + 10);
    host_run_for(1);
    EXPECT_EQ(ime().completions, 1);
}

TEST_F(WindowIme, TheCaretAndTheCandidateListFollowTheLanguage) {
    const struct {
        WORD language;
        bool caret;
        int caret_below; // the caret's top: the rectangle's bottom + 1, else its top
        int list_down;   // the excluded area starts this far below the rectangle's top
    } cases[] = {
        {0x0411, true, 1, 0},
        {0x0804, true, 0, 0},
        {0x0412, false, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.language);
        use_language(k.language);
        focus_edit();
        gool::rect box = edit_box();
        EXPECT_EQ(view()->ime.caret_rect, box);
        host_ime_clear_log(window);
        host_ime_start_composition(window);
        host_caret caret = host_caret_state();
        if (k.caret) {
            EXPECT_EQ(caret.owner, window);
            EXPECT_EQ(caret.rect.left, box.left);
            EXPECT_EQ(caret.rect.top, k.caret_below ? box.bottom + 1 : box.top);
            EXPECT_EQ(caret.rect.right - caret.rect.left, 1);
            EXPECT_EQ(caret.rect.bottom - caret.rect.top, 1);
        } else {
            EXPECT_EQ(caret.owner, nullptr);
        }
        std::vector<CANDIDATEFORM> forms = ime().candidates;
        ASSERT_EQ(forms.size(), 2u);
        EXPECT_EQ(forms[0].dwIndex, 0u);
        EXPECT_EQ(forms[0].dwStyle, DWORD(CFS_CANDIDATEPOS));
        EXPECT_EQ(forms[0].ptCurrentPos.x, box.left);
        EXPECT_EQ(forms[0].ptCurrentPos.y, box.top);
        int top = box.top + k.list_down;
        EXPECT_EQ(forms[1].dwStyle, DWORD(CFS_EXCLUDE));
        EXPECT_EQ(forms[1].ptCurrentPos.y, top);
        EXPECT_EQ(forms[1].rcArea.left, box.left);
        EXPECT_EQ(forms[1].rcArea.top, top);
        EXPECT_EQ(forms[1].rcArea.right, box.right + 1);
        EXPECT_EQ(forms[1].rcArea.bottom, top + box.height());

        // The end of the composition takes the caret away.
        host_ime_end_composition(window);
        EXPECT_EQ(host_caret_state().owner, nullptr);
        EXPECT_FALSE(view()->ime.caret_created);
    }
}

TEST_F(WindowIme, TheEditingElementsCaretPlacesTheCandidateList) {
    host_ime_start_composition(window);
    host_ime_clear_log(window);
    host_ime_compose(window, composition_of(u"かな", {0, 0}, 1), GCS_COMPSTR | GCS_COMPATTR);
    // The behaviour answered its caret after the cursor; moved into the view it is the caret
    // rectangle, where the list goes and the caret sits under it.
    gool::rect caret = behavior->reported + edit->position_in_view(view());
    EXPECT_EQ(view()->ime.caret_rect, caret);
    std::vector<CANDIDATEFORM> forms = ime().candidates;
    ASSERT_GE(forms.size(), 2u);
    const CANDIDATEFORM& last = forms.back();
    EXPECT_EQ(last.dwStyle, DWORD(CFS_EXCLUDE));
    EXPECT_EQ(last.ptCurrentPos.x, caret.left);
    EXPECT_EQ(last.rcArea.bottom, caret.top + caret.height());
    EXPECT_EQ(host_caret_state().rect.top, caret.bottom + 1);
}

TEST_F(WindowIme, TheEndOfACompositionClearsItAndDestroysTheCaret) {
    host_ime_start_composition(window);
    ASSERT_TRUE(view()->ime.caret_created);
    host_ime_compose(window, composition_of(u"か", {0}, 1), GCS_COMPSTR);
    host_ime_end_composition(window);
    ASSERT_EQ(behavior->texts.size(), 2u);
    EXPECT_FALSE(behavior->texts[1].final_text);
    EXPECT_TRUE(behavior->texts[1].text.empty());
    EXPECT_EQ(behavior->texts[1].cursor, no_cursor);
    EXPECT_FALSE(view()->ime.composing);
    EXPECT_FALSE(view()->ime.caret_created);
    EXPECT_EQ(host_caret_state().owner, nullptr);
    // Ended without a composition: nothing more reaches the element.
    host_ime_end_composition(window);
    EXPECT_EQ(behavior->texts.size(), 2u);
}

TEST_F(WindowIme, TheInputMethodFollowsTheFocus) {
    EXPECT_TRUE(ime().has_context);
    host_ime_start_composition(window);
    host_ime_compose(window, composition_of(u"かな", {1, 1}, 2), GCS_COMPSTR | GCS_COMPATTR);
    host_ime_clear_log(window);
    // An element that does not edit turns the input method off for the window, after the
    // composition was committed.
    ASSERT_TRUE(view()->set_focus_element(other, 0));
    EXPECT_EQ(ime().completions, 1);
    // The committed text went to the element it was typed into, not to the new focus.
    EXPECT_EQ(behavior->committed, u"かな");
    EXPECT_EQ(view()->focus_element.ptr(), other);
    EXPECT_FALSE(view()->ime.composing);
    EXPECT_FALSE(ime().has_context);
    EXPECT_EQ(ImmGetContext(window), nullptr);
    // Back in the editing element the window's context returns.
    focus_edit();
    EXPECT_TRUE(ime().has_context);
    EXPECT_EQ(view()->ime.caret_rect, edit_box());
}

TEST_F(WindowIme, SetContextKeepsTheCompositionWindowHidden) {
    host_ime_clear_log(window);
    LRESULT answer = host_ime_set_context(
        window, true, LPARAM(ISC_SHOWUICOMPOSITIONWINDOW | ISC_SHOWUICANDIDATEWINDOW));
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(view()->ime.context_active);
    EXPECT_EQ(ime().shown_ui, LPARAM(ISC_SHOWUICANDIDATEWINDOW));
    // Activation placed the list at the caret rectangle (the edit's box) and made the caret.
    EXPECT_EQ(ime().candidates.size(), 2u);
    EXPECT_TRUE(view()->ime.caret_created);
    host_ime_set_context(window, false, LPARAM(ISC_SHOWUICOMPOSITIONWINDOW));
    EXPECT_FALSE(view()->ime.context_active);
    EXPECT_EQ(ime().shown_ui, 0);
}

TEST_F(WindowIme, TheKeyboardLanguageIsReadOnEachChange) {
    html::layout_view* v = view();
    EXPECT_EQ(v->ime.language, 0x0411);
    EXPECT_TRUE(v->ime.is_ime);
    EXPECT_TRUE(v->ime.context_active);
    use_language(0x0407);
    EXPECT_EQ(v->ime.language, 0x0407);
    EXPECT_FALSE(v->ime.is_ime);
    EXPECT_FALSE(v->ime.context_active);
    use_language(0x0804);
    EXPECT_EQ(v->ime.language, 0x0804);
    EXPECT_TRUE(v->ime.is_ime);
}

TEST_F(WindowIme, TheHelpersDoNothingWithoutAContextOrAPosition) {
    html::layout_view::ime_state state;
    state.language = 0x0411;
    host_ime_clear_log(window);
    // No caret position known: nothing is placed.
    html::layout_view::ime_update_windows(state, window);
    EXPECT_TRUE(ime().candidates.empty());
    // An inverted rectangle is no position.
    html::layout_view::ime_set_position(state, window, 10, 10, 9, 20);
    html::layout_view::ime_set_position(state, window, 10, 10, 20, 9);
    EXPECT_TRUE(state.caret_rect.is_empty());
    EXPECT_TRUE(ime().candidates.empty());
    html::layout_view::ime_set_position(state, window, 10, 10, 11, 29);
    EXPECT_EQ(state.caret_rect, gool::rect(10, 10, 11, 29));
    EXPECT_EQ(ime().candidates.size(), 2u);

    // Without a context no string is read and the state stays as it was.
    ASSERT_TRUE(host_ime_set_composition(window, composition_of(u"か", {1}, 1)));
    ASSERT_TRUE(ImmAssociateContextEx(window, nullptr, 0));
    html::ime_composition record;
    EXPECT_FALSE(
        html::layout_view::ime_get_composition(state, window, GCS_COMPSTR | GCS_COMPATTR, record));
    EXPECT_FALSE(state.composing);
    host_ime_clear_log(window);
    html::layout_view::ime_update_windows(state, window);
    EXPECT_TRUE(ime().candidates.empty());
    ASSERT_TRUE(ImmAssociateContextEx(window, nullptr, IACE_DEFAULT));
    // An empty composition string is none; the state still counts as composing.
    ASSERT_TRUE(host_ime_set_composition(window, host_composition()));
    EXPECT_FALSE(html::layout_view::ime_get_composition(state, window, GCS_COMPSTR, record));
    EXPECT_TRUE(state.composing);
}

TEST_F(WindowIme, AnInputShowingItsCompositionForAPerson) {
    host_ime_start_composition(window);
    host_composition typed;
    typed.result = u"東京";
    host_ime_compose(window, typed, GCS_RESULTSTR);
    host_ime_compose(window, composition_of(u"へいきます", {1, 1, 0, 0, 0}, 2),
                     GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
    repaint(window);
    host_image store;
    ASSERT_TRUE(host_window_image(window, false, store));
    EXPECT_TRUE(test_support::write_png(test_support::output_path("window_ime_composition.png"),
                                        store.width, store.height,
                                        reinterpret_cast<const uint8_t*>(store.pixels.data()),
                                        store.width * 4, test_support::png_alpha::ignore));
    gool::rect box = edit_box();
    // Text was drawn inside the edit, and the converted clause has its thick line.
    int dark = 0;
    for (int y = box.top + 2; y < box.bottom - 1; ++y)
        for (int x = box.left + 2; x < box.left + 150; ++x)
            if ((rgb(store, x, y) & 0xFF) < 0x80) ++dark;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(behavior->committed, u"東京");
    EXPECT_EQ(behavior->composition, u"へいきます");
}

} // namespace
