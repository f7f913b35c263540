// The slider, the progress bar, the stand-alone scroll bar and the file icon in a window view:
// the slider's repaired range, its thumb for wide ranges, its keys, wheel and drag; progress
// lengths on painted pictures; the scroll bar's methods and its hidden-scroll target; the icons
// of file names.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/range_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_state.h"
#include "layout/scroll/html_scrollbar.h"
#include "platform/ole32/shell32.h"
#include "platform/user32/comctl32.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"

#include <cinttypes>
#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;
// Checks controls that turn numbers into lengths and positions, and the icons chosen from file
// names. The slider and scroll bar tests load a page into a live window, drive it with scripted
// input or direct calls, and then read the value attribute, the logged events or the behaviour's
// own fields. The painted tests render a page to a picture instead and examine its pixels. Sizes
// in the pages are picked so that expected figures can be worked out by hand, so changing a width
// in a style changes the numbers in the cases.
typedef std::vector<std::string> lines;

// The result is a copy, made before the temporary UTF-8 string is destroyed at the end of the
// statement.
std::string text(const tool::ustring& s) {
    return tool::to_utf8(s).c_str();
}

// A horizontal slider 110 pixels wide with its 10-pixel thumb: a track of 100 pixels.
std::string slider_page(const std::string& attributes, const char* direction = "ltr") {
    // The attributes are pasted in as they stand, so a case can leave one out to get its default
    // or give it a senseless value. The span keeps its "?" unless the attributes name it as the
    // buddy.
    return std::string("<html dir=") + direction +
           "><head><style>body { margin: 0; } input { width: 110px; }</style></head><body>"
           "<input type=hslider id=s " +
           attributes + "><span id=buddy>?</span></body></html>";
}

class Slider : public behavior_window {
protected:
    // Null when the element has no such behaviour. The element itself must not be null.
    html::slider_ctl* slider(block* e) {
        return dynamic_cast<html::slider_ctl*>(e->find_behavior("slider"));
    }
    // Reads the attribute and not the behaviour's state, so a test sees what the control wrote
    // back to the element. The element must exist.
    std::string value_of(const char* element) {
        return text(id(element)->attributes.value_or_empty(html::attr_value));
    }
    // The content origin lies inside the thumb's border and padding; taking both off gives the
    // thumb's outer left edge, which runs from 0 to 100 on this track.
    int thumb_x() {
        block* t = html::slider_ctl::thumb(id("s"));
        return t->content_origin.x - t->borders.left - t->paddings.left;
    }
};

struct range_case {
    const char* what;
    // Pasted into the input tag. The fields that follow are the range after repair, with min never
    // above max; the swap is recorded in the last field.
    const char* attributes;
    int64_t min, max, value, step;
    bool reversed;
};

TEST_F(Slider, AttributesAreRepairedAndTheValueSnapped) {
    // An empty range gets a width of 100, so min 10 gives max 110. Snapping counts multiples of
    // the step from 0, not from min, and a tie goes down: 6 lies halfway between 4 and 8 and
    // becomes 4. Clamping comes after snapping, which is why 0 ends at min 1. A step larger than
    // the range is cut to it: with a range of 30 the step is 30, and 20 snaps up to 30.
    const range_case cases[] = {
        {"min equal to max", "min=10 max=10 value=40", 10, 110, 40, 1, false},
        {"a reversed range swaps", "min=50 max=0 value=20", 0, 50, 20, 1, true},
        {"12 snaps down to a step of 5", "step=5 value=12", 0, 100, 10, 5, false},
        {"13 snaps up to a step of 5", "step=5 value=13", 0, 100, 15, 5, false},
        {"multiples of 4, not of 4 from min", "min=1 step=4 value=6", 1, 100, 4, 4, false},
        {"0 snaps to 0, then clamped to min 1", "min=1 step=4 value=0", 1, 100, 1, 4, false},
        {"a step past the range is the range", "min=0 max=30 step=500 value=20", 0, 30, 30, 30,
         false},
        {"a step of 0 is 1", "step=0 value=7", 0, 100, 7, 1, false},
        {"a negative step is 1", "step=-3 value=7", 0, 100, 7, 1, false},
        {"non-numeric attributes take their defaults", "min=abc max=x value=z step=q", 0, 100, 0, 1,
         false},
        {"a value past max is clamped", "value=500", 0, 100, 100, 1, false},
        {"a range of one keeps step 1", "min=3 max=4 step=9 value=4", 3, 4, 4, 1, false},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page for each case, as the repair and the snapping are seen when the behaviour
        // is attached.
        load(slider_page(c.attributes).c_str());
        html::slider_ctl* s = slider(id("s"));
        ASSERT_NE(s, nullptr);
        html::slider_ctl::range r = s->read_range(id("s"));
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.step, c.step);
        // The swap is remembered by the behaviour itself, since the repaired range no longer shows
        // which end came first.
        EXPECT_EQ(s->reversed, c.reversed);
        // Attaching rewrites the attribute with the snapped value and shows it in no buddy.
        EXPECT_EQ(value_of("s"), std::to_string(c.value));
    }
}

TEST_F(Slider, TheBuddyShowsTheValueAndTheSameValueAgainPostsNothing) {
    load(slider_page("value=30 buddy=buddy").c_str());
    tool::ustring shown;
    id("buddy")->get_text(shown);
    EXPECT_EQ(text(shown), "30");
    // Setting the value from code has to refresh the buddy too, not just input by the user.
    EXPECT_TRUE(v()->set_element_value(id("s"), tool::value::make_int(42)));
    id("buddy")->get_text(shown);
    EXPECT_EQ(text(shown), "42");
    // The first press takes 42 to 0; the second finds 0 already there.
    run({"focus s", "key home", "key home"});
    EXPECT_EQ(value_of("s"), "0");
    // One change is logged for two presses of home, while the clicks go on being logged. The
    // clicks are thus no sign that the value moved.
    EXPECT_EQ(events, (lines{"changed 1 s", "click 1 s", "click 1 s", "click 1 s", "click 1 s"}));
}

// The thumb of a range 0 to 2,000,000,000 on a 100-pixel track: 100 x value x 100 / range,
// rounded past a half. 32-bit arithmetic overflowed and misplaced it.
TEST_F(Slider, AWideRangePlacesTheThumbByTheFormula) {
    struct placed {
        const char* value;
        int x;
    };
    // The formula yields hundredths of a pixel. 1234567890 gives 6172, rounded to 62; 12000000
    // gives 60 and becomes 1; 10000000 gives exactly 50 and stays at 0, because a half is not
    // rounded up.
    const placed cases[] = {{"0", 0},
                            {"1000000000", 50},
                            {"1234567890", 62},
                            {"2000000000", 100},
                            {"1999999999", 100},
                            {"12000000", 1},
                            {"10000000", 0}};
    for (const placed& c : cases) {
        SCOPED_TRACE(c.value);
        load(slider_page(std::string("min=0 max=2000000000 value=") + c.value).c_str());
        // The thumb's position comes from layout, so pending work is finished before it is read.
        v()->update_now();
        EXPECT_EQ(thumb_x(), c.x);
        // Rounding the position must not reach the value: 1999999999 and 2000000000 share pixel
        // 100 but stay different numbers.
        EXPECT_EQ(value_of("s"), c.value);
    }
}

struct key_case {
    const char* what;
    const char* attributes;
    const char* direction;
    // Input commands for the fixture's run, carried out in order on a newly loaded page.
    lines steps;
    const char* value;
};

TEST_F(Slider, KeysAndTheWheelStepTheValue) {
    // A page is a sixth of the range in whole numbers: 100 / 6 is 16, so 10 becomes 26. A notch is
    // 120 wheel units, so 360 is three of them. Right-to-left text and a reversed range each turn
    // the direction round, as the cases for left and right show. Key cases focus the slider first,
    // while wheel cases put the pointer over it.
    const key_case cases[] = {
        {"right adds a step", "value=50 step=2", "ltr", {"focus s", "key right"}, "52"},
        {"left takes one", "value=50 step=2", "ltr", {"focus s", "key left"}, "48"},
        {"in rtl left adds", "value=50", "rtl", {"focus s", "key left"}, "51"},
        {"reversed: right takes", "min=100 max=0 value=50", "ltr", {"focus s", "key right"}, "49"},
        {"page down adds a sixth", "value=10", "ltr", {"focus s", "key pagedown"}, "26"},
        {"end goes to max", "value=10", "ltr", {"focus s", "key end"}, "100"},
        {"home goes to min", "min=5 value=10", "ltr", {"focus s", "key home"}, "5"},
        {"up is not a horizontal key", "value=10", "ltr", {"focus s", "key up"}, "10"},
        {"a wheel of three notches jumps to max",
         "value=10",
         "ltr",
         {"move s", "wheel 360"},
         "100"},
        {"reversed: to min", "min=100 max=0 value=10", "ltr", {"move s", "wheel 360"}, "0"},
        {"one notch back takes a step", "value=10", "ltr", {"move s", "wheel -120"}, "9"},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        load(slider_page(c.attributes, c.direction).c_str());
        run(c.steps);
        EXPECT_EQ(value_of("s"), c.value);
    }
}

TEST_F(Slider, RightToLeftPutsTheMinimumAtTheRight) {
    load(slider_page("value=0", "rtl").c_str());
    v()->update_now();
    // The track is the 110 pixels of the input less the 10 of the thumb, so the far end is 100.
    EXPECT_EQ(thumb_x(), 100);
    load(slider_page("value=0").c_str());
    v()->update_now();
    EXPECT_EQ(thumb_x(), 0);
}

TEST_F(Slider, DraggingTheThumbMovesTheValueUnderTheCapture) {
    load(slider_page("value=0").c_str());
    v()->update_now();
    block* s = id("s");
    // The mouse commands take view coordinates, so the slider's place in the view is needed and
    // not its place in its parent.
    gool::rect box = s->content_rect_in_view(v());
    int y = (box.top + box.bottom) / 2;
    // Pressing 5 pixels in hits the middle of the 10-pixel thumb. Moving on by 50 pixels on a
    // 100-pixel track with a range of 100 gives the value 50.
    run({"downat " + std::to_string(box.left + 5) + " " + std::to_string(y),
         "at " + std::to_string(box.left + 55) + " " + std::to_string(y)});
    // The slider holds the capture and not its thumb, so moves outside the control still reach it.
    EXPECT_EQ(v()->get_capture(), s);
    EXPECT_EQ(value_of("s"), "50");
    // Past the end of the track the value stays at max.
    run({"at " + std::to_string(box.left + 400) + " " + std::to_string(y), "up"});
    EXPECT_EQ(value_of("s"), "100");
    // Releasing the button gives the capture back; otherwise later mouse input would still go to
    // the slider.
    EXPECT_EQ(v()->get_capture(), nullptr);
    EXPECT_EQ(thumb_x(), 100);
    ASSERT_FALSE(events.empty());
    // The number is 0 for a drag, where the key presses of the buddy test log 1.
    EXPECT_EQ(events.front(), "changed 0 s");
    // A click on the track left of the thumb pages back by a sixth of the range.
    run({"at " + std::to_string(box.left + 20) + " " + std::to_string(y),
         "downat " + std::to_string(box.left + 20) + " " + std::to_string(y), "up"});
    // 100 less a page of 16. The value does not jump to 20, the place that was clicked.
    EXPECT_EQ(value_of("s"), "84");
}

// --- Progress ---

struct progress_case {
    // Names the case in a failure and also becomes part of the picture's file name, so it must be
    // unique and hold no character a file name cannot have.
    const char* what;
    const char* element;
    int length;    // of the filled part along the bar
    bool from_end; // filled from the right (horizontal) or the bottom (vertical)
};

// The chunk is a red image and the track white: the filled length is the run of red pixels.
TEST(Progress, BarLengthsOnPaintedPictures) {
    // The bar is 100 pixels long, so a length in pixels is also the percentage. Values outside the
    // range fill the bar or leave it empty, and a maximum of 0 must give an empty bar although
    // there is nothing to divide by.
    const progress_case cases[] = {
        {"40 of 100", "<progress id=p value=40 maxvalue=100></progress>", 40, false},
        {"value 150 of 100 is full", "<progress id=p value=150></progress>", 100, false},
        {"below 0 is empty", "<progress id=p value=-5></progress>", 0, false},
        {"right to left", "<progress id=p value=25 dir=rtl></progress>", 25, true},
        {"maxvalue 0 and value 0", "<progress id=p value=0 maxvalue=0></progress>", 0, false},
        {"clip keeps the image at full size", "<progress id=p value=50 bar=clip></progress>", 50,
         false},
    };
    tool::handle<gool::dib32> chunk(new gool::dib32(4, 4));
    // The pixel format of this image has red in the low byte, while the page's rgb below gives it
    // in the high byte.
    chunk->clear(0x000000FFu);
    for (const progress_case& c : cases) {
        SCOPED_TRACE(c.what);
        // No padding or margin, so column x of the picture is pixel x of the bar. The style's own
        // background is switched off to leave the unfilled part without an image.
        std::string markup = std::string("<html><head><style>body { margin: 0; } progress { "
                                         "display: block; width: 100px; height: 10px; padding: "
                                         "0; margin: 0; background-image: none; "
                                         "foreground-image: url(mem:chunk); } </style></head>"
                                         "<body>") +
                             c.element + "</body></html>";
        test_support::render_options options;
        // The name must match the address in the style above, or the bar has no image to paint.
        options.images.push_back({"mem:chunk", chunk});
        auto page = test_support::render_document(markup, gool::size(120, 40), options);
        ASSERT_TRUE(page);
        std::string name = std::string("progress-") + c.what + ".png";
        // Blanks become hyphens: "40 of 100" is written as progress-40-of-100.png.
        for (char& ch : name)
            if (ch == ' ') ch = '-';
        EXPECT_TRUE(page->write(name));
        int red = 0;
        // Counts along a row at half the bar's height. The count gives the length but not the
        // side, which the check of the end pixel adds.
        for (int x = 0; x < 100; ++x)
            if (page->rgb(x, 5) == 0xFF0000) ++red;
        EXPECT_EQ(red, c.length);
        // An empty bar has no filled end to look at.
        if (c.length > 0) {
            EXPECT_EQ(page->rgb(c.from_end ? 99 : 0, 5), 0xFF0000u);
        }
    }
}

TEST(Progress, AVerticalBarFillsFromTheBottom) {
    tool::handle<gool::dib32> chunk(new gool::dib32(4, 4));
    chunk->clear(0x000000FFu);
    test_support::render_options options;
    options.images.push_back({"mem:chunk", chunk});
    // Nothing in the markup asks for a vertical bar; the box being taller than it is wide is the
    // sole difference in shape from the horizontal cases.
    auto page = test_support::render_document(
        "<html><head><style>body { margin: 0; } progress { display: block; width: 10px; height: "
        "100px; padding: 0; background-image: none; foreground-image: url(mem:chunk); }"
        "</style></head><body><progress value=30></progress></body></html>",
        gool::size(40, 120), options);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->write("progress-vertical.png"));
    int red = 0;
    for (int y = 0; y < 100; ++y)
        if (page->rgb(5, y) == 0xFF0000) ++red;
    EXPECT_EQ(red, 30);
    // The count alone would also pass for a bar filled from the top, so both ends are looked at.
    EXPECT_EQ(page->rgb(5, 99), 0xFF0000u);
    EXPECT_NE(page->rgb(5, 0), 0xFF0000u);
}

// Uses the slider's fixture for its window and for value_of; no slider is on the page.
TEST_F(Slider, ProgressValueSetIsLimitedAndFormatted) {
    load("<html><body><progress id=p value=150></progress></body></html>");
    EXPECT_TRUE(v()->set_element_value(id("p"), tool::value::make_int(200)));
    // The page gives no maxvalue, and 200 is cut to 150, the number its value attribute started
    // with. The text is written with six decimals.
    EXPECT_EQ(value_of("p"), "150.000000");
    EXPECT_TRUE(v()->set_element_value(id("p"), tool::value::make_int(-5)));
    EXPECT_EQ(value_of("p"), "0.000000");
}

// --- Scroll bar ---

class ScrollBar : public behavior_window {
protected:
    // The element must exist; the result is null if it carries no scroll bar behaviour.
    html::scroll_bar_ctl* bar_of(const char* name) {
        return dynamic_cast<html::scroll_bar_ctl*>(id(name)->find_behavior("scroll-bar"));
    }
    // Calls the behaviour directly and not through the element's chain, so a false here is the
    // scroll bar's own refusal.
    bool call(const char* name, const char* method, std::vector<tool::value> args,
              tool::value& result) {
        return bar_of(name)->call_method_by_name(v(), id(name), method, args.data(),
                                                 int(args.size()), result);
    }
};

// The first bar stands alone, the next two point at an area with hidden-scroll, and the last
// points at one with overflow auto. The tall child is 300 by 400 in a box of 100 by 100, which
// leaves 200 to scroll across and 300 down.
const char bars_page[] = R"(<html><head><style>
  body { margin: 0; }
  #area { width: 100px; height: 100px; overflow: hidden-scroll; }
  #auto { width: 100px; height: 100px; overflow: auto; }
  .tall { height: 400px; width: 300px; }
</style></head><body>
<input type=vscrollbar id=free style="height: 120px">
<input type=vscrollbar id=follow for="#area" style="height: 100px">
<input type=hscrollbar id=across for="#area" style="width: 100px">
<div id=area><div class=tall>text</div></div>
<div id=auto><div class=tall>text</div></div>
<input type=vscrollbar id=other for="#auto" style="height: 100px">
</body></html>)";

TEST_F(ScrollBar, SetValuesTakesFiveArgumentsWithDefaults) {
    load(bars_page);
    tool::value result;
    std::vector<tool::value> four(4, tool::value::make_int(1));
    // One argument short, so the call is refused as a whole.
    EXPECT_FALSE(call("free", "setValues", four, result));
    // Five arguments are enough for the call to be taken; as none is a number, each field falls
    // back to its default.
    std::vector<tool::value> words(5, tool::value::make_string(u"many"));
    ASSERT_TRUE(call("free", "setValues", words, result));
    const char* names[] = {"position", "min", "max", "page", "step"};
    const int expected[] = {0, 0, 100, 25, 10};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(call("free", names[i], {}, result));
        // The fallback of -1 is none of the expected numbers, so a result that is not an integer
        // fails the check.
        EXPECT_EQ(result.get_int(-1), expected[i]);
    }
    EXPECT_FALSE(call("free", "nothing", {}, result));
}

TEST_F(ScrollBar, APositionPastMaxLessPageIsCut) {
    load(bars_page);
    tool::value result;
    ASSERT_TRUE(
        call("free", "setValues",
             {tool::value::make_int(95), tool::value::make_int(0), tool::value::make_int(100),
              tool::value::make_int(20), tool::value::make_int(1)},
             result));
    ASSERT_TRUE(call("free", "position", {}, result));
    // The last position is max less page, 100 - 20 = 80, so 95 is cut. Setting the element's value
    // to 500 below meets the same limit.
    EXPECT_EQ(result.get_int(-1), 80);
    EXPECT_TRUE(v()->set_element_value(id("free"), tool::value::make_int(500)));
    tool::value now;
    EXPECT_TRUE(v()->get_element_value(id("free"), now));
    EXPECT_EQ(now.get_int(-1), 80);

    // The fields after the method number are position, min, max, page and step. Here 30 is below
    // the limit of 50 - 10, so it comes back uncut.
    html::scroll_bar_values record{html::METHOD_SET_SCROLL_VALUES, 30, 0, 50, 10, 2};
    html::method_params params;
    params.method_id = record.method_id;
    params.host_record = &record;
    EXPECT_TRUE(id("free")->on_method_call(v(), params));
    // Zero-filled, so the figures checked below can only have been written by the call.
    html::scroll_bar_values read{html::METHOD_GET_SCROLL_VALUES, 0, 0, 0, 0, 0};
    params.method_id = read.method_id;
    params.host_record = &read;
    EXPECT_TRUE(id("free")->on_method_call(v(), params));
    EXPECT_EQ(read.position, 30);
    EXPECT_EQ(read.max, 50);
    EXPECT_EQ(read.page, 10);
    EXPECT_EQ(read.step, 2);
    // A method number the element does not take gives false, even with a record still attached.
    params.method_id = 8;
    EXPECT_FALSE(id("free")->on_method_call(v(), params));
}

TEST_F(ScrollBar, ItFollowsAHiddenScrollTarget) {
    load(bars_page);
    v()->update_now();
    block* area = id("area");
    // Both offsets lie within what the content leaves to scroll, 200 across and 300 down, so
    // neither is cut.
    area->set_scroll_position(gool::point(30, 120), false);
    // Passing the bar its present size again makes it take up the target's state; the size itself
    // does not change.
    v()->handle_size(id("follow"), id("follow")->content_size.width,
                     id("follow")->content_size.height);
    v()->handle_size(id("across"), id("across")->content_size.width,
                     id("across")->content_size.height);
    html::scroll_bar_ctl* vertical = bar_of("follow");
    html::scroll_bar_ctl* horizontal = bar_of("across");
    EXPECT_TRUE(vertical->bar->vertical);
    EXPECT_FALSE(horizontal->bar->vertical);
    EXPECT_EQ(vertical->bar->position(), 120);
    // The page is the area's own height of 100 pixels, not that of the 400-pixel content.
    EXPECT_EQ(vertical->bar->page, 100);
    EXPECT_EQ(vertical->bar->step, 10);
    EXPECT_EQ(horizontal->bar->position(), 30);
    // An overflow of auto is not followed.
    v()->handle_size(id("other"), 17, 100);
    // The bar keeps a max of 100 and a page of 10 and takes nothing from the 400-pixel content.
    EXPECT_EQ(bar_of("other")->bar->max, 100);
    EXPECT_EQ(bar_of("other")->bar->page, 10);
    // A vertical bar answers no maximal intrinsic height but a minimal one.
    int value = -1;
    EXPECT_FALSE(vertical->max_intrinsic_height(v(), id("follow"), value));
    EXPECT_TRUE(vertical->min_intrinsic_height(v(), id("follow"), value));
    // The minimal height is the view's scrollbar height and not the 100 pixels of the style.
    EXPECT_EQ(value, v()->scrollbar_height());
}

// --- File icon ---

TEST(FileIcon, NamesGetTheirKindsIcons) {
    struct named {
        const char16_t* name;
        DWORD attributes;
        int kind;
    };
    // The extension decides without regard to case, as b.PNG shows, and a path in front of the
    // name does no harm. A name without extension has a kind of its own. Attribute 0x10 overrides
    // the extension, so folder.txt gets kind 0.
    const named cases[] = {{u"a.txt", 0, 1},        {u"b.PNG", 0, 2},        {u"song.mp3", 0, 3},
                           {u"c:\\x\\f.zip", 0, 5}, {u"report.pdf", 0, 6},   {u"setup.exe", 0, 7},
                           {u"noext", 0, 8},        {u"folder.txt", 0x10, 0}};
    for (const named& c : cases) {
        SHFILEINFOW info;
        // With SHGFI_USEFILEATTRIBUTES the call goes by the name and the attributes passed in, so
        // none of these files has to exist.
        EXPECT_NE(SHGetFileInfoW(c.name, c.attributes, &info, sizeof info,
                                 SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES),
                  0u);
        EXPECT_EQ(info.iIcon, c.kind);
    }
    SHFILEINFOW root;
    EXPECT_NE(SHGetFileInfoW(u"C:\\", 0, &root, sizeof root, SHGFI_SYSICONINDEX), 0u);
    EXPECT_EQ(root.iIcon, 0);
    // Without that flag the path itself is looked up, so a missing file gives 0 although its
    // extension is known.
    EXPECT_EQ(SHGetFileInfoW(u"/no/such/file.txt", 0, &root, sizeof root, SHGFI_SYSICONINDEX), 0u);
    // Indexed by the image list code passed below, so the order matters; codes 1 and 3 both have
    // 16-pixel icons.
    const int sizes[] = {32, 16, 48, 16, 256};
    for (int code = 0; code < 5; ++code) {
        void* list = nullptr;
        ASSERT_EQ(SHGetImageList(code, IID_IImageList, &list), S_OK);
        int cx = 0, cy = 0;
        // An IImageList pointer may be used as an HIMAGELIST, which lets the plain function read
        // the size.
        EXPECT_TRUE(ImageList_GetIconSize(
            reinterpret_cast<HIMAGELIST>(static_cast<IImageList*>(list)), &cx, &cy));
        EXPECT_EQ(cx, sizes[code]);
        // The list was handed out with a reference for the caller, given back here in each round.
        static_cast<IImageList*>(list)->Release();
    }
    void* none = nullptr;
    // 5 is the first code past the sizes above.
    EXPECT_EQ(SHGetImageList(5, IID_IImageList, &none), E_INVALIDARG);
}

// The same picture for the same kind: the icon a.txt draws is the one notes.txt draws, and
// differs from b.png's; a folder draws the folder's; a blank draws nothing.
TEST(FileIcon, ElementsDrawTheirNamesIcons) {
    // The blocks are 20 pixels high and stacked from the top, so the five icons start at 0, 20,
    // 40, 60 and 80. The dot names a folder and the last name is a single blank.
    std::string markup = "<html><head><style>body { margin: 0; } div { behavior: file-icon; "
                         "width: 20px; height: 20px; foreground-repeat: no-repeat; "
                         "foreground-position: 0 0; }</style></head><body>"
                         "<div filename=a.txt></div><div filename=notes.txt></div>"
                         "<div filename=b.png></div><div filename=.></div>"
                         "<div filename=\" \"></div></body></html>";
    auto page = test_support::render_document(markup, gool::size(40, 140));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->write("file-icons.png"));
    // Copies the 16 by 16 pixels at the left edge, starting at the given row, so that two icons
    // can be compared as whole pictures.
    auto picture = [&](int top) {
        std::vector<uint32_t> out;
        for (int y = top; y < top + 16; ++y)
            for (int x = 0; x < 16; ++x)
                out.push_back(page->rgb(x, y));
        return out;
    };
    // The page is white where nothing is drawn, so one pixel of another colour means there is an
    // icon.
    auto blank = [&](int top) {
        for (uint32_t p : picture(top))
            if (p != 0xFFFFFF) return false;
        return true;
    };
    // Checked first because two missing icons would also compare equal.
    EXPECT_FALSE(blank(0));
    EXPECT_EQ(picture(0), picture(20));
    EXPECT_NE(picture(0), picture(40));
    EXPECT_FALSE(blank(60));
    EXPECT_NE(picture(60), picture(0));
    EXPECT_TRUE(blank(80));
}

} // namespace
