// The print pager in a window view: the preview grid, the paper sizes, pagination and the
// template's page fields, the script methods, and print runs through the dialog and page hooks
// with their pages written as PNGs.
#include "tests/behaviors/behavior_fixtures.h"

#include "api/include/vantle_window.h"
#include "behaviors/pager_ctl.h"
#include "core/tool_startup_tables.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_print.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_display.h"
#include "platform/user32/comdlg32.h"
#include "tests/support/png_io.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using behavior_test::behavior_window;
using html::block;

// A document of n pages of letter paper at 96 pixels an inch, page k coloured by k.
std::string pages_url(int n) {
    std::string body;
    for (int i = 1; i <= n; ++i)
        body += "<div style='height:1056px;background:" + std::string(i % 2 ? "blue" : "lime") +
                "'>page " + std::to_string(i) + "</div>";
    return "data:text/html,<html><head><title>Twelve</title><style>body{margin:0}</style>"
           "</head><body>" +
           body + "</body></html>";
}

std::string pager_page(const std::string& attributes, int pages) {
    return "<html><head><style>body { margin: 0; } frame#p { width: 600px; height: 400px; "
           "border-spacing: 10px; }</style></head><body><frame id=p type=pager " +
           attributes + " src=\"" + pages_url(pages) + "\"></frame></body></html>";
}

class Pager : public behavior_window {
protected:
    void TearDown() override {
        host_set_dialog_hook(nullptr);
        host_set_print_page_hook(nullptr);
        behavior_window::TearDown();
    }
    void open(const std::string& attributes, int pages, const char* url = nullptr) {
        page_text = pager_page(attributes, pages);
        if (url)
            ASSERT_TRUE(load_html(page_text.c_str(), url));
        else
            load(page_text.c_str());
        find_pager();
    }
    // A pager of the attributes over the content at the URL, painted.
    void open_content(const std::string& attributes, const std::string& src) {
        page_text = "<html><body style='margin:0'><frame id=p type=pager " + attributes +
                    " src=\"" + src + "\"></frame></body></html>";
        load(page_text.c_str());
        find_pager();
    }
    // The behaviour of the frame "p", painted once.
    void find_pager() {
        pager = nullptr;
        pager = behavior_test::behavior_of<html::pager_ctl>(id("p"));
        ASSERT_NE(pager, nullptr);
        paint();
    }
    // Paints the view into an image, which paginates the content.
    tool::handle<gool::dib32> paint() {
        gool::size size = v()->client_size();
        tool::handle<gool::dib32> picture = new gool::dib32(size.width, size.height);
        picture->clear(0xFFFFFFFFu);
        {
            gool::dib_surface screen(picture.ptr(), false);
            v()->paint(screen, gool::rect(0, 0, size.width - 1, size.height - 1));
        }
        return picture;
    }
    tool::value call(const char* method, const tool::value* argv = nullptr, int argc = 0) {
        tool::value result;
        EXPECT_TRUE(pager->call_method_by_name(v(), id("p"), method, argv, argc, result)) << method;
        return result;
    }
    int call_int(const char* method, int argument) {
        tool::value a = tool::value::make_int(argument);
        return call(method, &a, 1).get_int(-1);
    }
    std::string page_text;
    html::pager_ctl* pager = nullptr;
};

TEST_F(Pager, ATwoByThreeGridHasSixCentredLetterBoxes) {
    open("rows=2 cols=3", 12);
    EXPECT_EQ(pager->rows, 2);
    EXPECT_EQ(pager->columns, 3);
    ASSERT_EQ(pager->page_boxes.size(), 6);
    // Cells of (600 - 20) / 3 by (400 - 10) / 2; the letter page is cell-high.
    int cell_w = 193, cell_h = 195;
    int page_w = int(cell_h * 8.5 / 11);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const gool::rect box = pager->page_rect(i);
        EXPECT_EQ(box.width(), page_w);
        EXPECT_EQ(box.height(), cell_h);
        int cell_x = (i % 3) * (cell_w + 10), cell_y = (i / 3) * (cell_h + 10);
        EXPECT_EQ(box.left - cell_x, (cell_w - page_w) / 2);
        EXPECT_EQ(box.top, cell_y);
    }
}

TEST_F(Pager, PageBoxesAreDivChildrenOfThePager) {
    open("rows=1 cols=2", 4);
    ASSERT_EQ(pager->page_boxes.size(), 2);
    for (const tool::handle<block>& box : pager->page_boxes) {
        EXPECT_EQ(box->parent, id("p"));
        EXPECT_EQ(box->tag, uint32_t(html::tag_div));
        tool::ustring cls;
        ASSERT_TRUE(box->attributes.get(html::attr_class, cls));
        EXPECT_EQ(tool::string(cls), tool::string("page"));
        // The style set's page box: a border of one pixel.
        EXPECT_EQ(box->borders.left, 1);
    }
    // A paper change drops the boxes and makes them again.
    tool::value a4 = tool::value::make_string(tool::ustring(u"a4"));
    (void)call("setPaperSize", &a4, 1);
    ASSERT_EQ(pager->page_boxes.size(), 2);
    EXPECT_EQ(id("p")->children.size(), 2);
}

// The content document's completion reaches the pager, which paginates again on the next paint.
TEST_F(Pager, DocumentCompleteDropsTheLayout) {
    open("rows=1 cols=2", 4);
    EXPECT_EQ(pager->pages_total, 4);
    run({"wait 50"});
    paint();
    EXPECT_EQ(pager->pages_total, 4);
    // Painting leaves the content view no posted work, so no timer paginates it again.
    run({"wait 50"});
    EXPECT_EQ(pager->pages_total, 4);
    html::event_behavior complete(pager->content->doc.ptr(), id("p"), html::DOCUMENT_COMPLETE, 0);
    EXPECT_FALSE(pager->on_event(v(), id("p"), complete));
    EXPECT_EQ(pager->pages_total, 0);
    EXPECT_TRUE(pager->page_boxes.is_empty());
    paint();
    EXPECT_EQ(pager->pages_total, 4);
    run({"wait 50", "wait 50"});
    paint();
    EXPECT_EQ(pager->pages_total, 4);
}

// The "-content-style" sheet is loaded into the content: pages twice as high give twice the pages.
TEST_F(Pager, TheContentStyleSheetApplies) {
    open("content-style=\"data:text/css,div{height:2112px !important}\"", 3);
    EXPECT_EQ(pager->pages_total, 6);
}

// The content's own style sheets are loaded through the view that shows the pager.
TEST_F(Pager, TheContentLoadsItsOwnStyleSheets) {
    std::string content = "data:text/html,<html><head><link rel=stylesheet "
                          "href='data:text/css,div{height:2112px}'></head><body style='margin:0'>"
                          "<div>1</div><div>2</div><div>3</div></body></html>";
    open_content("style='width:200px;height:200px'", content);
    EXPECT_EQ(pager->pages_total, 6);
}

TEST_F(Pager, RowsAndColumnsAreHeldWithinSixteen) {
    open("rows=100 cols=0", 2);
    EXPECT_EQ(pager->rows, 16);
    EXPECT_EQ(pager->columns, 1);
    EXPECT_EQ(pager->page_boxes.size(), 16);
}

TEST_F(Pager, PaginatesAndPagesThroughTheScriptMethods) {
    open("rows=2 cols=3", 12);
    EXPECT_EQ(call("pagesTotal").get_int(), 12);
    EXPECT_EQ(call("pagesOnView").get_int(), 6);
    EXPECT_EQ(call_int("firstPage", 1000), 12);
    EXPECT_EQ(call_int("firstPage", 0), 1);
    EXPECT_EQ(call("firstPage").get_int(), 1);
    (void)call("dropLayout");
    EXPECT_EQ(call("pagesTotal").get_int(), 0);
    EXPECT_EQ(call_int("firstPage", 5), 1); // not paginated: the first page is 1
}

TEST_F(Pager, PagesOnViewIsTheSmallerOfPagesAndBoxes) {
    open("rows=2 cols=2", 4);
    EXPECT_EQ(call("pagesOnView").get_int(), 4);
    open("rows=2 cols=3", 10);
    EXPECT_EQ(call("pagesOnView").get_int(), 6);
}

TEST_F(Pager, PaperSizes) {
    int count = 0;
    (void)tool::paper_sizes(count);
    ASSERT_EQ(count, 39);
    open("", 2);
    tool::value sizes = call("getPaperSizes");
    ASSERT_EQ(sizes.length(), 39);

    struct paper_case {
        const char16_t* text;
        bool valid;
        double aspect;
    };
    const paper_case cases[] = {
        {u"A4", true, 210.0 / 297.0},
        {u"100mm, 150mm", true, 100.0 / 150.0},
        {u"100mm 150mm", true, 100.0 / 150.0},
        {u"100mm 4in", true, 100.0 / 101.6}, // both in pixels first
        {u"0mm 150mm", false, 0},
        {u"100mm", false, 0},
        {u"1in 2in 3in", false, 0},
        {u"nonsense", false, 0},
    };
    for (const paper_case& c : cases) {
        SCOPED_TRACE(tool::string(tool::ustring(c.text)).c_str());
        html::size_value w, h;
        ASSERT_EQ(html::pager_ctl::parse_paper_size(tool::ustring(c.text), w, h), c.valid);
        if (!c.valid) continue;
        tool::value text = tool::value::make_string(tool::ustring(c.text));
        (void)call("setPaperSize", &text, 1);
        EXPECT_NEAR(pager->aspect, c.aspect, 0.01);
    }
    // An invalid text changes nothing.
    double before = pager->aspect;
    tool::value bad = tool::value::make_string(tool::ustring(u"0 0"));
    (void)call("setPaperSize", &bad, 1);
    EXPECT_EQ(pager->aspect, before);
}

TEST_F(Pager, APreviewShowsThePagesInTheirBoxes) {
    open("rows=2 cols=3", 12);
    tool::handle<gool::dib32> picture = paint();
    gool::size size = v()->client_size();
    ASSERT_TRUE(test_support::write_png(
        test_support::output_path("pager_preview.png"), size.width, size.height, picture->row(0),
        picture->row(1) - picture->row(0), test_support::png_alpha::ignore));
    auto rgb = [&](int x, int y) {
        const uint8_t* px = picture->row(y) + x * 4;
        return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
    };
    // Page 1 is blue, page 2 lime, in the middle of their boxes.
    gool::rect first = pager->page_rect(0), second = pager->page_rect(1);
    EXPECT_EQ(rgb((first.left + first.right) / 2, (first.top + first.bottom) / 2), 0x0000FFu);
    EXPECT_EQ(rgb((second.left + second.right) / 2, (second.top + second.bottom) / 2), 0x00FF00u);
    EXPECT_EQ(rgb(first.left, first.top + 5), 0x000000u); // the box's border
}

// Content wider than the paper: auto-scale lays it out at its minimal width and shrinks it
// onto the page, so twice the width gives pages twice as high in logical pixels, half as many.
TEST_F(Pager, AutoScaleShrinksWideContentOntoThePage) {
    std::string wide = "data:text/html,<html><body style='margin:0'>"
                       "<div style='width:1632px;height:4224px'>wide</div></body></html>";
    open_content("rows=1 cols=1 style='width:300px;height:300px'", wide);
    EXPECT_FALSE(call("autoScale").get_bool());
    EXPECT_EQ(pager->pages_total, 4);
    tool::value on = tool::value::make_bool(true);
    (void)call("autoScale", &on, 1);
    EXPECT_TRUE(call("autoScale").get_bool());
    paint();
    EXPECT_EQ(pager->pages_total, 2);
}

// A dialog that chooses the test printer with a sheet of the size.
void choose_printer(int width, int height) {
    host_set_dialog_hook([=](const host_dialog_request& r, std::u16string& printer) {
        printer = u"Test printer";
        if (r.print_choice) {
            r.print_choice->paper_width = width;
            r.print_choice->paper_height = height;
        }
        return true;
    });
}

TEST_F(Pager, PrintingYieldsEveryPageThroughTheHook) {
    open("rows=2 cols=3", 12);
    choose_printer(170, 220);
    int pages = 0;
    std::vector<uint32_t> centres;
    host_set_print_page_hook([&](const std::string& document, int page, HBITMAP bitmap) {
        EXPECT_EQ(document, "Vantle doc");
        ++pages;
        EXPECT_EQ(page, pages);
        gdi::bitmap_object* b = gdi::find_bitmap(bitmap);
        if (!b) return false;
        // The sheet is blue near its top (the page's first colour is blue on odd pages).
        const uint8_t* px = b->row(b->height / 2) + (b->width / 2) * 4;
        centres.push_back(uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]);
        return test_support::write_png(
            test_support::output_path("pager_printed_" + std::to_string(page) + ".png"), b->width,
            b->height, b->row(0), b->top_down ? b->stride : -ptrdiff_t(b->stride),
            test_support::png_alpha::ignore);
    });
    EXPECT_TRUE(call("print").get_bool());
    EXPECT_EQ(pages, 12); // all of them, not only the six boxes of the preview
    ASSERT_EQ(centres.size(), 12u);
    EXPECT_EQ(centres[0], 0x0000FFu);
    EXPECT_EQ(centres[1], 0x00FF00u);
}

// The page is drawn in the paper's pixels mapped onto the sheet: on a sheet of twice the
// paper's pixels the content is twice as large.
TEST_F(Pager, PagesAreMappedOntoTheSheet) {
    std::string content =
        "data:text/html,<html><body style='margin:0'>"
        "<div style='width:100px;height:50px;background:red'></div></body></html>";
    open_content("style='width:200px;height:200px'", content);
    choose_printer(1632, 2112);
    RECT red_box{0, 0, 0, 0};
    host_set_print_page_hook([&](const std::string&, int, HBITMAP bitmap) {
        gdi::bitmap_object* b = gdi::find_bitmap(bitmap);
        if (!b) return false;
        red_box = RECT{b->width, b->height, 0, 0};
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x) {
                const uint8_t* px = b->row(y) + x * 4;
                if (px[2] != 255 || px[1] != 0 || px[0] != 0) continue;
                red_box.left = std::min<LONG>(red_box.left, x);
                red_box.top = std::min<LONG>(red_box.top, y);
                red_box.right = std::max<LONG>(red_box.right, x + 1);
                red_box.bottom = std::max<LONG>(red_box.bottom, y + 1);
            }
        return true;
    });
    EXPECT_TRUE(call("print").get_bool());
    EXPECT_EQ(red_box.left, 0);
    EXPECT_EQ(red_box.top, 0);
    EXPECT_EQ(red_box.right, 200);
    EXPECT_EQ(red_box.bottom, 100);
}

TEST_F(Pager, AFailingPageAbortsThePrintAndAnswersFalse) {
    open("", 3);
    choose_printer(85, 110);
    int pages = 0;
    host_set_print_page_hook([&](const std::string&, int, HBITMAP) { return ++pages < 2; });
    EXPECT_FALSE(call("print").get_bool());
    EXPECT_EQ(pages, 2);
}

TEST_F(Pager, ACancelledDialogPrintsNothing) {
    open("", 3);
    host_set_dialog_hook([](const host_dialog_request&, std::u16string&) { return false; });
    int pages = 0;
    host_set_print_page_hook([&](const std::string&, int, HBITMAP) { return ++pages > 0; });
    EXPECT_FALSE(call("print").get_bool());
    EXPECT_EQ(pages, 0);
}

// A template whose header is yellow, red on even pages, with the page number and total.
const char template_markup[] =
    "data:text/html,<html><style>body{margin:0} #head{height:100px;background:yellow}"
    "html[page-parity=even] #head{background:red} frame{display:block;width:816px;"
    "height:956px}</style><body><div id=head><span id=page-no></span> of "
    "<span id=pages-total></span></div><frame></frame></body></html>";

TEST_F(Pager, TheTemplateFillsPageNumbersAndParity) {
    open(std::string("page-template=\"") + template_markup + "\"", 12);
    ASSERT_NE(pager->page_template, nullptr);
    choose_printer(816, 1056);
    std::vector<uint32_t> heads, bodies;
    host_set_print_page_hook([&](const std::string&, int page, HBITMAP bitmap) {
        gdi::bitmap_object* b = gdi::find_bitmap(bitmap);
        if (!b) return false;
        auto rgb = [&](int x, int y) {
            const uint8_t* px = b->row(y) + x * 4;
            return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
        };
        heads.push_back(rgb(400, 50));
        bodies.push_back(rgb(400, 500));
        if (page > 2) return true;
        return test_support::write_png(
            test_support::output_path("pager_template_" + std::to_string(page) + ".png"), b->width,
            b->height, b->row(0), b->top_down ? b->stride : -ptrdiff_t(b->stride),
            test_support::png_alpha::ignore);
    });
    EXPECT_TRUE(call("print").get_bool());
    // The content pages are the frame's 956 pixels high: 12672 pixels give 14 of them.
    EXPECT_EQ(pager->pages_total, 14);
    ASSERT_EQ(heads.size(), 14u);
    EXPECT_EQ(heads[0], 0xFFFF00u);
    EXPECT_EQ(heads[1], 0xFF0000u);
    EXPECT_EQ(heads[2], 0xFFFF00u);
    EXPECT_EQ(bodies[0], 0x0000FFu); // the content in the template's frame
    html::document* t = pager->page_template->doc.ptr();
    tool::ustring text;
    t->find_by_id(tool::ustring(u"pages-total"), false)->get_text(text);
    EXPECT_EQ(tool::string(text), tool::string("14"));
    t->find_by_id(tool::ustring(u"page-no"), false)->get_text(text);
    EXPECT_EQ(tool::string(text), tool::string("14"));
}

// Silent printing asks for the default printer for local documents, and for remote ones only
// where the window grants it.
TEST_F(Pager, SilentPrintingIsForLocalDocumentsOrByGrant) {
    struct silent_case {
        const char* url;
        bool granted;
        bool without_dialog;
    };
    const silent_case cases[] = {{"file:///local.htm", false, true},
                                 {"http://example.test/remote.htm", false, false},
                                 {"http://example.test/remote.htm", true, true}};
    for (const silent_case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.granted ? " granted" : ""));
        open("", 2, c.url);
        v()->remote_script_features = c.granted ? VANTLE_FEATURE_SILENT_PRINT : 0;
        DWORD flags = 0;
        host_set_dialog_hook([&](const host_dialog_request& r, std::u16string& printer) {
            flags = r.flags;
            printer = u"Test printer";
            return true;
        });
        tool::value silent = tool::value::make_bool(true);
        EXPECT_TRUE(call("print", &silent, 1).get_bool());
        EXPECT_EQ((flags & PD_RETURNDEFAULT) != 0, c.without_dialog);
    }
    v()->remote_script_features = 0;
}

// A remote document's pager loads no local file.
TEST_F(Pager, ARemoteDocumentLoadsNoLocalContent) {
    std::string markup = "<html><body><frame id=p type=pager src=\"file:///etc/hostname\">"
                         "</frame></body></html>";
    ASSERT_TRUE(load_html(markup.c_str(), "http://example.test/remote.htm"));
    html::pager_ctl* found = nullptr;
    found = behavior_test::behavior_of<html::pager_ctl>(id("p"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->content, nullptr);
}

} // namespace
