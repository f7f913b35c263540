// vantle-render as a user runs it: the sample page's picture (its page colour, the card's
// border, text beside the floated image, the image's own pixels), a hover replayed from an
// events file, and the exit code and message of each kind of failure.
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string program = VANTLE_RENDER_PROGRAM;
const std::string sample_folder = std::string(VANTLE_SOURCE_DIR) + "/tools/render/sample";
const std::string sample_page = sample_folder + "/index.html";

// Colours of the sample's style sheet and image, as 0xRRGGBB.
constexpr uint32_t page_colour = 0xF4EFE6;
constexpr uint32_t card_border = 0x2F6F8F;
constexpr uint32_t lantern_body = 0xD9412B;
constexpr uint32_t odd_row_colour = 0xE8F0F3;
constexpr uint32_t row_hover_colour = 0xFBE3A6;

struct run_result {
    int exit_code = -1;
    std::string output; // what it printed, standard output and error together
};

std::string shell_quoted(const std::string& text) {
    return "'" + text + "'";
}

// The name of the running test, which keeps the files of tests that ctest runs at once apart.
std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

run_result run(const std::vector<std::string>& arguments) {
    static int runs = 0;
    std::string log =
        test_support::output_path("render_" + test_name() + "_" + std::to_string(++runs) + ".log");
    std::string command = shell_quoted(program);
    for (const std::string& a : arguments)
        command += " " + shell_quoted(a);
    command += " >" + shell_quoted(log) + " 2>&1";
    run_result result;
    int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    std::ifstream in(log, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

uint32_t rgb(const test_support::png_picture& p, int x, int y) {
    const uint8_t* px = p.at(x, y);
    return (uint32_t(px[2]) << 16) | (uint32_t(px[1]) << 8) | px[0];
}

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

// Renders the sample (with an events file when one is given) and reads the picture back.
test_support::png_picture render_sample(const std::string& name, const std::string& events = "") {
    std::string out = test_support::output_path(name);
    std::vector<std::string> arguments = {"--size", "1024x768"};
    if (!events.empty()) {
        std::string events_path = test_support::output_path(name + ".events");
        write_text(events_path, events);
        arguments.push_back("--events");
        arguments.push_back(events_path);
    }
    arguments.push_back(sample_page);
    arguments.push_back(out);
    run_result r = run(arguments);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("wrote " + out), std::string::npos) << r.output;
    test_support::png_picture picture;
    EXPECT_TRUE(test_support::read_png(out, picture)) << out;
    return picture;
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
