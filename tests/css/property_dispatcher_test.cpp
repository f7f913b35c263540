// The property-name table and the dispatcher: names and ids, one table per rule (box sides,
// font, background and foreground, borders, radii, outline, list-style, overflow, pooled
// texts, context-menu, opacity, size, text-selection, handler slots), and every id applied
// with a representative value.
#include "css/parse/css_properties.h"

#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_value_lists.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace html;

std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// A size value as "unit:value" of its primary length, "-" when unset.
std::string text_of(const size_value& s) {
    if (s.primary.is_undefined()) return "-";
    return std::to_string(s.primary.unit) + ":" + std::to_string(s.primary.value);
}

template <int n>
std::string sides(const size_value (&s)[n]) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? " " : "") + text_of(s[i]);
    return out;
}

std::string colour_text(uint32_t c) {
    if (c == NO_COLOR) return "-";
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%06X", unsigned(c));
    return buffer;
}

template <int n>
std::string colours(const uint32_t (&c)[n]) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? " " : "") + colour_text(c[i]);
    return out;
}

template <int n>
std::string codes(const int32_t (&c)[n]) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? " " : "") + (c[i] == UNDEFINED_INT ? std::string("-") : std::to_string(c[i]));
    return out;
}

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override { owner = new document("http://h.com/dir/page.htm"); }

    // A new record with the declaration applied (the value read as a style sheet's).
    tool::handle<style> declare(const std::string& name, const std::string& value) {
        tool::handle<style> record(new style());
        apply(*record, name, value);
        return record;
    }

    // The value is read as it stands in a sheet, followed by its ";".
    void apply(style& record, const std::string& name, const std::string& value) {
        std::u16string w = wide(value + ";");
        css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), owner.ptr(),
                          "http://h.com/css/s.css", "k", 1);
        tool::array<tool::value> items;
        bool important = false;
        ASSERT_TRUE(parse_css_values(parser, items, important, nullptr, false))
            << name << ": " << value;
        apply_css_declaration(owner.ptr(), parser.url, &record, name.c_str(), items.head(),
                              items.size());
    }

    tool::handle<document> owner;
};

TEST_F(Dispatcher, NamesAndIds) {
    EXPECT_EQ(css_property_code_of("direction"), 0);
    EXPECT_EQ(css_property_code_of("font-family"), 2);
    EXPECT_EQ(css_property_code_of("FONT-Family"), 2);
    EXPECT_EQ(css_property_code_of("background-clip"), 40);
    EXPECT_EQ(css_property_code_of("hover-on!"), 164);
    EXPECT_EQ(css_property_code_of("mapping"), 186);
    EXPECT_EQ(css_property_code_of("colour"), -1);
    EXPECT_EQ(css_property_code_of(""), -1);
    // Names that are not lower-case ASCII throughout are looked up lower-cased up to a zero.
    const struct {
        tool::string name;
        int id;
    } spellings[] = {
        {tool::string("Direction"), 0},         {tool::string("font-familY"), 2},
        {tool::string("direction\0x", 11), 0},  {tool::string("\0direction", 10), -1},
        {tool::string("directi\xc3\xb6n"), -1}, {tool::string("DIRECTION "), -1},
    };
    for (const auto& spelling : spellings)
        EXPECT_EQ(css_property_code_of(spelling.name), spelling.id) << spelling.name.c_str();
    for (int id = 0; id < css_property_count; ++id)
        EXPECT_EQ(css_property_code_of(style_name_by_id(id)), id) << id;
    EXPECT_STREQ(style_name_by_id(134).c_str(), "opacity");
}

TEST_F(Dispatcher, UnknownNamesAndBadInputChangeNothing) {
    tool::handle<style> empty(new style());
    EXPECT_FALSE(declare("colour", "red")->differs(*empty));
    EXPECT_EQ(declare("COLOR", "red")->chars.color, 0x0000FFu);
    // A null record, no values and ids out of range are ignored.
    tool::value red = tool::value::make_color(0xFF);
    apply_css_property(owner.ptr(), "", nullptr, prop_color, &red, 1);
    tool::handle<style> record(new style());
    apply_css_property(owner.ptr(), "", record.ptr(), prop_color, &red, 0);
    apply_css_property(owner.ptr(), "", record.ptr(), -1, &red, 1);
    apply_css_property(owner.ptr(), "", record.ptr(), 187, &red, 1);
    EXPECT_FALSE(record->differs(*empty));
    // A value that does not convert leaves the field as it was.
    tool::handle<style> kept = declare("color", "blue");
    apply(*kept, "color", "12px");
    EXPECT_EQ(kept->chars.color, 0xFF0000u);
}

struct rule_case {
    const char* name;
    const char* value;
    const char* expected;
};

TEST_F(Dispatcher, BoxSideRule) {
    // margin in side order left, top, right, bottom.
    const rule_case cases[] = {
        {"margin", "1px", "7:1 7:1 7:1 7:1"},
        {"margin", "1px 2px", "7:2 7:1 7:2 7:1"},
        {"margin", "1px 2px 3px", "7:2 7:1 7:2 7:3"},
        {"margin", "1px 2px 3px 4px", "7:4 7:1 7:2 7:3"},
        {"margin", "1px 2px 3px 4px 5px", "- - - -"},
        {"margin", "red", "- - - -"},
        {"padding", "1px 2px", "7:2 7:1 7:2 7:1"},
        {"border-width", "1px 2px 3px 4px", "7:4 7:1 7:2 7:3"},
        {"hit-margin", "5px", "7:5 7:5 7:5 7:5"},
    };
    for (const rule_case& c : cases) {
        tool::handle<style> s = declare(c.name, c.value);
        std::string got = std::string(c.name) == "padding"        ? sides(s->rect.padding)
                          : std::string(c.name) == "border-width" ? sides(s->rect.border_width)
                          : std::string(c.name) == "hit-margin"   ? sides(s->rect.hit_margin)
                                                                  : sides(s->rect.margin);
        EXPECT_EQ(got, c.expected) << c.name << ": " << c.value;
    }
    const rule_case colours_cases[] = {
        {"border-color", "red", "0000FF 0000FF 0000FF 0000FF"},
        {"border-color", "red blue", "FF0000 0000FF FF0000 0000FF"},
        // Two colours of which one fails: no copies to bottom and right.
        {"border-color", "red 3px", "- 0000FF - -"},
        {"border-color", "red blue lime", "FF0000 0000FF FF0000 00FF00"},
        {"border-color", "red blue lime black", "000000 0000FF FF0000 00FF00"},
    };
    for (const rule_case& c : colours_cases)
        EXPECT_EQ(colours(declare(c.name, c.value)->rect.border_color), c.expected) << c.value;
}

TEST_F(Dispatcher, FontInEachForm) {
    struct font_case {
        const char* value;
        const char* expected; // family|size|line height|weight|style
    };
    const font_case cases[] = {
        {"bold italic 12px 2em Verdana", "Verdana|7:12|1:2000|700|1"},
        {"bold italic 12px Verdana", "Verdana|7:12|-|700|1"},
        {"12px/2em Verdana", "Verdana|7:12|1:2000|-|-"},
        // A plain number has no size form: the line height stays unset.
        {"12px/1.5 Verdana", "Verdana|7:12|-|-|-"},
        {"12px", "|7:12|-|-|-"},
        {"12px Verdana", "Verdana|7:12|-|-|-"},
        {"bold 1px 2px 3px 4px", "|-|-|700|-"},
        {"inherit", "inherit|6:11|6:11|-2147483647|-1"},
    };
    for (const font_case& c : cases) {
        tool::handle<style> record = declare("font", c.value);
        char_style& f = record->chars;
        std::string got = std::string(f.font_family.c_str()) + "|" + text_of(f.font_size) + "|" +
                          text_of(f.line_height) + "|" +
                          (f.font_weight == UNDEFINED_INT ? "-" : std::to_string(f.font_weight)) +
                          "|" +
                          (f.font_style == UNDEFINED_CODE_255 ? "-" : std::to_string(f.font_style));
        EXPECT_EQ(got, c.expected) << c.value;
    }
    // A system font sets the family from its face and the size in pixels.
    tool::handle<style> system_record = declare("font", "system");
    char_style& system = system_record->chars;
    EXPECT_FALSE(system.font_family.is_empty());
    EXPECT_EQ(system.font_size.primary.unit, unit_px);
    EXPECT_GT(system.font_size.primary.value, 0);
    EXPECT_TRUE(system.font_weight == 400 || system.font_weight == 700);
    // Families are pooled: equal texts share one string.
    EXPECT_EQ(declare("font-family", "Arial, serif")->chars.font_family.c_str(),
              declare("font-family", "Arial,serif")->chars.font_family.c_str());
    EXPECT_STREQ(declare("font-family", "inherit")->chars.font_family.c_str(), "inherit");
}

TEST_F(Dispatcher, BackgroundAndForeground) {
    tool::handle<style> s = declare("background-color", "red blue");
    EXPECT_EQ(colours(s->rect.background_corner_colors), "0000FF 0000FF 0000FF 0000FF");
    s = declare("background-color", "red blue lime black");
    // Corners top-left, top-right, bottom-right, bottom-left, as the items.
    EXPECT_EQ(colours(s->rect.background_corner_colors), "0000FF FF0000 00FF00 000000");

    const rule_case positions[] = {
        {"background-position", "10px", "7:10 3:50 - - -"},
        {"background-position", "1px 2px 3px", "7:1 7:2 7:3 - -"},
        {"background-position", "1px 2px 3px 4px", "7:4 7:1 7:2 7:3 -"},
        {"background-position", "1px 2px 3px 4px 5px", "7:4 7:1 7:2 7:3 7:5"},
        {"foreground-position", "1px 2px 3px 4px", "7:4 7:1 7:2 7:3 -"},
    };
    for (const rule_case& c : positions) {
        tool::handle<style> r = declare(c.name, c.value);
        image_layer& layer = c.name[0] == 'b' ? r->rect.background : r->rect.foreground;
        EXPECT_EQ(sides(layer.position), c.expected) << c.name << ": " << c.value;
    }
    const rule_case offsets[] = {
        {"background-offset", "1px", "7:1 7:1 7:1 7:1"},
        {"background-offset", "1px 2px", "7:2 7:1 7:2 7:1"},
        {"background-offset", "1px 2px 3px 4px", "7:4 7:1 7:2 7:3"},
        // Three items set only the left offset.
        {"background-offset", "1px 2px 3px", "7:1 - - -"},
        {"foreground-offset", "1px 2px", "7:2 7:1 7:2 7:1"},
    };
    for (const rule_case& c : offsets) {
        tool::handle<style> r = declare(c.name, c.value);
        image_layer& layer = c.name[0] == 'b' ? r->rect.background : r->rect.foreground;
        EXPECT_EQ(sides(layer.offset), c.expected) << c.name << ": " << c.value;
    }
    const rule_case sizes[] = {
        {"background-size", "10px", "7:10 7:10"},
        {"background-size", "10px 20px", "7:10 7:20"},
        {"background-size", "10px 20px 30px", "7:10 -"},
        {"foreground-size", "5px 6px", "7:5 7:6"},
    };
    for (const rule_case& c : sizes) {
        tool::handle<style> r = declare(c.name, c.value);
        image_layer& layer = c.name[0] == 'b' ? r->rect.background : r->rect.foreground;
        EXPECT_EQ(sides(layer.size), c.expected) << c.name << ": " << c.value;
    }
    // The shorthands read images relative to the sheet.
    s = declare("background", "url(a.png) red");
    EXPECT_NE(s->rect.background.image.table(), nullptr);
    EXPECT_EQ(s->rect.background_corner_colors[0], 0x0000FFu);
    s = declare("foreground", "url(f.png) no-repeat");
    EXPECT_NE(s->rect.foreground.image.table(), nullptr);
    EXPECT_EQ(declare("background-image", "url(b.png)")->rect.background.image.index(),
              declare("background-image", "url(/css/b.png)")->rect.background.image.index());
    // Repeats are read until one fails.
    EXPECT_NE(declare("background-repeat", "no-repeat")->rect.background.repeat, UNDEFINED_INT);
    EXPECT_EQ(declare("foreground-repeat", "bogus")->rect.foreground.repeat, UNDEFINED_INT);
    s = declare("background-image-transformation", "flip-x() ~");
    ASSERT_TRUE(s->rect.background.transformation);
    EXPECT_EQ(s->rect.background.transformation->kind(), 6);
    EXPECT_EQ(s->rect.background.transformation_continues, 1u);
}

TEST_F(Dispatcher, BordersRadiiAndOutline) {
    tool::handle<style> s = declare("border", "2px solid red");
    EXPECT_EQ(sides(s->rect.border_width), "7:2 7:2 7:2 7:2");
    EXPECT_EQ(colours(s->rect.border_color), "0000FF 0000FF 0000FF 0000FF");
    EXPECT_EQ(s->rect.border_style[0], s->rect.border_style[3]);
    EXPECT_NE(s->rect.border_style[0], UNDEFINED_INT);

    const char* names[4] = {"border-left", "border-top", "border-right", "border-bottom"};
    for (int side = 0; side < 4; ++side) {
        tool::handle<style> one = declare(names[side], "3px solid blue");
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(one->rect.border_width[k].primary.value, k == side ? 3 : 0)
                << names[side] << " side " << k;
    }
    // border-style takes its first item for all four sides.
    s = declare("border-style", "dotted solid");
    int32_t dotted = s->rect.border_style[0];
    EXPECT_NE(dotted, UNDEFINED_INT);
    EXPECT_EQ(codes(s->rect.border_style),
              codes(declare("border-style", "dotted")->rect.border_style));
    EXPECT_NE(dotted, declare("border-style", "solid")->rect.border_style[0]);

    // Radii: x and y of top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(sides(declare("border-radius", "4px")->rect.border_radius),
              "7:4 7:4 7:4 7:4 7:4 7:4 7:4 7:4");
    EXPECT_EQ(sides(declare("border-top-right-radius", "5px")->rect.border_radius),
              "- - 7:5 7:5 - - - -");
    EXPECT_EQ(sides(declare("border-bottom-left-radius", "5px")->rect.border_radius),
              "- - - - - - 7:5 7:5");
    EXPECT_EQ(sides(declare("border-top-left-radius-y", "6px")->rect.border_radius),
              "- 7:6 - - - - - -");
    EXPECT_EQ(sides(declare("border-bottom-right-radius-x", "6px")->rect.border_radius),
              "- - - - 7:6 - - -");

    s = declare("outline", "1px solid red");
    EXPECT_EQ(text_of(s->rect.outline_width), "7:1");
    EXPECT_EQ(s->rect.outline_color, 0x0000FFu);
    EXPECT_NE(s->rect.outline_style, UNDEFINED_INT);
    s = declare("outline-shift", "1px 2px");
    EXPECT_EQ(text_of(s->rect.outline_shift_x) + " " + text_of(s->rect.outline_shift_y), "7:1 7:2");
    s = declare("outline-shift", "1px 2px 3px");
    EXPECT_EQ(text_of(s->rect.outline_shift_x), "-");
    s = declare("border-spacing", "4px");
    EXPECT_EQ(text_of(s->rect.border_spacing_x) + " " + text_of(s->rect.border_spacing_y),
              "7:4 7:4");
    s = declare("border-spacing", "4px 5px 6px");
    EXPECT_EQ(text_of(s->rect.border_spacing_x) + " " + text_of(s->rect.border_spacing_y),
              "7:4 7:5");
}

TEST_F(Dispatcher, ListStyleOverflowAndScrollManners) {
    tool::handle<style> s = declare("list-style", "square inside");
    EXPECT_EQ(s->para.list_style_type, 3);
    EXPECT_EQ(s->para.list_style_position, 1);
    s = declare("list-style-image", "url(m.png)");
    EXPECT_NE(s->para.list_style_image.table(), nullptr);
    EXPECT_STREQ(s->para.list_style_image.url().c_str(), "http://h.com/css/m.png");
    EXPECT_EQ(s->para.list_style_image.index(),
              declare("list-style-image", "url(m.png)")->para.list_style_image.index());

    s = declare("overflow", "hidden");
    EXPECT_EQ(s->rect.overflow_x, 2);
    EXPECT_EQ(s->rect.overflow_y, 2);
    s = declare("overflow", "auto scroll-manner(step-h: 10px)");
    EXPECT_EQ(s->rect.overflow_x, 4);
    EXPECT_EQ(s->rect.overflow_y, 4);
    EXPECT_EQ(s->rect.scroll_manner_x.type(), uint32_t(tool::type_function));
    EXPECT_TRUE(s->rect.scroll_manner_x == s->rect.scroll_manner_y);
    s = declare("overflow-y", "scroll");
    EXPECT_EQ(s->rect.overflow_x, UNDEFINED_INT);
    EXPECT_EQ(s->rect.overflow_y, 3);
    s = declare("scroll-manner", "scroll-manner(step-v: 2px)");
    EXPECT_EQ(s->rect.scroll_manner_y.type(), uint32_t(tool::type_function));
    EXPECT_TRUE(s->rect.scroll_manner_x == s->rect.scroll_manner_y);
    s = declare("scroll-manner-x", "scroll-manner(step-v: 2px)");
    EXPECT_TRUE(s->rect.scroll_manner_y.is_undefined());
}

TEST_F(Dispatcher, PooledTexts) {
    tool::handle<style> a = declare("behavior", "\"button\" \"check\"");
    EXPECT_STREQ(a->rect.behavior.c_str(), "button check");
    EXPECT_EQ(a->rect.behavior.c_str(), declare("behavior", "button check")->rect.behavior.c_str());
    EXPECT_STREQ(declare("behavior", "none")->rect.behavior.c_str(), "none");
    EXPECT_TRUE(declare("behavior", "12px")->rect.behavior.is_empty());

    tool::handle<style> p = declare("prototype", "Button url(b.tis)");
    EXPECT_STREQ(p->rect.prototype.c_str(), "Button");
    EXPECT_STREQ(p->rect.prototype_url.c_str(), "http://h.com/css/b.tis");
    EXPECT_EQ(p->rect.prototype.c_str(), declare("prototype", "Button")->rect.prototype.c_str());
    p = declare("prototype", "none");
    EXPECT_STREQ(p->rect.prototype.c_str(), "none");
    EXPECT_TRUE(p->rect.prototype_url.is_empty());

    tool::handle<style> m = declare("context-menu", "none");
    EXPECT_STREQ(m->rect.context_menu_selector.c_str(), "none");
    EXPECT_STREQ(m->rect.context_menu_url.c_str(), "none");
    m = declare("context-menu", "url(menu.htm)");
    EXPECT_STREQ(m->rect.context_menu_url.c_str(), "http://h.com/css/menu.htm");
    EXPECT_TRUE(m->rect.context_menu_selector.is_empty());
    m = declare("context-menu", "selector(#menu)");
    EXPECT_STREQ(m->rect.context_menu_selector.c_str(), "#menu");

    EXPECT_EQ(declare("role", "button")->rect.role.c_str(),
              declare("role", "button")->rect.role.c_str());
    EXPECT_TRUE(declare("role", "none")->rect.role.is_empty());
    EXPECT_EQ(declare("content", "'x'")->rect.content.c_str(),
              declare("content", "'x'")->rect.content.c_str());
    EXPECT_STREQ(declare("style-set", "'tabs'")->para.style_set_name.c_str(), "tabs");
    EXPECT_STREQ(declare("accept-drop", "none")->rect.accept_drop.c_str(), "none");
    EXPECT_STREQ(declare("vertical-scrollbar", "v-bar")->rect.vertical_scrollbar.c_str(), "v-bar");
}

TEST_F(Dispatcher, NumbersSizesAndSelection) {
    const struct {
        const char* value;
        uint32_t opacity;
    } opacities[] = {{"1.5", 255}, {"-1", 0}, {"0.5", 127}, {"0", 0}, {"1", 255}};
    for (const auto& c : opacities)
        EXPECT_EQ(declare("opacity", c.value)->rect.opacity, c.opacity) << c.value;

    EXPECT_EQ(declare("z-index", "7")->rect.z_index, 7);
    tool::handle<style> s = declare("size", "10px");
    EXPECT_EQ(text_of(s->rect.width) + " " + text_of(s->rect.height), "7:10 7:10");
    s = declare("size", "10px 20px");
    EXPECT_EQ(text_of(s->rect.width) + " " + text_of(s->rect.height), "7:10 7:20");
    // A calc() value is a compiled program that sizes take as a calc length.
    s = declare("width", "calc(100% - 10px)");
    EXPECT_EQ(s->rect.width.primary.unit, unit_calc);
    s = declare("width", "5px");
    apply(*s, "size", "1px 2px 3px");
    EXPECT_EQ(text_of(s->rect.width) + " " + text_of(s->rect.height), "- -");

    s = declare("text-selection", "red blue");
    EXPECT_EQ(s->chars.selection_color, 0x0000FFu);
    EXPECT_EQ(s->chars.selection_background_color, 0xFF0000u);
    s = declare("text-selection", "red");
    EXPECT_EQ(s->chars.selection_background_color, NO_COLOR);

    const rule_case clears[] = {{"clear", "left", "1"},    {"clear", "before", "1"},
                                {"clear", "after", "2"},   {"clear", "both", "3"},
                                {"clear", "none", "0"},    {"clear", "inherit", "-2147483647"},
                                {"clear", "sideways", "-"}};
    for (const rule_case& c : clears) {
        int32_t code = declare(c.name, c.value)->rect.clear;
        EXPECT_EQ(code == UNDEFINED_INT ? std::string("-") : std::to_string(code), c.expected)
            << c.value;
    }
    const rule_case positions[] = {{"position", "static", "0"},   {"position", "relative", "1"},
                                   {"position", "absolute", "2"}, {"position", "fixed", "3"},
                                   {"position", "popup", "4"},    {"position", "sticky", "-"}};
    for (const rule_case& c : positions) {
        int32_t code = declare(c.name, c.value)->rect.position;
        EXPECT_EQ(code == UNDEFINED_INT ? std::string("-") : std::to_string(code), c.expected)
            << c.value;
    }
}

TEST_F(Dispatcher, HandlerSlotsTakeProgramsOnly) {
    tool::handle<style_sheet> program(new style_sheet());
    tool::value handler = tool::value::make_resource(tool::type_native_object, program.ptr());
    tool::handle<style> s(new style());
    for (int id = prop_on_hover_on; id <= prop_on_animation_start; ++id) {
        apply_css_property(owner.ptr(), "", s.ptr(), id, &handler, 1);
        EXPECT_EQ(s->actions.handlers[id - prop_on_hover_on].ptr(), program.ptr()) << id;
    }
    tool::value other = tool::value::make_int(1);
    apply_css_property(owner.ptr(), "", s.ptr(), prop_on_click, &other, 1);
    EXPECT_EQ(s->actions.handlers[prop_on_click - prop_on_hover_on].ptr(), nullptr);
    EXPECT_EQ(s->actions.handlers[prop_on_hover_on - prop_on_hover_on].ptr(), program.ptr());
}

// One representative value per property, in id order; the four properties without effect
// change nothing.
TEST_F(Dispatcher, EveryIdSetsItsFields) {
    const char* const values[css_property_count] = {
        "rtl", "12px Arial", "Arial", "12px", "italic", "small-caps", "bold", "2px", "2em", "10px",
        "10px", "10px", "10px", "center", "underline", "1em", "ellipsis", "middle", "center", "pre",
        // 20-40
        "red", "fixed", "red", "red", "red", "red", "red", "url(a.png)", "10px 20px", "10px",
        "10px", "10px", "10px", "no-repeat", "1px", "1px", "1px", "1px", "1px", "10px",
        "padding-box",
        // 41-62
        "red", "1px solid red", "1px solid red", "red", "solid", "1px", "collapse", "red",
        "1px solid red", "red", "solid", "1px", "1px solid red", "red", "solid", "1px", "solid",
        "1px solid red", "red", "solid", "1px", "1px",
        // 63-92
        "both", "left", "1px", "1px", "1px", "1px", "1px", "1px", "1px", "1px", "1px", "1px",
        "square", "url(m.png)", "inside", "square", "10px", "10px", "10px", "hidden", "hidden",
        "hidden", "scroll-manner(step-h: 1px)", "scroll-manner(step-h: 1px)",
        "scroll-manner(step-h: 1px)", "pointer", "block", "horizontal", "button", "hidden",
        // 93-114
        "red", "1px", "solid", "1px", "1px solid red", "url(f.png)", "fixed", "red", "url(f.png)",
        "10px 20px", "10px", "10px", "10px", "10px", "no-repeat", "1px", "1px", "1px", "1px", "1px",
        "10px", "padding-box",
        // 115-150
        "button", "5", "blend", "Button", "pointer", "flip-x()", "flip-y()", "absolute", "1px",
        "1px", "1px", "1px", "'x'", "v-bar", "h-bar", "1px", "1px", "1px", "selector(#m)", "0.5",
        "always", "always", "avoid", "'tabs'", "block-inside", "1px", "uppercase", "'text'",
        "only-copy", "append", "1px 2px", "1px", "1px", "red", "1px", "solid",
        // 151-163
        "2px", "2px", "2px", "2px", "2px", "2px", "2px", "2px", "2px", "2px", "2px", "2px", "2px",
        // 164-181: handler programs, given below
        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        // 182-186
        "none", "red", "red", "red blue", "left-to-right"};
    tool::handle<style> empty(new style());
    tool::handle<style_sheet> program(new style_sheet());
    for (int id = 0; id < css_property_count; ++id) {
        tool::handle<style> s(new style());
        if (id >= prop_on_hover_on && id <= prop_on_animation_start) {
            tool::value handler =
                tool::value::make_resource(tool::type_native_object, program.ptr());
            apply_css_property(owner.ptr(), "", s.ptr(), id, &handler, 1);
        } else {
            apply(*s, style_name_by_id(id).c_str(), values[id]);
        }
        bool changed = s->differs(*empty) || s->transition;
        bool without_effect = id == prop_font_variant || id == prop_letter_spacing ||
                              id == prop_border_collapse || id == prop_foreground_color;
        EXPECT_EQ(changed, !without_effect)
            << id << " " << style_name_by_id(id).c_str() << ": " << values[id];
    }
}

} // namespace
