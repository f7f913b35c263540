// The painting tests' harness: documents rendered at a client size onto a 32-bit image, and
// the golden comparison with its tolerance, its failure pictures and its update switch.
#include "graphics/font.h"
#include "graphics/image_surfaces.h"
#include "tests/support/golden_images.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

using test_support::matches_golden;
using test_support::render_document;

TEST(PaintHarness, RendersTheLaidOutDocumentAtTheClientSize) {
    auto page = render_document(
        "<html><body style='margin: 0'>"
        "<div id=a style='width: 40px; height: 20px; margin: 5px'></div></body></html>",
        gool::size(100, 60));
    ASSERT_TRUE(page->image);
    EXPECT_EQ(page->image->size(), gool::size(100, 60));
    html::block* a = page->by_id(u"a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->content_size, gool::size(40, 20));
    // Styled by the cascade: the body's margin rule of the attribute, the test face of the view.
    EXPECT_EQ(page->by_id(u"a")->parent->margins.top, 0);
    EXPECT_EQ(std::string(a->get_font(&page->view)->family().c_str()), "Vantle Test Box");
    EXPECT_EQ(page->rgb(99, 59), 0xFFFFFFu); // the page colour where nothing paints
    EXPECT_TRUE(page->write("paint_harness.png"));
}

// A picture of 20 x 10 pixels: left half red, right half blue.
tool::handle<gool::dib32> two_halves() {
    tool::handle<gool::dib32> picture(new gool::dib32(20, 10));
    gool::dib_surface s(picture.ptr(), false);
    s.fill_rect(0, 0, 9, 9, 0x000000FFu);
    s.fill_rect(10, 0, 19, 9, 0x00FF0000u);
    return picture;
}

// Runs the comparisons with the update switch off, whatever the environment says.
class update_switch_off {
public:
    update_switch_off() {
        const char* v = std::getenv("VANTLE_UPDATE_GOLDENS");
        if (v) saved_ = v, had_ = true;
        unsetenv("VANTLE_UPDATE_GOLDENS");
    }
    ~update_switch_off() {
        if (had_) setenv("VANTLE_UPDATE_GOLDENS", saved_.c_str(), 1);
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST(PaintHarness, GoldenComparisonToleratesSmallDifferencesOnly) {
    update_switch_off off;
    std::string folder = test_support::output_path("harness_goldens");
    mkdir(folder.c_str(), 0755);
    std::remove((folder + "/halves.png").c_str());
    tool::handle<gool::dib32> picture = two_halves();

    EXPECT_FALSE(matches_golden("halves", *picture, {}, folder)); // no golden yet
    setenv("VANTLE_UPDATE_GOLDENS", "1", 1);
    EXPECT_TRUE(matches_golden("halves", *picture, {}, folder)); // written for review
    unsetenv("VANTLE_UPDATE_GOLDENS");
    EXPECT_TRUE(matches_golden("halves", *picture, {}, folder));

    struct change_case {
        const char* what;
        int pixels;     // how many pixels of the first row change
        uint32_t color; // to what
        bool matches;
    };
    const change_case cases[] = {
        {"within the channel tolerance", 10, 0x000006FAu, true},
        {"beyond it, none allowed by the share", 1, 0x0000FF00u, false},
        {"beyond it on a whole row", 20, 0x0000FF00u, false},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        tool::handle<gool::dib32> changed = two_halves();
        {
            gool::dib_surface s(changed.ptr(), false);
            s.fill_rect(0, 0, c.pixels - 1, 0, c.color);
        }
        EXPECT_EQ(bool(matches_golden("halves", *changed, {}, folder)), c.matches);
    }
    // One pixel in 200 beyond the tolerance is allowed by a share of 0.005.
    tool::handle<gool::dib32> one = two_halves();
    {
        gool::dib_surface s(one.ptr(), false);
        s.fill_rect(3, 3, 3, 3, 0x0000FF00u);
    }
    EXPECT_TRUE(matches_golden("halves", *one, {8, 0.005}, folder));

    // A failure leaves the painted picture and the difference picture for a person.
    test_support::png_picture actual, difference;
    ASSERT_TRUE(test_support::read_png(test_support::output_path("halves.actual.png"), actual));
    ASSERT_TRUE(test_support::read_png(test_support::output_path("halves.diff.png"), difference));
    EXPECT_EQ(actual.width, 20);
    EXPECT_EQ(difference.height, 10);
    const uint8_t* marked = difference.at(0, 0); // a changed pixel shows red
    EXPECT_EQ(marked[2], 255);
    EXPECT_EQ(marked[1], 0);
}

} // namespace
