// Drawing the children of a container: the order of boxes and outlines, the children left out
// (outside the clip, floated, hidden, positioned), the clip of overflow hidden, and the page
// band of printing.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/box/layer_list.h"
#include "tests/layout/paint_fixtures.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::block;
using html::block_container;

// A child that logs its paint entry and its outline pass, and fills its border box red.
class logging_child : public block_container {
public:
    logging_child(std::vector<std::string>* log, const char* name)
        : block_container(html::tag_div), log_(log), name_(name) {}
    void draw(html::view* v, gool::surface& surface, const gool::point& at) override {
        (void)v;
        log_->push_back(name_ + " draw " + std::to_string(at.x) + "," + std::to_string(at.y));
        gool::rect box = border_box(v) + at;
        surface.fill_rect(box.left, box.top, box.right, box.bottom, layout_test::engine_red);
    }
    void draw_outline(html::view* v, gool::surface& surface, const gool::point& at,
                      bool content_box) override {
        (void)v;
        (void)surface;
        (void)at;
        (void)content_box;
        log_->push_back(name_ + " outline");
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

struct child_spec {
    const char* name;
    const char* css;
    gool::rect box; // content origin and size
};

tool::handle<block_container> parent_of(const char* css, const gool::size& size,
                                        const std::vector<child_spec>& kids,
                                        std::vector<std::string>& log) {
    tool::handle<block_container> c(new block_container(html::tag_div));
    c->content_size = size;
    for (const child_spec& k : kids) {
        logging_child* child = new logging_child(&log, k.name);
        child->style = layout_test::styled(k.css);
        c->append_child(child);
        child->content_origin = gool::point(k.box.left, k.box.top);
        child->content_size = gool::size(k.box.width(), k.box.height());
    }
    // Adding children drops the container's style: the test's record goes on last.
    c->style = layout_test::styled(css);
    return c;
}

TEST(ContainerDrawing, BoxesThenOutlines) {
    std::vector<std::string> log;
    tool::handle<block_container> c =
        parent_of("overflow: hidden", gool::size(100, 60),
                  {{"a", "", gool::rect(0, 0, 99, 29)}, {"b", "", gool::rect(0, 30, 99, 59)}}, log);
    html::recording_view view;
    view.client_size = gool::size(200, 200);
    layout_test::canvas paper(200, 200);
    c->draw_children(&view, *paper.surface, gool::point(10, 10), true);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a draw 10,10", "b draw 10,40", "a outline", "b outline"}));
}

// Outlines are drawn only by the nearest container whose content clips; without one they
// are left to the ancestors.
TEST(ContainerDrawing, OutlinesWaitForAClippingContainer) {
    std::vector<std::string> log;
    tool::handle<block_container> c =
        parent_of("", gool::size(100, 60), {{"a", "", gool::rect(0, 0, 99, 29)}}, log);
    html::recording_view view;
    view.client_size = gool::size(200, 200);
    layout_test::canvas paper(200, 200);
    c->draw_children(&view, *paper.surface, gool::point(0, 0), true);
    EXPECT_EQ(log, (std::vector<std::string>{"a draw 0,0"}));
}

TEST(ContainerDrawing, ChildrenLeftOut) {
    std::vector<std::string> log;
    tool::handle<block_container> c =
        parent_of("", gool::size(100, 400),
                  {{"shown", "", gool::rect(0, 0, 99, 29)},
                   {"below the clip", "", gool::rect(0, 300, 99, 329)},
                   {"floated", "float: left", gool::rect(0, 30, 99, 59)},
                   {"none", "display: none", gool::rect(0, 60, 99, 89)},
                   {"absolute", "position: absolute", gool::rect(0, 90, 99, 119)}},
                  log);
    html::recording_view view;
    view.client_size = gool::size(200, 200);
    layout_test::canvas paper(200, 200);
    c->draw_children(&view, *paper.surface, gool::point(0, 0), true);
    EXPECT_EQ(log, (std::vector<std::string>{"shown draw 0,0"}));
    // The positioned child went to its positioning container's layers instead.
    ASSERT_NE(c->layers, nullptr);
    EXPECT_TRUE(c->layers->contains(c->children[4].ptr()));
}

// overflow hidden clips the children to the padding box; visible overflow is not cut.
TEST(ContainerDrawing, HiddenOverflowClips) {
    for (const char* css : {"overflow: hidden", "overflow: visible"}) {
        SCOPED_TRACE(css);
        std::vector<std::string> log;
        tool::handle<block_container> c =
            parent_of(css, gool::size(50, 50), {{"wide", "", gool::rect(-20, 0, 99, 29)}}, log);
        html::recording_view view;
        view.client_size = gool::size(200, 200);
        layout_test::canvas paper(200, 100);
        c->draw_children(&view, *paper.surface, gool::point(40, 10), true);
        bool hidden = std::string(css) == "overflow: hidden";
        EXPECT_EQ(paper.rgb(45, 20), layout_test::rgb_red);
        EXPECT_EQ(paper.rgb(30, 20), hidden ? layout_test::rgb_white : layout_test::rgb_red);
        EXPECT_EQ(paper.rgb(100, 20), hidden ? layout_test::rgb_white : layout_test::rgb_red);
    }
}

// The views of printing paginate: a child is drawn when its vertical extent meets the page
// band, whatever the clip.
class paged_view : public html::recording_view {
public:
    bool is_print_view() const override { return true; }
};

TEST(ContainerDrawing, PrintingDrawsTheBandsChildren) {
    std::vector<std::string> log;
    tool::handle<block_container> c = parent_of("", gool::size(100, 90),
                                                {{"a", "", gool::rect(0, 0, 99, 29)},
                                                 {"b", "", gool::rect(0, 30, 99, 59)},
                                                 {"c", "", gool::rect(0, 60, 99, 89)}},
                                                log);
    paged_view view;
    view.client_size = gool::size(200, 200);
    layout_test::canvas paper(200, 200);
    paper.surface.reset(); // the image's bitmap goes to the printer's device context
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, paper.image->bitmap);
    {
        gool::printer_surface printer(dc);
        printer.set_page_band(20, 49);
        c->draw_children(&view, printer, gool::point(0, 0), true);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    EXPECT_EQ(log, (std::vector<std::string>{"a draw 0,0", "b draw 0,30"}));
}

} // namespace

namespace {

// A printed page shows the paper under HTML and BODY; other elements keep their backgrounds.
TEST(ContainerDrawing, PrintingLeavesOutTheRootBackgrounds) {
    struct background_case {
        uint32_t tag;
        bool printing;
        bool painted;
    };
    const background_case cases[] = {{html::tag_body, true, false},
                                     {html::tag_html, true, false},
                                     {html::tag_div, true, true},
                                     {html::tag_body, false, true}};
    for (const background_case& bc : cases) {
        SCOPED_TRACE(testing::Message() << bc.tag << (bc.printing ? " printing" : ""));
        tool::handle<block_container> c(new block_container(bc.tag));
        c->style = layout_test::styled("background-color: #0000ff"); // engine red
        c->content_size = gool::size(40, 20);
        html::recording_view view;
        layout_test::canvas paper(60, 40);
        gool::rect box;
        if (bc.printing) {
            paper.surface.reset(); // the image's bitmap goes to the printer's device context
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ previous = SelectObject(dc, paper.image->bitmap);
            {
                gool::printer_surface printer(dc);
                printer.set_page_band(0, 39);
                c->draw_background(&view, printer, gool::point(5, 5), box, false);
            }
            SelectObject(dc, previous);
            DeleteDC(dc);
        } else {
            c->draw_background(&view, *paper.surface, gool::point(5, 5), box, false);
        }
        EXPECT_EQ(box, gool::rect(5, 5, 44, 24));
        EXPECT_EQ(paper.rgb(10, 10) == layout_test::rgb_red, bc.painted);
    }
}

} // namespace
