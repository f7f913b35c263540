// The plain-text editor: the rich editor's object with a text mode, a preformatted document,
// the plain text as its value and sizes from "cols" and "rows".
#include "editors/plaintext_editor.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "editors/editing_actions.h"
#include "editors/plain_text.h"
#include "graphics/gool_surface.h"
#include "view/html_view.h"

#include <cstring>
#include <string>

using html::block;
using html::view;

namespace {

uint32_t wrap_attribute() {
    static const uint32_t id = uint32_t(html::attribute_id_by_cstr("wrap"));
    return id;
}

// An integer attribute; the fallback when missing or not a number.
int32_t int_attribute(block* element, uint32_t id, int32_t fallback) {
    int32_t value = element->attributes.get_int(id);
    return value == 0x7FFFFFFF ? fallback : value;
}

bool has_attribute(block* element, uint32_t id) {
    tool::ustring ignored;
    return element->attributes.get(id, ignored);
}

} // namespace

plaintext_editor::plaintext_editor(html::builtin_behavior kind) : richtext_editor(kind) {
    set_text_mode(1);
}

void plaintext_editor::attach(view* v, block* element) {
    richtext_editor::attach(v, element);
    if (element)
        set_text_mode(
            element->attributes.value_or_empty(wrap_attribute()) == tool::ustring(u"off") ? 1 : 2);
}

int plaintext_editor::text_mode() const {
    int mode = richtext_editor::text_mode();
    return mode == 0 ? 1 : mode;
}

bool plaintext_editor::min_intrinsic_width(view* v, block* element, int& value) {
    if (!element ||
        (element->tag != html::tag_textarea && !has_attribute(element, html::attr_cols)))
        return richtext_editor::min_intrinsic_width(v, element, value);
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return false;
    int32_t cols = int_attribute(element, html::attr_cols, 20);
    int32_t edges = 0;
    if (document() && document()->root())
        edges = document()->root()->left_edge() + document()->root()->right_edge();
    value = s->text_width(u"a", 1) * cols + edges;
    return true;
}

bool plaintext_editor::max_intrinsic_width(view* v, block* element, int& value) {
    if (element && has_attribute(element, html::attr_cols))
        return min_intrinsic_width(v, element, value);
    return richtext_editor::max_intrinsic_width(v, element, value);
}

bool plaintext_editor::rows_height(view* v, block* element, int& value) {
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return false;
    int32_t rows = int_attribute(element, html::attr_rows, 2);
    if (rows < 1) return false;
    int32_t height = 0, ascent = 0;
    s->font_metrics(height, ascent);
    int32_t edges = 0;
    if (document() && document()->root())
        edges = document()->root()->top_edge() + document()->root()->bottom_edge();
    value = height * rows + 1 + edges;
    return true;
}

bool plaintext_editor::max_intrinsic_height(view* v, block* element, int& value) {
    if (element && (element->tag == html::tag_textarea || has_attribute(element, html::attr_rows)))
        return rows_height(v, element, value);
    return richtext_editor::max_intrinsic_height(v, element, value);
}

bool plaintext_editor::min_intrinsic_height(view* v, block* element, int& value) {
    return max_intrinsic_height(v, element, value);
}

bool plaintext_editor::set_editor_text(view* v, block* element, const tool::ustring& text) {
    (void)v;
    (void)element;
    // The text between PLAINTEXT markers, read by the import as one preformatted block.
    tool::string utf8 = tool::to_utf8(text);
    std::string bytes = "<plaintext>";
    bytes.append(utf8.c_str(), size_t(utf8.length()));
    bytes += "\n</plaintext>\n";
    (void)load_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), nullptr,
                     true);
    if (has_focus() && selection().mode == 0) navigate(10, false, true, true);
    return true;
}

bool plaintext_editor::get_editor_text(view* v, block* element, tool::ustring& text) {
    (void)v;
    (void)element;
    if (!document()) return false;
    rubric::visitor walk(document());
    tool::array<char16_t> out;
    rubric::collect_plain_text(walk, out);
    text = tool::ustring(out.head(), out.size());
    return true;
}

bool plaintext_editor::baseline(view* v, block* element, int& value) {
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return false;
    int32_t height = 0, ascent = 0;
    s->font_metrics(height, ascent);
    value = element->margins.top + element->borders.top + element->paddings.top + ascent;
    return true;
}

bool plaintext_editor::insert_text(view* v, block* element, const tool::value& text,
                                   tool::value& result) {
    rubric::undo_stack* stack = undo_history();
    if (!stack) return false;
    if (v) (void)v->set_focus_element(element, 0);
    tool::ustring chars = text.is_string() ? text.get_string() : text.to_string();
    result = tool::value::make_bool(rubric::insert_text_undoable(*stack, chars));
    return true;
}

bool plaintext_editor::call_method_by_name(view* v, block* element, const char* method,
                                           const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    auto is = [&](const char* name, int count) {
        return argc == count && std::strcmp(method, name) == 0;
    };
    if (is("selectionStart", 0) || is("selectionEnd", 0)) {
        int start = 0, end = 0;
        if (selection_offsets(start, end))
            result = tool::value::make_int(method[9] == 'S' ? start : end);
        return true;
    }
    if (is("setSelection", 2)) {
        (void)select_offsets(html::integer_argument(argv[0], 0),
                             html::integer_argument(argv[1], 0x0FFFFFFF));
        return true;
    }
    if (is("insertText", 1)) return insert_text(v, element, argv[0], result);
    if (is("appendText", 1)) {
        if (!undo_history()) return false;
        if (v) (void)v->set_focus_element(element, 0);
        navigate(11, false, true, true);
        return insert_text(v, element, argv[0], result);
    }
    return richtext_editor::call_method_by_name(v, element, method, argv, argc, result);
}
