// The toolbar behaviour, the button state table and the context menu's states.
#include "editors/richtext_toolbar.h"

#include "core/tool_symbol_atoms.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "richdoc/rich_tags.h"
#include "view/clipboard/clipboard.h"
#include "view/html_view.h"

#include <cstdio>

namespace html {

namespace {

uint32_t toolbar_attribute() {
    // The name is looked up once, on the first call, and the id is kept for later ones.
    static const uint32_t id = uint32_t(attribute_id_by_cstr("toolbar"));
    return id;
}
uint32_t cell_selection_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("has-cell-selection"));
    return id;
}

// Only the tag's presence counts; the value stored with it is read into a dummy and dropped.
bool holds(const tool::hash_table<uint32_t, bool>& tags, uint32_t tag) {
    bool ignored = false;
    return tags.find(tag, ignored);
}

// Turns the undetermined marker into 0, so that an undetermined nesting fails the test for at
// least 1 and an undetermined block or list is compared as 0.
int32_t counted(int32_t value) {
    return value == int32_t(0x80000000) ? 0 : value;
}

} // namespace

// Takes one snapshot of the editor's state, from which both apply_toolbar_states and
// apply_context_menu_states work without asking the view again. A change in the editor needs a new
// snapshot.
editor_button_facts button_facts_of(editor_view& view, bool editable, bool rulers,
                                    bool images_allowed) {
    editor_button_facts f;
    f.editable = editable;
    f.rulers = rulers;
    f.selection_mode = view.selection().mode;
    rubric::undo_stack* history = view.undo_history();
    f.can_undo = editable && history && history->can_undo();
    f.can_redo = editable && history && history->can_redo();
    f.can_cut = editable && f.selection_mode != 0;
    // The full set of format bits is kept beside can_paste, because the context menu tests the
    // text and HTML bits one by one.
    f.clipboard_formats = clipboard_available_formats();
    f.can_paste = editable && (f.clipboard_formats & (images_allowed ? 35u : 3u)) != 0;
    // Without a document the block, list and tag facts keep the defaults of editor_button_facts.
    if (view.document()) {
        editor_view::block_state_values b;
        view.block_state(b);
        f.block = b.block;
        f.list = b.list;
        f.nesting = b.indented;
        f.preformatted = b.preformatted;
        tool::hash_table<uint32_t, bool> tags;
        view.inline_tags(tags);
        // Either tag lights the one strong button.
        f.strong = holds(tags, rubric::rich_strong) || holds(tags, rubric::rich_b);
        f.em = holds(tags, rubric::rich_em);
        f.underline = holds(tags, rubric::rich_u);
        f.code = holds(tags, rubric::rich_code);
        f.caret_in_cell = view.current_object(64) != nullptr;
    }
    return f;
}

block* command_button(block* root, const char* command) {
    if (!root || !command) return nullptr;
    char selector[160];
    // For "richtext:undo" the selector reads [command='richtext:undo'].
    int n = std::snprintf(selector, sizeof selector, "[command='%s']", command);
    // snprintf returns the length the whole text needs, so a result of 160 or more means it was
    // cut. The fixed part takes 12 characters, which leaves room for a command of 147; a longer
    // one finds no button.
    if (n <= 0 || n >= int(sizeof selector)) return nullptr;
    tool::ustring text(selector);
    return select_first(root, wchars(text.c_str(), text.length()));
}

namespace {

// Sets, then clears, the bits on the button; the state setters restyle and repaint it.
void change_states(view* v, block* button, uint64_t set, uint64_t clear) {
    // A toolbar or menu need not have a button for each command; one that is absent is passed
    // over.
    if (!button) return;
    if (set) (void)button->set_state_bits(v, set);
    if (clear) (void)button->clear_state_bits(v, clear);
    button->drop_style();
}

} // namespace

void set_button_enabled(view* v, block* root, const char* command, bool enabled) {
    block* button = command_button(root, command);
    change_states(v, button, enabled ? 0 : STATE_DISABLED, enabled ? STATE_DISABLED : 0);
}

void set_button_state(view* v, block* root, const char* command, bool enabled, bool checked) {
    block* button = command_button(root, command);
    // Each of the two bits goes into exactly one of the masks, so no old state survives. Enabled
    // and unchecked gives an empty set mask and a clear mask with both bits.
    uint64_t set = (enabled ? 0 : STATE_DISABLED) | (checked ? STATE_CHECKED : 0);
    uint64_t clear = (enabled ? STATE_DISABLED : 0) | (checked ? 0 : STATE_CHECKED);
    change_states(v, button, set, clear);
}

void apply_toolbar_states(view* v, block* root, const editor_button_facts& f) {
    if (!root) return;
    const bool e = f.editable;
    const int m = f.selection_mode;
    // The value 255 is taken as not preformatted, as in the script's indent methods.
    const int32_t pre = f.preformatted == 255 ? 0 : f.preformatted;
    // Block commands need an editable view, no cell selection and a place outside preformatted
    // text.
    const bool blocks = e && m != 2 && pre == 0;
    const int32_t b = counted(f.block), list = counted(f.list);
    const bool in_cells = m == 2 || f.caret_in_cell;
    set_button_enabled(v, root, "richtext:undo", f.can_undo);
    set_button_enabled(v, root, "richtext:redo", f.can_redo);
    set_button_enabled(v, root, "richtext:cut", f.can_cut);
    set_button_enabled(v, root, "richtext:copy", m != 0);
    set_button_enabled(v, root, "richtext:paste", f.can_paste);
    static const char* const headings[] = {"richtext:h1", "richtext:h2", "richtext:h3",
                                           "richtext:h4", "richtext:h5", "richtext:h6"};
    // This relies on the six heading tags having consecutive codes: at i = 2 the h3 button is
    // checked when the block is rich_h1 + 2.
    for (int i = 0; i < 6; ++i)
        set_button_state(v, root, headings[i], blocks, b == int32_t(rubric::rich_h1) + i);
    set_button_state(v, root, "richtext:p", blocks, b == int32_t(rubric::rich_p));
    // This button doesn't use the blocks condition: it stays enabled inside preformatted text,
    // where the other block buttons are disabled.
    set_button_state(v, root, "richtext:pre", e && m != 2, pre != 0);
    set_button_state(v, root, "richtext:strong", e, f.strong);
    set_button_state(v, root, "richtext:em", e, f.em);
    set_button_state(v, root, "richtext:u", e, f.underline);
    set_button_state(v, root, "richtext:code", e, f.code);
    set_button_state(v, root, "richtext:li-ul", blocks, list == int32_t(rubric::rich_ul));
    set_button_state(v, root, "richtext:li-ol", blocks, list == int32_t(rubric::rich_ol));
    const bool dl = list == int32_t(rubric::rich_dl);
    // The dt and dd buttons are checked only when the list is a dl as well as the block being the
    // matching item.
    set_button_state(v, root, "richtext:dt-dl", blocks, dl && b == int32_t(rubric::rich_dt));
    set_button_state(v, root, "richtext:dd-dl", blocks, dl && b == int32_t(rubric::rich_dd));
    set_button_enabled(v, root, "richtext:indent-dec", blocks && counted(f.nesting) >= 1);
    set_button_enabled(v, root, "richtext:indent-inc", blocks);
    // The rulers button is enabled even in a view that can't be edited, since only its check mark
    // depends on the facts.
    set_button_state(v, root, "richtext:show-rulers", true, f.rulers);
    set_button_enabled(v, root, "richtext:merge-cells", m == 2);
    set_button_enabled(v, root, "richtext:split-cells-by-rows", in_cells);
    set_button_enabled(v, root, "richtext:split-cells-by-cols", in_cells);
    // A root that belongs to another view, or to none, gets its states but no measuring or refresh
    // through this one. The measuring comes first, so the refresh works with the new sizes.
    if (v && root->get_view() == v) {
        root->measure_intrinsic(v);
        v->refresh_element(root);
    }
}

void apply_context_menu_states(view* v, block* menu, const editor_button_facts& f) {
    if (!menu) return;
    const int m = f.selection_mode;
    const bool in_cells = m == 2 || f.caret_in_cell;
    // The attribute's presence is the mark, and a mere caret in a cell sets it too. It is removed
    // otherwise, because the menu may still carry it from an earlier call.
    if (in_cells)
        (void)menu->set_attribute(cell_selection_attribute(), tool::ustring());
    else
        (void)menu->remove_attribute(cell_selection_attribute());
    set_button_enabled(v, menu, "richtext:cut", f.can_cut);
    set_button_enabled(v, menu, "richtext:copy", m != 0);
    set_button_enabled(v, menu, "richtext:paste", f.can_paste);
    set_button_enabled(v, menu, "richtext:undo", f.can_undo);
    set_button_enabled(v, menu, "richtext:redo", f.can_redo);
    // Bit 2 stands for HTML and bit 1 for text. With formats equal to 1 only the
    // paste-text-as-html item of the next three is enabled; with 3 all of them are.
    const bool html = (f.clipboard_formats & 2) != 0, text = (f.clipboard_formats & 1) != 0;
    set_button_enabled(v, menu, "richtext:paste-plain-text", html);
    set_button_enabled(v, menu, "richtext:paste-html-no-tables", html);
    set_button_enabled(v, menu, "richtext:paste-text-as-html", text);
    set_button_enabled(v, menu, "richtext:merge-cells", m == 2);
    set_button_enabled(v, menu, "richtext:split-cells-by-rows", in_cells);
    set_button_enabled(v, menu, "richtext:split-cells-by-cols", in_cells);
}

tool::string richtext_toolbar::name() const {
    // attach_richtext_toolbar looks for the behaviour under this same name, so the two strings
    // must stay equal; otherwise it wouldn't find a toolbar that is already there and would append
    // another.
    static const tool::string text("richtext-tools");
    return text;
}

bool richtext_toolbar::on_event(view* v, block* e, event_behavior& ev) {
    (void)e;
    // The sinking phase is skipped, so a press is acted on only once it is no longer sinking.
    if (!v || !editor || (ev.code() & SINKING) || ev.plain_code() != BUTTON_PRESS) return false;
    // A press on something without a command is left for others to handle.
    if (!ev.source || ev.source->attributes.value_or_empty(attr_command).is_empty()) return false;
    // The link's target is the button, whose command the editor runs; the second is the editor,
    // as for a context menu's item.
    event_link link(ev.source.ptr(), editor);
    return v->send_link_event(editor, link);
}

richtext_toolbar* attach_richtext_toolbar(view* v, block* editor_element) {
    if (!editor_element) return nullptr;
    tool::ustring selector = editor_element->attributes.value_or_empty(toolbar_attribute());
    if (selector.is_empty()) return nullptr;
    // The search starts at the document, so the bar may stand anywhere in it and not just inside
    // the editor.
    block* root = editor_element->get_document();
    block* bar = root ? select_first(root, wchars(selector.c_str(), selector.length())) : nullptr;
    if (!bar) return nullptr;
    richtext_toolbar* toolbar =
        dynamic_cast<richtext_toolbar*>(bar->find_behavior("richtext-tools"));
    if (!toolbar) {
        // The handle owns the new toolbar until the bar has taken it. After this block the raw
        // pointer relies on the bar's behaviour list to keep the toolbar alive.
        tool::handle<richtext_toolbar> made(new richtext_toolbar());
        made->element = bar;
        made->editor = editor_element;
        bar->append_behavior(v, made.ptr());
        toolbar = made.ptr();
    }
    // The links are set for a toolbar that was found as well: when two editors name the same bar,
    // its buttons serve the one attached last.
    toolbar->element = bar;
    toolbar->editor = editor_element;
    return toolbar;
}

} // namespace html
