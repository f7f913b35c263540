// Pictures on a line in the platform's test face: their sizes from the image, the width and
// height attributes and the alt text, the attributes that float and align them, the hatched
// placeholder and the scaled image, the box on the line, the rulers; and the rulers of a rule.
#include "richdoc/rich_document.h"

#include "core/tool_symbol_atoms.h"
#include "dom/html_tags.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"
#include "richdoc/rich_sheet_parser.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/richdoc/rich_pictures.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::pixel_at;
using rubric::char_record;
using rubric::paragraph;
using rubric::picture;

constexpr uint32_t white = 0x00FFFFFFu;

// Tests add paragraphs that end in a picture, call layout() to measure them and, for pixel checks,
// paint onto a white 320 x 120 bitmap. Attributes and images may be changed after a layout, but
// the sizes follow only at the next layout().
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        target = fixtures::solid_dib32(width, height, white);
        surface.reset(new gool::dib_surface(target, false));
        doc = new rubric::document(&view, "");
        view.set_document(doc);
        // The root has to exist before its children can be cleared. Clearing leaves just the
        // paragraphs a test adds, so the first one starts at the top left corner.
        doc->ensure_body();
        doc->root()->clear_children();
        // With no margins or padding, a percentage width is a share of the full 320 pixels. At 20
        // pixels the test face's glyphs are 10 wide and its text line is 20 high, which the
        // expected sizes rely on.
        std::u16string t(u"body { margin: 0; padding: 0; font-family: \"Vantle Test Box\"; "
                         u"font-size: 20px } p { margin: 0; padding: 0; font-family: \"Vantle "
                         u"Test Box\"; font-size: 20px }");
        view.set_style_sheet_text(tool::slice<char16_t>(t.data(), int(t.size())), "");
    }
    // A paragraph of the text followed by a picture with the attributes.
    picture* add_picture(const char16_t* text,
                         std::initializer_list<std::pair<uint32_t, const char16_t*>> attributes) {
        // The picture is held by the document under a number, and one character whose code is that
        // number stands for it at the end of the text. The caller gets a plain pointer and must
        // not delete it.
        paragraph* p = new paragraph();
        p->tag = rubric::rich_p;
        for (int i = 0; text[i]; ++i)
            p->insert_char_at(p->char_count(), text[i], char_record());
        picture* pic = new picture();
        html::attribute_list list;
        for (const auto& a : attributes)
            (void)list.set(a.first, tool::ustring(a.second));
        pic->set_attributes(list);
        char_record r;
        // The flag makes the character's code an object number; without it the code would be
        // ordinary text.
        r.set_flags(char_record::object_flag);
        p->insert_char_at(p->char_count(), char16_t(doc->add_object(pic)), r);
        doc->root()->append_child(p);
        return pic;
    }
    // Gives the picture an image of the size in one colour.
    void give_image(picture* pic, int w, int h, uint32_t color) {
        pic->image = doc->image_ref_of("http://x/" + tool::string::format("%d.png", ++images));
        pic->image.set_image(fixtures::solid_dib32(w, h, color));
    }
    void layout() {
        // Tests lay out again after changing an image or an attribute, so earlier results are
        // dropped first.
        doc->root()->reset_layout(true);
        (void)doc->layout(surface.get(), width, height);
    }
    // Both edges of the rectangle are included: (0, 0, 79, 0) covers 80 pixels. The top byte of a
    // pixel is ignored.
    int count_in(gool::rect r, uint32_t pixel) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if ((pixel_at(*target, x, y) & 0xFFFFFFu) == pixel) ++n;
        return n;
    }

    static constexpr int width = 320, height = 120;
    // Declared before the document handle, so it is destroyed after it; the document was given a
    // pointer to this view.
    recording_editor_view view;
    tool::handle<gool::dib32> target;
    std::unique_ptr<gool::dib_surface> surface;
    tool::handle<rubric::document> doc;
    int images = 0;
};

TEST_F(Pictures, SizesFromTheImageTheAttributesAndTheAltText) {
    // A null column leaves that attribute or the image out. A missing side follows the proportions
    // of the natural size: for a width of 50 the height is 100 x 50 / 200 = 25. Without an image
    // the natural size is a 20 x 20 square, or the alt text's width plus 24, here 3 x 10 + 24 =
    // 54. Division cuts down, so 10 x 20 / 54 gives 3.
    struct {
        const char16_t* width_attribute;
        const char16_t* height_attribute;
        bool with_image; // 200 x 100
        const char16_t* alt;
        int w, h;
    } cases[] = {
        {nullptr, nullptr, true, nullptr, 200, 100},
        {u"50", nullptr, true, nullptr, 50, 25},    // the height keeps the proportions
        {nullptr, u"50", true, nullptr, 100, 50},   // and the width too
        {nullptr, u"-50", true, nullptr, 200, 100}, // a percentage height is ignored
        {u"-30", nullptr, true, nullptr, 200, 100}, // a percentage width measures natural
        {u"80", u"10", true, nullptr, 80, 10},
        {u"wide", nullptr, true, nullptr, 200, 100}, // unreadable: unset
        {nullptr, nullptr, false, nullptr, 20, 20},
        {nullptr, nullptr, false, u"abc", 30 + 24, 20},
        {u"10", nullptr, false, u"abc", 10, 3}, // 10 x 20 / 54
    };
    for (const auto& c : cases) {
        doc->root()->clear_children();
        std::initializer_list<std::pair<uint32_t, const char16_t*>> none = {};
        picture* pic = add_picture(u"", none);
        // Filled here and not through add_picture, because a null column must stay absent from the
        // list.
        html::attribute_list list;
        if (c.width_attribute) (void)list.set(html::attr_width, tool::ustring(c.width_attribute));
        if (c.height_attribute)
            (void)list.set(html::attr_height, tool::ustring(c.height_attribute));
        if (c.alt) (void)list.set(html::attr_alt, tool::ustring(c.alt));
        pic->set_attributes(list);
        if (c.with_image) give_image(pic, 200, 100, 0xFF0000);
        layout();
        EXPECT_EQ(pic->measured_width, c.w) << c.w << "x" << c.h;
        EXPECT_EQ(pic->measured_height, c.h) << c.w << "x" << c.h;
        // A percentage width then takes its share of the line (below); the others keep it.
        if (pic->flex_weight()) continue;
        EXPECT_EQ(pic->width, c.w);
        EXPECT_EQ(pic->height, c.h);
    }
}

TEST_F(Pictures, ExportWritesTheNaturalSizeAndTheImagesUrl) {
    picture* pic = add_picture(u"a", {{html::attr_width, u"50"}, {html::attr_alt, u"x"}});
    html::attribute_list out;
    pic->export_attributes(out);
    EXPECT_EQ(out.size(), 2); // no image: the attributes alone
    give_image(pic, 200, 100, 0xFF0000);
    // Exported into the same list again: the image adds its URL and its natural size, while the
    // width attribute stays at the 50 that was set, not the image's 200.
    pic->export_attributes(out);
    EXPECT_EQ(out.value_or_empty(html::attr_width), tool::ustring(u"50"));
    EXPECT_EQ(out.value_or_empty(uint32_t(html::attribute_id_by_cstr("physical-width"))),
              tool::ustring(u"200"));
    EXPECT_EQ(out.value_or_empty(uint32_t(html::attribute_id_by_cstr("physical-height"))),
              tool::ustring(u"100"));
    EXPECT_EQ(out.value_or_empty(html::attr_src), tool::ustring(u"http://x/1.png"));
}

TEST_F(Pictures, EnteringAMarkedPictureRepaintsItsBox) {
    picture* pic = add_picture(u"ab", {{html::attr_width, u"30"}, {html::attr_height, u"20"}});
    layout();
    // Drops whatever adding and laying out the picture recorded, so that only the mouse calls are
    // counted.
    view.invalidations.clear();
    EXPECT_FALSE(pic->on_mouse(&view, 0)); // unmarked: nothing
    EXPECT_TRUE(view.invalidations.empty());
    pic->set_marker(1);
    // For a marked picture codes 0 and 1 each ask for one repaint and code 2 for none. The call
    // returns false in all three cases, repaint or not.
    for (int code : {0, 1, 2}) {
        view.invalidations.clear();
        EXPECT_FALSE(pic->on_mouse(&view, code));
        if (code == 2) {
            EXPECT_TRUE(view.invalidations.empty());
            continue;
        }
        ASSERT_EQ(view.invalidations.size(), 1u) << code;
        EXPECT_EQ(view.invalidations[0], view.to_view_rect(pic->content_box_in_document()));
    }
}

TEST_F(Pictures, AttributesFloatAlignAndSpaceThePicture) {
    picture* left = add_picture(u"a", {{html::attr_align, u"left"}});
    // The upper-case value checks that the keyword is matched without regard to case.
    picture* right = add_picture(u"a", {{html::attr_align, u"RIGHT"}});
    picture* middle = add_picture(u"a", {{html::attr_align, u"middle"},
                                         {html::attr_hspace, u"4"},
                                         {html::attr_vspace, u"3"},
                                         {html::attr_border, u"2"}});
    layout();
    EXPECT_TRUE(left->is_floating());
    EXPECT_EQ(left->float_side(), 1);
    EXPECT_TRUE(right->is_floating());
    EXPECT_NE(right->float_side(), 1);
    EXPECT_FALSE(middle->is_floating());
    // A value other than left or right does not float the picture but sets its vertical alignment
    // in the line.
    EXPECT_EQ(middle->style_record()->box.vertical_align, 0x20);
    EXPECT_EQ(middle->margin_left(), 4);
    EXPECT_EQ(middle->margin_bottom(), 3);
    EXPECT_EQ(middle->border_top(), 2);
    EXPECT_EQ(middle->border_right(), 2);
}

TEST_F(Pictures, PaintsThePlaceholderOrTheImageScaled) {
    picture* placeholder = add_picture(
        u"", {{html::attr_alt, u"abc"}, {html::attr_width, u"80"}, {html::attr_height, u"40"}});
    picture* red = add_picture(u"", {{html::attr_width, u"40"}, {html::attr_height, u"20"}});
    // One flat colour, so scaling from 4 x 2 to 40 x 20 cannot blend in other shades and the
    // pixels can be counted exactly.
    give_image(red, 4, 2, 0xFF0000);
    layout();
    doc->paint(surface.get(), &view);
    rich_test::save_picture(*target, width, height, "rich_picture_placeholder.png");
    gool::rect box = placeholder->content_box_in_document();
    ASSERT_EQ(box, gool::rect(0, 0, 79, 39));
    uint32_t shadow = gool::resolve_color(0xFF000010u) & 0xFFFFFFu;
    // The resolved colour has red in its low byte, the bitmap's pixels have blue there, so the two
    // outer bytes are swapped: 0x112233 becomes 0x332211.
    uint32_t s = ((shadow & 0xFF) << 16) | (shadow & 0xFF00) | ((shadow >> 16) & 0xFF);
    // The frame's top row, and the hatching inside it: two of each eight pixels of a row.
    EXPECT_EQ(count_in(gool::rect(0, 0, 79, 0), s), 80);
    // Sixteen columns are two periods of the hatching, so 4 pixels in each of the 38 rows inside
    // the frame. The area ends at column 16, before the alt text begins.
    EXPECT_EQ(count_in(gool::rect(1, 1, 16, 38), s), 4 * 38);
    // The alt text's glyph boxes (the test face's are solid) start 18 pixels in.
    int inked_text = 0;
    // Three glyphs of 10 pixels each.
    for (int x = 18; x < 18 + 30; ++x)
        for (int y = 1; y < 39; ++y) {
            uint32_t p = pixel_at(*target, x, y) & 0xFFFFFFu;
            // Neither background nor hatching, so it can only come from the text.
            if (p != white && p != s) ++inked_text;
        }
    // A loose lower bound: the area scanned has 30 x 38 = 1140 pixels, and the glyphs do not fill
    // its whole height.
    EXPECT_GT(inked_text, 30 * 10);
    gool::rect image_at = red->content_box_in_document();
    ASSERT_EQ(image_at.right - image_at.left + 1, 40);
    EXPECT_EQ(count_in(image_at, 0xFF0000u), 40 * 20);
}

TEST_F(Pictures, TheImageBoxSitsOnTheLineByVerticalAlignment) {
    picture* top = add_picture(
        u"ab", {{html::attr_width, u"10"}, {html::attr_height, u"10"}, {html::attr_align, u"top"}});
    picture* tall = add_picture(u"ab", {{html::attr_width, u"10"}, {html::attr_height, u"40"}});
    layout();
    gool::rect box;
    gool::point o = top->document_origin();
    // The 10-pixel picture does not stretch the line, which keeps the text's 20; the box starts at
    // the top of the line.
    EXPECT_EQ(top->line_height, 20);
    EXPECT_EQ(top->image_box(box), gool::rect(o.x, o.y, o.x + 9, o.y + 9));
    // The tallest thing on its line, above the text's descent: its own height on the baseline.
    o = tall->document_origin();
    // 40 above the baseline plus the text's descent of 5.
    EXPECT_EQ(tall->line_height, 45);
    EXPECT_EQ(tall->line_baseline, 40);
    EXPECT_EQ(tall->image_box(box), gool::rect(o.x, o.y, o.x + 9, o.y + 39));
}

TEST_F(Pictures, PercentPicturesShareTheLineByWeight) {
    picture* third = add_picture(u"", {{html::attr_width, u"-30"}});
    // The second picture has to go into the paragraph add_picture just appended, since only
    // pictures on the same line share its width.
    paragraph* p = static_cast<paragraph*>(doc->root()->child(doc->root()->child_count() - 1));
    picture* rest = new picture();
    html::attribute_list list;
    (void)list.set(html::attr_width, tool::ustring(u"-70"));
    rest->set_attributes(list);
    char_record r;
    r.set_flags(char_record::object_flag);
    p->insert_char_at(p->char_count(), char16_t(doc->add_object(rest)), r);
    layout();
    // Each object character forms a run of its own, so the runs' widths are the pictures' shares.
    ASSERT_EQ(p->runs().size(), 2u);
    EXPECT_EQ(p->runs()[0].width, 96); // 30 % of 320
    EXPECT_EQ(p->runs()[1].width, 224);
    EXPECT_EQ(third->x, 0);
    EXPECT_EQ(rest->x, 96);
    EXPECT_EQ(third->width, 96);
    EXPECT_EQ(third->height, 96); // the placeholder's square kept
    // The second placeholder is kept square too, 224 x 224, and as the taller one it sets the
    // paragraph's height.
    EXPECT_EQ(p->height, 224);
    // An image narrower than its share stops at its natural width; the rest goes to the other.
    give_image(third, 50, 10, 0xFF0000);
    layout();
    // The 30 % share would be 96, but the image is only 50 wide; the other picture gets 320 - 50 =
    // 270.
    EXPECT_EQ(p->runs()[0].width, 50);
    EXPECT_EQ(p->runs()[1].width, 270);
    EXPECT_EQ(third->height, 10);
}

TEST_F(Pictures, RulersResizeThroughTheAttributes) {
    picture* pic = add_picture(u"", {});
    give_image(pic, 200, 100, 0xFF0000);
    layout();
    tool::array<gool::range> ranges;
    tool::array<int> sizes, minimums;
    gool::range span;
    int extent = 0, minimum = 0;
    EXPECT_EQ(pic->h_resize_grips(ranges, sizes, minimums, span, extent, minimum), 200);
    ASSERT_EQ(ranges.size(), 1);
    // The end is inclusive: 200 pixels run from 0 to 199.
    EXPECT_EQ(ranges[0], gool::range(0, 199));
    EXPECT_EQ(sizes[0], 200);
    EXPECT_EQ(minimums[0], 1);
    EXPECT_EQ(extent, 200);
    EXPECT_EQ(pic->apply_h_resize(0, 50), 50);
    // The drag is stored as an attribute; the picture's own width changes at the layout below,
    // where the height follows in proportion to 25.
    EXPECT_EQ(pic->attributes.value_or_empty(html::attr_width), tool::ustring(u"50"));
    layout();
    EXPECT_EQ(pic->width, 50);
    EXPECT_EQ(pic->height, 25);
    (void)pic->apply_v_resize(0, -3);
    // Sizes below 1 are raised to 1. A stored "-3" would be read as a percentage, since a minus
    // sign marks one in these attributes.
    EXPECT_EQ(pic->attributes.value_or_empty(html::attr_height), tool::ustring(u"1"));
    tool::array<int> stored;
    stored.push(30);
    pic->commit_v_resize(stored, 0);
    EXPECT_EQ(pic->attributes.value_or_empty(html::attr_height), tool::ustring(u"30"));
}

TEST(Rules, GripsAndDrags) {
    // No document or layout is involved, so the position and size that layout would give are set
    // by hand.
    tool::handle<rubric::rule> r(new rubric::rule());
    r->x = 5;
    r->y = 30;
    r->width = 100;
    r->height = 10;
    tool::array<gool::range> ranges;
    tool::array<int> sizes, minimums;
    gool::range span;
    int extent = -1, minimum = 0;
    EXPECT_EQ(r->v_resize_grips(ranges, sizes, minimums, span, extent, minimum), 10);
    ASSERT_EQ(ranges.size(), 1);
    // 30 + 6 = 36 and 39 - 6 = 33: a rule only 10 high has no room between the two insets, so the
    // range starts after its end.
    EXPECT_EQ(ranges[0], gool::range(36, 33)); // 6 inside the top and the bottom
    EXPECT_EQ(span, gool::range(30, 39));
    EXPECT_EQ(extent, 10);
    EXPECT_EQ(minimum, 13);
    EXPECT_EQ(minimums[0], 1);
    // The inset of 6 is taken off the dragged size: 20 - 6 = 14.
    EXPECT_EQ(r->apply_v_resize(0, 20), 14);
    EXPECT_EQ(r->rule_height.absolute_pixels(0), 14);
    // Here nothing is left, 6 - 6 = 0, and the height goes back to undefined instead of being
    // stored as zero.
    EXPECT_EQ(r->apply_v_resize(0, 6), 0);
    EXPECT_TRUE(r->rule_height.is_undefined());

    r->rule_width.set_pixels(70);
    // Only the ranges are emptied, so their count below belongs to this call alone. The sizes
    // still hold the entry from the vertical call, which is why the new one is read with last().
    ranges.clear();
    // The result is the laid-out width of 100, while the size reported is the 70 that was set.
    EXPECT_EQ(r->h_resize_grips(ranges, sizes, minimums, span, extent, minimum), 100);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_GT(ranges[0].start, ranges[0].end); // the empty span, at the rule's x
    EXPECT_EQ(ranges[0].start, 5);
    EXPECT_EQ(extent, 0);
    EXPECT_EQ(sizes.last(), 70);
    (void)r->apply_h_resize(0, 40);
    // The horizontal drag does not store 40; it removes the width of 70.
    EXPECT_TRUE(r->rule_width.is_undefined());
}

} // namespace
