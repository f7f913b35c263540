// Material of the codec tests: files of the committed fixtures and of the Debian packages that
// carry image test data, decoding through the image factory, pixels of the decoded kinds, the
// comparison of pictures, a lowered decode limit and a capture of the debug channel.
#pragma once

#include "core/tool_debug.h"
#include "graphics/codecs/animated_image.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "graphics/image_factory.h"
#include "graphics/image_limits.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace codec_fixtures {

// Where the Debian packages put their image test files.
inline const char* go_image_data = "/usr/share/go-1.19/src/image/testdata";
inline const char* go_png_data = "/usr/share/go-1.19/src/image/png/testdata";
inline const char* x_image_data = "/usr/share/gocode/src/golang.org/x/image/testdata";
inline const char* go_package = "golang-1.19-src";
inline const char* x_image_package = "golang-golang-x-image-dev";

inline bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A committed fixture of tests/data/images (written by its make_fixtures.py).
inline std::vector<uint8_t> fixture(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!read_file(std::string(VANTLE_TEST_DATA) + "/images/" + name, bytes))
        ADD_FAILURE() << "missing fixture tests/data/images/" << name
                      << " (python3 tests/data/images/make_fixtures.py writes it)";
    return bytes;
}

// A file of a Debian package; a missing one fails the test naming the package to install.
inline std::vector<uint8_t> package_file(const char* package, const std::string& folder,
                                         const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!read_file(folder + "/" + name, bytes))
        ADD_FAILURE() << "missing " << folder << "/" << name << ": install the Debian package "
                      << package << " (tools/install-deps.sh does)";
    return bytes;
}

inline tool::handle<gool::image> decode(const std::vector<uint8_t>& bytes,
                                        const char* url = "test:image") {
    if (bytes.empty()) return nullptr;
    return tool::handle<gool::image>(gool::image_from_bytes(url, bytes.data(), bytes.size()));
}

// A pixel of a 24- or 32-bit image; t is the transparency byte (0 for 24-bit images).
struct bgrt_pixel {
    int blue, green, red, t;
};

inline bgrt_pixel pixel(gool::image* picture, int x, int y) {
    gool::dib* d = gool::dib::pixel_source(picture);
    if (!d) return {-1, -1, -1, -1};
    const uint8_t* p = d->row(y) + x * d->bytes_per_pixel();
    return {p[0], p[1], p[2], d->bytes_per_pixel() == 4 ? p[3] : 0};
}

inline bool is_dib32(gool::image* picture) {
    gool::dib* d = gool::dib::pixel_source(picture);
    return d && d->bytes_per_pixel() == 4;
}

inline bool is_dib24(gool::image* picture) {
    return dynamic_cast<gool::dib_section*>(picture) != nullptr;
}

inline gool::animated_image* animation(gool::image* picture) {
    return dynamic_cast<gool::animated_image*>(picture);
}

// Peak signal-to-noise ratio of the colour channels against a picture of the same size; 0 when
// the sizes differ.
inline double psnr(gool::image* picture, const test_support::png_picture& reference) {
    gool::dib* d = gool::dib::pixel_source(picture);
    if (!d || d->size() != gool::size(reference.width, reference.height)) return 0;
    double sum = 0;
    for (int y = 0; y < reference.height; ++y) {
        const uint8_t* p = d->row(y);
        for (int x = 0; x < reference.width; ++x, p += d->bytes_per_pixel()) {
            const uint8_t* r = reference.at(x, y);
            for (int c = 0; c < 3; ++c) {
                double e = double(p[c]) - double(r[c]);
                sum += e * e;
            }
        }
    }
    double mse = sum / (3.0 * reference.width * reference.height);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// What differing_pixels compares: blue, green, red and alpha (as 255 - T, or 255 for 24-bit
// images) exactly, or the colours alone.
enum class compared { colour_and_alpha, colour };

// Pixels that differ from the reference; -1 when the sizes differ.
inline int differing_pixels(gool::image* picture, const test_support::png_picture& reference,
                            compared what = compared::colour_and_alpha) {
    gool::dib* d = gool::dib::pixel_source(picture);
    if (!d || d->size() != gool::size(reference.width, reference.height)) return -1;
    int count = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            bgrt_pixel p = pixel(picture, x, y);
            const uint8_t* r = reference.at(x, y);
            int alpha = 255 - p.t;
            bool colour = p.blue == r[0] && p.green == r[1] && p.red == r[2];
            if (!colour || (what == compared::colour_and_alpha && alpha != r[3])) ++count;
        }
    return count;
}

// Lowers the decode limits for a test and restores the defaults after it.
struct limit_scope {
    explicit limit_scope(const gool::decode_limits& limits) { gool::set_decode_limits(limits); }
    ~limit_scope() { gool::set_decode_limits(gool::decode_limits()); }
};

// What the debug channel receives while it lives.
class debug_capture {
public:
    debug_capture() { tool::setup_debug_output(this, &debug_capture::receive); }
    ~debug_capture() { tool::setup_debug_output(nullptr, nullptr); }
    debug_capture(const debug_capture&) = delete;
    debug_capture& operator=(const debug_capture&) = delete;

    std::string text() const { return text_; }
    int lines() const {
        int n = 0;
        for (char c : text_)
            n += c == '\n';
        return n;
    }

private:
    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<debug_capture*>(parameter)->text_ += char(character);
    }
    std::string text_;
};

} // namespace codec_fixtures
