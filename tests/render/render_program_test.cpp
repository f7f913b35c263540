// vantle-render as a user runs it: the sample page's picture (its page colour, the card's
// border, text beside the floated image, the image's own pixels), a hover replayed from an
// events file, the exit code and message of each kind of failure, and the HTML manuals that
// Debian installs, checked by region.
#include "tests/render/render_runs.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using render_test::program;
using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::shell_quoted;
using render_test::test_name;
using render_test::write_text;

const std::string sample_folder = std::string(VANTLE_SOURCE_DIR) + "/tools/render/sample";
const std::string sample_page = sample_folder + "/index.html";

// Colours of the sample's style sheet and image, as 0xRRGGBB.
constexpr uint32_t page_colour = 0xF4EFE6;
constexpr uint32_t card_border = 0x2F6F8F;
constexpr uint32_t lantern_body = 0xD9412B;
constexpr uint32_t odd_row_colour = 0xE8F0F3;
constexpr uint32_t row_hover_colour = 0xFBE3A6;

struct box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    bool empty() const { return count == 0; }
};

// The pixels of exactly one colour: how many, and the box around them.
box pixels_of(const test_support::png_picture& p, uint32_t colour) {
    box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (rgb(p, x, y) == colour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// Renders a page (with an events file when one is given) and reads the picture back.
test_support::png_picture render_page(const std::string& page, const std::string& name,
                                      const std::string& events = "",
                                      const std::string& size = "1024x768") {
    std::string out = test_support::output_path(name);
    std::vector<std::string> arguments = {"--size", size};
    if (!events.empty()) {
        std::string events_path = test_support::output_path(name + ".events");
        write_text(events_path, events);
        arguments.push_back("--events");
        arguments.push_back(events_path);
    }
    arguments.push_back(page);
    arguments.push_back(out);
    run_result r = run(arguments);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("wrote " + out), std::string::npos) << r.output;
    test_support::png_picture picture;
    EXPECT_TRUE(test_support::read_png(out, picture)) << out;
    return picture;
}

test_support::png_picture render_sample(const std::string& name, const std::string& events = "") {
    return render_page(sample_page, name, events);
}

test_support::png_picture sample_picture() {
    return render_sample("render_" + test_name() + ".png");
}

TEST(RenderProgram, SamplePagePaintsItsParts) {
    const test_support::png_picture p = sample_picture();
    ASSERT_EQ(p.width, 1024);
    ASSERT_EQ(p.height, 768);
    // The page colour in the left margin, below the banner, opaque.
    EXPECT_EQ(rgb(p, 10, 400), page_colour);
    EXPECT_EQ(p.at(10, 400)[3], 255);

    // The card's left and right borders: columns of its border colour at least 100 pixels high.
    box border = pixels_of(p, card_border);
    ASSERT_FALSE(border.empty()) << "no pixel of the card's border colour";
    auto column_run = [&](int x) {
        int best = 0, run = 0;
        for (int y = border.top; y <= border.bottom; ++y) {
            run = rgb(p, x, y) == card_border ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    EXPECT_GE(column_run(border.left), 100);
    EXPECT_GE(column_run(border.right), 100);
    EXPECT_GE(border.left, 1024 / 2) << "the card floats to the right";

    // The lantern at its natural size, its body colour nowhere else.
    box lantern = pixels_of(p, lantern_body);
    ASSERT_GE(lantern.count, 1500) << "the image's body colour is missing";
    EXPECT_LE(lantern.right - lantern.left + 1, 80);
    EXPECT_LE(lantern.bottom - lantern.top + 1, 96);
    EXPECT_LT(lantern.left, 100) << "the image floats to the left";
    // Its transparent corner shows the page.
    EXPECT_EQ(rgb(p, lantern.left, lantern.top), page_colour);

    // Text ink beside the floated image: the first paragraph wraps around it.
    int ink = 0;
    for (int y = lantern.top; y <= lantern.bottom; ++y)
        for (int x = lantern.right + 20; x < std::min(lantern.right + 320, border.left); ++x) {
            const uint8_t* px = p.at(x, y);
            if (px[0] + px[1] + px[2] < 3 * 100) ++ink;
        }
    EXPECT_GE(ink, 300) << "no text beside the image";
}

TEST(RenderProgram, HoverFromTheEventsFileChangesARow) {
    const test_support::png_picture before = sample_picture();
    box rows = pixels_of(before, odd_row_colour);
    ASSERT_GE(rows.count, 2000) << "the programme's odd rows are not painted";
    // A point of the first odd row's cell padding, below the cell's top border.
    int x = rows.left + 3, y = rows.top + 3;
    ASSERT_EQ(rgb(before, x, y), odd_row_colour);

    test_support::png_picture hovered = render_sample(
        "render_" + test_name() + "_hovered.png",
        "# the pointer comes in from the corner and rests on the row\nmove 5 5\nmove " +
            std::to_string(x) + " " + std::to_string(y) + "\nwait 100\n");
    ASSERT_EQ(hovered.width, before.width);
    EXPECT_EQ(rgb(hovered, x, y), row_hover_colour);
    // One of the two odd rows changed.
    box after = pixels_of(hovered, odd_row_colour);
    EXPECT_LT(after.count, rows.count * 3 / 4);
    EXPECT_GT(after.count, rows.count / 4);
    // The rest of the page stays as it was.
    EXPECT_EQ(rgb(hovered, 10, 400), page_colour);
}

TEST(RenderProgram, EveryStepKindReplays) {
    test_support::png_picture p =
        render_sample("render_" + test_name() + ".png",
                      "move 100 300\nwheel 100 300 -2\ndown 100 300\nup 100 300\n"
                      "down 100 300 secondary\nup 100 300 secondary\nkey tab\nkey a shift\n"
                      "char Lantern \xF0\x9F\x8F\xAE\nwait 500\nmove 1000 700 ctrl\n");
    EXPECT_EQ(p.width, 1024);
}

TEST(RenderProgram, FailuresHaveTheirExitCodeAndMessage) {
    std::string out = test_support::output_path("render_" + test_name() + ".png");
    std::string bad_events = test_support::output_path("render_" + test_name() + ".events");
    write_text(bad_events, "move 1 2\nwait soon\n");
    std::string missing = test_support::output_path("render_" + test_name() + "_missing.html");
    struct failure_case {
        std::vector<std::string> arguments;
        int exit_code;
        const char* message_part;
    };
    const failure_case cases[] = {
        {{}, 1, "needs an input and an output file"},
        {{sample_page}, 1, "needs an input and an output file"},
        {{sample_page, out, "extra"}, 1, "too many arguments"},
        {{"--size", "0x10", sample_page, out}, 1, "bad size \"0x10\""},
        {{"--size", "100", sample_page, out}, 1, "bad size"},
        {{"--size", "16385x10", sample_page, out}, 1, "bad size"},
        {{"--size"}, 1, "--size needs a value"},
        {{"--media", "", sample_page, out}, 1, "--media needs a media type"},
        {{"--colour", "red", sample_page, out}, 1, "unknown option \"--colour\""},
        {{missing, out}, 2, "No such file"},
        {{"mailto:someone", out}, 3, "cannot load mailto:someone (result 3)"},
        {{sample_folder, out}, 2, "not a regular file"},
        {{"--events", missing, sample_page, out}, 4, "cannot read the events file"},
        {{"--events", bad_events, sample_page, out}, 4, "line 2: bad wait \"soon\""},
        {{sample_page, "/nonexistent-folder/out.png"}, 5, "cannot write /nonexistent-folder"},
    };
    for (const failure_case& c : cases) {
        run_result r = run(c.arguments);
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += " " + a;
        EXPECT_EQ(r.exit_code, c.exit_code) << shown << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message_part), std::string::npos) << shown << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("vantle-render: ", 0), 0u) << r.output;
    }
    // Usage faults print the usage after the message.
    EXPECT_NE(run({}).output.find("usage: vantle-render"), std::string::npos);
    EXPECT_EQ(run({"--help"}).exit_code, 0);
}

// --- Real documents: the HTML manuals that Debian's packages install, drawn as a user would
// draw them (1024 x 768, the default faces) and checked by region. ---

// The page of an installed manual; empty when its package is not installed.
std::string manual_page(const std::string& path) {
    std::ifstream in(path);
    return in ? path : std::string();
}

#define REQUIRE_MANUAL(variable, path, package)                                                    \
    const std::string variable = manual_page(path);                                                \
    if (variable.empty()) GTEST_SKIP() << package << " is not installed: no " << path

// Whether a pixel is within a distance (the sum over the channels) of a colour 0xRRGGBB.
bool near(const uint8_t* px, uint32_t colour, int distance) {
    int d = std::abs(px[2] - int(colour >> 16 & 0xFF)) + std::abs(px[1] - int(colour >> 8 & 0xFF)) +
            std::abs(px[0] - int(colour & 0xFF));
    return d <= distance;
}

bool dark(const uint8_t* px) {
    return px[0] + px[1] + px[2] < 3 * 128;
}

// The mean length of the horizontal runs of ink between the columns, in the rows: the width of
// the strokes of the text drawn there; 0 without ink.
template <class Ink>
double stroke_width(const test_support::png_picture& p, int left, int right,
                    const std::vector<int>& rows, Ink ink) {
    long runs = 0, pixels = 0;
    for (int y : rows)
        for (int x = left, run = 0; x <= right; ++x) {
            bool on = x < right && ink(p.at(x, y));
            if (on) {
                ++run;
                continue;
            }
            if (run) {
                ++runs;
                pixels += run;
            }
            run = 0;
        }
    return runs ? double(pixels) / double(runs) : 0.0;
}

// The rows in which at least count pixels between the columns are the colour.
std::vector<int> rows_of(const test_support::png_picture& p, int left, int right, uint32_t colour,
                         int count) {
    std::vector<int> rows;
    for (int y = 0; y < p.height; ++y) {
        int n = 0;
        for (int x = left; x < right; ++x)
            if (rgb(p, x, y) == colour) ++n;
        if (n >= count) rows.push_back(y);
    }
    return rows;
}

int count_of(const test_support::png_picture& p, uint32_t colour) {
    return pixels_of(p, colour).count;
}

TEST(RealDocuments, NinjaManualPagesDownToTheTextBelowTheFirstScreen) {
    REQUIRE_MANUAL(page, "/usr/share/doc/ninja-build/manual.html", "ninja-build");
    test_support::png_picture first = render_page(page, "render_ninja_first.png");
    test_support::png_picture down = render_page(page, "render_ninja_down.png", "key pagedown\n");
    // Twice as tall, the view shows the second screen below the first.
    test_support::png_picture tall = render_page(page, "render_ninja_tall.png", "", "1024x1536");
    ASSERT_EQ(down.height, 768);
    ASSERT_EQ(tall.height, 1536);
    // The content's columns, left of the bar.
    const int right = 1024 - 40;
    long same = 0, moved = 0, all = 0;
    for (int y = 0; y < 760; ++y)
        for (int x = 0; x < right; ++x) {
            ++all;
            if (rgb(down, x, y) == rgb(tall, x, y + 768)) ++same;
            if (rgb(down, x, y) != rgb(first, x, y)) ++moved;
        }
    EXPECT_GE(double(same), 0.995 * double(all)) << "Page Down shows the second screen";
    EXPECT_GE(double(moved), 0.01 * double(all)) << "the picture changed";
}

// cmake-doc's index and one command page, drawn for each test.
class CMakePages : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"index.html", "command/add_custom_command.html"}) {
            std::string page = manual_page(std::string("/usr/share/doc/cmake-doc/html/") + name);
            if (page.empty()) GTEST_SKIP() << "cmake-doc is not installed: no " << name;
            names.push_back(name);
            pictures.push_back(render_page(page, "render_cmake_" + test_name() + "_" +
                                                     std::to_string(names.size()) + ".png"));
        }
    }
    std::vector<std::string> names;
    std::vector<test_support::png_picture> pictures;
};

TEST_F(CMakePages, DrawHeadingsHeavierThanText) {
    const uint32_t heading_background = 0xF2F2F2; // classic.css's div.body headings
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const test_support::png_picture& p = pictures[i];
        // Headings on their grey band against the body's text on white, in the body column.
        std::vector<int> headings = rows_of(p, 240, 990, heading_background, 500);
        std::vector<int> body = rows_of(p, 240, 990, 0xFFFFFF, 500);
        ASSERT_FALSE(headings.empty()) << "no heading";
        double heading_stroke = stroke_width(p, 240, 990, headings, dark);
        double body_stroke = stroke_width(p, 240, 990, body, dark);
        EXPECT_GE(heading_stroke, 1.3 * body_stroke)
            << "heading " << heading_stroke << ", body " << body_stroke;
    }
}

TEST(RealDocuments, GitUserManualDrawsItsTahomaHeadingsBold) {
    REQUIRE_MANUAL(page, "/usr/share/doc/git-doc/user-manual.html", "git-doc");
    test_support::png_picture p = render_page(page, "render_git_manual.png");
    // docbook-xsl.css: headings in "tahoma, verdana, sans-serif" and #527bbd; the title's
    // rows lie above its silver border.
    const uint32_t heading = 0x527BBD, border = 0xC0C0C0;
    std::vector<int> title;
    for (int y = 0; y < p.height; ++y) {
        int silver = 0;
        for (int x = 0; x < p.width; ++x)
            if (rgb(p, x, y) == border) ++silver;
        if (silver >= 500) break;
        title.push_back(y);
    }
    ASSERT_LT(title.size(), 100u) << "no border under the title";
    auto heading_ink = [&](const uint8_t* px) { return near(px, heading, 40); };
    // The regular face draws the title's strokes about 2.5 pixels wide, the bold one 4.
    double stroke = stroke_width(p, 0, p.width, title, heading_ink);
    EXPECT_GE(stroke, 3.3) << "the title's strokes";
}

TEST(RealDocuments, PythonPagesApplyTheirSheetNamedWithAQuery) {
    REQUIRE_MANUAL(index, "/usr/share/doc/python3.11-doc/html/index.html", "python3.11-doc");
    REQUIRE_MANUAL(os, "/usr/share/doc/python3.11-doc/html/library/os.html", "python3.11-doc");
    // pydoctheme.css (linked as "pydoctheme.css?2022.1") colours links #0072aa; without it they
    // keep the engine's own link colour.
    int page_number = 0;
    for (const std::string& page : {index, os}) {
        SCOPED_TRACE(page);
        test_support::png_picture p =
            render_page(page, "render_python_" + std::to_string(++page_number) + ".png");
        EXPECT_GE(count_of(p, 0x0072AA), 100) << "the sheet's link colour";
        EXPECT_EQ(count_of(p, 0x0033CC), 0) << "no link in the engine's own colour";
        EXPECT_EQ(rgb(p, 1000, 5), 0xFFFFFFu) << "the sheet's white page";
    }
}

} // namespace

namespace {

// What a document's scripts print goes to the standard output, their errors to the error
// output, line by line.
TEST(RenderProgram, ScriptLinesGoToTheOutputsOfTheirChannels) {
    std::string page = test_support::output_path("render_" + test_name() + ".html");
    write_text(page, "<html><body><p>lines</p><script type='text/quarl'>"
                     "stdout.println(\"printed line\"); stderr.println(\"error line\");"
                     "stdout.print(\"unfinished\");</script></body></html>");
    std::string out = test_support::output_path("render_" + test_name() + ".png");
    std::string output = test_support::output_path("render_" + test_name() + ".out");
    std::string errors = test_support::output_path("render_" + test_name() + ".err");
    std::string command = shell_quoted(program) + " " + shell_quoted(page) + " " +
                          shell_quoted(out) + " >" + shell_quoted(output) + " 2>" +
                          shell_quoted(errors);
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The line comes before the program's own report; the unfinished line is never sent.
    EXPECT_EQ(read(output).rfind("printed line\nvantle-render: wrote ", 0), 0u) << read(output);
    EXPECT_EQ(read(output).find("unfinished"), std::string::npos);
    EXPECT_NE(read(errors).find("error line\n"), std::string::npos) << read(errors);
    EXPECT_EQ(read(errors).find("printed line"), std::string::npos);
}

} // namespace
