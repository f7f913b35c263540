// The GIF decoder: versions, delays, loop counts, interlaced rows, transparency, disposal,
// frames off the screen and the default palette on the committed and gifsicle's fixtures; every
// valid GIF against giflib's decode; the pixel limit on screens and animations.
#include "graphics/codecs/gif_decoder.h"
#include "tests/graphics/codec_fixtures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace codec_fixtures;

// The palette of the committed fixtures (make_fixtures.py, PALETTE): red, green, blue.
const int fixture_palette[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                   {0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {255, 255, 255}};

void expect_colour(const bgrt_pixel& p, int red, int green, int blue, int t) {
    EXPECT_EQ(p.red, red);
    EXPECT_EQ(p.green, green);
    EXPECT_EQ(p.blue, blue);
    EXPECT_EQ(p.t, t);
}

TEST(GifDecoder, VersionsAndStillImages) {
    EXPECT_FALSE(decode(fixture("gif88a.gif")));
    // 87a, one frame: a plain image of the frame's size, not the screen's.
    tool::handle<gool::image> still = decode(fixture("gif87a_one_frame.gif"));
    ASSERT_TRUE(still);
    EXPECT_FALSE(animation(still));
    EXPECT_TRUE(is_dib24(still));
    EXPECT_EQ(still->type, gool::image_type_gif);
    EXPECT_EQ(still->size(), gool::size(8, 6));
    // Index (x + 2y) mod 8.
    const int* c = fixture_palette[(5 + 2 * 3) % 8];
    expect_colour(pixel(still, 5, 3), c[0], c[1], c[2], 0);
}

TEST(GifDecoder, DelaysLoopsAndDisposal) {
    tool::handle<gool::image> picture = decode(fixture("gif_delays.gif"));
    gool::animated_image* a = animation(picture);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), gool::size(4, 4));
    ASSERT_EQ(a->frames.size(), 3);
    // No graphic control, delay 0, delay 7.
    EXPECT_EQ(a->frames[0].delay, 100);
    EXPECT_EQ(a->frames[1].delay, 100);
    EXPECT_EQ(a->frames[2].delay, 70);
    EXPECT_EQ(a->frames[0].blend, 0);
    EXPECT_EQ(a->loop_count, 0);

    tool::handle<gool::image> no_loop = decode(fixture("gif_no_loop.gif"));
    ASSERT_TRUE(animation(no_loop));
    EXPECT_EQ(animation(no_loop)->loop_count, -1);
    // A stream that ends after its last frame, without a trailer, keeps its loop count.
    tool::handle<gool::image> no_trailer = decode(fixture("gif_no_trailer.gif"));
    ASSERT_TRUE(animation(no_trailer));
    EXPECT_EQ(animation(no_trailer)->frames.size(), 2);
    EXPECT_EQ(animation(no_trailer)->loop_count, 0);

    tool::handle<gool::image> disposal = decode(fixture("gif_disposal.gif"));
    ASSERT_TRUE(animation(disposal));
    EXPECT_EQ(animation(disposal)->frames[0].dispose, 3);
    EXPECT_EQ(animation(disposal)->frames[0].delay, 50);
    EXPECT_EQ(animation(disposal)->frames[1].dispose, 0);

    // gifsicle's options: 3 loops, 25 hundredths, dispose to previous, index 2 transparent.
    tool::handle<gool::image> options = decode(fixture("gifsicle_options.gif"));
    gool::animated_image* o = animation(options);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->loop_count, 3);
    for (int i = 0; i < o->frames.size(); ++i) {
        EXPECT_EQ(o->frames[i].delay, 250);
        EXPECT_EQ(o->frames[i].dispose, 3);
        EXPECT_EQ(o->frames[i].x, 4);
        EXPECT_TRUE(is_dib32(o->frames[i].picture));
    }
}

TEST(GifDecoder, InterlacedFramesFillEveryRow) {
    for (int height = 1; height <= 4; ++height) {
        SCOPED_TRACE(height);
        tool::handle<gool::image> picture =
            decode(fixture("gif_interlaced_h" + std::to_string(height) + ".gif"));
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->size(), gool::size(3, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3; ++x) {
                const int* c = fixture_palette[y % 8];
                expect_colour(pixel(picture, x, y), c[0], c[1], c[2], 0);
            }
    }
}

TEST(GifDecoder, TransparentPixelsHoldTheBackgroundColour) {
    tool::handle<gool::image> picture = decode(fixture("gif_transparent_background.gif"));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(is_dib32(picture));
    // Indexes 1 2 1 2 / 3 1 3 1, index 1 transparent, background index 0 red.
    expect_colour(pixel(picture, 0, 0), 255, 0, 0, 255);
    expect_colour(pixel(picture, 1, 0), 0, 0, 255, 0);
    expect_colour(pixel(picture, 0, 1), 255, 255, 0, 0);
    expect_colour(pixel(picture, 3, 1), 255, 0, 0, 255);
}

TEST(GifDecoder, AFrameRightOfTheScreenFailsTheWholeFile) {
    EXPECT_FALSE(decode(fixture("gif_right_of_screen.gif")));
}

TEST(GifDecoder, WithoutATableTheDefaultPaletteApplies) {
    tool::handle<gool::image> picture = decode(fixture("gif_default_palette.gif"));
    ASSERT_TRUE(picture);
    expect_colour(pixel(picture, 0, 0), 240, 240, 240, 0);
    // Entry 250: mask 1 of the near-black entries, red 4.
    expect_colour(pixel(picture, 1, 0), 4, 0, 0, 0);
}

// giflib's reading of a file in memory.
struct memory_source {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int read_memory(GifFileType* file, GifByteType* out, int n) {
    auto* source = static_cast<memory_source*>(file->UserData);
    size_t count = std::min(size_t(n), source->bytes->size() - source->at);
    std::memcpy(out, source->bytes->data() + source->at, count);
    source->at += count;
    return int(count);
}

// Compares every frame with giflib's: the colour of each index, transparent ones by T only.
void expect_equal_to_giflib(const std::vector<uint8_t>& bytes) {
    memory_source source{&bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&source, read_memory, &error);
    ASSERT_TRUE(file);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    tool::handle<gool::image> picture = decode(bytes);
    ASSERT_TRUE(picture);
    gool::animated_image* a = animation(picture);
    ASSERT_EQ(a ? a->frames.size() : 1, file->ImageCount);
    for (int i = 0; i < file->ImageCount; ++i) {
        SCOPED_TRACE(i);
        const SavedImage& saved = file->SavedImages[i];
        const GifImageDesc& d = saved.ImageDesc;
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(file, i, &control);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : file->SColorMap;
        ASSERT_TRUE(map);
        gool::image* frame = a ? a->frames[i].picture.ptr() : picture.ptr();
        int width = std::min(d.Width, file->SWidth - d.Left);
        int height = std::min(d.Height, file->SHeight - d.Top);
        ASSERT_EQ(frame->size(), gool::size(width, height));
        if (a) {
            EXPECT_EQ(a->frames[i].x, d.Left);
            EXPECT_EQ(a->frames[i].y, d.Top);
            EXPECT_EQ(a->frames[i].dispose, control.DisposalMode);
        }
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int index = saved.RasterBits[y * d.Width + x];
                bgrt_pixel p = pixel(frame, x, y);
                if (index == control.TransparentColor) {
                    wrong += p.t != 255;
                    continue;
                }
                const GifColorType& c = map->Colors[index];
                wrong += p.red != c.Red || p.green != c.Green || p.blue != c.Blue || p.t != 0;
            }
        EXPECT_EQ(wrong, 0);
    }
    DGifCloseFile(file, &error);
}

TEST(GifDecoder, ValidFilesEqualGiflibsDecode) {
    const char* fixtures[] = {
        "gif87a_one_frame.gif",    "gif_delays.gif",
        "gif_no_loop.gif",         "gif_interlaced_h1.gif",
        "gif_interlaced_h2.gif",   "gif_interlaced_h3.gif",
        "gif_interlaced_h4.gif",   "gif_transparent_background.gif",
        "gif_disposal.gif",        "gif_mixed.gif",
        "gifsicle_interlaced.gif", "gifsicle_options.gif",
        "gifsicle_optimised.gif",
    };
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        expect_equal_to_giflib(fixture(name));
    }
    const char* package[] = {"triangle-001.gif", "video-001.gif", "video-001.5bpp.gif",
                             "video-001.interlaced.gif", "video-005.gray.gif"};
    for (const char* name : package) {
        SCOPED_TRACE(name);
        expect_equal_to_giflib(package_file(go_package, go_image_data, name));
    }
}

TEST(GifDecoder, ScreensAndAnimationsPastThePixelLimit) {
    // A 65,535 x 65,535 screen with one small frame: refused at the screen, at once.
    std::vector<uint8_t> hostile = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    std::vector<uint8_t> frame = {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 8, 2, 0x00, 0x01, 0};
    hostile.insert(hostile.end(), frame.begin(), frame.end());
    debug_capture debug;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tool::handle<gool::image>(
        gool::image_from_bytes("big.gif", hostile.data(), hostile.size())));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(debug.text().find("big.gif: a logical screen of more than 268435456 pixels"),
              std::string::npos)
        << debug.text();

    // gif_mixed: a 24 x 16 screen, frames of 200 and 384 pixels. Under 500 the second frame
    // does not fit: the first alone, as a plain image.
    gool::decode_limits limits;
    limits.max_pixels = 500;
    limit_scope lowered(limits);
    tool::handle<gool::image> first = decode(fixture("gif_mixed.gif"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(animation(first));
    EXPECT_EQ(first->size(), gool::size(20, 10));
    limits.max_pixels = 383;
    limit_scope lower(limits);
    EXPECT_FALSE(decode(fixture("gif_mixed.gif")));
}

TEST(GifDecoder, BrokenStreams) {
    std::vector<uint8_t> file = fixture("gif_delays.gif");
    ASSERT_FALSE(file.empty());
    // Header or screen cut short, a colour table cut short.
    for (size_t cut : {size_t(5), size_t(12), size_t(20)}) {
        gool::image* result = reinterpret_cast<gool::image*>(1);
        EXPECT_FALSE(gool::gif_decoder(file.data(), cut, result)) << cut;
        EXPECT_EQ(result, nullptr);
    }
    // Data that ends inside a raster fails the file; data that ends between blocks keeps the
    // frames decoded.
    tool::handle<gool::image> whole = decode(file);
    ASSERT_TRUE(animation(whole));
    EXPECT_FALSE(decode(std::vector<uint8_t>(file.begin(), file.end() - 6)));
    // An extension of an unknown label ends the stream after the frames before it.
    std::vector<uint8_t> two = fixture("gif_no_loop.gif");
    two.pop_back(); // the trailer
    std::vector<uint8_t> unknown = {0x21, 0x99, 0x02, 1, 2, 0x00};
    two.insert(two.end(), unknown.begin(), unknown.end());
    std::vector<uint8_t> more = fixture("gif87a_one_frame.gif");
    two.insert(two.end(), more.begin() + 13 + 24, more.end());
    tool::handle<gool::image> cut = decode(two);
    ASSERT_TRUE(animation(cut));
    EXPECT_EQ(animation(cut)->frames.size(), 2);
    // An LZW minimum code size above 11 fails the frame.
    std::vector<uint8_t> wide_codes = fixture("gif87a_one_frame.gif");
    wide_codes[13 + 24 + 10] = 12;
    EXPECT_FALSE(decode(wide_codes));
}

} // namespace
