// The image, widget and rule element kinds: their attributes in the style record, their sizes
// in a laid-out document, PICTURE's own load, the image placeholder's pixels, a widget with a
// host window (layout, focus, joining and leaving the view, read from the recording view's
// log) and the rule's caret positions.
#include "css/color_values.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "graphics/font.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/memory_loader.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using html::block;
using html::size_value;
using test_support::render_document;

// The element of the tag with the attributes ("name", "value" pairs), styled with nothing.
tool::handle<block> element_with(uint32_t tag,
                                 std::initializer_list<std::pair<const char*, const char*>> a) {
    tool::handle<block> e(html::create_element(tag));
    for (const auto& pair : a) {
        int id = html::fixed_attribute_id(pair.first, int(std::strlen(pair.first)));
        EXPECT_GE(id, 0) << pair.first;
        e->attributes.set(uint32_t(id), tool::ustring(tool::string(pair.second)));
    }
    return e;
}

// The record that the element's presentational attributes fill from an empty one.
tool::handle<html::style> mapped(block* e) {
    tool::handle<html::style> s(new html::style());
    e->apply_presentational_attributes(*s);
    return s;
}

size_value px(int n) {
    return size_value::from_pixels(n);
}
size_value flex(int n) {
    size_value v;
    v.primary = html::length_value(html::unit_flex, n);
    return v;
}

std::string text_of(const size_value& v) {
    return std::to_string(v.primary.unit) + ":" + std::to_string(v.primary.value);
}

// A picture of the size in one colour.
tool::handle<gool::dib32> picture(int w, int h, uint32_t color = 0x00336699u) {
    tool::handle<gool::dib32> p(new gool::dib32(w, h));
    gool::dib_surface s(p.ptr(), false);
    s.fill_rect(0, 0, w - 1, h - 1, color);
    return p;
}

// The pixel's three colour bytes as 0xRRGGBB.
uint32_t pixel_at(gool::dib32* p, int x, int y) {
    const uint8_t* at = p->row(y) + 4 * x;
    return uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | at[0];
}

html::block_image* image_of(block* e) {
    return static_cast<html::block_image*>(e);
}

// --- Rule ---

TEST(RuleElement, AttributesAsWidthMarginsThicknessAndColour) {
    const uint32_t red = html::parse_css_color_text(tool::string("red"));
    struct row {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        size_value width, left, right, height;
        int borders; // -1 when the borders stay unset
        uint32_t background;
    };
    const row rows[] = {
        {{{"width", "50%"}}, flex(50), flex(25), flex(25), size_value(), -1, html::NO_COLOR},
        {{{"width", "50%"}, {"align", "right"}},
         flex(50),
         flex(50),
         px(0),
         size_value(),
         -1,
         html::NO_COLOR},
        {{{"width", "150%"}}, flex(100), flex(0), flex(0), size_value(), -1, html::NO_COLOR},
        {{{"color", "red"}}, size_value(), flex(0), flex(0), px(2), 0, red},
        {{{"color", "red"}, {"size", "5"}}, size_value(), flex(0), flex(0), px(5), 0, red},
        {{{"width", "50%"}, {"align", "middle"}},
         flex(50),
         px(0),
         flex(50),
         size_value(),
         -1,
         html::NO_COLOR},
        {{{"width", "50%"}, {"align", "left"}},
         flex(50),
         px(0),
         flex(50),
         size_value(),
         -1,
         html::NO_COLOR},
        {{{"width", "40%"}, {"align", "inherit"}},
         flex(40),
         flex(30),
         flex(30),
         size_value(),
         -1,
         html::NO_COLOR},
        {{{"width", "120"}}, px(120), flex(0), flex(0), size_value(), -1, html::NO_COLOR},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        tool::handle<block> hr = element_with(html::tag_hr, r.attributes);
        tool::handle<html::style> s = mapped(hr.ptr());
        EXPECT_EQ(text_of(s->rect.width), text_of(r.width));
        EXPECT_EQ(text_of(s->rect.margin[html::side_left]), text_of(r.left));
        EXPECT_EQ(text_of(s->rect.margin[html::side_right]), text_of(r.right));
        EXPECT_EQ(text_of(s->rect.height), text_of(r.height));
        for (const size_value& b : s->rect.border_width)
            EXPECT_EQ(text_of(b), r.borders < 0 ? text_of(size_value()) : text_of(px(r.borders)));
        for (uint32_t corner : s->rect.background_corner_colors)
            EXPECT_EQ(corner, r.background);
    }
}

// Rules share the body's width after a fixed-width box of text wider than the window unwrapped
// (that box once widened the body to its text's single line): 50 % centred, 30 % at the right,
// 40 % at the left, each painted where it stands.
TEST(RuleElement, WidthsAndAlignmentsInTheBody) {
    auto page = render_document(
        "<html><body style='margin: 8px'><div style='width: 380px'><p style='margin: 0'>"
        "A paragraph whose text runs far wider than the window on one line but wraps in its "
        "box.</p></div>"
        "<hr id=half width=50% color=red><hr id=right width=30% align=right size=6 color=blue>"
        "<hr id=left width=40% align=left></body></html>",
        gool::size(400, 120));
    block* half = page->by_id(u"half");
    block* right = page->by_id(u"right");
    block* left = page->by_id(u"left");
    ASSERT_TRUE(half && right && left);
    EXPECT_EQ(half->parent->content_size.width, 384);
    struct row {
        block* rule;
        int x, width;
    };
    const row rows[] = {{half, 96, 192}, {right, 384 - 116, 116}, {left, 1, 152}};
    for (const row& r : rows) {
        SCOPED_TRACE(int(&r - rows));
        EXPECT_EQ(r.rule->content_origin.x, r.x);
        EXPECT_EQ(r.rule->content_size.width, r.width);
    }
    int half_y = 8 + half->content_origin.y, right_y = 8 + right->content_origin.y + 3;
    int left_y = 8 + left->content_origin.y; // the top border's row
    EXPECT_EQ(page->rgb(200, half_y), 0xFF0000u);
    EXPECT_EQ(page->rgb(8 + 95, half_y), 0xFFFFFFu);
    EXPECT_EQ(page->rgb(8 + 288, half_y), 0xFFFFFFu);
    EXPECT_EQ(page->rgb(391, right_y), 0x0000FFu);
    EXPECT_EQ(page->rgb(200, right_y), 0xFFFFFFu);
    EXPECT_NE(page->rgb(20, left_y), 0xFFFFFFu);
    EXPECT_EQ(page->rgb(300, left_y), 0xFFFFFFu);
}

TEST(RuleElement, TwoCaretPositions) {
    tool::handle<block> hr(html::create_element(html::tag_hr));
    hr->content_size = gool::size(200, 10);
    struct row {
        int x, position;
        gool::rect caret;
    };
    const row rows[] = {{0, 0, {0, 0, 1, 9}},
                        {99, 0, {0, 0, 1, 9}},
                        {100, 1, {198, 0, 199, 9}},
                        {150, 1, {198, 0, 199, 9}}};
    for (const row& r : rows) {
        html::bookmark b = hr->position_at(nullptr, gool::point(r.x, 5));
        EXPECT_EQ(b.element.ptr(), hr.ptr());
        EXPECT_EQ(b.position, r.position) << r.x;
        gool::rect caret;
        ASSERT_TRUE(hr->caret_rect(nullptr, b, caret));
        EXPECT_EQ(caret, r.caret) << r.x;
    }
}

// --- Widget ---

TEST(WidgetElement, Attributes) {
    struct row {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        const char* css; // a margin given before the attributes apply
        size_value left, right, top;
        int float_code;
        int vertical_align;
    };
    const row rows[] = {
        {{{"align", "left"}}, "", px(2), px(2), size_value(), 1, 0},
        {{{"align", "right"}}, "margin-left", px(9), px(2), size_value(), 2, 0},
        {{{"align", "middle"}},
         "",
         size_value(),
         size_value(),
         size_value(),
         html::UNDEFINED_INT,
         32},
        {{{"hspace", "4"}, {"vspace", "x"}}, "", px(4), px(4), px(0), html::UNDEFINED_INT, 0},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        tool::handle<block> input = element_with(html::tag_input, r.attributes);
        tool::handle<html::style> s(new html::style());
        if (r.css[0]) s->rect.margin[html::side_left] = px(9);
        input->apply_presentational_attributes(*s);
        EXPECT_EQ(text_of(s->rect.margin[html::side_left]), text_of(r.left));
        EXPECT_EQ(text_of(s->rect.margin[html::side_right]), text_of(r.right));
        EXPECT_EQ(text_of(s->rect.margin[html::side_top]), text_of(r.top));
        EXPECT_EQ(s->rect.float_code, r.float_code);
        EXPECT_EQ(s->rect.vertical_align, r.vertical_align);
    }
    // Sizes and limits, and the defaults a behaviour may leave.
    tool::handle<block> sized =
        element_with(html::tag_input,
                     {{"width", "120"}, {"minheight", "10"}, {"maxwidth", "50%"}, {"border", "3"}});
    tool::handle<html::style> s = mapped(sized.ptr());
    EXPECT_EQ(text_of(s->rect.width), text_of(px(120)));
    EXPECT_EQ(text_of(s->rect.min_height), text_of(px(10)));
    EXPECT_EQ(s->rect.max_width.primary.unit, int(html::unit_percent));
    EXPECT_EQ(text_of(s->rect.border_width[3]), text_of(px(3)));
    tool::handle<block> defaulted(html::create_element(html::tag_button));
    static_cast<html::block_widget*>(defaulted.ptr())->default_width = -30;
    static_cast<html::block_widget*>(defaulted.ptr())->default_height = 40;
    s = mapped(defaulted.ptr());
    EXPECT_EQ(s->rect.width.primary.unit, int(html::unit_percent));
    EXPECT_EQ(text_of(s->rect.height), text_of(px(40)));
}

// A behaviour that measures its element's minimal width only.
class measuring_behavior : public html::ctl {
public:
    tool::string name() const override { return tool::string("measuring"); }
    int class_number() const override { return 1; }
    bool min_intrinsic_width(html::view* v, block* element, int& value) override {
        (void)v;
        (void)element;
        value = 40;
        return true;
    }
};

TEST(WidgetElement, IntrinsicSizesWithoutAndWithABehaviour) {
    auto page = render_document("<html><body style='margin: 0'><input id=w></body></html>",
                                gool::size(400, 300));
    block* w = page->by_id(u"w");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->class_number(), html::class_widget);
    // Laid out before anything measured it, without a behaviour (the style sheet's edit box
    // taken off) and without content.
    w->behaviors = nullptr;
    for (int32_t& size : w->intrinsic)
        size = html::UNDEFINED_SIZE;
    w->layout_content(&page->view);
    EXPECT_EQ(w->intrinsic[html::intrinsic_min_width], 300);
    EXPECT_EQ(w->intrinsic[html::intrinsic_max_width], 300);
    EXPECT_EQ(w->intrinsic[html::intrinsic_height], 150);
    EXPECT_EQ(w->intrinsic[html::intrinsic_fourth], 150);

    // One out value serves both widths: the behaviour's 40 is the maximal width too.
    w->behaviors = tool::handle<html::ctl>(new measuring_behavior());
    for (int32_t& size : w->intrinsic)
        size = html::UNDEFINED_SIZE;
    w->layout_content(&page->view);
    EXPECT_EQ(w->intrinsic[html::intrinsic_min_width], 40);
    EXPECT_EQ(w->intrinsic[html::intrinsic_max_width], 40);
    EXPECT_EQ(w->intrinsic[html::intrinsic_height], 150);
    w->behaviors = nullptr;
}

TEST(WidgetElement, HostedWindowLayoutFocusAndLeavingTheView) {
    auto page = render_document(
        "<html><body style='margin: 0'><widget id=w></widget></body></html>", gool::size(400, 300));
    auto* w = static_cast<html::block_widget*>(page->by_id(u"w"));
    ASSERT_TRUE(w);
    html::recording_view& view = page->view;

    // Joining the view asks for a window; no view gives one.
    view.clear_calls();
    w->init_states_from_attributes(&view);
    EXPECT_EQ(view.count_of(("create_element_window " + std::to_string(w->uid)).c_str()), 1);
    EXPECT_EQ(w->get_hwnd(), nullptr);

    HWND window = reinterpret_cast<HWND>(uintptr_t(4660));
    w->set_hwnd(window);
    w->content_size = gool::size(120, 30);
    view.clear_calls();
    w->layout_content(&view);
    for (int32_t size : w->intrinsic)
        EXPECT_EQ(size, 0);
    EXPECT_EQ(w->content_size, gool::size(120, 30));
    EXPECT_EQ(w->baseline_override, 0);
    EXPECT_EQ(view.count_of("element_window_baseline 4660 30"), 1);
    EXPECT_EQ(w->baseline(&view), 0);

    // Focus follows to the hosted window; on leaving it goes to the document's window.
    view.clear_calls();
    html::event_focus got(nullptr, html::GOT_FOCUS, 2, false);
    w->on_focus(&view, got);
    html::event_focus forced(nullptr, html::GOT_FOCUS, 1, true);
    w->on_focus(&view, forced);
    html::event_focus lost(nullptr, html::LOST_FOCUS, 3, false);
    w->on_focus(&view, lost);
    ASSERT_EQ(view.count_of("focus_child_window"), 2);
    EXPECT_EQ(view.count_of("focus_child_window 4660 2"), 1);
    EXPECT_EQ(view.count_of("focus_child_window 0 3"), 1);

    view.clear_calls();
    w->on_detach_from_view(&view);
    EXPECT_EQ(w->get_hwnd(), nullptr);
    EXPECT_EQ(view.count_of(("release_element_window " + std::to_string(w->uid) + " 4660").c_str()),
              1);
}

// --- Image ---

TEST(ImageElement, Attributes) {
    struct row {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        int float_code, vertical_align;
        size_value top, width;
    };
    const row rows[] = {
        {{{"align", "right"}}, 2, 0, size_value(), size_value()},
        {{{"align", "left"}}, 1, 0, size_value(), size_value()},
        {{{"align", "middle"}}, html::UNDEFINED_INT, 32, size_value(), size_value()},
        {{{"vspace", "7"}}, html::UNDEFINED_INT, 0, px(7), size_value()},
        {{{"vspace", "seven"}}, html::UNDEFINED_INT, 0, px(0), size_value()},
        {{{"width", "30"}}, html::UNDEFINED_INT, 0, size_value(), px(30)},
        {{{"width", ""}}, html::UNDEFINED_INT, 0, size_value(), size_value()},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        tool::handle<block> img = element_with(html::tag_img, r.attributes);
        tool::handle<html::style> s = mapped(img.ptr());
        EXPECT_EQ(s->rect.float_code, r.float_code);
        EXPECT_TRUE(s->rect.float_name.is_empty());
        EXPECT_EQ(s->rect.vertical_align, r.vertical_align);
        EXPECT_EQ(text_of(s->rect.margin[html::side_top]), text_of(r.top));
        EXPECT_EQ(text_of(s->rect.margin[html::side_bottom]), text_of(r.top));
        EXPECT_EQ(text_of(s->rect.width), text_of(r.width));
    }
    tool::handle<block> percent = element_with(html::tag_img, {{"height", "50%"}});
    EXPECT_EQ(mapped(percent.ptr())->rect.height.primary.unit, int(html::unit_percent));
}

TEST(ImageElement, SizesInALaidOutDocument) {
    test_support::render_options options;
    options.images.push_back({"file:///paint/wide.png", picture(200, 50)});
    options.images.push_back({"file:///paint/half.png", picture(100, 50)});
    auto page = render_document(
        "<html><body style='margin: 0'>"
        "<p><img id=plain><img id=scaled src=wide.png width=100>"
        "<img id=flex src=wide.png style='width: 1*'>"
        "<img id=huge src=wide.png width=2000000000></p>"
        "<div style='height: 400px'><img id=tall src=half.png style='height: 50%'></div>"
        "</body></html>",
        gool::size(600, 600), options);
    struct row {
        const char16_t* id;
        gool::size used;
    };
    const row rows[] = {
        {u"plain", {20, 20}},
        {u"scaled", {100, 25}},
        {u"flex", {0, 0}},
    };
    for (const row& r : rows) {
        auto* img = image_of(page->by_id(r.id));
        ASSERT_TRUE(img);
        EXPECT_EQ(gool::size(img->used_width_px, img->used_height_px), r.used)
            << tool::string(tool::ustring(r.id)).c_str();
    }
    auto* scaled = image_of(page->by_id(u"scaled"));
    EXPECT_EQ(scaled->baseline(&page->view), 25);
    // No overflow in the aspect product: the height is held within the layout's sizes.
    auto* huge = image_of(page->by_id(u"huge"));
    EXPECT_GT(huge->used_height_px, 0);
    // The width asked for from a percentage height of the parent's: 50% of 400 is 200, times
    // 100 / 50. (The element's parent may be the anonymous paragraph of the div's inline
    // content: the case gives it the height.)
    auto* tall = image_of(page->by_id(u"tall"));
    ASSERT_TRUE(tall->parent);
    tall->parent->content_size.height = 400;
    EXPECT_EQ(tall->used_width(&page->view), 400);
    // Without an image the maximal intrinsic width is 0, the minimal one the placeholder's.
    auto* plain = image_of(page->by_id(u"plain"));
    EXPECT_EQ(plain->max_intrinsic_width(&page->view), 0);
    EXPECT_EQ(plain->min_intrinsic_width(&page->view), 20);
    EXPECT_EQ(scaled->max_intrinsic_width(&page->view), 200);
    EXPECT_FALSE(scaled->state.has(html::STATE_INCOMPLETE));
}

TEST(ImageElement, AltTextSizesThePlaceholder) {
    auto page =
        render_document("<html><body><img id=a alt=abcd></body></html>", gool::size(200, 100));
    auto* img = image_of(page->by_id(u"a"));
    ASSERT_TRUE(img);
    // The alt text measures on the view's measuring surface in the font it has selected: the
    // test face of 16 pixels gives 32 x 16, so 56 x 20.
    page->view.ensure_drawing_surface()->select_font(
        gool::font_cache::get("Vantle Test Box", 16 * 15 / 2, false, false));
    EXPECT_EQ(img->natural_size(&page->view), gool::size(56, 20));
    page->view.ensure_drawing_surface()->select_font(
        gool::font_cache::get("Vantle Test Box", 30 * 15 / 2, false, false));
    EXPECT_EQ(img->natural_size(&page->view), gool::size(4 * 15 + 24, 30));
}

TEST(ImageElement, IncompleteFollowsTheImageCache) {
    test_support::render_options options;
    options.images.push_back({"file:///paint/known.png", picture(10, 10)});
    auto page = render_document("<html><body><img id=k src=known.png><img id=m src=missing.png>"
                                "</body></html>",
                                gool::size(200, 100), options);
    EXPECT_FALSE(page->by_id(u"k")->state.has(html::STATE_INCOMPLETE));
    block* m = page->by_id(u"m");
    EXPECT_TRUE(m->state.has(html::STATE_INCOMPLETE));
    // Once the cache holds the image, the next style computation clears the state.
    page->doc->image_slot(tool::string("file:///paint/missing.png")).set_image(picture(5, 5).ptr());
    mapped(m);
    EXPECT_FALSE(m->state.has(html::STATE_INCOMPLETE));
}

tool::array<uint8_t> png_bytes(int w, int h) {
    tool::handle<gool::dib32> p = picture(w, h, 0x0000FF00u);
    std::vector<uint8_t> bytes = test_support::encode_png(w, h, p->row(0), p->signed_stride(),
                                                          test_support::png_alpha::ignore);
    tool::array<uint8_t> out;
    out.append(bytes.data(), int(bytes.size()));
    return out;
}

TEST(ImageElement, PictureLoadsItsOwnImageOnce) {
    auto page = render_document("<html><body><picture id=p></picture><picture id=f></picture>"
                                "</body></html>",
                                gool::size(200, 100));
    html::pump::memory_loader loader;
    loader.set(tool::string("file:///paint/pic.png"), png_bytes(12, 8));
    loader.install(page->view);
    auto* p = image_of(page->by_id(u"p"));
    auto* f = image_of(page->by_id(u"f"));
    ASSERT_TRUE(p && f);

    page->view.clear_calls();
    p->attributes.set(html::attr_src, tool::ustring(u"pic.png"));
    mapped(p);
    EXPECT_EQ(page->view.count_of("request_data file:///paint/pic.png"), 1);
    ASSERT_TRUE(p->image);
    EXPECT_EQ(p->image->size(), gool::size(12, 8));
    EXPECT_EQ(p->get_foreground_image(&page->view), p->image.ptr());
    EXPECT_GE(page->view.count_of("request_element_update"), 1);
    // The same src again asks nothing.
    mapped(p);
    EXPECT_EQ(page->view.count_of("request_data"), 1);

    // A failing src is asked once, however often the style is computed.
    f->attributes.set(html::attr_src, tool::ustring(u"none.png"));
    mapped(f);
    mapped(f);
    EXPECT_EQ(page->view.count_of("request_data file:///paint/none.png"), 1);
    EXPECT_FALSE(f->image);

    // An empty src drops the image.
    p->attributes.set(html::attr_src, tool::ustring(u""));
    mapped(p);
    EXPECT_FALSE(p->image);
    loader.uninstall();
}

// The placeholder drawn straight onto a surface: the hatching's rows in 0xD0D0D0 where the
// pattern has 0 bits, the rest untouched, and the alt text in the middle.
TEST(ImageElement, PlaceholderPixels) {
    auto page = render_document("<html><body style='margin: 0'>"
                                "<img id=a src=missing.png alt=ab style='color: black'>"
                                "<img id=b style='color: black'></body></html>",
                                gool::size(200, 100));
    auto* a = image_of(page->by_id(u"a"));
    ASSERT_TRUE(a);
    a->content_size = gool::size(64, 24);
    tool::handle<gool::dib32> canvas = picture(80, 40, 0x00FFFFFFu);
    {
        gool::dib_surface s(canvas.ptr(), false);
        gool::rect border_box;
        a->draw_background(&page->view, s, gool::point(8, 8), border_box, false);
    }
    const uint8_t rows[8] = {0xEE, 0xDD, 0xBB, 0x77, 0x77, 0xBB, 0xDD, 0xEE};
    auto rgb = [&](int x, int y) { return pixel_at(canvas.ptr(), x, y); };
    // Away from the text: the rows of the pattern, anchored at (0, 0).
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 24; ++x) {
            bool set = (rows[y % 8] >> (7 - x % 8)) & 1;
            EXPECT_EQ(rgb(x, y), set ? 0xFFFFFFu : 0xD0D0D0u) << x << "," << y;
        }
    EXPECT_EQ(rgb(7, 8), 0xFFFFFFu); // outside the content box
    EXPECT_EQ(rgb(72, 20), 0xFFFFFFu);
    // The alt text's ink near the centre (the test face's boxes in black).
    int ink = 0;
    for (int y = 8; y < 32; ++y)
        for (int x = 8; x < 72; ++x)
            if (rgb(x, y) == 0x000000u) ++ink;
    EXPECT_GT(ink, 0);
    EXPECT_TRUE(test_support::write_png(test_support::output_path("image_placeholder.png"), 80, 40,
                                        canvas->row(0), canvas->signed_stride(),
                                        test_support::png_alpha::ignore));

    // Without a named foreground image no placeholder is drawn.
    auto* b = image_of(page->by_id(u"b"));
    b->content_size = gool::size(20, 20);
    tool::handle<gool::dib32> blank = picture(40, 40, 0x00FFFFFFu);
    {
        gool::dib_surface s(blank.ptr(), false);
        gool::rect border_box;
        b->draw_background(&page->view, s, gool::point(0, 0), border_box, false);
    }
    EXPECT_EQ(pixel_at(blank.ptr(), 3, 3), 0xFFFFFFu);
}

// A page for a person to look at: text round a left and a right float, an image, an image
// whose source is missing (its placeholder), rules of several widths, alignments and colours,
// and widgets.
TEST(ReplacedElements, PageForAPerson) {
    test_support::render_options options;
    options.images.push_back({"file:///paint/photo.png", picture(60, 40, 0x00A05020u)});
    auto page = render_document(
        "<html><body style='margin: 8px; line-height: 20px'>"
        "<div style='width: 380px'>"
        "<div style='float: left; width: 80px; height: 50px; background: #c0e0ff'></div>"
        "<div style='float: right; width: 60px; height: 80px; background: #ffd0a0'></div>"
        "<p style='margin: 0'>Text flows round a left float and a right float, line by line, "
        "until it passes below both of them and takes the whole width again.</p></div>"
        "<p><img src=photo.png> <img src=missing.png alt=missing width=90 height=30></p>"
        "<hr><hr width=50% color=red><hr width=30% align=right size=6 color=blue>"
        "<hr width=40% align=left>"
        "<p><input id=i style='width: 80px; height: 20px; background: #e0e0e0'> "
        "<button style='width: 60px; height: 20px; background: #d0ffd0'>ok</button></p>"
        "</body></html>",
        gool::size(400, 360), options);
    ASSERT_TRUE(page->image);
    EXPECT_TRUE(page->write("floats_images_rules.png"));
}

} // namespace
