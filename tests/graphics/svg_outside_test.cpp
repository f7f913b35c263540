// The SVG reader on outside material: the reference pictures of tests/data/svg (made once with
// rsvg-convert) compared by coverage, the crash, error and SVG 1.1 files of librsvg's test
// package, documents that name outside resources (no file is opened and no socket connected
// while they render), and documents built to make the work grow without bound.
#include "tests/graphics/svg_fixture.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Every open, fopen and connect of the process is counted while recording is on. The calls go
// on to the next definition (the C library's, or the sanitizer's in front of it).
namespace recording {
std::atomic<bool> on{false};
std::atomic<int> calls{0};
} // namespace recording

extern "C" {
struct sockaddr;
int open(const char* path, int flags, ...) {
    if (recording::on) ++recording::calls;
    va_list args;
    va_start(args, flags);
    unsigned mode = va_arg(args, unsigned);
    va_end(args);
    using fn = int (*)(const char*, int, ...);
    static fn next = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    if (recording::on) ++recording::calls;
    va_list args;
    va_start(args, flags);
    unsigned mode = va_arg(args, unsigned);
    va_end(args);
    using fn = int (*)(int, const char*, int, ...);
    static fn next = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "openat"));
    return next(dir, path, flags, mode);
}
FILE* fopen(const char* path, const char* mode) {
    if (recording::on) ++recording::calls;
    using fn = FILE* (*)(const char*, const char*);
    static fn next = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "fopen"));
    return next(path, mode);
}
int connect(int socket, const struct sockaddr* address, unsigned length) {
    if (recording::on) ++recording::calls;
    using fn = int (*)(int, const struct sockaddr*, unsigned);
    static fn next = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "connect"));
    return next(socket, address, length);
}
}

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Ours beside a reference picture of the same size, on white, written for a person to look at.
void write_side_by_side(const std::string& name, const svg_test::picture& ours,
                        const test_support::png_picture& reference) {
    int w = ours.width, h = ours.height;
    int total = w + 4 + reference.width;
    int height = std::max(h, reference.height);
    std::vector<uint8_t> rows(size_t(total) * height * 4, 255);
    auto put = [&](int x, int y, const uint8_t* bgra) {
        uint8_t* p = &rows[(size_t(y) * total + x) * 4];
        for (int i = 0; i < 3; ++i)
            p[i] = uint8_t((bgra[i] * bgra[3] + 255 * (255 - bgra[3])) / 255);
        p[3] = 255;
    };
    std::vector<uint8_t> mine = ours.bgra();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(x, y, &mine[(size_t(y) * w + x) * 4]);
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            put(w + 4 + x, y, reference.at(x, y));
    for (int y = 0; y < height; ++y)
        for (int x = w; x < w + 4; ++x)
            rows[(size_t(y) * total + x) * 4 + 2] = 0;
    test_support::write_png(test_support::output_path(name), total, height, rows.data(), total * 4,
                            test_support::png_alpha::ignore);
}

// Pixels whose alpha differs by more than one half between the two pictures.
int coverage_difference(const svg_test::picture& ours, const test_support::png_picture& ref) {
    int n = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x)
            n += std::abs(ours.at(x, y).a - int(ref.at(x, y)[3])) > 128;
    return n;
}

TEST(SvgOutside, ReferencePicturesAgreeInCoverage) {
    fs::path folder = fs::path(VANTLE_TEST_DATA) / "svg";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".svg") continue;
        std::string stem = entry.path().stem().string();
        test_support::png_picture reference;
        ASSERT_TRUE(test_support::read_png((folder / (stem + "-rsvg.png")).string(), reference))
            << stem;
        auto ours = svg_test::render(read_file(entry.path()), reference.width, reference.height);
        ASSERT_TRUE(ours.dib) << stem;
        ++files;
        // Edges are anti-aliased with different gammas; past them the pictures agree: at most
        // 2% of the pixels may differ in alpha by more than one half.
        int differ = coverage_difference(ours, reference);
        EXPECT_LE(differ, ours.width * ours.height / 50) << stem;
        write_side_by_side("svg-reference-" + stem + ".png", ours, reference);
        ours.write("svg-ours-" + stem + ".png");
    }
    EXPECT_GE(files, 10);
}

const fs::path rsvg_fixtures = "/usr/libexec/installed-tests/RSVG/fixtures";

// Renders every SVG file of the folder; the sanitizers catch what goes wrong.
int render_all(const fs::path& folder, const std::string& prefix = "") {
    int count = 0;
    if (!fs::is_directory(folder)) return 0;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if ((ext == ".svg" || ext == ".svgz") &&
            entry.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string text = read_file(file);
        std::vector<uint8_t> pixels(96 * 96 * 4);
        agg2d canvas;
        canvas.attach(pixels.data(), 96, 96, 96 * 4);
        try {
            agg_svg::parser reader(canvas);
            reader.parse(text.data(), text.size());
        } catch (const agg_svg::exception&) {
        }
        ++count;
    }
    return count;
}

TEST(SvgOutside, LibrsvgCrashAndErrorFilesRender) {
    if (!fs::is_directory(rsvg_fixtures)) GTEST_SKIP() << "librsvg2-tests is not installed";
    EXPECT_GT(render_all(rsvg_fixtures / "crash"), 10);
    EXPECT_GT(render_all(rsvg_fixtures / "render-crash"), 10);
    EXPECT_GT(render_all(rsvg_fixtures / "errors"), 1);
}

TEST(SvgOutside, LibrsvgSvg11FilesRender) {
    if (!fs::is_directory(rsvg_fixtures)) GTEST_SKIP() << "librsvg2-tests is not installed";
    EXPECT_GT(render_all(rsvg_fixtures / "reftests" / "svg1.1"), 100);
}

// Ours beside the package's reference picture, scaled to the reference's size, for the shapes,
// path data, transform and gradient files.
TEST(SvgOutside, SideBySideWithTheSvg11References) {
    fs::path folder = rsvg_fixtures / "reftests" / "svg1.1";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "librsvg2-tests is not installed";
    const char* names[] = {"shapes-intro-01-t", "paths-data-01-t", "coords-trans-01-b",
                           "pservers-grad-01-b"};
    for (const char* name : names) {
        test_support::png_picture reference;
        ASSERT_TRUE(
            test_support::read_png((folder / (std::string(name) + "-ref.png")).string(), reference))
            << name;
        // Percentages read as user units here, so the root's "100%" sizes become the
        // reference's size for the comparison.
        std::string text = read_file(folder / (std::string(name) + ".svg"));
        for (const char* attribute : {"width=\"100%\"", "height=\"100%\""}) {
            size_t at = text.find(attribute);
            if (at == std::string::npos) continue;
            bool width = attribute[0] == 'w';
            text.replace(at, std::strlen(attribute),
                         (width ? "width=\"" : "height=\"") +
                             std::to_string(width ? reference.width : reference.height) + "\"");
        }
        auto ours = svg_test::render(text, reference.width, reference.height);
        ASSERT_TRUE(ours.dib) << name;
        EXPECT_GT(ours.covered(), 0) << name;
        write_side_by_side(std::string("svg-side-by-side-") + name + ".png", ours, reference);
    }
}

TEST(SvgOutside, OutsideResourcesAreNeverRequested) {
    const std::string doc =
        "<?xml version='1.0'?>\n"
        "<?xml-stylesheet href='file:///etc/passwd' type='text/css'?>\n"
        "<!DOCTYPE svg SYSTEM 'http://127.0.0.1:1/svg.dtd' [\n"
        "  <!ENTITY ext SYSTEM 'file:///etc/passwd'>\n"
        "  <!ENTITY net SYSTEM 'http://127.0.0.1:1/x'>\n"
        "]>\n"
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
        "<style>@import url(http://127.0.0.1:1/a.css);</style>"
        "<image xlink:href='file:///etc/passwd' width='10' height='10'/>"
        "<image href='http://127.0.0.1:1/a.png' width='10' height='10'/>"
        "<image href='data:image/png;base64,iVBORw0KGgo=' width='10' height='10'/>"
        "<use xlink:href='file:///etc/hosts#a'/>"
        "<rect width='10' height='10' fill='url(http://127.0.0.1:1/g.svg#a)'/>"
        "<rect width='10' height='10' fill='url(file:///etc/passwd#a)'/>"
        "<text x='1' y='1'>&ext;&net;</text></svg>";
    recording::calls = 0;
    recording::on = true;
    auto pic = svg_test::render(doc, 32, 32);
    recording::on = false;
    EXPECT_EQ(recording::calls.load(), 0);
    ASSERT_TRUE(pic.dib);
    EXPECT_EQ(pic.covered(), 0) << "images and text are not drawn";
    // The recorder sees calls when there are some.
    recording::on = true;
    FILE* f = std::fopen((fs::path(VANTLE_TEST_DATA) / "svg" / "rect.svg").string().c_str(), "rb");
    recording::on = false;
    if (f) std::fclose(f);
    EXPECT_EQ(recording::calls.load(), 1);
}

TEST(SvgOutside, DocumentsBuiltToGrowEndInBoundedWork) {
    // Entities are never expanded: a billion laughs is a few references left as written.
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        laughs += "'>";
    }
    laughs += "]><svg><rect width='4' height='4' id='&lol9;'/></svg>";
    EXPECT_EQ(svg_test::render(laughs, 16, 16).covered(), 16);

    // A million nested groups: frames grow with the input, nothing recurses.
    std::string nested = "<svg>";
    for (int i = 0; i < 1000000; ++i)
        nested += "<g fill='red'>";
    nested += "<rect width='4' height='4'/>";
    auto deep = svg_test::render(nested, 16, 16);
    EXPECT_EQ(deep.covered(), 16);
    EXPECT_EQ(deep.at(1, 1).r, 255);

    // A path of a million commands.
    std::string path = "<svg><path fill='none' stroke='black' d='M0 0";
    for (int i = 0; i < 1000000; ++i)
        path += (i & 1) ? " L1 1" : " l1 -1";
    path += "'/></svg>";
    EXPECT_GT(svg_test::render(path, 16, 16).covered(), 0);

    // Style declarations named "style" are not read again, however deep they nest.
    std::string styles = "<svg><rect width='4' height='4' style='";
    for (int i = 0; i < 100000; ++i)
        styles += "style:";
    styles += "fill:red'/></svg>";
    EXPECT_EQ(svg_test::render(styles, 16, 16).covered(), 16);
}

} // namespace
