// The rich document's tag table: 78 rows, a tag code being its row. Each row holds the tag's
// upper-case name and its display class, by which the HTML import decides how an element
// enters the rich tree. The names are entered into the process-wide rich tag table of the
// foundation at attach, which keeps them in lower case (tool::tag_code_of, tool::tag_name_of).
#pragma once

#include <cstdint>

namespace rubric {

// Display classes of the rows.
enum tag_display_class : int32_t {
    // The rows below write their class as a bare number, not by these enumerators, so changing a
    // value here means changing the last column of every row of that class too. Class 0 belongs to
    // row 76 alone. It is also the value that a zero-filled entry of the class table would show,
    // so an entry left without a row would pass for this class.
    tag_class_cells = 0,     // the CELLS pseudo tag
    // Held by rows 51 to 53, 55 and 56: A, IMG, FONT, MAP and AREA. BASEFONT, row 54, lies between
    // them but has class 4, so a range test on the codes would take in a wrong tag; ask
    // tag_display_class_of instead.
    tag_class_reference = 1, // inline elements kept as element references
    // The largest class, with 35 rows: 26 to 50, 57 to 63, 72, 74 and 75. It is wider than
    // paragraphs and lists, as it also takes in HTML, BODY and HEAD, the table parts TD, TH,
    // CAPTION and TR, and WIDGET. HEAD itself is therefore a block, although elements found inside
    // it, such as TITLE and META, have class 4.
    tag_class_block = 2,
    // Held by the unbroken run of rows 1 to 25, from TT to TEXTAREA. BR and the form fields INPUT,
    // SELECT and TEXTAREA are in it, while A, IMG and FONT are not: code that looks for everything
    // inline has to accept class 1 as well.
    tag_class_inline = 3,     // inline phrase and form elements
    // Held by rows 0, 54, 64 to 71, 73 and 77. tag_display_class_of gives the same answer for a
    // code of 78 or more, so this class alone does not tell a caller whether the code has a row.
    // BASEFONT and OPTION belong here too, though neither is a head element.
    tag_class_unmodelled = 4, // head elements, parameters and UNKNOWN
};

// Rows in code order: code, name, constant suffix, display class.
#define VANTLE_RICH_TAGS(X)                                                                        \
    X(0, "UNKNOWN", unknown, 4)                                                                    \
    X(1, "TT", tt, 3)                                                                              \
    X(2, "I", i, 3)                                                                                \
    X(3, "B", b, 3)                                                                                \
    X(4, "U", u, 3)                                                                                \
    X(5, "STRIKE", strike, 3)                                                                      \
    X(6, "S", s, 3)                                                                                \
    X(7, "BIG", big, 3)                                                                            \
    X(8, "SMALL", small, 3)                                                                        \
    X(9, "SUB", sub, 3)                                                                            \
    X(10, "SUP", sup, 3)                                                                           \
    X(11, "EM", em, 3)                                                                             \
    X(12, "STRONG", strong, 3)                                                                     \
    X(13, "DFN", dfn, 3)                                                                           \
    X(14, "CODE", code, 3)                                                                         \
    X(15, "SAMP", samp, 3)                                                                         \
    X(16, "KBD", kbd, 3)                                                                           \
    X(17, "VAR", var, 3)                                                                           \
    X(18, "CITE", cite, 3)                                                                         \
    X(19, "DEL", del, 3)                                                                           \
    X(20, "INS", ins, 3)                                                                           \
    X(21, "SPAN", span, 3)                                                                         \
    X(22, "BR", br, 3)                                                                             \
    X(23, "INPUT", input, 3)                                                                       \
    X(24, "SELECT", select, 3)                                                                     \
    X(25, "TEXTAREA", textarea, 3)                                                                 \
    X(26, "P", p, 2)                                                                               \
    X(27, "TEXT", text, 2)                                                                         \
    X(28, "UL", ul, 2)                                                                             \
    X(29, "OL", ol, 2)                                                                             \
    X(30, "DL", dl, 2)                                                                             \
    X(31, "DIR", dir, 2)                                                                           \
    X(32, "MENU", menu, 2)                                                                         \
    X(33, "PRE", pre, 2)                                                                           \
    X(34, "PLAINTEXT", plaintext, 2)                                                               \
    X(35, "DIV", div, 2)                                                                           \
    X(36, "CENTER", center, 2)                                                                     \
    X(37, "BLOCKQUOTE", blockquote, 2)                                                             \
    X(38, "DD", dd, 2)                                                                             \
    X(39, "DT", dt, 2)                                                                             \
    X(40, "LI", li, 2)                                                                             \
    X(41, "FORM", form, 2)                                                                         \
    X(42, "HR", hr, 2)                                                                             \
    X(43, "TABLE", table, 2)                                                                       \
    X(44, "H1", h1, 2)                                                                             \
    X(45, "H2", h2, 2)                                                                             \
    X(46, "H3", h3, 2)                                                                             \
    X(47, "H4", h4, 2)                                                                             \
    X(48, "H5", h5, 2)                                                                             \
    X(49, "H6", h6, 2)                                                                             \
    X(50, "ADDRESS", address, 2)                                                                   \
    X(51, "A", a, 1)                                                                               \
    X(52, "IMG", img, 1)                                                                           \
    X(53, "FONT", font, 1)                                                                         \
    X(54, "BASEFONT", basefont, 4)                                                                 \
    X(55, "MAP", map, 1)                                                                           \
    X(56, "AREA", area, 1)                                                                         \
    X(57, "HTML", html, 2)                                                                         \
    X(58, "BODY", body, 2)                                                                         \
    X(59, "HEAD", head, 2)                                                                         \
    X(60, "TD", td, 2)                                                                             \
    X(61, "TH", th, 2)                                                                             \
    X(62, "CAPTION", caption, 2)                                                                   \
    X(63, "TR", tr, 2)                                                                             \
    X(64, "TITLE", title, 4)                                                                       \
    X(65, "ISINDEX", isindex, 4)                                                                   \
    X(66, "BASE", base, 4)                                                                         \
    X(67, "STYLE", style, 4)                                                                       \
    X(68, "META", meta, 4)                                                                         \
    X(69, "LINK", link, 4)                                                                         \
    X(70, "SCRIPT", script, 4)                                                                     \
    X(71, "OPTION", option, 4)                                                                     \
    X(72, "WIDGET", widget, 2)                                                                     \
    X(73, "PARAM", param, 4)                                                                       \
    X(74, "FIELDSET", fieldset, 2)                                                                 \
    X(75, "LEGEND", legend, 2)                                                                     \
    X(76, "CELLS", cells, 0)                                                                       \
    X(77, "_TOTAL", total, 4)

// Tag codes: rich_unknown (0), rich_tt (1) ... rich_total (77).
enum tag_code : uint32_t {
// The value comes from the row's first column, whereas tag_table and the class table are filled by
// position. The two agree only while each code equals its row's place in the list: row 51 gives
// rich_a = 51, and tag_table[51] is "A". A row put in the middle needs all later codes renumbered,
// or names and classes shift against the constants. The constant is built from the third column,
// not from the name, so "_TOTAL" becomes rich_total.
#define VANTLE_RICH_TAG_CONSTANT(code, name, constant, display) rich_##constant = code,
    // Each row expands to one enumerator with its comma, for example rich_table = 43, and the
    // comma after the last one is allowed in an enum. The helper macro is undefined right after
    // use, while the row list stays defined, since rich_tags.cpp expands it twice more for the
    // names and the classes. A new column would have to be added to the parameters of all three
    // helpers.
    VANTLE_RICH_TAGS(VANTLE_RICH_TAG_CONSTANT)
#undef VANTLE_RICH_TAG_CONSTANT
};

// Written by hand, one more than the highest code, 77; nothing derives it from the rows. It sizes
// both tables, is the count handed to fill_rich_tag_table and is the bound in
// tag_display_class_of. With more rows than this the tables fail to compile, but with fewer they
// still build, and the entries at the end are then a null name and class 0. Change it together
// with the rows.
constexpr int tag_table_size = 78;

// The upper-case names by code.
extern const char* const tag_table[tag_table_size];

// The display class of a code; tag_class_unmodelled outside the table.
int32_t tag_display_class_of(uint32_t code);

} // namespace rubric
