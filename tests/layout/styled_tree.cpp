// Declaration text applied to style records for the layout tests.
#include "tests/layout/styled_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace layout_test {

namespace {

using html::size_value;

// A string of nothing but blanks has no first character to keep, and substr from npos would throw,
// so it returns early. Otherwise both ends exist: in " top " they are 1 and 3, which gives three
// characters.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\n");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\n");
    return s.substr(a, b - a + 1);
}

// Text that leaves the value undefined is reported with the text itself, and the undefined value
// is still returned. The check is non-fatal because a fatal one cannot be used in a function that
// returns a value.
size_value length(const std::string& value) {
    size_value out;
    html::parse_length_text(out, value.c_str(), int(value.size()));
    EXPECT_FALSE(out.is_undefined()) << "length " << value;
    return out;
}

struct code_name {
    const char* name;
    int32_t code;
};

// Compares the whole value, case included, with each name in turn. The 0 returned for an unknown
// value is also a real code in some tables, so the recorded failure is what tells the two apart.
int32_t code_of(const std::string& property, const std::string& value, const code_name* table,
                int n) {
    for (int i = 0; i < n; ++i)
        if (value == table[i].name) return table[i].code;
    ADD_FAILURE() << "no code for " << property << ": " << value;
    return 0;
}

const code_name displays[] = {{"none", html::display_none},
                              {"inline", html::display_inline},
                              {"inline-block", html::display_inline_block},
                              {"block", html::display_block},
                              {"list-item", html::display_list_item}};
const code_name overflows[] = {
    {"none", html::overflow_none},     {"visible", html::overflow_visible},
    {"hidden", html::overflow_hidden}, {"scroll", html::overflow_scroll},
    {"auto", html::overflow_auto},     {"hidden-scroll", html::overflow_hidden_scroll}};
const code_name positions[] = {{"static", html::position_static},
                               {"relative", html::position_relative},
                               {"absolute", html::position_absolute},
                               {"fixed", html::position_fixed},
                               {"popup", html::position_popup}};
// Shared by float and clear, which store the same codes.
const code_name sides_codes[] = {{"none", 0}, {"left", 1}, {"right", 2}, {"both", 3}};
const code_name border_styles[] = {{"none", html::border_none},
                                   {"solid", html::border_solid},
                                   {"dotted", html::border_dotted},
                                   {"glow", html::border_glow}};
// The codes are not contiguous: 6, 7 and 8 have no name here, so a test can reach a flow only
// through the names listed.
const code_name flows[] = {{"default", 0}, {"vertical", 1}, {"horizontal", 2}, {"h-flow", 3},
                           {"v-flow", 4},  {"grid", 5},     {"stack", 9},      {"null", 10}};
const code_name aligns[] = {{"top", 16}, {"middle", 32}, {"bottom", 48}, {"baseline", 64}};
const code_name attachments[] = {{"scroll", 0}, {"fixed", 1}, {"local", 2}};
// These codes serve as indexes into the four-element margin, padding and border arrays, so they
// must match the order of the sides in the style record.
const code_name side_names[] = {{"left", html::side_left},
                                {"top", html::side_top},
                                {"right", html::side_right},
                                {"bottom", html::side_bottom}};

// Takes name and value from the function around it. The argument must be a real array: for a
// pointer the sizeof division would not give the number of entries.
#define CODE(table) code_of(name, value, table, int(sizeof(table) / sizeof(table[0])))

void apply_one(html::style& s, const std::string& name, const std::string& value) {
    html::rect_style& r = s.rect;
    // The two arrays are parallel: entry i of one names the field at entry i of the other. A new
    // property goes into both at the same place, and the loop's count of 10 rises with them.
    size_value* sized[] = {&r.width,      &r.height, &r.min_width, &r.min_height, &r.max_width,
                           &r.max_height, &r.left,   &r.top,       &r.right,      &r.bottom};
    const char* sized_names[] = {"width",      "height", "min-width", "min-height", "max-width",
                                 "max-height", "left",   "top",       "right",      "bottom"};
    for (int i = 0; i < 10; ++i)
        if (name == sized_names[i]) {
            *sized[i] = length(value);
            return;
        }
    // One value is written to all four sides; the text is not split into a value per side. A later
    // single-side declaration overrides its own side, as in "margin: 5px; margin-left: 1px",
    // because declarations are applied in order.
    if (name == "margin" || name == "padding" || name == "border-width") {
        size_value* four = name == "margin"    ? r.margin
                           : name == "padding" ? r.padding
                                               : r.border_width;
        for (int side = 0; side < 4; ++side)
            four[side] = length(value);
        return;
    }
    if (name == "border-style") {
        for (int side = 0; side < 4; ++side)
            r.border_style[side] = CODE(border_styles);
        return;
    }
    // The names are put together from the side, so "left" matches margin-left, padding-left,
    // border-left-width and border-left-style. A name that fits no side falls through to the chain
    // below.
    for (const code_name& side : side_names) {
        std::string n = side.name;
        if (name == "margin-" + n) {
            r.margin[side.code] = length(value);
            return;
        }
        if (name == "padding-" + n) {
            r.padding[side.code] = length(value);
            return;
        }
        if (name == "border-" + n + "-width") {
            r.border_width[side.code] = length(value);
            return;
        }
        if (name == "border-" + n + "-style") {
            r.border_style[side.code] = CODE(border_styles);
            return;
        }
    }
    if (name == "display") {
        r.display = CODE(displays);
    } else if (name == "overflow") {
        // One lookup serves both axes, so an unknown value is reported once.
        r.overflow_x = r.overflow_y = CODE(overflows);
    } else if (name == "overflow-x") {
        r.overflow_x = CODE(overflows);
    } else if (name == "overflow-y") {
        r.overflow_y = CODE(overflows);
    } else if (name == "position") {
        r.position = CODE(positions);
    } else if (name == "float") {
        r.float_code = CODE(sides_codes);
    } else if (name == "clear") {
        r.clear = CODE(sides_codes);
    } else if (name == "flow") {
        r.flow.keyword = CODE(flows);
    } else if (name == "vertical-align") {
        r.vertical_align = CODE(aligns);
    } else if (name == "background-attachment") {
        r.background.attachment = CODE(attachments);
    } else if (name == "foreground-attachment") {
        r.foreground.attachment = CODE(attachments);
    } else if (name == "background-color") {
        // #rrggbb or "transparent"; the colour form keeps 0 in the top byte for opaque colours.
        uint32_t colour = value == "transparent"
                              ? 0xFFFFFFFFu
                              : uint32_t(std::strtoul(value.c_str() + 1, nullptr, 16));
        // The + 1 above steps over the '#', so "#102030" becomes 0x00102030. Transparent is all
        // ones, a value that six hex digits cannot produce. The background colour is held per
        // corner, so a plain one fills all of them.
        for (uint32_t& c : r.background_corner_colors)
            c = colour;
    } else if (name == "background-color-top-left") {
        r.background_corner_colors[0] = uint32_t(std::strtoul(value.c_str() + 1, nullptr, 16));
    } else if (name == "border-radius") {
        for (size_value& radius : r.border_radius)
            radius = length(value);
    } else if (name == "opacity") {
        r.opacity = uint32_t(std::atoi(value.c_str()));
    } else if (name == "z-index") {
        r.z_index = std::atoi(value.c_str());
    } else if (name == "direction") {
        s.chars.direction = value == "rtl" ? html::direction_rtl : html::direction_ltr;
    } else if (name == "horizontal-align") {
        // Takes the code as a number, not as a keyword.
        r.horizontal_align = std::atoi(value.c_str());
    } else if (name == "mapping") {
        // The layout field of the mapping word: "left-to-right" (3) or "top-to-right" (4).
        uint32_t code =
            value == "left-to-right" ? html::mapping_left_to_right : html::mapping_top_to_right;
        // Only the layout field of the word is replaced; the rest of the mapping passes through.
        s.chars.mapping = html::with_mapping_field(s.chars.mapping, html::mapping_layout, code);
    } else {
        ADD_FAILURE() << "unknown property " << name;
    }
}

#undef CODE

} // namespace

// Cuts the text at each ';' and each piece at its first ':', then hands the trimmed halves to
// apply_one. A null text counts as empty and leaves the record as it was.
void apply_declarations(html::style& s, const char* text) {
    std::string all = text ? text : "";
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(';', at);
        // The last declaration may lack its ';' and then runs to the end of the text. In that case
        // the next start lies one past the size, which the loop condition accepts as the end.
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(at, end - at);
        at = end + 1;
        size_t colon = part.find(':');
        if (colon == std::string::npos) {
            // Blank pieces, such as the one after "width: 1px; ", are skipped in silence; other
            // text without a colon fails the test, and the remaining declarations are still
            // applied.
            if (!trim(part).empty()) ADD_FAILURE() << "bad declaration " << part;
            continue;
        }
        apply_one(s, trim(part.substr(0, colon)), trim(part.substr(colon + 1)));
    }
}

// The base record is made first and the declarations go over it, so a text such as "display: none"
// replaces the display it starts with.
html::style* styled(const char* text) {
    html::style* s = dom_test::shown_style();
    apply_declarations(*s, text);
    return s;
}

sized_block* make_block(html::block* parent, const char* declarations, int max_width, int min_width,
                        int height, int max_height) {
    sized_block* e = new sized_block();
    e->set_intrinsic(max_width, min_width, height, max_height);
    if (parent) {
        // Inserting a child drops the styles of the elements above it, which the cascade would
        // resolve again; here they are the records the test set, so they are put back.
        std::vector<std::pair<html::block*, tool::handle<html::style>>> kept;
        // Walks from the parent up to the root and keeps a handle to each style, so the records
        // stay alive when the insertion drops them.
        for (html::block* a = parent; a; a = a->parent)
            kept.emplace_back(a, a->style);
        parent->append_child(e);
        for (auto& k : kept)
            if (k.first->is_style_unresolved()) k.first->style = k.second;
    }
    e->style = styled(declarations);
    return e;
}

} // namespace layout_test
