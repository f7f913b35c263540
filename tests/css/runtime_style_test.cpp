// Run-time styles and the text and value forms of properties: the update requests and their
// relayout flags, removal, lists of pairs, the value forms, and every text form read back.
#include "css/cascade/runtime_styles.h"

#include "css/parse/css_properties.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "tests/css/cascade_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using css_test::narrow;
using css_test::shown_page;

std::string update_line(html::block* e, bool relayout) {
    return std::string(relayout ? "request_element_update relayout " : "request_element_update ") +
           std::to_string(e->uid);
}

class RuntimeStyle : public ::testing::Test {
protected:
    RuntimeStyle() {
        page.load("<p id=e>x</p>");
        e = page.by_id(u"e");
        page.style_of(e);
        page.view.clear_calls();
    }
    std::string last_call() const {
        return page.view.calls.is_empty() ? std::string()
                                          : std::string(page.view.calls.last().c_str());
    }
    shown_page page;
    html::block* e = nullptr;
};

TEST_F(RuntimeStyle, ChangesAskForUpdatesWithTheRelayoutFlagOfTheirProperties) {
    e->set_style_attribute("width", u"100px");
    ASSERT_TRUE(e->runtime_style);
    EXPECT_EQ(e->runtime_style->rect.width.primary, html::length_value(html::unit_px, 100));
    EXPECT_EQ(last_call(), update_line(e, true));
    EXPECT_TRUE(e->is_style_unresolved());

    html::block* other = page.by_id(u"e");
    other->remove_style_property("width");
    // The flag is taken before the removal.
    EXPECT_EQ(last_call(), update_line(e, true));
    EXPECT_TRUE(e->runtime_style->rect.width.is_undefined());

    e->set_style_attribute("color", u"#0000ff");
    EXPECT_EQ(last_call(), update_line(e, false));
    e->set_style_property("height", tool::value::make_length(5, html::unit_px));
    EXPECT_EQ(last_call(), update_line(e, true));
    EXPECT_EQ(page.style_of(e)->rect.height.primary, html::length_value(html::unit_px, 5));
}

TEST_F(RuntimeStyle, AnElementWithoutADocumentAsksNothing) {
    tool::handle<html::block> loose(html::create_element(html::tag_p));
    loose->set_style_attribute("width", u"1px");
    EXPECT_TRUE(page.view.calls.is_empty());
    EXPECT_FALSE(loose->runtime_style->rect.width.is_undefined());
    tool::handle<html::block> bare(html::create_element(html::tag_p));
    bare->remove_style_property("width");
    EXPECT_TRUE(bare->runtime_style.is_null());
}

TEST_F(RuntimeStyle, ThePairOfANameThatComesFirstWins) {
    tool::array<html::style_property_pair> pairs;
    pairs.push({tool::string("z-index"), tool::value::make_int(1)});
    pairs.push({tool::string("z-index"), tool::value::make_int(2)});
    e->set_style_properties(pairs);
    EXPECT_EQ(e->runtime_style->rect.z_index, 1);
    EXPECT_EQ(last_call(), update_line(e, false));
    tool::array<html::style_property_pair> removal;
    removal.push({tool::string("z-index"), tool::value()});
    e->set_style_properties(removal);
    EXPECT_EQ(e->runtime_style->rect.z_index, html::UNDEFINED_INT);
}

TEST_F(RuntimeStyle, ListsKeepTheRelayoutFlagNotedBefore) {
    e->set_style_attribute("width", u"100px");
    tool::array<html::style_property_pair> pairs;
    pairs.push({tool::string("width"), tool::value()});
    e->set_style_properties(pairs);
    EXPECT_EQ(last_call(), update_line(e, true));
}

TEST(PropertyForms, ValueFormsOfMarginsSizesAndOpacity) {
    html::style s;
    s.set_property_text(nullptr, "margin", u"3px");
    EXPECT_EQ(narrow(html::style_property_to_value(s, html::prop_margin).to_string()), "3px");
    s.set_property_text(nullptr, "margin-top", u"4px");
    EXPECT_TRUE(html::style_property_to_value(s, html::prop_margin).is_undefined());
    EXPECT_TRUE(html::margins_all_equal(html::style().rect));

    s.rect.opacity = 127;
    tool::value o = html::style_property_to_value(s, html::prop_opacity);
    EXPECT_NEAR(o.get_double(0), 0.498, 0.001);
    EXPECT_TRUE(html::style_property_to_value(html::style(), html::prop_opacity).is_undefined());

    s.set_property_text(nullptr, "width", u"1px");
    s.set_property_text(nullptr, "height", u"2px");
    tool::value pair = html::style_property_to_value(s, html::prop_size);
    EXPECT_EQ(narrow(pair.get_element(1).to_string()), "2px");
    EXPECT_EQ(narrow(html::style_property_text(s, html::prop_size)), "1px 2px");

    s.set_property_text(nullptr, "color", u"#ff0000");
    EXPECT_EQ(html::style_property_to_value(s, html::prop_color).get_int(0), 0xFF);
    s.set_property_text(nullptr, "display", u"block");
    EXPECT_EQ(narrow(html::style_property_to_value(s, html::prop_display).to_string()), "block");
}

// The four sides of the background's and the foreground's position give their size as the
// value form and no text form.
TEST(PropertyForms, ImagePositionSidesGiveTheirSizeAsTheValue) {
    struct side {
        const char* name;
        int id;
    };
    const side sides[] = {
        {"background-position-left", html::prop_background_position_left},
        {"background-position-top", html::prop_background_position_top},
        {"background-position-right", html::prop_background_position_right},
        {"background-position-bottom", html::prop_background_position_bottom},
        {"foreground-position-left", html::prop_foreground_position_left},
        {"foreground-position-top", html::prop_foreground_position_top},
        {"foreground-position-right", html::prop_foreground_position_right},
        {"foreground-position-bottom", html::prop_foreground_position_bottom},
    };
    for (const side& c : sides) {
        SCOPED_TRACE(c.name);
        html::style s;
        s.set_property_text(nullptr, c.name, u"7px");
        EXPECT_EQ(narrow(html::style_property_to_value(s, c.id).to_string()), "7px");
        EXPECT_TRUE(html::style_property_text(s, c.id).is_empty());
    }
}

TEST(PropertyForms, NamesOutsideTheTableAndUnsetCustomPropertiesGiveNothing) {
    html::style s;
    EXPECT_TRUE(html::get_style_attribute_text(s, "no-such-thing").is_empty());
    EXPECT_TRUE(html::get_style_attribute_text(s, "").is_empty());
    EXPECT_TRUE(html::get_style_attribute_text(s, "-unset").is_empty());
    EXPECT_TRUE(html::get_style_property_value(s, "-unset").is_undefined());
    EXPECT_TRUE(html::get_style_property_value(s, "").is_undefined());
    s.remove_property("no-such-thing");
    s.remove_property("");
}

TEST(PropertyForms, RemovalReturnsAShorthandsFieldsAndKeepsWhatItDoesNotOwn) {
    html::style s;
    s.set_property_text(nullptr, "border", u"2px solid #ff0000");
    s.set_property_text(nullptr, "background-image", u"url(a.png)");
    s.set_property_text(nullptr, "border-radius", u"3px");
    s.remove_property("border");
    for (int side = 0; side < 4; ++side) {
        EXPECT_TRUE(s.rect.border_width[side].is_undefined());
        EXPECT_EQ(s.rect.border_style[side], html::UNDEFINED_INT);
        EXPECT_EQ(s.rect.border_color[side], html::NO_COLOR);
    }
    const int radius = s.rect.border_radius[0].primary.value;
    s.remove_property("border-radius");
    EXPECT_EQ(s.rect.border_radius[0].primary.value, radius);
    s.set_property_text(nullptr, "font", u"bold 12pt Serif");
    s.remove_property("FONT");
    EXPECT_TRUE(s.chars.font_family.is_empty());
    EXPECT_EQ(s.chars.font_weight, html::UNDEFINED_INT);
}

TEST(PropertyForms, EveryTextFormReadsBackAsTheSameText) {
    shown_page page;
    page.load("<p id=e>x</p>");
    html::style source;
    const char16_t* declarations[][2] = {
        {u"font", u"italic bold 12pt/14pt Serif"},
        {u"color", u"#102030"},
        {u"background", u"#405060 url(a.png) repeat-x"},
        {u"background-color-top-right", u"#111111"},
        {u"border", u"2px dashed #ff0000"},
        {u"border-top", u"3px dotted #00ff00"},
        {u"margin", u"1px 2px 3px 4px"},
        {u"padding", u"5px 6px"},
        {u"width", u"50%"},
        {u"height", u"2em"},
        {u"min-width", u"10px"},
        {u"max-height", u"1in"},
        {u"display", u"inline-block"},
        {u"visibility", u"hidden"},
        {u"position", u"absolute"},
        {u"left", u"1px"},
        {u"top", u"2px"},
        {u"z-index", u"7"},
        {u"opacity", u"0.5"},
        {u"text-align", u"center"},
        {u"vertical-align", u"middle"},
        {u"white-space", u"pre"},
        {u"text-transform", u"uppercase"},
        {u"text-decoration", u"underline"},
        {u"overflow", u"hidden"},
        {u"cursor", u"pointer"},
        {u"list-style-type", u"square"},
        {u"list-style-position", u"inside"},
        {u"outline", u"1px solid #123456"},
        {u"outline-offset", u"2px"},
        {u"behavior", u"a b"},
        {u"prototype", u"Thing"},
        {u"content", u"hello"},
        {u"role", u"button"},
        {u"float", u"left"},
        {u"clear", u"both"},
        {u"flow", u"horizontal"},
        {u"direction", u"rtl"},
        {u"border-spacing", u"2px 3px"},
        {u"context-menu", u"selector(#menu)"},
        {u"text-selection", u"#abcdef #fedcba"},
        {u"list-marker-color", u"#010203"},
        {u"draggable", u"copy-only"},
        {u"text-overflow", u"ellipsis"},
        {u"mapping", u"left-to-right(margin)"},
        {u"line-height", u"20px"},
        {u"text-indent", u"3px"},
    };
    for (const auto& d : declarations)
        source.set_property_text(page.doc.ptr(), tool::string(tool::ustring(d[0])),
                                 tool::ustring(d[1]));
    int checked = 0;
    for (int id = 0; id < html::css_property_count; ++id) {
        tool::ustring text = html::style_property_text(source, id);
        // Image URLs read back without their url(...) form.
        if (text.is_empty() || id == html::prop_background_image ||
            id == html::prop_foreground_image || id == html::prop_list_style_image)
            continue;
        html::style again;
        tool::string name = html::style_name_by_id(id);
        again.set_property_text(page.doc.ptr(), name, text);
        EXPECT_EQ(narrow(html::style_property_text(again, id)), narrow(text)) << name.c_str();
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

} // namespace

namespace {

TEST(PropertyForms, EveryOpacityReadsBackAsItself) {
    for (uint32_t stored = 0; stored <= 255; ++stored) {
        html::style s;
        s.rect.opacity = stored;
        html::style again;
        again.set_property_text(nullptr, "opacity",
                                html::style_property_text(s, html::prop_opacity));
        EXPECT_EQ(again.rect.opacity, stored);
    }
}

} // namespace
