// Faults found by rendering real documents, each through a windowless instance as a host drives
// it: the page of tests/data/paint loaded from its file, laid out and painted, compared with its
// golden picture and measured through the DOM functions. Then the behaviours that stay as they
// are although a reader of other engines might expect otherwise, and the navigation bar of an
// installed manual.
#include "tests/support/engine_environment.h"
#include "tests/support/golden_images.h"
#include "tools/render/arguments.h"
#include "tools/render/event_script.h"
#include "tools/render/png_output.h"
#include "tools/render/windowless_host.h"

#include "graphics/gool_dib.h"
#include "platform/host/host_clock.h"
#include "vantle_dom.h"
#include "vantle_pellik.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const ::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(
    new test_support::attached_engine([] { host_clock_use_manual(134116992000000000LL, 1000); }));

const std::string paint_folder = std::string(VANTLE_TEST_DATA) + "/paint";

std::u16string utf16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

struct box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A document shown in a windowless instance and painted onto a bitmap of its size.
class shown_page {
public:
    // Loads the file (or the markup, with the paint folder as its base) at the size, replays
    // the input steps and paints the view.
    static std::unique_ptr<shown_page> of_file(const std::string& path, int width, int height,
                                               const std::string& steps = "") {
        std::unique_ptr<shown_page> page(new shown_page(width, height));
        std::string local, message;
        EXPECT_TRUE(render_tool::local_input(path, local, message)) << message;
        EXPECT_EQ(page->host.load_file(utf16(local)), 0) << path;
        page->show(steps);
        return page;
    }
    static std::unique_ptr<shown_page> of_markup(const std::string& markup, int width, int height) {
        std::unique_ptr<shown_page> page(new shown_page(width, height));
        EXPECT_EQ(page->host.load_bytes(utf16("file://" + paint_folder + "/page.html"), markup), 0);
        page->show("");
        return page;
    }

    // The first element that the selector selects; null (and a failure) when none.
    HELEMENT element(const char* selector) {
        std::vector<HELEMENT> found = elements(selector);
        EXPECT_FALSE(found.empty()) << "nothing selects " << selector;
        return found.empty() ? nullptr : found[0];
    }
    std::vector<HELEMENT> elements(const char* selector) {
        HELEMENT root = nullptr;
        std::vector<HELEMENT> found;
        if (PellikGetRootElement(host.instance(), &root) != PELLIK_OK || !root) return found;
        (void)VantleSelectElements(
            root, selector,
            [](HELEMENT e, void* param) {
                static_cast<std::vector<HELEMENT>*>(param)->push_back(e);
                return 0;
            },
            &found);
        return found;
    }
    // The box of the element, in view coordinates, right and bottom exclusive.
    box box_of(const char* selector, unsigned area = VANTLE_BORDER_BOX) {
        return box_of(element(selector), area);
    }
    static box box_of(HELEMENT e, unsigned area = VANTLE_BORDER_BOX) {
        VantleDomRect r{};
        EXPECT_EQ(VantleGetElementLocation(e, &r, area | VANTLE_VIEW_RELATIVE), 0);
        return box{r.left, r.top, r.right, r.bottom};
    }
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = straight.data() + (size_t(y) * bitmap.width() + x) * 4;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    // Whether the pixel is dark enough to be a glyph's ink in black text.
    bool ink(int x, int y) const {
        uint32_t c = rgb(x, y);
        return (c >> 16) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
    }
    // The box around the pixels of exactly that colour; empty when there are none.
    box pixels_of(uint32_t colour) const {
        box b{1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (rgb(x, y) == colour) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        if (b.right < 0) return box{};
        return b;
    }
    // Whether the row of pixels from left to right (exclusive) holds the colour.
    bool row_has(int y, int left, int right, uint32_t colour) const {
        for (int x = std::max(0, left); x < std::min(right, bitmap.width()); ++x)
            if (rgb(x, y) == colour) return true;
        return false;
    }
    // The painted picture as the golden comparison takes it.
    tool::handle<gool::dib32> picture() const {
        tool::handle<gool::dib32> copy(new gool::dib32(bitmap.width(), bitmap.height()));
        for (int y = 0; y < bitmap.height(); ++y) {
            uint8_t* to = copy->row(y);
            for (int x = 0; x < bitmap.width(); ++x) {
                uint32_t c = rgb(x, y);
                to[x * 4] = uint8_t(c);
                to[x * 4 + 1] = uint8_t(c >> 8);
                to[x * 4 + 2] = uint8_t(c >> 16);
                to[x * 4 + 3] = 0;
            }
        }
        return copy;
    }

    render_tool::windowless_host host;
    render_tool::dib_section bitmap;
    // The painted pixels as straight red, green, blue and alpha bytes, top row first.
    std::vector<uint8_t> straight;

private:
    shown_page(int width, int height) : bitmap(width, height) {}
    void show(const std::string& steps) {
        ASSERT_EQ(host.resize(bitmap.width(), bitmap.height()), 0);
        host.run_until_idle();
        std::vector<render_tool::script_step> parsed;
        render_tool::script_error error;
        ASSERT_TRUE(render_tool::parse_event_script(steps, parsed, error));
        for (const render_tool::script_step& step : parsed)
            EXPECT_EQ(host.replay(step), 0);
        host.run_until_idle();
        ASSERT_EQ(host.render(bitmap), 0);
        straight = render_tool::straight_rgba(bitmap.pixels(), bitmap.stride(), bitmap.width(),
                                              bitmap.height());
    }
};

// The page tests/data/paint/<name>.html at the size, its picture matching <name>.png.
std::unique_ptr<shown_page> golden_page(const std::string& name, int width, int height,
                                        const std::string& steps = "") {
    std::unique_ptr<shown_page> page =
        shown_page::of_file(paint_folder + "/" + name + ".html", width, height, steps);
    tool::handle<gool::dib32> picture = page->picture();
    EXPECT_TRUE(test_support::matches_golden(name, *picture));
    return page;
}

// --- Faults of the engine ---

// A calc() width in a document with a style sheet: its style compares equal to itself again
// (the expression compiles to the same program), so applying it does not restyle it forever.
TEST(DocumentFaults, CalcWidthIsHalfTheParent) {
    auto page = golden_page("calc_half_width", 480, 120);
    box body = page->box_of("body", VANTLE_CONTENT_BOX);
    box half = page->box_of("#half");
    EXPECT_EQ(half.width(), body.width() / 2);
    EXPECT_EQ(half.height(), 40);
    EXPECT_EQ(page->rgb(half.left + 100, half.top + 30), 0x3070C0u);
}

// The horizontal bar of an overflow-x: auto box with no height comes below its text.
TEST(DocumentFaults, ScrollBarComesBelowTheText) {
    auto page = golden_page("pre_scroll_bar_below_text", 480, 120);
    box pre = page->box_of("#pre");
    EXPECT_EQ(pre.width(), 300);
    // The text's line is the pre's background with dark glyphs; the bar lies under it.
    box text = page->pixels_of(0xF0E0A0);
    ASSERT_GT(text.height(), 10);
    EXPECT_EQ(text.top, pre.top);
    EXPECT_GE(pre.height(), text.height() + 12) << "no room for the bar under the text";
    int inked = 0;
    for (int x = pre.left; x < pre.left + 100; ++x)
        inked += page->ink(x, pre.top + text.height() / 2) ? 1 : 0;
    EXPECT_GT(inked, 5);
}

// A media condition of another grammar never holds; the dialect's own form still compiles.
TEST(DocumentFaults, UncompiledMediaConditionNeverHolds) {
    auto page = golden_page("media_condition_not_compiled", 1024, 100);
    EXPECT_EQ(page->pixels_of(0xFF0000).width(), 0) << "the rule of (max-width:600px) applied";
    EXPECT_EQ(page->pixels_of(0xFFD0D0).width(), 0);
    box plain = page->box_of("#plain");
    int inked = 0;
    for (int x = plain.left; x < plain.right; ++x)
        for (int y = plain.top; y < plain.bottom; ++y)
            inked += page->ink(x, y) ? 1 : 0;
    EXPECT_GT(inked, 50);
}

// display: inline from a sheet or a style attribute, outside a paragraph, is a full-width block
// whose words stay on one line.
TEST(DocumentFaults, InlineOutsideAParagraphIsAFullWidthBlock) {
    auto page = golden_page("inline_display_outside_paragraph", 480, 120);
    box home = page->box_of("#home");
    box news = page->box_of("#news");
    box words = page->box_of("#words");
    box menu = page->box_of("#menu", VANTLE_CONTENT_BOX);
    box body = page->box_of("body", VANTLE_CONTENT_BOX);
    EXPECT_EQ(home.width(), menu.width());
    EXPECT_EQ(news.top, home.bottom);
    EXPECT_EQ(home.height(), news.height());
    EXPECT_EQ(words.width(), body.width());
    EXPECT_EQ(words.height(), home.height()) << "one line each";
    EXPECT_LT(home.height(), 24);
}

// A rule for ::after styles no box of the element: its content does not replace the text.
TEST(DocumentFaults, PseudoElementRuleKeepsTheText) {
    auto page = golden_page("pseudo_element_rule_keeps_text", 480, 80);
    const VANTLE_UTF16* text = nullptr;
    ASSERT_EQ(VantleGetElementText(page->element("#note"), &text), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Note");
    box note = page->box_of("#note");
    // "Note" is four glyphs wide, not one colon.
    int inked_columns = 0;
    for (int x = note.left; x < note.right; ++x)
        for (int y = note.top; y < note.bottom; ++y)
            if (page->ink(x, y)) {
                ++inked_columns;
                break;
            }
    EXPECT_GT(inked_columns, 12);
}

// An SVG picture drawn at another size than its own is scaled whole into the box: each of its
// four quarters fills a quarter of the image.
TEST(DocumentFaults, SvgImageIsScaledIntoItsBox) {
    auto page = golden_page("svg_image_scaled", 480, 200);
    struct quarter {
        int x, y; // 1 for the right or lower half
        uint32_t colour;
    } quarters[] = {{0, 0, 0xFF0000}, {1, 0, 0x00C000}, {0, 1, 0x0000FF}, {1, 1, 0xFFC000}};
    for (const char* id : {"#pic", "#big"}) {
        box pic = page->box_of(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(pic.width(), std::string(id) == "#pic" ? 50 : 120);
        EXPECT_EQ(pic.height(), pic.width());
        for (const quarter& q : quarters) {
            int x = pic.left + pic.width() / 4 + q.x * pic.width() / 2;
            int y = pic.top + pic.height() / 4 + q.y * pic.height() / 2;
            EXPECT_EQ(page->rgb(x, y), q.colour) << x << "," << y;
        }
        EXPECT_EQ(page->rgb(pic.right - 2, pic.bottom - 2), 0xFFC000u);
    }
}

// A height alone scales the width by the picture's aspect: 64 x 48 at 100 high is 133 wide.
TEST(DocumentFaults, ImageHeightScalesItsWidth) {
    auto page = golden_page("image_height_scales_width", 480, 140);
    box pic = page->box_of("#pic");
    EXPECT_EQ(pic.width(), 133);
    EXPECT_EQ(pic.height(), 100);
    EXPECT_EQ(page->rgb(pic.right - 3, pic.bottom - 3), 0xC83C28u);
}

// The pointer over a link or a span in a paragraph puts them in the hover state.
TEST(DocumentFaults, InlineElementsTakeHover) {
    // The inline elements are laid out by their paragraph: their text's colours find them.
    auto still = shown_page::of_file(paint_folder + "/inline_hover.html", 480, 100);
    box link = still->pixels_of(0x0000C0);
    box tip = still->pixels_of(0x008000);
    ASSERT_GT(link.width(), 20);
    ASSERT_GT(tip.width(), 20);
    EXPECT_EQ(still->pixels_of(0xC00000).width(), 0);
    const int x = link.left + link.width() / 2, y = link.top + link.height() / 2;
    auto page = golden_page("inline_hover", 480, 100,
                            "move 5 5\nmove " + std::to_string(x) + " " + std::to_string(y) +
                                "\nwait 100\n");
    box red = page->pixels_of(0xC00000);
    EXPECT_NEAR(red.left, link.left, 3);
    EXPECT_NEAR(red.right, link.right, 3);
    unsigned state = 0;
    ASSERT_EQ(VantleGetElementState(page->element("#link"), &state), 0);
    EXPECT_NE(state & 0x2u, 0u);
    EXPECT_EQ(page->pixels_of(0x00A000).width(), 0) << "the span is not under the pointer";

    auto on_span =
        shown_page::of_file(paint_folder + "/inline_hover.html", 480, 100,
                            "move 5 5\nmove " + std::to_string(tip.left + 4) + " " +
                                std::to_string(tip.top + tip.height() / 2) + "\nwait 100\n");
    box green = on_span->pixels_of(0x00A000);
    EXPECT_GT(green.width(), tip.width() / 2);
    EXPECT_EQ(on_span->pixels_of(0xC00000).width(), 0);
}

// white-space: nowrap on a paragraph keeps its words on one line, and with text-overflow:
// ellipsis its clipped end shows "...".
TEST(DocumentFaults, NowrapParagraphKeepsOneLineWithEllipsis) {
    auto page = golden_page("nowrap_paragraph_ellipsis", 480, 120);
    box nowrap = page->box_of("#nowrap");
    box ellipsis = page->box_of("#ellipsis");
    EXPECT_EQ(nowrap.height(), ellipsis.height()) << "one line each";
    EXPECT_LT(nowrap.height(), 24);
    EXPECT_EQ(ellipsis.width(), 200);
    // The three dots are the last ink before the box's right edge.
    int last_ink = 0;
    for (int x = ellipsis.left; x < ellipsis.right; ++x)
        for (int y = ellipsis.top; y < ellipsis.bottom; ++y)
            if (page->ink(x, y)) last_ink = x;
    EXPECT_GT(last_ink, ellipsis.right - 30);
}

// white-space: prewrap keeps the spaces of the text (character references and a line break
// followed by spaces), from a sheet, in a paragraph, a division and a span.
TEST(DocumentFaults, PrewrapKeepsSpaces) {
    auto page = golden_page("prewrap_spaces", 480, 140);
    box collapsed = page->box_of("#collapsed");
    box kept = page->box_of("#kept");
    // The gap between "a" and the next glyph: one space in the collapsed line, far more in
    // the kept ones.
    auto ink_after_a = [&](const box& b) {
        auto inked = [&](int x) {
            for (int y = b.top; y < b.bottom; ++y)
                if (page->ink(x, y)) return true;
            return false;
        };
        int x = b.left;
        while (x < b.right && !inked(x))
            ++x;
        while (x < b.right && inked(x))
            ++x;
        const int gap_start = x;
        while (x < b.right && !inked(x))
            ++x;
        return x - gap_start;
    };
    int one_space = ink_after_a(collapsed);
    EXPECT_GT(one_space, 0);
    EXPECT_GT(ink_after_a(kept), 5 * one_space);
    EXPECT_GT(ink_after_a(page->box_of("#block")), 5 * one_space);
}

// line-height: 150% at 16 px gives 24 px lines.
TEST(DocumentFaults, PercentLineHeightIsOfTheFontSize) {
    auto page = golden_page("line_height_percent", 480, 120);
    box lines = page->box_of("#lines", VANTLE_CONTENT_BOX);
    EXPECT_EQ(lines.height(), 3 * 24);
}

// Images with vertical-align middle and top in a 60 px line: centred in the line and at its top;
// the one without sits on the baseline.
TEST(DocumentFaults, ImagesAlignInTheirLine) {
    auto page = golden_page("image_vertical_align", 480, 100);
    box line = page->box_of("#line", VANTLE_CONTENT_BOX);
    box middle = page->box_of("#middle");
    box top = page->box_of("#top");
    box base = page->box_of("#base");
    EXPECT_EQ(line.height(), 60);
    EXPECT_EQ(top.top, line.top);
    EXPECT_EQ(middle.top - line.top, (60 - 16) / 2);
    EXPECT_NE(base.top, middle.top) << "the unaligned one sits on the baseline";
    EXPECT_GT(base.bottom, line.top + 30);
    EXPECT_LE(base.bottom, line.bottom);
    EXPECT_EQ(page->rgb(top.left + 2, top.top + 2), 0xC83C28u);
}

// A 30% cell of a 400 px table is 30% of the table's width less its spacing; the other cell
// takes the rest.
TEST(DocumentFaults, PercentCellTakesItsShare) {
    auto page = golden_page("table_percent_cell", 480, 80);
    box cell = page->box_of("#cell");
    box rest = page->box_of("#rest");
    box table = page->box_of("#table");
    EXPECT_EQ(table.width(), 400);
    // 30% of 400 less the 10 px between the two cells.
    EXPECT_EQ(cell.width(), 117);
    EXPECT_GT(rest.width(), 250);
    // A width attribute gives the same share.
    auto attribute = shown_page::of_markup(
        "<table style=\"width: 400px; border-spacing: 10px\"><tr><td id=\"cell\" width=\"30%\" "
        "style=\"padding: 0\">30%</td><td>the rest</td></tr></table>",
        480, 80);
    EXPECT_EQ(attribute->box_of("#cell").width(), 117);
}

// --- Behaviours that stay ---

struct kept_case {
    const char* what;
    const char* markup;
    std::function<void(shown_page&)> check;
};

int height_of(shown_page& page, const char* selector) {
    return page.box_of(selector).height();
}

const kept_case kept_cases[] = {
    {"auto margins beside an unset width share the width with it: a centred third",
     "<body style=\"margin: 0\"><div id=\"d\" style=\"margin: 0 auto; height: 10px\"></div></body>",
     [](shown_page& page) {
         box d = page.box_of("#d");
         EXPECT_NEAR(d.width(), 100, 1);
         EXPECT_NEAR(d.left, 100, 1);
     }},
    {"bare numbers are pixels: line-height 2 is 2 px, 1.5 is dropped",
     "<p id=\"two\" style=\"line-height: 2; margin: 0\">x</p>"
     "<p id=\"dropped\" style=\"line-height: 1.5; margin: 0\">x</p>"
     "<p id=\"plain\" style=\"margin: 0\">x</p>",
     [](shown_page& page) {
         // Two pixels, not twice the font's line.
         EXPECT_LT(height_of(page, "#two"), height_of(page, "#plain") / 2);
         EXPECT_EQ(height_of(page, "#dropped"), height_of(page, "#plain"));
     }},
    {"rem and pre-wrap are not words of the dialect",
     "<body style=\"margin: 0\"><div id=\"rem\" style=\"width: 10rem\">x</div>"
     "<p style=\"white-space: pre-wrap\">a&#32;&#32;&#32;&#32;&#32;&#32;<span id=\"dashed\">b"
     "</span></p><p>a&#32;&#32;&#32;&#32;&#32;&#32;<span id=\"plain\">b</span></p></body>",
     [](shown_page& page) {
         EXPECT_LT(page.box_of("#rem").width(), 100) << "read as root ems";
         EXPECT_EQ(page.box_of("#dashed").left, page.box_of("#plain").left);
     }},
    {":before with one colon and hexadecimal escapes are not read",
     "<style>p:before { background-color: #ff0000 } p.\\61 { background-color: #ff0000 }</style>"
     "<p class=\"a\">text</p>",
     [](shown_page& page) { EXPECT_EQ(page.pixels_of(0xFF0000).width(), 0); }},
    {"a float's margin does not push the text beside it: the border box does",
     "<body style=\"margin: 0\"><div style=\"float: left; width: 50px; height: 50px; "
     "margin-right: 30px; background-color: #0000ff\"></div><p id=\"p\" style=\"margin: 0\">"
     "<span id=\"s\">text</span></p></body>",
     [](shown_page& page) { EXPECT_LT(page.box_of("#s").left, 70); }},
    {"a float met mid-line goes below the line",
     "<body style=\"margin: 0\"><p id=\"p\" style=\"margin: 0\">before <img id=\"f\" "
     "src=\"picture_64x48.png\" style=\"float: left\"> after</p></body>",
     [](shown_page& page) { EXPECT_GT(page.box_of("#f").top, 0); }},
    {"no border spacing at the table's edges",
     "<body style=\"margin: 0\"><table id=\"t\" style=\"border-spacing: 10px\"><tr><td id=\"c\" "
     "style=\"padding: 0\">a</td><td>b</td></tr></table></body>",
     [](shown_page& page) { EXPECT_EQ(page.box_of("#c").left, page.box_of("#t").left); }},
    {"an empty block's margins do not collapse through it",
     "<body style=\"margin: 0\"><div id=\"a\" style=\"height: 10px; margin-bottom: 10px\"></div>"
     "<div style=\"margin: 10px 0\"></div>"
     "<div id=\"b\" style=\"height: 10px; margin-top: 10px\"></div></body>",
     [](shown_page& page) { EXPECT_EQ(page.box_of("#b").top - page.box_of("#a").bottom, 20); }},
    {"the body's margin does not collapse with its first child's",
     "<body style=\"margin: 8px\"><div id=\"d\" style=\"margin-top: 20px; height: 10px\">"
     "</div></body>",
     [](shown_page& page) { EXPECT_EQ(page.box_of("#d").top, 28); }},
    {"a long word widens its box",
     "<p id=\"p\" style=\"width: 50px\">abcdefghijklmnopqrstuvwxyz</p>",
     [](shown_page& page) { EXPECT_GT(page.box_of("#p").width(), 50); }},
    {"span children of a division stack",
     "<div><span id=\"a\">one</span><span id=\"b\">two</span></div>",
     [](shown_page& page) { EXPECT_GE(page.box_of("#b").top, page.box_of("#a").bottom); }},
    {"a double border draws solid",
     "<body style=\"margin: 0\"><div style=\"border: 6px double #0000ff; height: 20px\"></div>"
     "</body>",
     [](shown_page& page) {
         for (int x = 0; x < 6; ++x)
             EXPECT_EQ(page.rgb(x, 15), 0x0000FFu) << x;
     }},
    {"x-large is 24 points",
     "<p id=\"a\" style=\"font-size: x-large; margin: 0\">Xx</p>"
     "<p id=\"b\" style=\"font-size: 24pt; margin: 0\">Xx</p>",
     [](shown_page& page) { EXPECT_EQ(height_of(page, "#a"), height_of(page, "#b")); }},
    {"an SVG picture's natural size is 300 x 150, whatever it declares",
     "<p><img id=\"i\" src=\"picture.svg\"></p>",
     [](shown_page& page) {
         box i = page.box_of("#i");
         EXPECT_EQ(i.width(), 300);
         EXPECT_EQ(i.height(), 150);
     }},
    {"the body's background fills the view",
     "<body style=\"background-color: #00ff00\"><p>x</p></body>",
     // Down to the view's bottom margin, far below its one line.
     [](shown_page& page) { EXPECT_EQ(page.rgb(150, 200 - 9), 0x00FF00u); }},
};

TEST(DocumentFaults, BehavioursThatStay) {
    for (const kept_case& c : kept_cases) {
        SCOPED_TRACE(c.what);
        auto page = shown_page::of_markup(c.markup, 300, 200);
        c.check(*page);
    }
}

// --- An installed manual ---

// The navigation bar of the cmake manual's first page: each of its items on one line.
TEST(DocumentFaults, ManualNavigationItemsDoNotWrap) {
    const std::string index = "/usr/share/doc/cmake-doc/html/index.html";
    struct stat info {};
    if (stat(index.c_str(), &info) != 0) {
        ADD_FAILURE()
            << "the cmake-doc package is not installed: tools/install-deps.sh installs it";
        return;
    }
    auto page = shown_page::of_file(index, 1024, 768);
    std::vector<HELEMENT> items = page->elements("div.related li");
    ASSERT_GE(items.size(), 4u);
    // The bar's lines are 30 px high (its sheet's line-height).
    for (HELEMENT item : items) {
        box b = shown_page::box_of(item, VANTLE_CONTENT_BOX);
        EXPECT_GT(b.height(), 0);
        EXPECT_LE(b.height(), 30) << "an item wraps: " << b.left << "," << b.top;
    }
}

} // namespace
