// Presentational HTML attributes turned into style values: list nesting and type, align,
// BODY margins and colours, FONT face, size and colour, href and the link state (removing the
// href clears it), disabled and read-only taken once, display against the parent, dir; the
// attribute helpers and parsers; and whether an element's style shows an image.
#include "css/values/attribute_parsers.h"

#include "css/color_values.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace html;

tool::handle<document> parse(const char* text) {
    tool::handle<document> doc(new document("file:///t.htm"));
    element_stack stack(doc.ptr());
    tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text), int(strlen(text)), true);
    builder.parse();
    return doc;
}

std::string text_of(const size_value& s) {
    if (s.primary.is_undefined()) return "-";
    return std::to_string(s.primary.unit) + ":" + std::to_string(s.primary.value);
}

class Presentational : public ::testing::Test {
protected:
    block* by_id(const char* id) {
        block* b = doc->find_by_id(tool::ustring(tool::string(id)), true);
        EXPECT_NE(b, nullptr) << id;
        return b;
    }

    // A fresh record with the element's attributes applied.
    tool::handle<style> apply(const char* id) {
        tool::handle<style> r(new style());
        block* b = by_id(id);
        if (b) b->apply_presentational_attributes(*r);
        return r;
    }

    void load(const char* markup) { doc = parse(markup); }

    tool::handle<document> doc;
};

TEST_F(Presentational, ListsByDepthAndType) {
    load("<body><ul id=u1><li>a<ul id=u2><li>b<ul id=u3><li>c</ul></ul></ul>"
         "<ul><li><ol id=o1><li>x</ol><ol id=o2 type=A><li>y</ol></ul>"
         "<ol id=t1 type=a></ol><ol id=t2 type=DISC></ol><ul id=t3 type=CIRCLE></ul>"
         "<ol id=t4 type=I></ol><ol id=t5 type=1></ol><ol id=t6 type=square></ol></body>");
    struct list_case {
        const char* id;
        int32_t marker;
        const char* top_bottom;
    };
    const list_case cases[] = {
        {"u1", 1, "- -"},
        {"u2", 2, "7:0 7:0"},
        {"u3", 3, "7:0 7:0"},
        {"o1", UNDEFINED_INT, "7:0 7:0"},
        {"o2", 8, "7:0 7:0"},
        {"t1", 7, "- -"},
        {"t2", UNDEFINED_INT, "- -"},
        {"t3", 1, "- -"},
        {"t4", 6, "- -"},
        {"t5", 4, "- -"},
        {"t6", 3, "- -"},
    };
    for (const list_case& c : cases) {
        tool::handle<style> r = apply(c.id);
        EXPECT_EQ(r->para.list_style_type, c.marker) << c.id;
        EXPECT_EQ(text_of(r->rect.margin[side_top]) + " " + text_of(r->rect.margin[side_bottom]),
                  c.top_bottom)
            << c.id;
    }
}

TEST_F(Presentational, AlignOnParagraphsDivisionsAndHeadings) {
    load("<body><div id=a1 align=CENTER>x</div><div id=a2 align=inherit>x</div>"
         "<div id=a3 align=middle>x</div><p id=a4 align=justify>x</p><h3 id=a5 align=right>x</h3>"
         "<h6 id=a6 align=left>x</h6><ul id=a7 align=center></ul></body>");
    const struct {
        const char* id;
        int32_t align;
    } cases[] = {{"a1", 2}, {"a2", 0}, {"a3", 0}, {"a4", 4}, {"a5", 3}, {"a6", 1}, {"a7", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(apply(c.id)->para.text_align, c.align) << c.id;
}

TEST_F(Presentational, BodyMarginsAndColours) {
    load("<html><body id=b leftmargin=0 topmargin=-5 rightmargin=x text=red>t</body></html>");
    tool::handle<style> r = apply("b");
    EXPECT_EQ(text_of(r->rect.margin[side_left]), "7:0");
    EXPECT_EQ(text_of(r->rect.margin[side_top]), "7:-5");
    EXPECT_EQ(text_of(r->rect.margin[side_right]), "7:0"); // no digits read as 0
    EXPECT_EQ(text_of(r->rect.margin[side_bottom]), "-");
    for (uint32_t corner : r->rect.background_corner_colors)
        EXPECT_EQ(corner, NO_COLOR);
    EXPECT_EQ(r->chars.color, 0x0000FFu);
    EXPECT_EQ(text_of(r->rect.height), "4:100");

    load("<html><body id=b bgcolor=#00ff00>t</body></html>");
    tool::handle<style> g(new style());
    g->chars.color = 0x123456;
    g->rect.margin[side_left] = size_value::from_pixels(9);
    by_id("b")->apply_presentational_attributes(*g);
    for (uint32_t corner : g->rect.background_corner_colors)
        EXPECT_EQ(corner, 0x00FF00u);
    EXPECT_EQ(g->chars.color, NO_COLOR); // no "text": unset
    EXPECT_EQ(text_of(g->rect.margin[side_left]), "7:9");
}

TEST_F(Presentational, FontFaceSizeAndColour) {
    load("<body><p><font id=f1 size=+1 face=Arial color=red>a</font>"
         "<font id=f2 size=-2 face=Arial color=inherit>b</font><font id=f3 size=5>c</font>"
         "<font id=f4 size=''>d</font><font id=f5 size=12 color=nothing>e</font></p></body>");
    struct font_case {
        const char* id;
        const char* size;
        uint32_t color;
    };
    const font_case cases[] = {
        {"f1", "5:1", 0x0000FF}, {"f2", "5:-2", INHERIT_COLOR}, {"f3", "6:5", NO_COLOR},
        {"f4", "-", NO_COLOR},   {"f5", "6:12", NO_COLOR},
    };
    for (const font_case& c : cases) {
        tool::handle<style> r = apply(c.id);
        EXPECT_EQ(text_of(r->chars.font_size), c.size) << c.id;
        EXPECT_EQ(r->chars.color, c.color) << c.id;
    }
    tool::handle<style> a = apply("f1"), b = apply("f2");
    EXPECT_STREQ(a->chars.font_family.c_str(), "Arial");
    EXPECT_EQ(a->chars.font_family.c_str(), b->chars.font_family.c_str());
    EXPECT_TRUE(apply("f3")->chars.font_family.is_empty());
}

TEST_F(Presentational, HrefSetsAndClearsTheLinkState) {
    load("<body><a id=h1 href=x.htm>a</a><span id=h2 href=''>b</span>"
         "<div id=h3 href=y.htm>c</div><span id=h4>d</span></body>");
    tool::handle<style> r = apply("h1");
    EXPECT_TRUE(by_id("h1")->state.has(STATE_LINK));
    EXPECT_STREQ(r->rect.behavior.c_str(), "hyperlink");
    EXPECT_EQ(r->rect.behavior.c_str(), apply("h3")->rect.behavior.c_str());
    EXPECT_TRUE(by_id("h3")->state.has(STATE_LINK));
    for (const char* id : {"h2", "h4"}) {
        EXPECT_TRUE(apply(id)->rect.behavior.is_empty()) << id;
        EXPECT_FALSE(by_id(id)->state.has(STATE_LINK)) << id;
    }
    // Removing the href, or emptying it, drops the link state at the next computation.
    block* h1 = by_id("h1");
    h1->attributes.remove(attr_href);
    EXPECT_TRUE(apply("h1")->rect.behavior.is_empty());
    EXPECT_FALSE(h1->state.has(STATE_LINK));
    block* h3 = by_id("h3");
    h3->attributes.set(attr_href, tool::ustring());
    apply("h3");
    EXPECT_FALSE(h3->state.has(STATE_LINK));
}

TEST_F(Presentational, DisabledAndReadOnlyAreTakenOnce) {
    load("<body><input id=i1 disabled readonly><input id=i2></body>");
    block* i1 = by_id("i1");
    apply("i1");
    EXPECT_TRUE(i1->state.has(STATE_DISABLED));
    EXPECT_TRUE(i1->state.has(STATE_READONLY));
    // A script enables the element; later computations keep its state.
    i1->state.set_bits(STATE_DISABLED, false);
    apply("i1");
    EXPECT_FALSE(i1->state.has(STATE_DISABLED));
    EXPECT_TRUE(i1->state.has(STATE_READONLY));

    block* i2 = by_id("i2");
    apply("i2");
    EXPECT_FALSE(i2->state.has(STATE_DISABLED));
    i2->attributes.set(attr_disabled, tool::ustring());
    apply("i2");
    EXPECT_FALSE(i2->state.has(STATE_DISABLED));
}

TEST_F(Presentational, DisplayAgainstTheParent) {
    load("<body><div id=d><div id=s>x</div></div><p id=p>t <span id=ps>y</span></p></body>");
    block* s = by_id("s");
    block* ps = by_id("ps");
    ASSERT_NE(s->parent->class_number(), int(class_paragraph));
    ASSERT_EQ(ps->parent->class_number(), int(class_paragraph));
    struct display_case {
        block* element;
        int32_t before;
        int32_t after;
    };
    // An inline element outside a paragraph is left to the cascade, which makes its final
    // display a block whichever source gave it.
    const display_case cases[] = {
        {s, display_inline, display_inline},  {ps, display_block, display_inline_block},
        {ps, display_inline, display_inline}, {s, display_block, display_block},
        {s, UNDEFINED_INT, UNDEFINED_INT},
    };
    for (const display_case& c : cases) {
        tool::handle<style> r(new style());
        r->rect.display = c.before;
        c.element->apply_presentational_attributes(*r);
        EXPECT_EQ(r->rect.display, c.after) << c.before;
    }
}

TEST_F(Presentational, DirectionFromDir) {
    load("<body><div id=r dir=RTL>x</div><div id=l dir=ltr>y</div><div id=n dir=' rtl'>z</div>"
         "</body>");
    tool::handle<style> r = apply("r");
    EXPECT_EQ(r->chars.direction, 1);
    EXPECT_TRUE(by_id("r")->state.has(STATE_IS_RTL));
    EXPECT_FALSE(by_id("r")->state.has(STATE_IS_LTR));
    EXPECT_EQ(r->rect.horizontal_align, 3);

    tool::handle<style> l = apply("l");
    EXPECT_EQ(l->chars.direction, 0);
    EXPECT_TRUE(by_id("l")->state.has(STATE_IS_LTR));
    EXPECT_EQ(l->rect.horizontal_align, 1);

    block* n = by_id("n");
    n->state.set_bits(STATE_IS_LTR | STATE_IS_RTL, false);
    tool::handle<style> ignored = apply("n");
    EXPECT_EQ(ignored->chars.direction, UNDEFINED_CODE_255);
    EXPECT_EQ(ignored->rect.horizontal_align, 0);
    // A direction state from the parent still aligns.
    n->state.set_rtl(true);
    EXPECT_EQ(apply("n")->rect.horizontal_align, 3);
}

TEST_F(Presentational, StyleUsesImage) {
    load("<body><div id=d>x</div></body>");
    block* d = by_id("d");
    image_ref background(&doc->images, 3), foreground(&doc->images, 4);
    tool::handle<style> s(new style());
    s->rect.background.image = background;
    d->style = s;
    EXPECT_TRUE(d->style_uses_image(nullptr, background));
    EXPECT_FALSE(d->style_uses_image(nullptr, foreground));
    EXPECT_FALSE(d->style_uses_image(nullptr, image_ref(nullptr, 3)));
    s->rect.foreground.image = foreground;
    EXPECT_TRUE(d->style_uses_image(nullptr, foreground));
}

TEST(AttributeParsers, Table) {
    struct int_case {
        const char* text;
        int32_t size, size_ref, integer, or_undefined;
    };
    const int32_t none = 0x7FFFFFFF, undefined = int32_t(0x80000000);
    const int_case cases[] = {
        {"50%", -50, -50, 50, 50},
        {"", none, none, -32768, undefined},
        {"abc", 0, none, 0, undefined},
        {"abc%", 0, none, 0, undefined},
        {"-50", -50, -50, -50, -50},
        {"12px", 12, none, 12, 12},
        {" 7", 7, 7, 7, 7},
        {"99999999999", INT32_MAX, none, INT32_MAX, INT32_MAX},
        {"-99999999999", INT32_MIN, none, INT32_MIN, INT32_MIN},
    };
    for (const int_case& c : cases) {
        tool::string narrow(c.text);
        tool::ustring wide(narrow);
        EXPECT_EQ(parse_size_attribute(narrow), c.size) << c.text;
        EXPECT_EQ(parse_size_attribute_ref(wide), c.size_ref) << c.text;
        EXPECT_EQ(parse_int_attribute(narrow), c.integer) << c.text;
        EXPECT_EQ(parse_int_or_undefined(wide), c.or_undefined) << c.text;
    }
    EXPECT_DOUBLE_EQ(parse_double_or_undefined(u"2.5em"), 2.5);
    EXPECT_EQ(parse_double_or_undefined(u"x"), tool::UNDEFINED_DOUBLE);
    EXPECT_EQ(parse_double_or_undefined(u""), tool::UNDEFINED_DOUBLE);

    const struct {
        const char* text;
        int align, vertical, horizontal;
    } keywords[] = {
        {"left", 1, 0, 1},         {"CENTER", 2, 32, 2},  {"Right", 3, 0, 3},
        {"justify", 4, 0, 4},      {"top", 16, 16, 0},    {"middle", 32, 32, 0},
        {"bottom", 48, 48, 0},     {"auto", 0, 0, 0},     {"baseline", 64, 0, 0},
        {"sub", 112, 0, 0},        {"super", 128, 0, 0},  {"text-top", 80, 0, 0},
        {"text-bottom", 96, 0, 0}, {"inherit", 0, 0, -1}, {"", 0, 0, 0},
        {"lefty", 0, 0, 0},
    };
    for (const auto& k : keywords) {
        tool::string narrow(k.text);
        EXPECT_EQ(parse_align_keyword(narrow), k.align) << k.text;
        EXPECT_EQ(parse_vertical_align_attribute(narrow), k.vertical) << k.text;
        EXPECT_EQ(parse_horizontal_align(tool::ustring(narrow)), k.horizontal) << k.text;
    }
    EXPECT_EQ(parse_color_attribute(u"Red"), 0x0000FFu);
    EXPECT_EQ(parse_color_attribute(u"inherit"), INHERIT_COLOR);
    EXPECT_EQ(parse_color_attribute(u""), NO_COLOR);
    EXPECT_EQ(parse_color_attribute(u"nothing"), NO_COLOR);
    size_value length;
    parse_length_attribute(u"3em", length);
    EXPECT_EQ(text_of(length), "1:3000");
    parse_length_attribute(u"junk", length);
    EXPECT_EQ(text_of(length), "-");
}

TEST(AttributeHelpers, ReadAndSet) {
    attribute_list list;
    EXPECT_TRUE(list.set_text(attr_align, u"justify"));
    EXPECT_FALSE(list.set_text(attr_align, u"justify"));
    const char16_t chars[] = u"middle-ignored";
    EXPECT_TRUE(list.set_slice(attr_valign, chars, 6));
    list.set(attr_class, u"a b");
    list.set(attr_width, u"42");
    list.set(attr_height, u"4x");
    list.set(attr_color, u"#0000ff");
    EXPECT_EQ(list.align_value(9), 4);
    EXPECT_EQ(attribute_list().align_value(9), 9);
    EXPECT_EQ(list.valign_value(9), 32);
    EXPECT_EQ(attribute_list().valign_value(9), 9);
    EXPECT_STREQ(list.class_value().c_str(), "a b");
    EXPECT_TRUE(list.narrow_value(attr_id).is_empty());
    EXPECT_EQ(list.int_value_or(attr_width, -1), 42);
    EXPECT_EQ(list.int_value_or(attr_height, -1), -1);
    EXPECT_EQ(list.int_value_or(attr_id, -1), -1);
    EXPECT_EQ(list.color_value(attr_color), 0xFF0000u);
    EXPECT_EQ(list.color_value(attr_bgcolor), NO_COLOR);
    list.set(attr_align, u"inherit");
    EXPECT_EQ(list.align_value(9), -1);
}

} // namespace
