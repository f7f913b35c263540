// vantle-render on a page of controls with an events file that checks a box, picks a radio,
// holds a button down (a shot while it is down) and opens a list item: the pictures before,
// while pressed and after show the theme's own part images at the controls, drawn classic and
// with visual styles. The pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

#include "graphics/theme/theme.h"
#include "platform/host/host_theme.h"
#include "tests/graphics/surface_fixtures.h"

#include <cstring>
#include <functional>

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string controls_page = std::string(VANTLE_TEST_DATA) + "/behaviors/controls.html";

// The positions the page gives its controls (left, top of their boxes).
struct control {
    const char* name;
    int left, top;
};
constexpr control check_box{"check box", 20, 60};
constexpr control tri_state{"tri-state check", 20, 80};
constexpr control first_radio{"first radio", 20, 100};
constexpr control second_radio{"second radio", 20, 120};
constexpr control push_button{"button", 20, 20};
// The border box of the button: 80 x 24 and the style set's paddings of 8 and 3 pixels.
constexpr int button_width = 96;
constexpr int button_height = 30;

const char events[] = "shot before.png\n"
                      "down 29 66\nup 29 66\n"   // the check box
                      "down 29 126\nup 29 126\n" // the second radio
                      "down 68 35\nshot pressed.png\n"
                      "up 68 35\n"
                      "down 100 226\nup 100 226\n"; // the second item's caption

// A theme part's image drawn alone at its size (or the given one) on white, as 0xRRGGBB
// values.
struct part_picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

part_picture draw_alone(const char* name, int width = 0, int height = 0) {
    part_picture out;
    gool::image* image = gool::get_theme_part_image(name, std::strlen(name));
    EXPECT_NE(image, nullptr) << name;
    if (!image) return out;
    gool::size natural = image->size();
    out.width = width ? width : natural.width;
    out.height = height ? height : natural.height;
    fixtures::paper p(out.width, out.height);
    {
        gool::surface s(p.dc(), false);
        image->draw_whole(&s, gool::rect(0, 0, out.width - 1, out.height - 1));
    }
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(p.rgb(x, y));
    return out;
}

// Colours equal but for the rounding of edges that the page and the part alone blend apart.
bool close(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 48 || d < -48) return false;
    }
    return true;
}

// Whether the part's pixels (those the mask keeps) stand in the picture with their top-left
// corner within a few pixels of the point.
bool shows_part(const test_support::png_picture& picture, const part_picture& part, int left,
                int top, const std::function<bool(int, int)>& mask = nullptr) {
    constexpr int slack = 6;
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx) {
            int ox = left + dx, oy = top + dy;
            if (ox < 0 || oy < 0 || ox + part.width > picture.width ||
                oy + part.height > picture.height)
                continue;
            bool same = true;
            for (int y = 0; y < part.height && same; ++y)
                for (int x = 0; x < part.width && same; ++x)
                    if (!mask || mask(x, y))
                        same = close(rgb(picture, ox + x, oy + y), part.at(x, y));
            if (same) return true;
        }
    return false;
}

// The button's frame, three pixels wide: its caption and focus mark lie inside.
bool frame_only(int x, int y) {
    return x < 3 || y < 3 || x >= button_width - 3 || y >= button_height - 3;
}

struct picture_check {
    control where;
    const char* part;
};

class ControlsPicture : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        host_set_visual_styles(GetParam());
        gool::release_theme();
    }
    void TearDown() override {
        host_set_visual_styles(false);
        gool::release_theme();
    }

    std::string prefix() const { return GetParam() ? "controls_styled_" : "controls_classic_"; }

    void expect_parts(const test_support::png_picture& picture, const char* shot,
                      const std::vector<picture_check>& checks) {
        for (const picture_check& c : checks) {
            part_picture part = std::strncmp(c.part, "button", 6) == 0
                                    ? draw_alone(c.part, button_width, button_height)
                                    : draw_alone(c.part);
            bool framed = std::strncmp(c.part, "button", 6) == 0;
            EXPECT_TRUE(shows_part(picture, part, c.where.left, c.where.top,
                                   framed ? frame_only : std::function<bool(int, int)>()))
                << shot << ": the " << c.where.name << " should show " << c.part;
        }
    }
};

TEST_P(ControlsPicture, BeforePressedAndAfter) {
    std::string folder = test_support::output_path("");
    std::string after = test_support::output_path(prefix() + "after.png");
    std::string events_path = test_support::output_path(prefix() + "script.events");
    std::string script = events;
    for (const char* shot : {"before.png", "pressed.png"}) {
        size_t at = script.find(shot);
        script.replace(at, std::strlen(shot), prefix() + shot);
    }
    write_text(events_path, script);
    run_result r = run({"--size", "320x260", "--visual-styles", GetParam() ? "on" : "off",
                        "--events", events_path, controls_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture before, pressed, done;
    ASSERT_TRUE(test_support::read_png(test_support::output_path(prefix() + "before.png"), before));
    ASSERT_TRUE(
        test_support::read_png(test_support::output_path(prefix() + "pressed.png"), pressed));
    ASSERT_TRUE(test_support::read_png(after, done));

    expect_parts(before, "before",
                 {{check_box, "check-normal"},
                  {tri_state, "check-mixed-normal"},
                  {first_radio, "radio-checked-normal"},
                  {second_radio, "radio-normal"},
                  {push_button, "button-normal"}});
    expect_parts(pressed, "pressed",
                 {{check_box, "check-checked-normal"},
                  {tri_state, "check-mixed-normal"},
                  {first_radio, "radio-normal"},
                  {second_radio, "radio-checked-normal"},
                  {push_button, "button-pressed"}});
    expect_parts(done, "after",
                 {{check_box, "check-checked-normal"},
                  {second_radio, "radio-checked-normal"},
                  {push_button, "button-normal"}});

    // The list's second item opened and the first closed: the blue of an item's body moved
    // down by the first body's height.
    constexpr uint32_t body_blue = 0x3366CC;
    EXPECT_EQ(rgb(before, 100, 200), body_blue);
    EXPECT_NE(rgb(done, 100, 200), body_blue);
    EXPECT_EQ(rgb(done, 100, 212), body_blue);
}

INSTANTIATE_TEST_SUITE_P(VisualStyles, ControlsPicture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "On" : "Off";
                         });

} // namespace
