// The element-definition (tag) table, the fixed attribute ids and the shared pseudo-class names.
// A tag id is the row of its tag in the table: the row gives the display model that the tree
// builder uses and the element class that the element factory builds. Tag names are kept in
// lower case and looked up without regard to ASCII case. The tables are filled once per
// process attach and only grow afterwards; they are read and extended under the DOM lock.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_symbol_atoms.h"

#include <cstdint>

namespace html {

class style;

// The built-in rows in id order: id, name as entered (folded to lower case on entry), the
// constant's suffix, display model, element class.
#define VANTLE_BUILTIN_TAGS(X)                                                                     \
    X(0, "$UNKNOWN$", unknown, 3, 1)                                                               \
    X(1, "_UNKNOWN", unknown_element, 3, 1)                                                        \
    X(2, "TT", tt, 3, 1)                                                                           \
    X(3, "I", i, 3, 1)                                                                             \
    X(4, "B", b, 3, 1)                                                                             \
    X(5, "U", u, 3, 1)                                                                             \
    X(6, "STRIKE", strike, 3, 1)                                                                   \
    X(7, "S", s, 3, 1)                                                                             \
    X(8, "DEL", del, 3, 1)                                                                         \
    X(9, "BIG", big, 3, 1)                                                                         \
    X(10, "SMALL", small, 3, 1)                                                                    \
    X(11, "SUB", sub, 3, 1)                                                                        \
    X(12, "SUP", sup, 3, 1)                                                                        \
    X(13, "EM", em, 3, 1)                                                                          \
    X(14, "STRONG", strong, 3, 1)                                                                  \
    X(15, "DFN", dfn, 3, 1)                                                                        \
    X(16, "CODE", code, 3, 1)                                                                      \
    X(17, "SAMP", samp, 3, 1)                                                                      \
    X(18, "KBD", kbd, 3, 1)                                                                        \
    X(19, "VAR", var, 3, 1)                                                                        \
    X(20, "CITE", cite, 3, 1)                                                                      \
    X(21, "BR", br, 3, 1)                                                                          \
    X(22, "INPUT", input, 1, 8)                                                                    \
    X(23, "BUTTON", button, 1, 8)                                                                  \
    X(24, "SELECT", select, 1, 8)                                                                  \
    X(25, "PROGRESS", progress, 1, 8)                                                              \
    X(26, "TEXTAREA", textarea, 1, 8)                                                              \
    X(27, "HTMLAREA", htmlarea, 2, 8)                                                              \
    X(28, "RICHTEXT", richtext, 2, 8)                                                              \
    X(29, "PLAINTEXT", plaintext, 2, 8)                                                            \
    X(30, "P", p, 2, 1)                                                                            \
    X(31, "TEXT", text, 2, 1)                                                                      \
    X(32, "UL", ul, 2, 2)                                                                          \
    X(33, "OL", ol, 2, 2)                                                                          \
    X(34, "DL", dl, 2, 2)                                                                          \
    X(35, "DIR", dir, 2, 2)                                                                        \
    X(36, "MENU", menu, 2, 2)                                                                      \
    X(37, "PRE", pre, 2, 2)                                                                        \
    X(38, "DIV", div, 2, 2)                                                                        \
    X(39, "CENTER", center, 2, 2)                                                                  \
    X(40, "BLOCKQUOTE", blockquote, 2, 2)                                                          \
    X(41, "DD", dd, 2, 2)                                                                          \
    X(42, "DT", dt, 2, 1)                                                                          \
    X(43, "LI", li, 2, 2)                                                                          \
    X(44, "FORM", form, 2, 2)                                                                      \
    X(45, "HR", hr, 2, 9)                                                                          \
    X(46, "SPLITTER", splitter, 2, 2)                                                              \
    X(47, "TABLE", table, 2, 3)                                                                    \
    X(48, "H1", h1, 2, 1)                                                                          \
    X(49, "H2", h2, 2, 1)                                                                          \
    X(50, "H3", h3, 2, 1)                                                                          \
    X(51, "H4", h4, 2, 1)                                                                          \
    X(52, "H5", h5, 2, 1)                                                                          \
    X(53, "H6", h6, 2, 1)                                                                          \
    X(54, "ADDRESS", address, 2, 1)                                                                \
    X(55, "A", a, 3, 1)                                                                            \
    X(56, "IMG", img, 1, 7)                                                                        \
    X(57, "FONT", font, 3, 1)                                                                      \
    X(58, "BASEFONT", basefont, 4, 1)                                                              \
    X(59, "MAP", map, 4, 2)                                                                        \
    X(60, "AREA", area, 4, 2)                                                                      \
    X(61, "HTML", html, 2, 2)                                                                      \
    X(62, "BODY", body, 2, 2)                                                                      \
    X(63, "HEAD", head, 4, 2)                                                                      \
    X(64, "TD", td, 2, 5)                                                                          \
    X(65, "TH", th, 2, 5)                                                                          \
    X(66, "TBODY", tbody, 2, 3)                                                                    \
    X(67, "THEAD", thead, 2, 3)                                                                    \
    X(68, "TFOOT", tfoot, 2, 3)                                                                    \
    X(69, "CAPTION", caption, 2, 1)                                                                \
    X(70, "COL", col, 4, 2)                                                                        \
    X(71, "COLGROUP", colgroup, 4, 2)                                                              \
    X(72, "TR", tr, 3, 4)                                                                          \
    X(73, "TITLE", title, 4, 1)                                                                    \
    X(74, "ISINDEX", isindex, 4, 8)                                                                \
    X(75, "BASE", base, 4, 1)                                                                      \
    X(76, "STYLE", style, 4, 1)                                                                    \
    X(77, "META", meta, 4, 1)                                                                      \
    X(78, "LINK", link, 4, 1)                                                                      \
    X(79, "SCRIPT", script, 4, 10)                                                                 \
    X(80, "OPTION", option, 2, 2)                                                                  \
    X(81, "OPTGROUP", optgroup, 2, 2)                                                              \
    X(82, "OPTIONS", options, 2, 2)                                                                \
    X(83, "WIDGET", widget, 2, 8)                                                                  \
    X(84, "PARAM", param, 4, 2)                                                                    \
    X(85, "OBJECT", object, 1, 8)                                                                  \
    X(86, "FIELDSET", fieldset, 2, 2)                                                              \
    X(87, "LEGEND", legend, 2, 2)                                                                  \
    X(88, "SPAN", span, 3, 1)                                                                      \
    X(89, "LABEL", label, 3, 1)                                                                    \
    X(90, "NOBR", nobr, 3, 1)                                                                      \
    X(91, "IFRAME", iframe, 2, 8)                                                                  \
    X(92, "FRAME", frame, 2, 2)                                                                    \
    X(93, "FRAMESET", frameset, 2, 2)                                                              \
    X(94, "POPUP", popup, 2, 2)                                                                    \
    X(95, "INCLUDE", include, 4, 1)                                                                \
    X(96, "PICTURE", picture, 2, 7)                                                                \
    X(97, "_SERVICE", service, 4, 2)                                                               \
    X(98, "_TOTAL", total, 3, 1)

// Tag ids of the built-in rows: tag_unknown (0), tag_tt (2) ... tag_total (98).
enum builtin_tag : uint32_t {
#define VANTLE_TAG_CONSTANT(id, name, constant, model, element_class) tag_##constant = id,
    VANTLE_BUILTIN_TAGS(VANTLE_TAG_CONSTANT)
#undef VANTLE_TAG_CONSTANT
        builtin_tag_count = 99,
};

// Display models of the table's rows.
enum display_model : int32_t {
    model_inline_block = 1,
    model_block = 2,
    model_inline = 3,
    model_not_rendered = 4,
};

// Element classes: the class number that each element class answers and that a row names.
enum element_class_number : int32_t {
    class_document = 0,
    class_paragraph = 1,
    class_container = 2,
    class_table = 3,
    class_table_row = 4,
    class_table_cell = 5,
    class_image = 7,
    class_widget = 8,
    class_hr = 9,
    class_script = 10,
};

// The fixed attribute names in id order; they are interned before any other name.
#define VANTLE_FIXED_ATTRIBUTES(X)                                                                 \
    X(0, "UNKNOWN", unknown)                                                                       \
    X(1, "MANY", many)                                                                             \
    X(2, "class", class)                                                                           \
    X(3, "style", style)                                                                           \
    X(4, "name", name)                                                                             \
    X(5, "id", id)                                                                                 \
    X(6, "href", href)                                                                             \
    X(7, "src", src)                                                                               \
    X(8, "width", width)                                                                           \
    X(9, "height", height)                                                                         \
    X(10, "target", target)                                                                        \
    X(11, "type", type)                                                                            \
    X(12, "lang", lang)                                                                            \
    X(13, "background", background)                                                                \
    X(14, "bgcolor", bgcolor)                                                                      \
    X(15, "vspace", vspace)                                                                        \
    X(16, "hspace", hspace)                                                                        \
    X(17, "border", border)                                                                        \
    X(18, "bordercolor", bordercolor)                                                              \
    X(19, "cellpadding", cellpadding)                                                              \
    X(20, "cellspacing", cellspacing)                                                              \
    X(21, "fixedrows", fixedrows)                                                                  \
    X(22, "fixedcols", fixedcols)                                                                  \
    X(23, "fixedlayout", fixedlayout)                                                              \
    X(24, "align", align)                                                                          \
    X(25, "valign", valign)                                                                        \
    X(26, "alt", alt)                                                                              \
    X(27, "size", size)                                                                            \
    X(28, "value", value)                                                                          \
    X(29, "novalue", novalue)                                                                      \
    X(30, "color", color)                                                                          \
    X(31, "nowrap", nowrap)                                                                        \
    X(32, "rowspan", rowspan)                                                                      \
    X(33, "colspan", colspan)                                                                      \
    X(34, "flow", flow)                                                                            \
    X(35, "minwidth", minwidth)                                                                    \
    X(36, "minheight", minheight)                                                                  \
    X(37, "maxwidth", maxwidth)                                                                    \
    X(38, "maxheight", maxheight)                                                                  \
    X(39, "face", face)                                                                            \
    X(40, "tabindex", tabindex)                                                                    \
    X(41, "checked", checked)                                                                      \
    X(42, "selected", selected)                                                                    \
    X(43, "disabled", disabled)                                                                    \
    X(44, "readonly", readonly)                                                                    \
    X(45, "current", current)                                                                      \
    X(46, "anchor", anchor)                                                                        \
    X(47, "multiple", multiple)                                                                    \
    X(48, "label", label)                                                                          \
    X(49, "popup", popup)                                                                          \
    X(50, "cols", cols)                                                                            \
    X(51, "rows", rows)                                                                            \
    X(52, "title", title)                                                                          \
    X(53, "titleid", titleid)                                                                      \
    X(54, "role", role)                                                                            \
    X(55, "prototype", prototype)                                                                  \
    X(56, "max", max)                                                                              \
    X(57, "maxvalue", maxvalue)                                                                    \
    X(58, "min", min)                                                                              \
    X(59, "minvalue", minvalue)                                                                    \
    X(60, "step", step)                                                                            \
    X(61, "maxlength", maxlength)                                                                  \
    X(62, "dir", dir)                                                                              \
    X(63, "command", command)                                                                      \
    X(64, "start", start)                                                                          \
    X(65, "tooltip", tooltip)                                                                      \
    X(66, "expanded", expanded)                                                                    \
    X(67, "collapsed", collapsed)                                                                  \
    X(68, "visible", visible)                                                                      \
    X(69, "hidden", hidden)                                                                        \
    X(70, "for", for)                                                                              \
    X(71, "at", at)                                                                                \
    X(72, "contenteditable", contenteditable)

// Attribute ids of the fixed names: attr_class (2), attr_id (5) ... attr_contenteditable (72).
enum fixed_attribute : uint32_t {
#define VANTLE_ATTRIBUTE_CONSTANT(id, name, constant) attr_##constant = id,
    VANTLE_FIXED_ATTRIBUTES(VANTLE_ATTRIBUTE_CONSTANT)
#undef VANTLE_ATTRIBUTE_CONSTANT
        fixed_attribute_count = 73,
};

// One row of the element-definition table.
struct element_definition {
    tool::string name;     // lower case, shared with the tag-name table
    int32_t display_model; // model_inline_block ... model_not_rendered
    int32_t element_class; // the class the element factory builds
    tool::handle<style> default_style;
};

// Adds the 99 built-in rows and interns the 73 fixed attribute names, under the DOM lock, once
// per process attach; later calls do nothing.
void init_element_definitions();

// Defines a tag: false, and nothing changes, when the tag-name table already holds the name
// (in any case); otherwise the name gets the next id and a row of its own.
[[nodiscard]] bool add_element_definition(const tool::string& name, int32_t display_model,
                                          int32_t element_class, style* default_style);

// The id of a tag name in any case. An unknown name that holds ':' is entered with the next id
// (and a row of model inline, class paragraph, so that row positions stay the ids); any other
// unknown name gives 0.
uint32_t tag_id_by_name(const tool::string& name);
uint32_t tag_id_by_name(const char* name);
// The tag id of one of the built-in names given as bytes (any case), found without the DOM
// lock; -1 for any other name (tag_id_by_name looks those up).
int32_t builtin_tag_id(const char* name, int length);
// The attribute id of one of the fixed attribute names given as bytes (any case), found
// without the DOM lock; -1 for any other name (attribute_id_by_cstr enters those).
int fixed_attribute_id(const char* name, int length);

// The lower-case name of a tag id; "{undefined}" for an id past the names.
tool::string tag_name_by_id(uint32_t id);

// The row's display model; inline (3) when the id has no row.
int32_t tag_display_model(uint32_t id);
// The row's element class; paragraph (1) when the id has no row.
int32_t tag_element_class(uint32_t id);

// The row's default style (null while none is built, and for an id without a row).
tool::handle<style> tag_default_style(uint32_t id);
// Gives a row its default style; false when the id has no row.
[[nodiscard]] bool set_tag_default_style(uint32_t id, style* default_style);

// The number of rows.
int element_definition_count();

// Releases the rows and the tag names; the next init_element_definitions fills them again.
void release_element_definitions();

// Pseudo-class names in the order of their shared strings, then the keyword "none".
#define VANTLE_PSEUDO_CLASSES(X)                                                                   \
    X(link, "link")                                                                                \
    X(hover, "hover")                                                                              \
    X(active, "active")                                                                            \
    X(visited, "visited")                                                                          \
    X(focus, "focus")                                                                              \
    X(tab_focus, "tab-focus")                                                                      \
    X(popup, "popup")                                                                              \
    X(current, "current")                                                                          \
    X(checked, "checked")                                                                          \
    X(disabled, "disabled")                                                                        \
    X(expanded, "expanded")                                                                        \
    X(collapsed, "collapsed")                                                                      \
    X(incomplete, "incomplete")                                                                    \
    X(animating, "animating")                                                                      \
    X(focusable, "focusable")                                                                      \
    X(read_only, "read-only")                                                                      \
    X(empty, "empty")                                                                              \
    X(anchor, "anchor")                                                                            \
    X(synthetic, "synthetic")                                                                      \
    X(owns_popup, "owns-popup")                                                                    \
    X(busy, "busy")                                                                                \
    X(negation, "not")                                                                             \
    X(root, "root")                                                                                \
    X(has_child, "has-child")                                                                      \
    X(has_children, "has-children")                                                                \
    X(has_child_of_type, "has-child-of-type")                                                      \
    X(has_children_of_type, "has-children-of-type")                                                \
    X(only_of_type, "only-of-type")                                                                \
    X(only_child, "only-child")                                                                    \
    X(drag_over, "drag-over")                                                                      \
    X(drop_target, "drop-target")                                                                  \
    X(moving, "moving")                                                                            \
    X(copying, "copying")                                                                          \
    X(drag_source, "drag-source")                                                                  \
    X(drop_marker, "drop-marker")                                                                  \
    X(first_child, "first-child")                                                                  \
    X(last_child, "last-child")                                                                    \
    X(nth_child, "nth-child")                                                                      \
    X(nth_last_child, "nth-last-child")                                                            \
    X(odd, "odd")                                                                                  \
    X(even, "even")                                                                                \
    X(rtl, "rtl")                                                                                  \
    X(ltr, "ltr")                                                                                  \
    X(lang, "lang")                                                                                \
    X(before, "before")                                                                            \
    X(after, "after")                                                                              \
    X(none_keyword, "none")

enum pseudo_class_name : int {
#define VANTLE_PSEUDO_CONSTANT(constant, text) pseudo_##constant,
    VANTLE_PSEUDO_CLASSES(VANTLE_PSEUDO_CONSTANT)
#undef VANTLE_PSEUDO_CONSTANT
        pseudo_class_name_count,
};

// The shared string of a pseudo-class name (or of "none"); the empty string outside the table.
// Equal names share one string block, so the selector parser may compare blocks.
const tool::string& pseudo_class_text(pseudo_class_name which);

} // namespace html
