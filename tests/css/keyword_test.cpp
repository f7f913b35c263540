// Keyword readers and text forms: every keyword of every set reads and prints back; the
// multi-part readers (repeat, decoration, weight, cursor, float, flow, page breaks, scroll
// manners, mapping, radii, positions and the shorthands) by their edge cases.
#include "css/values/keyword_values.h"

#include "css/parse/css_name_pool.h"
#include "dom/html_document.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace html;
using tool::value;

std::string narrow(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += char(text[i]);
    return out;
}

value word(const char* text) {
    return value::make_identifier(text);
}

value quoted(const char* text) {
    return value::make_string(tool::ustring(text));
}

value url(const char* text) {
    return value::make_string(tool::ustring(text), url_value_units);
}

value length(int32_t n, int32_t unit) {
    return value::make_length(n, uint32_t(unit));
}

value inherit_value() {
    return length(keyword_inherit, unit_keyword);
}

value function_value(const char* name, std::initializer_list<value> arguments) {
    tool::handle<tool::function_value> f(new tool::function_value());
    f->name = tool::ustring(name);
    for (const value& a : arguments)
        f->pairs.append_unkeyed(a);
    return value::make_function(f.ptr());
}

value_list list_of(const std::vector<value>& items) {
    return value_list(items.data(), int(items.size()));
}

TEST(KeywordSets, EveryKeywordReadsAndPrintsBack) {
    const struct {
        const char* name;
        const keyword_set* set;
    } sets[] = {
        {"border-style", &border_style_keywords},
        {"overflow", &overflow_keywords},
        {"draggable", &draggable_keywords},
        {"drop", &drop_keywords},
        {"display-model", &display_model_keywords},
        {"clip", &image_clip_keywords},
        {"list-style-type", &list_style_type_keywords},
        {"direction", &direction_keywords},
        {"visibility", &visibility_keywords},
        {"display", &display_keywords},
        {"attachment", &background_attachment_keywords},
        {"list-style-position", &list_style_position_keywords},
        {"white-space", &white_space_keywords},
        {"text-wrap", &text_wrap_keywords},
        {"text-transform", &text_transform_keywords},
        {"text-align", &text_align_keywords},
        {"vertical-align", &vertical_align_keywords},
        {"horizontal-align", &horizontal_align_keywords},
        {"text-overflow", &text_overflow_keywords},
        {"background-repeat", &background_repeat_keywords},
        {"cursor", &cursor_keywords},
        {"flow", &flow_keywords},
    };
    for (const auto& s : sets) {
        for (const keyword_row& row : s.set->rows) {
            int32_t field = UNDEFINED_INT;
            ASSERT_TRUE(read_keyword(*s.set, field, word(row.text))) << s.name << " " << row.text;
            EXPECT_EQ(field, row.code) << s.name << " " << row.text;
            // The printed form reads as the same code.
            tool::ustring printed = keyword_text(*s.set, row.code);
            ASSERT_FALSE(printed.is_empty()) << s.name << " " << row.text;
            int32_t again = UNDEFINED_INT;
            EXPECT_TRUE(
                read_keyword(*s.set, again, value::make_string(printed, tool::units_symbol)));
            EXPECT_EQ(again, row.code) << s.name << " " << narrow(printed);
            // Case is ignored except where a row says exact.
            std::string upper = row.text;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            int32_t folded = UNDEFINED_INT;
            EXPECT_EQ(read_keyword(*s.set, folded, word(upper.c_str())), !row.exact)
                << s.name << " " << upper;
        }
        int32_t untouched = 77;
        EXPECT_FALSE(read_keyword(*s.set, untouched, word("no-such-word"))) << s.name;
        EXPECT_EQ(untouched, 77);
    }
}

TEST(KeywordSets, MissingAndInheritForms) {
    const struct {
        bool (*reader)(int32_t&, const value&);
        const char* name;
        bool missing_taken;
        int32_t missing;
        bool inherit_taken;
        int32_t inherit;
    } cases[] = {
        {parse_border_style, "border-style", true, 0, true, INHERIT_INT},
        {parse_overflow, "overflow", true, 0, true, INHERIT_INT},
        {parse_draggable, "draggable", true, 0, true, INHERIT_INT},
        {parse_drop, "drop", false, 0, true, INHERIT_INT},
        {parse_display, "display", true, 0, true, INHERIT_INT},
        {parse_list_style_type, "list-style-type", true, 0, true, INHERIT_INT},
        {parse_text_wrap, "text-wrap", true, 2, false, 0},
        {parse_text_transform, "text-transform", true, 0, true, INHERIT_INT},
        {parse_text_align, "text-align", false, 0, true, -1},
        {parse_vertical_align, "vertical-align", false, 0, true, -1},
        {parse_css_horizontal_align, "horizontal-align", false, 0, true, -1},
        {parse_text_overflow, "text-overflow", true, 0, true, -1},
        {parse_visibility, "visibility", false, 0, false, 0},
        {parse_white_space, "white-space", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        int32_t field = 55;
        EXPECT_EQ(c.reader(field, value::make_missing()), c.missing_taken) << c.name;
        EXPECT_EQ(field, c.missing_taken ? c.missing : 55) << c.name;
        field = 55;
        EXPECT_EQ(c.reader(field, inherit_value()), c.inherit_taken) << c.name;
        EXPECT_EQ(field, c.inherit_taken ? c.inherit : 55) << c.name;
    }
    int32_t overflow = UNDEFINED_INT;
    EXPECT_TRUE(parse_overflow(overflow, length(keyword_auto, unit_keyword)));
    EXPECT_EQ(overflow, overflow_auto);
}

TEST(KeywordReaders, EdgeCases) {
    int32_t f = UNDEFINED_INT;
    EXPECT_TRUE(parse_border_style(f, word("Solid")));
    EXPECT_EQ(f, border_solid);
    EXPECT_FALSE(parse_border_style(f, word("NONE"))); // "none" is matched exactly
    EXPECT_EQ(f, border_solid);

    // A vertical or horizontal alignment that fails keeps the earlier value.
    int32_t align = 32;
    EXPECT_FALSE(parse_vertical_align(align, word("sideways")));
    EXPECT_EQ(align, 32);
    EXPECT_TRUE(parse_vertical_align(align, word("text-bottom")));
    EXPECT_EQ(align, 96);
    int32_t horizontal = 3;
    EXPECT_FALSE(parse_css_horizontal_align(horizontal, word("wide")));
    EXPECT_EQ(horizontal, 3);
    EXPECT_TRUE(parse_css_horizontal_align(horizontal, word("middle")));
    EXPECT_EQ(horizontal, 2);

    // direction and clip take any text, changing the field only for their keywords.
    int32_t direction = 0;
    EXPECT_TRUE(parse_direction(direction, word("sideways")));
    EXPECT_EQ(direction, 0);
    EXPECT_TRUE(parse_direction(direction, word("RTL")));
    EXPECT_EQ(direction, 1);
    EXPECT_FALSE(parse_direction(direction, value::make_int(1)));
    int32_t clip = UNDEFINED_INT;
    EXPECT_TRUE(parse_image_clip(clip, word("padding-box")));
    EXPECT_EQ(clip, 1);

    int32_t type = UNDEFINED_INT;
    EXPECT_TRUE(parse_list_style_type(type, word("x")));
    EXPECT_EQ(type, 'x');
    EXPECT_EQ(narrow(list_style_type_text(type)), "");
    EXPECT_FALSE(parse_list_style_type(type, word("xy")));

    int32_t style = UNDEFINED_CODE_255;
    EXPECT_TRUE(parse_font_style(style, word("Oblique")));
    EXPECT_EQ(style, 1);
    EXPECT_EQ(narrow(font_style_text(style)), "italic");
    EXPECT_EQ(narrow(font_style_text(UNDEFINED_CODE_255)), "");
    EXPECT_FALSE(parse_font_style(style, word("slanted")));

    const struct {
        value v;
        bool taken;
        int32_t weight;
    } weights[] = {
        {word("lighter"), true, 200},
        {word("Bold"), true, 700},
        {word("600"), true, 600},
        {quoted("600"), true, 600},
        {value::make_int(500), true, 500},
        {inherit_value(), true, INHERIT_INT},
        {word("12a"), false, 0},
        {word(""), false, 0},
        {word("99999999999"), true, INT32_MAX},
    };
    for (const auto& c : weights) {
        int32_t w = -5;
        EXPECT_EQ(parse_font_weight(w, c.v), c.taken) << narrow(c.v.to_string());
        EXPECT_EQ(w, c.taken ? c.weight : -5);
    }

    const struct {
        value v;
        int32_t code;
    } breaks[] = {
        {length(50, unit_percent), 50},
        {length(150, unit_percent), 100},
        {length(-5, unit_percent), 0},
        {word("avoid"), 100},
        {word("auto"), -1},
        {word("always"), 0},
    };
    for (const auto& c : breaks) {
        int32_t page = UNDEFINED_INT;
        EXPECT_TRUE(parse_page_break(page, c.v)) << narrow(c.v.to_string());
        EXPECT_EQ(page, c.code);
    }
    int32_t page = UNDEFINED_INT;
    EXPECT_FALSE(parse_page_break(page, word("never")));
}

TEST(KeywordReaders, TextFormsOfTheOpenCodes) {
    EXPECT_EQ(narrow(border_style_text(border_glow)), "glow");
    EXPECT_EQ(narrow(border_style_text(UNDEFINED_INT)), "");
    EXPECT_EQ(narrow(overflow_text(0)), "none");
    EXPECT_EQ(narrow(draggable_text(3)), "move-copy");
    EXPECT_EQ(narrow(draggable_text(0)), "none");
    EXPECT_EQ(narrow(text_transform_text(0)), "none");
    EXPECT_EQ(narrow(clear_text(3)), "both");
    EXPECT_EQ(narrow(direction_text(1)), "rtl");
    EXPECT_EQ(narrow(list_style_position_text(0)), "outside");
    EXPECT_EQ(narrow(text_overflow_text(1)), "ellipsis");
    EXPECT_EQ(narrow(align_text(0)), "");
    EXPECT_EQ(narrow(align_text(-1)), "inherit");
    EXPECT_EQ(narrow(align_text(80)), "text-top");
    EXPECT_EQ(narrow(align_text(7)), "{unknown}");
    EXPECT_EQ(narrow(int_to_text(-12)), "-12");
    EXPECT_EQ(narrow(int_to_text(UNDEFINED_INT)), "");
    EXPECT_EQ(narrow(float_to_text(0.5)).substr(0, 3), "0.5");
}

// The settings with two printed forms: code 0 gives the first, every other code the second,
// and neither unset code prints.
TEST(KeywordReaders, TextFormsOfTheTwoValuedCodes) {
    const struct {
        tool::ustring (*text)(int32_t);
        const char* zero;
        const char* other;
    } cases[] = {
        {font_style_text, "normal", "italic"},
        {direction_text, "ltr", "rtl"},
        {list_style_position_text, "outside", "inside"},
        {text_overflow_text, "clip", "ellipsis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zero);
        EXPECT_EQ(narrow(c.text(0)), c.zero);
        EXPECT_EQ(narrow(c.text(1)), c.other);
        EXPECT_EQ(narrow(c.text(7)), c.other);
        EXPECT_EQ(narrow(c.text(UNDEFINED_INT)), "");
        EXPECT_EQ(narrow(c.text(UNDEFINED_CODE_255)), "");
    }
}

TEST(KeywordReaders, BackgroundRepeat) {
    const struct {
        std::vector<const char*> words;
        int32_t code;
        const char* printed;
    } cases[] = {
        {{"expand", "stretch-top", "stretch-left"}, 0x35, "expand stretch-top stretch-left"},
        {{"stretch", "stretch-top"}, 4, "stretch"},
        {{"stretch", "keep-ratio"}, 0x14, "stretch keep-ratio"},
        {{"expand", "stretch-middle"}, 0x105, "expand stretch-middle"},
        {{"expand", "stretch-right", "stretch-bottom"},
         0xC5,
         "expand stretch-bottom stretch-right"},
        {{"no-repeat"}, 1, "no-repeat"},
        {{"Repeat-X"}, 2, "repeat-x"},
        {{"expand", "repeat-y"}, 3, "repeat-y"},
    };
    for (const auto& c : cases) {
        int32_t repeat = UNDEFINED_INT;
        for (const char* w : c.words)
            EXPECT_TRUE(parse_background_repeat(repeat, word(w))) << w;
        EXPECT_EQ(repeat, c.code) << c.printed;
        EXPECT_EQ(narrow(background_repeat_text(repeat)), c.printed);
        // The printed words read back to the same code.
        int32_t again = UNDEFINED_INT;
        std::string printed = c.printed;
        size_t start = 0;
        while (start < printed.size()) {
            size_t end = printed.find(' ', start);
            if (end == std::string::npos) end = printed.size();
            parse_background_repeat(again, word(printed.substr(start, end - start).c_str()));
            start = end + 1;
        }
        EXPECT_EQ(again, c.code) << c.printed;
    }
    int32_t repeat = 0;
    EXPECT_FALSE(parse_background_repeat(repeat, word("tile")));
}

TEST(KeywordReaders, TextDecoration) {
    const struct {
        std::vector<value> items;
        bool taken;
        int32_t bits;
        const char* printed;
    } cases[] = {
        {{word("underline"), word("overline")}, true, 5, "underline overline"},
        {{word("underline"), word("none")}, true, 0, "none"},
        {{word("underline"), word("NONE")}, false, 0, nullptr}, // "none" is exact
        {{word("line-through"), word("double-underline")},
         true,
         10,
         "double-underline line-through"},
        {{word("underline"), word("blink")}, false, 0, nullptr},
        {{value::make_missing()}, true, 0, "none"},
        {{inherit_value()}, true, INHERIT_INT, ""},
        {{value::make_int(1)}, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        int32_t field = UNDEFINED_INT;
        EXPECT_EQ(parse_text_decoration(field, list_of(c.items)), c.taken);
        if (!c.taken) {
            EXPECT_EQ(field, UNDEFINED_INT);
            continue;
        }
        EXPECT_EQ(field, c.bits);
        EXPECT_EQ(narrow(text_decoration_text(field)), c.printed);
    }
}

TEST(KeywordReaders, Cursors) {
    int32_t cursor = UNDEFINED_INT;
    EXPECT_TRUE(parse_cursor(nullptr, cursor, word("se-resize")));
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(narrow(cursor_text(cursor)), "nw-resize");
    EXPECT_TRUE(parse_cursor(nullptr, cursor, word("auto")));
    EXPECT_EQ(narrow(cursor_text(cursor)), "default");
    EXPECT_EQ(narrow(cursor_text(14)), "move");
    EXPECT_EQ(narrow(cursor_text(33)), "url()");

    // A URL cursor is the view's id for the resolved URL; a remote document may not load a
    // local cursor; without a view the id is 0.
    class cursor_view : public recording_view {
    public:
        int cursor_id(const tool::string& u) override {
            for (int i = 0; i < urls.size(); ++i)
                if (urls[i] == u) return 32 + i;
            urls.push(u);
            return 31 + urls.size();
        }
        tool::array<tool::string> urls;
    };
    tool::handle<cursor_view> v(new cursor_view());
    tool::handle<document> d(new document("http://h.com/dir/page.htm"));
    d->shown_in = v.ptr();
    EXPECT_TRUE(parse_cursor(d, cursor, url("hand.cur")));
    EXPECT_EQ(cursor, 32);
    EXPECT_TRUE(parse_cursor(d, cursor, url("other.cur")));
    EXPECT_EQ(cursor, 33);
    EXPECT_TRUE(parse_cursor(d, cursor, url("hand.cur")));
    EXPECT_EQ(cursor, 32);
    ASSERT_EQ(v->urls.size(), 2);
    EXPECT_EQ(v->urls[0], tool::string("http://h.com/dir/hand.cur"));
    EXPECT_EQ(d->get_cursor(tool::string("file:///c:/x.cur")), 0);
    EXPECT_EQ(d->get_cursor(tool::string()), 0);
    d->shown_in = nullptr;
    EXPECT_EQ(d->get_cursor(tool::string("hand.cur")), 0);
    EXPECT_FALSE(parse_cursor(nullptr, cursor, url("hand.cur")));
}

TEST(KeywordReaders, FloatFlowAndScrollManner) {
    int32_t code = 0;
    tool::string name("old");
    EXPECT_TRUE(parse_float(code, name, word("Right")));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(name.is_empty());
    EXPECT_TRUE(parse_float(code, name, quoted("sidebar")));
    EXPECT_EQ(code, UNDEFINED_INT);
    EXPECT_EQ(name, tool::string("sidebar"));
    EXPECT_EQ(narrow(float_text(code, name)), "sidebar");
    EXPECT_EQ(narrow(float_text(1, tool::string())), "left");
    EXPECT_EQ(narrow(float_side_text(2)), "right");
    EXPECT_FALSE(parse_float(code, name, word("center")));
    EXPECT_TRUE(parse_float(code, name, value::make_missing()));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(parse_float(code, name, inherit_value()));
    EXPECT_EQ(code, INHERIT_INT);

    flow_value flow;
    std::vector<value> rows = {quoted("a b"), quoted("c d")};
    ASSERT_TRUE(parse_flow(flow, list_of(rows)));
    EXPECT_EQ(flow.template_text, tool::string("a b|c d"));
    EXPECT_EQ(flow.keyword, UNDEFINED_INT);
    EXPECT_EQ(flow.kind(), 6);
    EXPECT_EQ(narrow(flow_text(flow)), "a b|c d");
    flow_value twin;
    ASSERT_TRUE(parse_flow(twin, list_of(rows)));
    EXPECT_EQ(twin.template_text.c_str(), flow.template_text.c_str()); // pooled: one string
    std::vector<value> one = {word("horizontal-flow")};
    ASSERT_TRUE(parse_flow(flow, list_of(one)));
    EXPECT_EQ(flow.keyword, 3);
    EXPECT_TRUE(flow.template_text.is_empty());
    EXPECT_EQ(narrow(flow_text(flow)), "horizontal-flow");
    std::vector<value> bad = {word("diagonal")};
    EXPECT_FALSE(parse_flow(flow, list_of(bad)));

    value a = function_value("scroll-manner", {value::make_int(1)});
    value b = function_value("scroll-manner", {value::make_int(1)});
    value held_a, held_b;
    ASSERT_TRUE(parse_scroll_manner(held_a, a));
    ASSERT_TRUE(parse_scroll_manner(held_b, b));
    EXPECT_EQ(held_a.payload_bits(), held_b.payload_bits()); // one pooled value
    EXPECT_TRUE(parse_scroll_manner(held_a, length(keyword_auto, unit_keyword)));
    EXPECT_FALSE(parse_scroll_manner(held_a, quoted("smooth")));
    EXPECT_FALSE(parse_scroll_manner(held_a, function_value("other", {})));

    int32_t overflow = UNDEFINED_INT;
    value manner;
    std::vector<value> pair = {word("auto"), a};
    ASSERT_TRUE(parse_overflow_list(overflow, manner, list_of(pair)));
    EXPECT_EQ(overflow, overflow_auto);
    EXPECT_EQ(manner.payload_bits(), held_b.payload_bits());
}

TEST(KeywordReaders, Mapping) {
    uint32_t mapping = 0;
    std::vector<value> items = {function_value("left-to-right", {word("margin"), word("padding")})};
    ASSERT_TRUE(parse_mapping(mapping, list_of(items)));
    EXPECT_EQ(mapping_field_code(mapping, mapping_margin), mapping_left_to_right);
    EXPECT_EQ(mapping_field_code(mapping, mapping_padding), mapping_left_to_right);
    for (int f = mapping_border; f < mapping_field_count; ++f)
        EXPECT_EQ(mapping_field_code(mapping, f), 0u) << f;
    EXPECT_EQ(narrow(mapping_text(mapping)), "left-to-right(margin,padding) ");

    items = {function_value("top-to-right", {word("background"), word("layout")})};
    ASSERT_TRUE(parse_mapping(mapping, list_of(items)));
    EXPECT_EQ(mapping, (4u << 9) | (4u << 12) | (4u << 21));
    EXPECT_EQ(narrow(mapping_text(mapping)),
              "top-to-right(background-image,background-position,layout) ");

    // The whole-word forms keep the top byte.
    mapping = 0x5A000000u;
    items = {word("left-to-right")};
    ASSERT_TRUE(parse_mapping(mapping, list_of(items)));
    EXPECT_EQ(mapping, 0x5A000000u | 0x6DB6DBu);
    items = {value::make_missing()};
    ASSERT_TRUE(parse_mapping(mapping, list_of(items)));
    EXPECT_EQ(narrow(mapping_text(mapping)),
              "none(margin,padding,border,background-image,background-position,foreground-image,"
              "foreground-position,layout) ");

    uint32_t kept = 0x123;
    items = {function_value("left-to-right", {word("margins")})};
    EXPECT_FALSE(parse_mapping(kept, list_of(items)));
    items = {function_value("sideways", {word("margin")})};
    EXPECT_FALSE(parse_mapping(kept, list_of(items)));
    items = {value::make_int(1)};
    EXPECT_FALSE(parse_mapping(kept, list_of(items)));
    EXPECT_EQ(kept, 0x123u);
}

TEST(MultiPartReaders, BorderRadius) {
    const value px10 = length(10, unit_px), px20 = length(20, unit_px), px30 = length(30, unit_px),
                px5 = length(5, unit_px), slash = word("/");
    const struct {
        std::vector<value> items;
        bool taken;
        int32_t x[4]; // top-left, top-right, bottom-right, bottom-left
        int32_t y[4];
    } cases[] = {
        {{px10}, true, {10, 10, 10, 10}, {10, 10, 10, 10}},
        {{px10, px20}, true, {10, 20, 10, 20}, {10, 20, 10, 20}},
        {{px10, px20, px30}, true, {10, 20, 30, 20}, {10, 20, 30, 20}},
        {{px10, px20, px30, px5}, true, {10, 20, 30, 5}, {10, 20, 30, 5}},
        {{px10, slash, px5}, true, {10, 10, 10, 10}, {5, 5, 5, 5}},
        {{px10, px20, slash, px5, px30}, true, {10, 20, 10, 20}, {5, 30, 5, 30}},
        {{px10, px20, px30, px5, px10}, false, {}, {}},
        {{slash, px5}, false, {}, {}},
        {{px10, slash}, false, {}, {}},
        {{px10, word("round")}, false, {}, {}},
    };
    for (const auto& c : cases) {
        rect_style r;
        r.border_radius[0] = size_value::from_pixels(99);
        EXPECT_EQ(parse_border_radius(r, list_of(c.items)), c.taken) << c.items.size();
        if (!c.taken) {
            EXPECT_EQ(r.border_radius[0], size_value::from_pixels(99));
            continue;
        }
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(r.border_radius[2 * corner].primary.value, c.x[corner]) << corner;
            EXPECT_EQ(r.border_radius[2 * corner + 1].primary.value, c.y[corner]) << corner;
        }
    }
    rect_style r;
    std::vector<value> two = {px10, px20};
    ASSERT_TRUE(parse_corner_radius(r, corner_bottom_left, list_of(two)));
    EXPECT_EQ(r.border_radius[6].primary.value, 10);
    EXPECT_EQ(r.border_radius[7].primary.value, 20);
    std::vector<value> three = {px10, px20, px30};
    EXPECT_FALSE(parse_corner_radius(r, 0, list_of(three)));
    EXPECT_TRUE(parse_radius_component(r, corner_top_right, true, px5));
    EXPECT_EQ(r.border_radius[3].primary.value, 5);
    EXPECT_FALSE(parse_radius_component(r, 4, false, px5));
}

TEST(MultiPartReaders, PositionsAndBackground) {
    size_value x, y;
    EXPECT_TRUE(parse_background_position_pair(x, y, word("left"), word("bottom")));
    EXPECT_EQ(x.primary.percent(), 0);
    EXPECT_EQ(y.primary.percent(), 100);
    EXPECT_TRUE(parse_background_position_pair(x, y, word("bottom"), word("left")));
    EXPECT_EQ(x.primary.percent(), 0);
    EXPECT_EQ(y.primary.percent(), 100);
    EXPECT_TRUE(parse_background_position_pair(x, y, length(5, unit_px), word("center")));
    EXPECT_EQ(x.primary, length_value(unit_px, 5));
    EXPECT_EQ(y.primary.percent(), 50);
    EXPECT_FALSE(parse_background_position(x, word("middle-ish")));

    tool::handle<document> d(new document("http://h.com/dir/page.htm"));
    const value red = value::make_color(0x0000FF);
    {
        // A colour and one position word: the colour fills the four corners, the word sets x
        // (top is 0%) and y becomes 50%.
        style s;
        std::vector<value> items = {red, word("top")};
        ASSERT_TRUE(parse_background(d, s, list_of(items)));
        for (uint32_t c : s.rect.background_corner_colors)
            EXPECT_EQ(c, 0x0000FFu);
        EXPECT_EQ(s.rect.background.position[0].primary.percent(), 0);
        EXPECT_EQ(s.rect.background.position[1].primary.percent(), 50);
        EXPECT_TRUE(s.rect.background.position[2].primary.is_keyword(keyword_auto));
        EXPECT_EQ(s.rect.background.image.index(), -1);
        EXPECT_EQ(s.rect.background.repeat, 0);
    }
    for (auto words :
         {std::vector<const char*>{"left", "bottom"}, std::vector<const char*>{"bottom", "left"}}) {
        style s;
        std::vector<value> items = {word(words[0]), word(words[1])};
        ASSERT_TRUE(parse_background(d, s, list_of(items)));
        EXPECT_EQ(s.rect.background.position[0].primary.percent(), 0) << words[0];
        EXPECT_EQ(s.rect.background.position[1].primary.percent(), 100) << words[0];
    }
    {
        // Further colours go to the top-right, bottom-right and bottom-left corners; an image, a
        // repeat word and an attachment each find their reader.
        style s;
        std::vector<value> items = {
            red,          value::make_color(2), value::make_color(3), value::make_color(4),
            url("b.png"), word("no-repeat"),    word("fixed")};
        ASSERT_TRUE(parse_background(d, s, list_of(items)));
        const uint32_t* c = s.rect.background_corner_colors;
        EXPECT_EQ(c[0], 0x0000FFu);
        EXPECT_EQ(c[1], 2u);
        EXPECT_EQ(c[2], 3u);
        EXPECT_EQ(c[3], 4u);
        EXPECT_EQ(s.rect.background.repeat, 1);
        EXPECT_EQ(s.rect.background.attachment, 1);
        EXPECT_EQ(s.rect.background.image.url(), tool::string("http://h.com/dir/b.png"));
        std::vector<value> wrong = {word("sideways")};
        EXPECT_FALSE(parse_background(d, s, list_of(wrong)));
    }
    {
        // The foreground starts as no-repeat and gives its colour to the text.
        style s;
        std::vector<value> items = {red, word("right")};
        ASSERT_TRUE(parse_foreground(d, s, list_of(items)));
        EXPECT_EQ(s.chars.color, 0x0000FFu);
        EXPECT_EQ(s.rect.foreground.repeat, 1);
        EXPECT_EQ(s.rect.foreground.position[0].primary.percent(), 100);
        EXPECT_EQ(s.rect.background_corner_colors[0], NO_COLOR);
    }
    image_ref ref;
    EXPECT_TRUE(parse_image_value(d, ref, value::make_missing()));
    EXPECT_EQ(ref.index(), -1);
    EXPECT_TRUE(parse_image_value(d, ref, function_value("image-map", {quoted("icons")})));
    EXPECT_FALSE(parse_image_value(d, ref, function_value("image-map", {value::make_int(1)})));
    EXPECT_FALSE(parse_image_value(d, ref, quoted("b.png")));
}

TEST(MultiPartReaders, BorderOutlineAndListStyle) {
    style s;
    std::vector<value> side = {length(1, unit_px), word("solid"), value::make_color(0xFF)};
    ASSERT_TRUE(parse_border_side(s, side_top, list_of(side)));
    EXPECT_EQ(s.rect.border_style[side_top], border_solid);
    EXPECT_EQ(s.rect.border_width[side_top].primary, length_value(unit_px, 1));
    EXPECT_EQ(s.rect.border_color[side_top], 0xFFu);
    std::vector<value> inherit = {inherit_value()};
    ASSERT_TRUE(parse_border_side(s, side_left, list_of(inherit)));
    EXPECT_EQ(s.rect.border_style[side_left], INHERIT_INT);
    EXPECT_TRUE(s.rect.border_width[side_left].primary.is_keyword(keyword_inherit));
    EXPECT_EQ(s.rect.border_color[side_left], INHERIT_COLOR);
    std::vector<value> bad = {word("solid"), word("wavy")};
    EXPECT_FALSE(parse_border_side(s, side_right, list_of(bad)));
    EXPECT_EQ(s.rect.border_style[side_right], border_solid); // set before the failing item

    std::vector<value> outline = {word("dotted"), length(2, unit_px), length(3, unit_px),
                                  value::make_color(0x00FF00)};
    ASSERT_TRUE(parse_outline(s, list_of(outline)));
    EXPECT_EQ(s.rect.outline_style, border_dotted);
    EXPECT_EQ(s.rect.outline_width.primary, length_value(unit_px, 2));
    EXPECT_EQ(s.rect.outline_offset.primary, length_value(unit_px, 3));
    EXPECT_EQ(s.rect.outline_color, 0x00FF00u);

    tool::handle<document> d(new document("http://h.com/page.htm"));
    para_style p;
    std::vector<value> list = {url("dot.png"), word("inside"), word("square")};
    ASSERT_TRUE(parse_list_style(d, p, list_of(list)));
    EXPECT_EQ(p.list_style_position, 1);
    EXPECT_EQ(p.list_style_type, 3);
    EXPECT_EQ(p.list_style_image.url(), tool::string("http://h.com/dot.png"));
}

} // namespace
