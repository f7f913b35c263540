// Rich styles written as property maps: only set fields, the same names in both maps.
#include "richdoc/style_property_maps.h"

#include <gtest/gtest.h>

namespace {

using rubric::style;

tool::ustring text_at(rubric::css_text_map& m, const char16_t* name) {
    tool::ustring out;
    return m.find(tool::ustring(name), out) ? out : tool::ustring(u"<none>");
}

// Both maps start empty and must stay so: a field nobody set is skipped, not written with a
// default.
TEST(RichStyleMaps, FreshStyleWritesNothing) {
    style s;
    rubric::css_value_map values;
    rubric::css_text_map texts;
    rubric::style_to_css_values(s, values);
    rubric::style_to_css_properties(s, texts);
    EXPECT_EQ(values.size(), 0);
    EXPECT_EQ(texts.size(), 0);
}

TEST(RichStyleMaps, FieldsInBothMaps) {
    // The second row checks that a font_style of 0 counts as set: it must come out as "normal",
    // not be left out as an unset field.
    struct row {
        int32_t font_style;
        const char16_t* text;
    } rows[] = {{1, u"italic"}, {0, u"normal"}};
    for (const row& r : rows) {
        style s;
        s.chars.font_style = r.font_style;
        s.chars.font_weight = 700;
        s.box.background_position_x.set_pixels(4); // x alone writes no position
        s.box.margins[rubric::side_top].set_pixels(3);
        rubric::css_value_map values;
        rubric::css_text_map texts;
        rubric::style_to_css_values(s, values);
        rubric::style_to_css_properties(s, texts);
        EXPECT_EQ(text_at(texts, u"font-style"), r.text);
        tool::value v;
        // The value map keeps font-style as a string but font-weight as an integer, 700, where the
        // text map holds "700".
        ASSERT_TRUE(values.find(tool::ustring(u"font-style"), v));
        EXPECT_EQ(tool::ustring(v.get_string()), r.text);
        ASSERT_TRUE(values.find(tool::ustring(u"font-weight"), v));
        EXPECT_EQ(v.get_int(), 700);
        EXPECT_EQ(text_at(texts, u"font-weight"), u"700");
        EXPECT_EQ(text_at(texts, u"background-position"), u"<none>");
        // The expected text comes from the length's own to_text, so this checks that the margin is
        // passed through, not how a length is spelled.
        EXPECT_EQ(text_at(texts, u"margin-top"), s.box.margins[rubric::side_top].primary.to_text());
        // Equal counts catch a property that reaches only one of the maps, even one not looked up
        // above.
        EXPECT_EQ(values.size(), texts.size());
    }
}

TEST(RichStyleMaps, BackgroundImageUrl) {
    html::image_table table;
    table.push(html::image_entry{"a.png", 0, nullptr});
    EXPECT_EQ(rubric::css_url_text(html::image_ref(&table, 0)), u"url(a.png)");
    // A default reference gives no text at all, while one built from a null table and index -1
    // still gives the url() wrapper with nothing inside.
    EXPECT_TRUE(rubric::css_url_text(html::image_ref()).is_empty());
    EXPECT_EQ(rubric::css_url_text(html::image_ref(nullptr, -1)), u"url()");
}

} // namespace
