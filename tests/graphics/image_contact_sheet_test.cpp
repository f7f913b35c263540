// A contact sheet of the decoded fixtures and package files, every animation frame beside the
// others, small pictures enlarged, transparency over a checkerboard: written as a PNG under the
// build tree for a person to look at.
#include "tests/graphics/codec_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace codec_fixtures;

// Pictures go in from left to right and in rows from top to bottom, through a cursor that moves
// forward and never back. The pixels are kept as blue, green, red and a fourth byte that stays
// 255, because transparency is resolved against the checkerboard as a picture is added.
class sheet {
public:
    sheet(int width, int height) : width_(width), height_(height), pixels_(size_t(width * height)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Squares of 8 pixels alternate between two light greys: (0, 0) gives 235, (8, 0)
                // gives 200 and (8, 8) gives 235 again.
                uint8_t v = ((x / 8 + y / 8) & 1) ? 200 : 235;
                pixels_[size_t(y * width + x)] = {v, v, v, 255};
            }
    }

    // Places the picture at the next free spot, enlarged to be seen; false when it is full.
    bool add(gool::image* picture) {
        gool::dib* d = gool::dib::pixel_source(picture);
        // A picture without pixels to read is skipped. The answer is still true because false is
        // kept for a full sheet.
        if (!d) return true;
        gool::size extent = d->size();
        // Enlarges by whole steps towards 96 pixels on the longer side: 16 gives 6, 32 gives 3.
        // Past 96 the division gives 0, which is raised to 1, so pictures are never reduced.
        int scale = std::max(1, std::min(6, 96 / std::max(extent.width, extent.height)));
        int w = extent.width * scale, h = extent.height * scale;
        // A picture that would cross the right edge starts a new row, placed below the tallest
        // picture of the finished one.
        if (x_ + w > width_) {
            x_ = gap;
            y_ += row_height_ + gap;
            row_height_ = 0;
        }
        if (y_ + h > height_) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Integer division repeats a source pixel scale times in both directions, so
                // single pixels stay sharp. At a scale of 3, columns 0 to 2 show source column 0.
                bgrt_pixel p = pixel(picture, x / scale, y / scale);
                std::array<uint8_t, 4>& out = pixels_[size_t((y_ + y) * width_ + x_ + x)];
                // The stored byte is transparency, so it is inverted before blending. Black with
                // transparency 127 has alpha 128, and over 235 it gives 235 x 127 / 255 = 117.
                int alpha = 255 - p.t;
                const int source[3] = {p.blue, p.green, p.red};
                for (int c = 0; c < 3; ++c)
                    out[size_t(c)] =
                        uint8_t((source[c] * alpha + out[size_t(c)] * (255 - alpha)) / 255);
            }
        x_ += w + gap;
        // A row is as high as its tallest picture, and the next row depends on that.
        row_height_ = std::max(row_height_, h);
        return true;
    }

    // The answers of add are dropped here, so a picture that finds no room is left out in silence.
    void add_all(gool::image* picture) {
        if (gool::animated_image* a = animation(picture)) {
            for (int i = 0; i < a->frames.size(); ++i)
                add(a->frames[i].picture);
            return;
        }
        add(picture);
    }

    // Writes the rows that hold pictures.
    bool write(const std::string& path) const {
        // Cuts the empty rows below the last picture, keeping one gap but never reading past the
        // sheet.
        int used = std::min(height_, y_ + row_height_ + gap);
        return test_support::write_png(path, width_, used, pixels_[0].data(), width_ * 4,
                                       test_support::png_alpha::ignore);
    }

private:
    static constexpr int gap = 8;
    int width_, height_;
    std::vector<std::array<uint8_t, 4>> pixels_;
    int x_ = gap, y_ = gap, row_height_ = 0;
};

TEST(ImageContactSheet, DecodedFixturesAreWrittenForReview) {
    sheet contact(1280, 1280);
    const char* fixtures[] = {
        "apng_cases.png",
        "apng_hidden_default.png",
        "apng_outside_canvas.png",
        "apngasm_anim.png",
        "png_opaque_rgba.png",
        "gif87a_one_frame.gif",
        "gif_delays.gif",
        "gif_interlaced_h4.gif",
        "gif_transparent_background.gif",
        "gif_default_palette.gif",
        "gif_mixed.gif",
        "gifsicle_interlaced.gif",
        "gifsicle_optimised.gif",
        "bmp_1bit.bmp",
        "bmp_16bit.bmp",
        "bmp_24bit_w3.bmp",
        "bmp_32bit_t0.bmp",
        "bmp_top_down.bmp",
        "bmp_rle8.bmp",
        "bmp_rle4.bmp",
        "bmp_index_past_table.bmp",
    };
    int added = 0;
    for (const char* name : fixtures) {
        tool::handle<gool::image> picture = decode(fixture(name));
        EXPECT_TRUE(picture) << name;
        // Counts files, not frames: an animation adds one however many pictures it places.
        if (picture) contact.add_all(picture), ++added;
    }
    // The package files are not required one by one as the fixtures above are; one that yields no
    // picture is passed over and only lowers the count.
    const char* suite[] = {"basn0g02", "basn2c16", "basn3p04",  "basn3p08-trns",
                           "basn4a08", "basn6a16", "ftbrn2c08", "ftbwn3p08"};
    for (const char* name : suite) {
        tool::handle<gool::image> picture = decode(package_file(
            go_package, std::string(go_png_data) + "/pngsuite", std::string(name) + ".png"));
        if (picture) contact.add_all(picture), ++added;
    }
    const char* go[] = {"video-001.q50.420.progressive.jpeg",
                        "video-001.progressive.truncated.jpeg", "video-001.interlaced.gif",
                        "video-005.gray.jpeg", "triangle-001.gif"};
    for (const char* name : go) {
        tool::handle<gool::image> picture = decode(package_file(go_package, go_image_data, name));
        if (picture) contact.add_all(picture), ++added;
    }
    for (const char* name : {"video-001.bmp", "yellow_rose-small.bmp"}) {
        tool::handle<gool::image> picture =
            decode(package_file(x_image_package, x_image_data, name));
        if (picture) contact.add_all(picture), ++added;
    }
    // The lists name 21 fixtures and 15 package files, 36 together. More than 30 therefore allows
    // at most five to be absent.
    EXPECT_GT(added, 30);
    EXPECT_TRUE(contact.write(test_support::output_path("image_contact_sheet.png")));
}

} // namespace
