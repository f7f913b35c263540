// The rich-text editor's script methods by name: the rows of the methods table and their
// handlers. Names are compared exactly; a row exists only for its argument counts.
#include "editors/richtext_methods.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_symbol.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "css/color_values.h"
#include "dom/html_attributes.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "editors/editor_commands.h"
#include "editors/plain_text.h"
#include "editors/richtext_editor.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_tags.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/style_property_maps.h"
#include "view/clipboard/clipboard.h"
#include "view/html_view.h"

#include <cstring>

namespace richtext_methods {

namespace {

// A block state value that gives no single answer. block_type then leaves the result untouched,
// and can_indent_minus answers false.
constexpr int32_t undetermined = int32_t(0x80000000);
constexpr uint32_t rich_ul = 28, rich_ol = 29;

// The caret motions of moveCaretTo by name; the index is the motion code.
constexpr const char* motion_names[] = {"next-char",  "prev-char", "next-word", "prev-word",
                                        "line-start", "line-end",  "line-up",   "line-down",
                                        "page-up",    "page-down", "doc-start", "doc-end"};

// The element takes the focus.
void focus(call& c) {
    // A call without a view or an element does nothing here, so handlers can ask for the focus
    // without testing either first.
    if (c.view && c.element) (void)c.view->set_focus_element(c.element, 0);
}

// The returned true is the handled flag and not the answer: canUndo that answers false is still a
// handled call, with false in the result.
bool answer(call& c, bool value) {
    c.result = tool::value::make_bool(value);
    return true;
}

// Pointers travel through a1 and a2 as plain integers, so the text or list behind them must stay
// alive until execute returns; the handlers keep it in a local for that reason. Handlers that
// return this value directly make the command's answer their handled flag and leave the result
// untouched.
bool run(call& c, int command, intptr_t a1 = 0, intptr_t a2 = 0) {
    return c.editor.execute(command, a1, a2);
}

// A paste by a script method reads the clipboard: a remote document's script may do so only
// when the host grants it the clipboard.
bool may_paste(call& c) {
    return !c.element || html::edit_ctl::may_read_clipboard(c.view, c.element);
}

bool editable(call& c) {
    return c.editor.is_editable();
}

// --- Clipboard and history ---

bool can_undo(call& c) {
    rubric::undo_stack* s = c.editor.undo_history();
    // An editor without an undo stack answers false. The null test has to come before can_undo is
    // called on the stack.
    return answer(c, editable(c) && s && s->can_undo());
}

bool can_redo(call& c) {
    rubric::undo_stack* s = c.editor.undo_history();
    return answer(c, editable(c) && s && s->can_redo());
}

bool can_cut(call& c) {
    return answer(c, editable(c) && c.editor.selection().mode != 0);
}

bool can_copy(call& c) {
    // Unlike can_cut, this doesn't ask whether the view is editable: a selection in a read-only
    // view can still be copied.
    return answer(c, c.editor.selection().mode != 0);
}

bool can_paste(call& c) {
    // 35 is 32 + 2 + 1 and 3 is 2 + 1, so format bit 32 counts only when the editor allows
    // clipboard images. With formats equal to 32 alone the answer is true under mask 35 and false
    // under mask 3.
    uint32_t mask = c.editor.allow_clipboard_images() ? 35u : 3u;
    return answer(c, editable(c) && (html::clipboard_available_formats() & mask) != 0);
}

// The command's answer; the element takes the focus afterwards when the first argument is
// true.
bool run_and_focus(call& c, int command) {
    // Only command 261 passes through the clipboard check; a refused paste never reaches execute
    // and counts as false.
    bool done = command == 261 && !may_paste(c) ? false : run(c, command);
    c.result = tool::value::make_bool(done);
    // The focus doesn't depend on the command's answer: an undo with nothing to undo, or a refused
    // paste, still moves it when the script asked for it.
    if (c.argc > 0 && c.arg(0).get_bool()) focus(c);
    return true;
}

bool do_undo(call& c) {
    return run_and_focus(c, 256);
}
bool do_redo(call& c) {
    return answer(c, run(c, 257));
}
bool do_cut(call& c) {
    return run_and_focus(c, 260);
}
bool do_copy(call& c) {
    return run_and_focus(c, 259);
}
bool do_paste(call& c) {
    return run_and_focus(c, 261);
}

bool can_select_all(call& c) {
    return answer(c, c.editor.can_select_all());
}

// Command 263 selects everything and answers false, as it always has.
bool do_select_all(call& c) {
    return answer(c, run(c, 263));
}

bool selection_text(call& c) {
    tool::ustring text = c.editor.selection_plain_text();
    c.result = tool::value::make_string(text.c_str(), text.length());
    return true;
}

// --- Inserting HTML ---

bool insert_html_row(call& c) {
    // With anything but a string the call is a query: nothing is inserted, and the answer is false
    // only for a cell selection (mode 2).
    if (!c.arg(0).is_string()) return answer(c, c.editor.selection().mode != 2);
    c.result = tool::value::make_bool(insert_html(c.editor, c.arg(0).get_string()));
    // The focus is taken whatever the insertion answered, while append_html takes it only after a
    // success.
    focus(c);
    return true;
}

bool append_html(call& c) {
    if (!c.arg(0).is_string()) return answer(c, c.editor.selection().mode != 2);
    // Motion code 11 is "doc-end" in motion_names, so the caret goes to the end of the document
    // first and the HTML is inserted there. The order matters, because insert_html is given no
    // position of its own.
    c.editor.navigate(11, false, false, false);
    bool done = insert_html(c.editor, c.arg(0).get_string());
    c.result = tool::value::make_bool(done);
    if (done) focus(c);
    return true;
}

// --- Caret, search and replacement ---

bool move_caret_to(call& c) {
    tool::string name = tool::to_utf8(c.arg(0).to_string());
    // The position in motion_names is the code passed to navigate: "line-up" is at index 6 and
    // gives code 6. Reordering the names would change what each of them does, and append_html
    // relies on code 11 as well.
    for (int code = 0; code < int(sizeof(motion_names) / sizeof(motion_names[0])); ++code) {
        if (std::strcmp(name.c_str(), motion_names[code]) != 0) continue;
        c.editor.navigate(code, c.arg(1).get_bool(), true, true);
        return true;
    }
    // An unknown motion name makes the call unhandled instead of answering false in the result.
    return false;
}

bool search_next(call& c) {
    // Flags that aren't an integer count as 0, so the search still runs.
    int flags = c.arg(0).type() == tool::type_integer ? c.arg(0).get_int() : 0;
    tool::ustring text = c.arg(1).to_string();
    return answer(c, run(c, 768, flags, reinterpret_cast<intptr_t>(text.c_str())));
}

bool replace_by(call& c) {
    tool::ustring text = c.arg(0).to_string();
    return answer(c, run(c, 769, 0, reinterpret_cast<intptr_t>(text.c_str())));
}

// This runs the same command as replace_by, but only for a string; other arguments are ignored
// where replace_by converts them to text.
bool replace_selection(call& c) {
    if (!c.arg(0).is_string()) return true;
    tool::ustring text = c.arg(0).get_string();
    (void)run(c, 769, 0, reinterpret_cast<intptr_t>(text.c_str()));
    // The command's answer is dropped on purpose here: the script gets undefined whether or not
    // the replacement worked.
    c.result = tool::value();
    return true;
}

// --- Element state and view ---

bool show_rulers(call& c) {
    // The flag is set before the viewport gets its own size back and the element is refreshed, so
    // both steps already see the new value.
    c.editor.set_rulers_flag(c.arg(0).get_bool());
    gool::size size = c.editor.viewport_size();
    c.editor.set_viewport_size(size.width, size.height);
    if (c.view && c.element) c.view->refresh_element(c.element);
    return true;
}

bool read_only(call& c) {
    return answer(c, c.element && c.element->state.has(html::STATE_READONLY));
}

bool set_read_only(call& c) {
    if (!c.element) return true;
    // The handle keeps a reference to the element, so that it outlives the state change even if
    // the change makes others let go of it.
    tool::handle<html::block> held(c.element);
    if (c.arg(0).get_bool())
        (void)c.element->set_state(c.view, html::STATE_READONLY);
    else
        (void)c.element->clear_state(c.view, html::STATE_READONLY);
    return true;
}

bool set_default_style_sheet(call& c) {
    if (!c.arg(0).is_string() || !c.element) return true;
    html::document* d = c.element->get_document();
    // A relative address resolves against the element's document. An element outside a document
    // has no base, so the text is used as given, in UTF-8.
    tool::string url =
        d ? d->resolve_url_w(c.arg(0).get_string()) : tool::to_utf8(c.arg(0).get_string());
    if (!url.is_empty()) (void)c.editor.request_resource(url, resource_style_sheet, 1);
    return true;
}

bool exec_action(call& c) {
    if (!c.arg(0).is_string()) return true;
    tool::ustring name = c.arg(0).get_string();
    const editor_commands::named_command* command = editor_commands::find(name);
    // Commands 261, 265, 266 and 267 count as pastes and need the same clipboard check as doPaste;
    // 262, 263 and 264 lie in the range but are excepted. A name that find doesn't know has no
    // command here and goes on to execute_command, whose answer decides.
    bool pastes = command && command->command >= 261 && command->command <= 267 &&
                  command->command != 262 && command->command != 263 && command->command != 264;
    if (pastes && !may_paste(c)) return answer(c, false);
    return answer(c, c.editor.execute_command(c.view, c.element, name));
}

// --- Current block and objects ---

bool block_type(call& c) {
    if (c.arg(0).is_string()) {
        focus(c);
        return true;
    }
    int32_t tag = c.editor.current_block().block;
    // Without one block tag to name, the result stays as the caller passed it, and the call still
    // counts as handled.
    if (tag == undetermined || tag == 0) return true;
    tool::string name = tool::tag_name_of(tag);
    c.result = tool::value::make_string(tool::ustring(name));
    return true;
}

bool get_current_objects(call& c) {
    (void)c.editor.current_block();
    tool::array<tool::string> names;
    // When there are no objects the result is left untouched; the script doesn't get an empty
    // array.
    if (c.editor.current_object_names(names) == 0 || names.size() == 0) return true;
    tool::value list = tool::value::make_array(0);
    for (const tool::string& name : names)
        list.array_push(tool::value::make_string(tool::ustring(name)));
    c.result = list;
    return true;
}

bool get_current_style(call& c) {
    (void)c.editor.current_block();
    tool::array<tool::handle<rubric::node_base>> objects;
    rubric::css_value_map values;
    (void)c.editor.current_objects(objects, &values);
    // The names in the order they were entered.
    tool::array<tool::ustring> names;
    // The names must have their full size before the walk, because they are written by entry index
    // and the buckets deliver them in hash order. If the buckets yield the entry with index 1
    // before the one with index 0, each still lands in its own slot and pairs with values.value(i)
    // below.
    names.set_size(values.size());
    for (unsigned n = 0; n < values.bucket_count(); ++n)
        for (const rubric::css_value_map::entry& e : values.bucket(n))
            names[e.index] = e.key;
    tool::value map = tool::value::make_map();
    for (int i = 0; i < names.size(); ++i)
        map.set_item(tool::value::make_string(names[i]), values.value(i));
    c.result = map;
    return true;
}

bool get_current_object_attributes(call& c) {
    if (c.arg(0).type() != tool::type_integer) return true;
    html::attribute_list list;
    // Both a failed lookup and an empty list leave the result untouched, so the script never
    // receives an empty map.
    if (!c.editor.current_object_attributes(c.arg(0).get_int(), list) || list.size() == 0)
        return true;
    tool::value map = tool::value::make_map();
    for (int i = 0; i < list.size(); ++i) {
        const char* name = list.name_at(i);
        // An attribute id without a name can't become a map key and is passed over.
        if (!name) continue;
        tool::ustring value = list.value_at(i);
        map.set_item(tool::value::make_string(tool::ustring(tool::string(name))),
                     tool::value::make_string(value.c_str(), value.length()));
    }
    c.result = map;
    return true;
}

bool set_current_object_attributes(call& c) {
    // A second argument that isn't map-like changes nothing and leaves the result untouched;
    // otherwise the answer is true.
    if (!is_map_like(c.arg(1))) return true;
    html::attribute_list list;
    attribute_list_of(c.arg(1), list);
    c.editor.set_current_object_attributes(c.arg(0).get_int(), list);
    return answer(c, true);
}

// --- Character formats ---

bool set_font_color(call& c) {
    const tool::value& a = c.arg(0);
    // An argument that is neither a string nor a colour still runs the command, with NO_COLOR as
    // its value.
    uint32_t color = html::NO_COLOR;
    if (a.is_string())
        color = html::parse_color_attribute(tool::to_utf8(a.get_string()));
    else if (a.is_color())
        color = uint32_t(a.get_int());
    return run(c, 518, intptr_t(color));
}

bool set_font_name(call& c) {
    // A non-string argument becomes an empty face name, and command 519 still runs with it. The
    // local also keeps the characters alive for the command.
    tool::ustring face = c.arg(0).is_string() ? c.arg(0).get_string() : tool::ustring();
    return run(c, 519, reinterpret_cast<intptr_t>(face.c_str()));
}

bool set_font_size(call& c) {
    if (c.arg(0).type() != tool::type_integer) return true;
    int size = c.arg(0).get_int();
    // Sizes are held within 1 to 7: 0 becomes 1, 12 becomes 7 and 4 stays 4.
    return run(c, 520, size < 1 ? 1 : size > 7 ? 7 : size);
}

bool toggle_span(call& c) {
    if (!c.arg(0).is_string()) return answer(c, false);
    int code = tool::tag_code_of(tool::to_utf8(c.arg(0).get_string()).c_str());
    return answer(c, run(c, 517, code));
}

bool set_text_align(call& c) {
    if (c.arg(0).type() != tool::type_integer) return true;
    return run(c, 521, c.arg(0).get_int());
}

// The attributes of setSpan and setBlock: map-like or undefined, else the call is not
// handled (false).
bool attributes_argument(const tool::value& a, html::attribute_list& list, bool& given) {
    // The flag tells an undefined argument from an empty map: both leave the list empty, but only
    // the map sets given. set_block passes this difference on to its command.
    given = false;
    if (a.is_undefined()) return true;
    if (!is_map_like(a)) return false;
    attribute_list_of(a, list);
    given = true;
    return true;
}

bool set_span(call& c) {
    if (!c.arg(0).is_string()) return false;
    int code = tool::tag_code_of(tool::to_utf8(c.arg(0).get_string()).c_str());
    // The range test comes first, so tag_display_class_of is asked only about codes from 1 to 77.
    // The a and font tags are let in by name on the next test, whatever their class or code.
    bool inline_tag = code >= 1 && code <= 77 &&
                      rubric::tag_display_class_of(uint32_t(code)) == rubric::tag_class_inline;
    if (!inline_tag && code != rubric::rich_a && code != rubric::rich_font) return false;
    html::attribute_list list;
    bool given = false;
    if (!attributes_argument(c.arg(1), list, given) || !c.editor.document()) return false;
    // The document takes the tag and its attributes and gives back an id; command 512 receives
    // only that id. This is why the call can't go on without a document.
    int id = c.editor.document()->add_inline_element(uint32_t(code), list);
    return run(c, 512, id);
}

bool set_block(call& c) {
    if (!c.arg(0).is_string()) return false;
    tool::string name = tool::to_utf8(c.arg(0).get_string());
    int command = 0;
    intptr_t first = 0;
    if (name == "p") {
        command = 526;
    } else if (name.length() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
        // The digit selects one of six consecutive commands: "h1" gives 772, "h3" gives 772 + 2 =
        // 774 and "h6" gives 777. "h7" fails the test above and the call is not handled.
        command = 772 + (name[1] - '1');
    } else if (name == "pre") {
        command = 778;
    } else if (name == "ul/li" || name == "ol/li") {
        command = 524;
        // Both names run command 524 and differ only in their first letter, which picks the list
        // tag.
        first = name[0] == 'u' ? rich_ul : rich_ol;
    } else {
        return false;
    }
    html::attribute_list list;
    bool given = false;
    if (!attributes_argument(c.arg(1), list, given)) return false;
    // A null pointer means that no attributes were given, while an empty map arrives as a pointer
    // to an empty list. The list is a local, so the command may use it only until it returns.
    return run(c, command, first, given ? reinterpret_cast<intptr_t>(&list) : 0);
}

// --- Blocks, indentation and lists ---

// Indentation is offered in an editable view, outside a cell selection and outside
// preformatted blocks; elsewhere the answer stays undefined.
bool indent_offered(call& c) {
    const editor_view::block_state_values& b = c.editor.current_block();
    // The value 255 counts as not preformatted, just as apply_toolbar_states treats it.
    return editable(c) && c.editor.selection().mode != 2 &&
           (b.preformatted == 0 || b.preformatted == 255);
}

bool can_indent_plus(call& c) {
    // Where indentation isn't offered the result stays untouched, so a script can tell "not
    // offered" from a plain false.
    if (!indent_offered(c)) return true;
    return answer(c, true);
}

bool can_indent_minus(call& c) {
    if (!indent_offered(c)) return true;
    int32_t nesting = c.editor.current_block().indented;
    // Nesting 2 answers true and nesting 0 answers false; an undetermined nesting answers false
    // too.
    return answer(c, nesting != undetermined && nesting > 0);
}

bool do_indent_plus(call& c) {
    // The command's answer is the handled flag here, and the result stays untouched; the same
    // holds for the other indent and list handlers below.
    return run(c, 523);
}
bool do_indent_minus(call& c) {
    return run(c, 522);
}
bool set_list_unordered(call& c) {
    return run(c, 524, rich_ul);
}
bool set_list_ordered(call& c) {
    return run(c, 524, rich_ol);
}

// --- Saving as text ---

bool save_plain_text(call& c) {
    if (!c.editor.document()) return true;
    rubric::visitor w(c.editor.document());
    tool::array<char16_t> text;
    rubric::collect_plain_text(w, text);
    // An empty document gives no empty string: the result stays untouched, as it does without a
    // document.
    if (text.size() == 0) return true;
    c.result = tool::value::make_string(text.head(), text.size());
    return true;
}

bool untouched(call&) {
    return true;
}

// --- Spell checking ---

bool do_spell_check(call& c) {
    // A function argument becomes the editor's spelling callback and the check runs with it; any
    // other value drops the callback and ends the run. spell_check_method writes the result
    // itself.
    c.editor.spell_check_method(false, c.arg(0), c.result);
    return true;
}

bool do_spell_check_highlighting(call& c) {
    // With true a function marks the misspelled words, and any other value clears the marks and
    // drops the callback.
    c.editor.spell_check_method(true, c.arg(0), c.result);
    return true;
}

} // namespace

// The rows in the order the names are tried: a name listed twice resolves by the count.
const row rows[] = {
    // Clipboard and history.
    {"canUndo", 0, 0, can_undo},
    {"doUndo", 0, any_count, do_undo},
    {"canRedo", 0, 0, can_redo},
    {"doRedo", 0, 0, do_redo},
    {"canCut", 0, 0, can_cut},
    {"doCut", 0, any_count, do_cut},
    {"canCopy", 0, 0, can_copy},
    {"doCopy", 0, any_count, do_copy},
    {"canPaste", 0, 0, can_paste},
    {"doPaste", 0, any_count, do_paste},
    {"canSelectAll", 0, 0, can_select_all},
    {"doSelectAll", 0, 0, do_select_all},
    {"selectionText", 0, 0, selection_text},
    // Inserting HTML.
    {"insertHtml", 1, 1, insert_html_row},
    {"appendHtml", 1, any_count, append_html},
    // Caret, search, rulers and replacement.
    {"moveCaretTo", 2, 2, move_caret_to},
    {"searchNext", 2, 2, search_next},
    {"showRulers", 1, 1, show_rulers},
    {"replaceBy", 1, 1, replace_by},
    // One argument.
    {"readOnly", 1, 1, set_read_only},
    {"blockType", 1, 1, block_type},
    {"getCurrentObjectAttributes", 1, 1, get_current_object_attributes},
    {"setFontColor", 1, 1, set_font_color},
    {"setFontName", 1, 1, set_font_name},
    {"setFontSize", 1, 1, set_font_size},
    {"toggleSpan", 1, 1, toggle_span},
    {"setTextAlign", 1, 1, set_text_align},
    {"setDefaultStyleSheet", 1, 1, set_default_style_sheet},
    {"execAction", 1, 1, exec_action},
    {"replaceSelection", 1, 1, replace_selection},
    // No argument.
    {"savePlainText", 0, 0, save_plain_text},
    {"readOnly", 0, 0, read_only},
    {"getCurrentObjects", 0, 0, get_current_objects},
    {"getCurrentStyle", 0, 0, get_current_style},
    {"canIndentPlus", 0, 0, can_indent_plus},
    {"canIndentMinus", 0, 0, can_indent_minus},
    {"doIndentPlus", 0, 0, do_indent_plus},
    {"doIndentMinus", 0, 0, do_indent_minus},
    {"setListUnordered", 0, 0, set_list_unordered},
    {"setListOrdered", 0, 0, set_list_ordered},
    {"getCaretBookmark", 0, 0, untouched},
    // Two arguments.
    {"setCurrentObjectAttributes", 2, 2, set_current_object_attributes},
    {"setSpan", 2, 2, set_span},
    {"setBackSpan", 2, 2, set_span},
    {"setForeSpan", 2, 2, set_span},
    {"setBlock", 2, 2, set_block},

    // Loading, saving and the content map.
    {"saveHTML", 0, 0, save_html_text},
    {"loadHTML", 2, 2, load_html_text},
    {"saveHTML", 2, 2, save_html_text},
    {"loadHTML", 1, 1, load_html_text},
    {"loadFile", 1, 1, load_file},
    {"saveFile", 1, 1, save_file},
    {"saveContent", 0, any_count, save_content},
    {"loadContent", 1, 1, load_content},
    {"addResource", 2, any_count, add_resource},

    // Spell checking (doSpellCheck, doSpellCheckHighlighting).
    {"doSpellCheck", 1, 1, do_spell_check},
    {"doSpellCheckHighlighting", 1, 1, do_spell_check_highlighting},

    // Style rules.
    {"getStyleRule", 1, 1, get_style_rule},
    {"getStyleRules", 0, 0, get_style_rules},

    {nullptr, 0, 0, nullptr},
};

const tool::value& call::arg(int i) const {
    // One shared undefined value stands for each missing argument, so a handler can read past the
    // count without a test. Being static, it can be returned by reference.
    static const tool::value none;
    return i >= 0 && i < argc && argv ? argv[i] : none;
}

bool dispatch(richtext_editor& editor, html::view* v, html::block* element, const char* method,
              const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    // The count must lie within the row's range, both ends included, and the name must match.
    // "readOnly" without arguments skips the one-argument row and reads the state; with one
    // argument it sets it. "saveHTML" with one argument fits neither of its rows and ends as
    // false.
    for (const row* r = rows; r->name; ++r) {
        if (argc < r->min_args || argc > r->max_args || std::strcmp(method, r->name) != 0) continue;
        // The call only borrows the caller's arguments and result, so a handler must not keep it
        // after returning.
        call c{editor, v, element, argv, argc, result};
        // The first match is final: a handler that returns false is not followed by a try of later
        // rows.
        return r->run(c);
    }
    return false;
}

bool is_map_like(const tool::value& v) {
    return v.is_map() || v.is_map_like_object();
}

namespace {

// Receives the pairs of one map during attribute_list_of and writes them straight into the
// caller's list, which must outlive the collector.
class attribute_collector : public tool::value_enumerator {
public:
    explicit attribute_collector(html::attribute_list& out) : out_(out) {}
    bool on_item(const tool::value& key, const tool::value& item) override {
        tool::string name = tool::to_utf8(key.to_string());
        // An empty key names no attribute and is skipped; returning true lets the enumeration go
        // on to the next pair.
        if (name.is_empty()) return true;
        (void)out_.set(uint32_t(html::attribute_id_by_cstr(name.c_str())), item.to_string());
        return true;
    }

private:
    html::attribute_list& out_;
};

} // namespace

// Pairs are added to the list as it stands; it isn't cleared first, so callers pass a fresh one.
void attribute_list_of(const tool::value& map, html::attribute_list& out) {
    attribute_collector collector(out);
    (void)map.enumerate(collector);
}

bool insert_html(richtext_editor& editor, const tool::ustring& text) {
    // The UTF-8 copy must live until execute returns, and the length passed is its count of bytes:
    // "é" is one UTF-16 unit but two bytes.
    tool::string utf8 = tool::to_utf8(text);
    return editor.execute(262, reinterpret_cast<intptr_t>(utf8.c_str()), utf8.length());
}

} // namespace richtext_methods

// False means either that no row fits the name and count or that the matching handler declined the
// call.
bool richtext_editor::call_method_by_name(html::view* v, html::block* element, const char* method,
                                          const tool::value* argv, int argc, tool::value& result) {
    return richtext_methods::dispatch(*this, v, element, method, argv, argc, result);
}
