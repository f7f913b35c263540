// The JPEG codec: every subsampling and progressive form of one picture against its PNG, cut and
// CMYK files, a file of thousands of scans, the memory limit, and the encoder's round trip.
#include "graphics/codecs/image_codec.h"
#include "tests/graphics/codec_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace codec_fixtures;

test_support::png_picture reference_png(const char* name) {
    std::vector<uint8_t> bytes = package_file(go_package, go_image_data, name);
    test_support::png_picture picture;
    EXPECT_TRUE(test_support::decode_png(bytes.data(), bytes.size(), picture)) << name;
    return picture;
}

TEST(JpegCodec, EverySubsamplingAndProgressiveFormIsClose) {
    // The full-quality forms against the PNG each was made from.
    struct {
        const char* jpeg;
        const char* png;
    } twins[] = {
        {"video-001.jpeg", "video-001.png"},
        {"video-001.progressive.jpeg", "video-001.png"},
        {"video-001.separate.dc.progression.jpeg", "video-001.png"},
        {"video-001.separate.dc.progression.progressive.jpeg", "video-001.png"},
        {"video-001.221212.jpeg", "video-001.221212.png"},
        {"video-005.gray.jpeg", "video-005.gray.png"},
    };
    for (const auto& t : twins) {
        SCOPED_TRACE(t.jpeg);
        tool::handle<gool::image> picture = decode(package_file(go_package, go_image_data, t.jpeg));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->type, gool::image_type_jpeg);
        EXPECT_TRUE(is_dib24(picture));
        EXPECT_GT(psnr(picture, reference_png(t.png)), 30.0);
    }
    // An RGB file (no colour transform) whose green and blue planes are at half resolution:
    // libjpeg smooths them up where the reference repeats each sample, which costs a few dB at
    // the sharp edges, so it is held to the quality-50 bound below.
    tool::handle<gool::image> rgb =
        decode(package_file(go_package, go_image_data, "video-001.rgb.jpeg"));
    ASSERT_TRUE(rgb);
    EXPECT_GT(psnr(rgb, reference_png("video-001.rgb.png")), 26.0);
    // The quality-50 forms in every subsampling: each progressive file decodes to the pixels of
    // its baseline twin, and both stay near the original (at that quality, 27 to 30 dB).
    test_support::png_picture original = reference_png("video-001.png");
    for (const char* sampling : {"410", "411", "420", "422", "440", "444"}) {
        SCOPED_TRACE(sampling);
        std::string name = std::string("video-001.q50.") + sampling;
        tool::handle<gool::image> baseline =
            decode(package_file(go_package, go_image_data, name + ".jpeg"));
        tool::handle<gool::image> progressive =
            decode(package_file(go_package, go_image_data, name + ".progressive.jpeg"));
        ASSERT_TRUE(baseline && progressive);
        gool::dib* a = gool::dib::pixel_source(baseline);
        gool::dib* b = gool::dib::pixel_source(progressive);
        ASSERT_EQ(a->size(), b->size());
        EXPECT_EQ(std::memcmp(a->bits, b->bits, size_t(a->byte_size())), 0);
        EXPECT_GT(psnr(baseline, original), 26.0);
    }
    // Grey files become grey 24-bit pictures.
    tool::handle<gool::image> grey =
        decode(package_file(go_package, go_image_data, "video-005.gray.q50.2x2.progressive.jpeg"));
    ASSERT_TRUE(grey);
    bgrt_pixel p = pixel(grey, 20, 20);
    EXPECT_EQ(p.red, p.blue);
    EXPECT_EQ(p.red, p.green);
}

TEST(JpegCodec, ACutProgressiveFileStillGivesItsImage) {
    test_support::png_picture reference = reference_png("video-001.progressive.truncated.png");
    tool::handle<gool::image> picture =
        decode(package_file(go_package, go_image_data, "video-001.progressive.truncated.jpeg"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), gool::size(reference.width, reference.height));
}

TEST(JpegCodec, CmykFilesAreNotDecoded) {
    EXPECT_FALSE(decode(package_file(go_package, go_image_data, "video-001.cmyk.jpeg")));
}

// The markers of a JPEG file: their offsets, from SOI on; an SOS segment runs to the next
// marker that is not a stuffed byte or a restart.
std::vector<size_t> markers(const std::vector<uint8_t>& file) {
    std::vector<size_t> at;
    size_t i = 2;
    while (i + 4 <= file.size()) {
        if (file[i] != 0xFF) return at;
        uint8_t kind = file[i + 1];
        at.push_back(i);
        if (kind == 0xD9) return at;
        size_t length = size_t(file[i + 2]) << 8 | file[i + 3];
        size_t next = i + 2 + length;
        if (kind == 0xDA)
            while (next + 1 < file.size() && !(file[next] == 0xFF && file[next + 1] != 0 &&
                                               (file[next + 1] < 0xD0 || file[next + 1] > 0xD7)))
                ++next;
        i = next;
    }
    return at;
}

TEST(JpegCodec, AFileOfThousandsOfScansEndsAtTheScanLimit) {
    std::vector<uint8_t> file =
        package_file(go_package, go_image_data, "video-001.progressive.jpeg");
    std::vector<size_t> at = markers(file);
    ASSERT_GE(at.size(), 3u);
    // The last scan before EOI, repeated 5000 times.
    size_t last_scan = 0;
    for (size_t i = 0; i + 1 < at.size(); ++i)
        if (file[at[i] + 1] == 0xDA) last_scan = i;
    ASSERT_GT(last_scan, 0u);
    std::vector<uint8_t> scan(file.begin() + long(at[last_scan]),
                              file.begin() + long(at[last_scan + 1]));
    std::vector<uint8_t> hostile(file.begin(), file.begin() + long(at[last_scan + 1]));
    for (int i = 0; i < 5000; ++i)
        hostile.insert(hostile.end(), scan.begin(), scan.end());
    hostile.insert(hostile.end(), {0xFF, 0xD9});
    debug_capture debug;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tool::handle<gool::image>(
        gool::image_from_bytes("scans.jpg", hostile.data(), hostile.size())));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(debug.text().find("scans.jpg: more than 300 scans"), std::string::npos)
        << debug.text();
    // The file itself, of a few scans, decodes.
    EXPECT_TRUE(decode(file));
}

TEST(JpegCodec, LimitsRefuseLargeImagesAndProgressiveMemory) {
    std::vector<uint8_t> baseline = package_file(go_package, go_image_data, "video-001.jpeg");
    std::vector<uint8_t> progressive =
        package_file(go_package, go_image_data, "video-001.progressive.jpeg");
    gool::decode_limits limits;
    limits.max_pixels = 150 * 103 - 1;
    {
        limit_scope lowered(limits);
        debug_capture debug;
        EXPECT_FALSE(decode(baseline));
        EXPECT_NE(debug.text().find("more than 15449 pixels"), std::string::npos) << debug.text();
    }
    // A progressive file keeps every coefficient (about 2 bytes a pixel per component), a
    // baseline one a strip: 20,000 bytes are too few for the first only.
    limits = gool::decode_limits();
    limits.jpeg_max_memory = 20000;
    limit_scope lowered(limits);
    debug_capture debug;
    EXPECT_FALSE(decode(progressive));
    EXPECT_NE(debug.text().find("more than 20000 bytes of decoder memory"), std::string::npos)
        << debug.text();
}

TEST(JpegCodec, RoundTripAtQuality85IsClose) {
    std::vector<uint8_t> png = package_file(go_package, go_image_data, "video-001.png");
    test_support::png_picture reference = reference_png("video-001.png");
    tool::handle<gool::image> source = decode(png);
    ASSERT_TRUE(source);
    // Both pixel kinds: the 24-bit one decoded, and a 32-bit copy whose T byte is dropped.
    tool::handle<gool::dib32> wide(gool::dib::pixel_source(source)->as_dib32());
    for (gool::image* picture : {source.ptr(), static_cast<gool::image*>(wide.ptr())}) {
        tool::array<uint8_t> out;
        int32_t length = gool::encode_image(picture, out, gool::image_type_jpeg, 85);
        ASSERT_GT(length, 0);
        tool::handle<gool::image> back =
            decode(std::vector<uint8_t>(out.head(), out.head() + out.size()));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->type, gool::image_type_jpeg);
        EXPECT_GT(psnr(back, reference), 30.0);
    }
    // The quality reaches the library as given: 100 keeps more than 1.
    tool::array<uint8_t> best, worst;
    ASSERT_GT(gool::encode_image(source, best, gool::image_type_jpeg, 100), 0);
    ASSERT_GT(gool::encode_image(source, worst, gool::image_type_jpeg, 1), 0);
    EXPECT_GT(best.size(), 3 * worst.size());
    tool::handle<gool::image> rough =
        decode(std::vector<uint8_t>(worst.head(), worst.head() + worst.size()));
    ASSERT_TRUE(rough);
    EXPECT_LT(psnr(rough, reference), 30.0);
}

} // namespace
