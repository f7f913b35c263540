// The PNG codec: the PngSuite files against their .sng descriptions through the gamma step, the
// image kinds of each colour type, the broken and cut files, files past the pixel limit, and
// the encoder.
#include "graphics/codecs/image_codec.h"
#include "tests/graphics/codec_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace {

using namespace codec_fixtures;

std::string pngsuite() {
    return std::string(go_png_data) + "/pngsuite";
}

// The parts of an .sng description the checks need.
struct sng_picture {
    int width = 0, height = 0, depth = 0;
    std::string kind; // "grayscale", "grayscale alpha", "color", "color alpha", "color palette"
    double gamma = 0.45455;
    std::vector<std::array<int, 3>> palette;
    std::vector<int> palette_alpha;
    bool has_key = false;                   // tRNS of a grey or colour image
    int key[3] = {0, 0, 0};                 // grey in key[0], else red, green, blue
    std::vector<std::vector<uint8_t>> rows; // the pixel bytes as written, one vector a row
};

std::string block(const std::string& text, const std::string& name) {
    size_t at = text.find("\n" + name + " {");
    if (at == std::string::npos) at = text.find("\n" + name + "{");
    if (at == std::string::npos) return std::string();
    size_t open = text.find('{', at), close = text.find('}', open);
    return text.substr(open + 1, close - open - 1);
}

int field(const std::string& text, const std::string& name) {
    size_t at = text.find(name + ":");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

bool parse_sng(const std::string& text, sng_picture& out) {
    std::string header = block(text, "IHDR");
    out.width = field(header, "width");
    out.height = field(header, "height");
    out.depth = field(header, "bitdepth");
    size_t using_at = header.find("using ");
    if (using_at == std::string::npos) return false;
    out.kind = header.substr(using_at + 6, header.find(';', using_at) - using_at - 6);
    std::string gamma = block(text, "gAMA");
    if (!gamma.empty()) out.gamma = std::atof(gamma.c_str());
    std::istringstream palette(block(text, "PLTE"));
    for (std::string line; std::getline(palette, line);) {
        int r, g, b;
        if (std::sscanf(line.c_str(), " (%d,%d,%d)", &r, &g, &b) == 3)
            out.palette.push_back({r, g, b});
    }
    std::string trns = block(text, "tRNS");
    if (!trns.empty()) {
        if (out.kind == "color palette") {
            std::istringstream in(trns);
            for (int a; in >> a;)
                out.palette_alpha.push_back(a);
        } else {
            out.has_key = true;
            if (out.kind == "grayscale") {
                out.key[0] = field(trns, "gray");
            } else {
                out.key[0] = field(trns, "red");
                out.key[1] = field(trns, "green");
                out.key[2] = field(trns, "blue");
            }
        }
    }
    std::istringstream image(block(text, "IMAGE"));
    std::string line;
    std::getline(image, line); // "pixels hex"
    while (std::getline(image, line)) {
        std::vector<uint8_t> row;
        std::string digits;
        for (char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        if (line.find("pixels") != std::string::npos || digits.empty()) continue;
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            row.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
        out.rows.push_back(row);
    }
    return out.width > 0 && int(out.rows.size()) == out.height;
}

// The gamma of the file's own gAMA chunk, or the decoder's 0.45455 without one. The chunk is
// read from the PNG, not from the description: some descriptions name a gAMA that their file
// lacks.
double file_gamma(const std::vector<uint8_t>& png) {
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length =
            uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "gAMA", 4) == 0 && length == 4 && at + 12 <= png.size()) {
            const uint8_t* v = &png[at + 8];
            return double(uint32_t(v[0]) << 24 | v[1] << 16 | v[2] << 8 | v[3]) / 100000.0;
        }
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) break;
        at += 12 + size_t(length);
    }
    return 0.45455;
}

// The gamma step of the decoder: a sample of the given maximum through 2.2 and the file gamma.
int corrected(int value, int maximum, double file_gamma) {
    double exponent = 1.0 / (file_gamma * 2.2);
    if (std::fabs(file_gamma * 2.2 - 1.0) < 0.05) exponent = 1.0;
    return int(std::lround(255.0 * std::pow(double(value) / maximum, exponent)));
}

// Whether a decoded 8-bit value is the corrected sample, within 1. libpng corrects a 16-bit
// sample through a table indexed by its high byte, so for those the correction of the high
// byte alone also counts (it differs in the darkest samples, where the curve is steep).
bool close_to(int decoded, int value, int maximum, double gamma) {
    if (std::abs(decoded - corrected(value, maximum, gamma)) <= 1) return true;
    return maximum == 65535 && std::abs(decoded - corrected(value >> 8, 255, gamma)) <= 1;
}

// Pixel x of a row as the file holds it: blue, green and red samples of the given maximum,
// before the gamma step, and the alpha in 8 bits.
struct file_pixel {
    int blue, green, red, alpha, maximum;
};

file_pixel expected_pixel(const sng_picture& s, const std::vector<uint8_t>& row, int x) {
    int max = s.depth == 16 ? 65535 : 255;
    auto sample = [&](int i) {
        return s.depth == 16 ? row[size_t(i) * 2] << 8 | row[size_t(i) * 2 + 1] : row[size_t(i)];
    };
    auto to8 = [&](int v) { return s.depth == 16 ? v >> 8 : v; };
    if (s.kind == "color palette") {
        int per_byte = 8 / s.depth;
        int index = (row[size_t(x / per_byte)] >> (8 - s.depth * (x % per_byte + 1))) &
                    ((1 << s.depth) - 1);
        const auto& c = s.palette[size_t(index)];
        int alpha = size_t(index) < s.palette_alpha.size() ? s.palette_alpha[size_t(index)] : 255;
        return {c[2], c[1], c[0], alpha, 255};
    }
    if (s.kind == "grayscale" || s.kind == "grayscale alpha") {
        bool with_alpha = s.kind == "grayscale alpha";
        int grey = sample(with_alpha ? 2 * x : x);
        int alpha = with_alpha ? to8(sample(2 * x + 1)) : 255;
        if (s.has_key && grey == s.key[0]) alpha = 0;
        return {grey, grey, grey, alpha, max};
    }
    bool with_alpha = s.kind == "color alpha";
    int n = with_alpha ? 4 : 3;
    int r = sample(n * x), g = sample(n * x + 1), b = sample(n * x + 2);
    int alpha = with_alpha ? to8(sample(n * x + 3)) : 255;
    if (s.has_key && r == s.key[0] && g == s.key[1] && b == s.key[2]) alpha = 0;
    return {b, g, r, alpha, max};
}

TEST(PngCodec, PngSuiteGivesTheDescribedPixelsThroughTheGammaStep) {
    const char* names[] = {
        "basn0g01",  "basn0g01-30",  "basn0g02",  "basn0g02-29",   "basn0g04",  "basn0g04-31",
        "basn0g08",  "basn0g16",     "basn2c08",  "basn2c16",      "basn3p01",  "basn3p02",
        "basn3p04",  "basn3p04-31i", "basn3p08",  "basn3p08-trns", "basn4a08",  "basn4a16",
        "basn6a08",  "basn6a16",     "ftbbn0g01", "ftbbn0g02",     "ftbbn0g04", "ftbbn2c16",
        "ftbbn3p08", "ftbgn2c16",    "ftbgn3p08", "ftbrn2c08",     "ftbwn0g16", "ftbwn3p08",
        "ftbyn3p08", "ftp0n0g08",    "ftp0n2c08", "ftp0n3p08",     "ftp1n3p08",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> png = package_file(go_package, pngsuite(), std::string(name) + ".png");
        std::vector<uint8_t> sng = package_file(go_package, pngsuite(), std::string(name) + ".sng");
        sng_picture s;
        ASSERT_TRUE(parse_sng(std::string(sng.begin(), sng.end()), s));
        s.gamma = file_gamma(png);
        tool::handle<gool::image> picture = decode(png);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->type, gool::image_type_png);
        ASSERT_EQ(picture->size(), gool::size(s.width, s.height));
        // Transparency of any kind gives the 32-bit kind, everything else 24 bits.
        bool transparent =
            s.kind.find("alpha") != std::string::npos || !s.palette_alpha.empty() || s.has_key;
        EXPECT_EQ(is_dib32(picture), transparent);
        EXPECT_EQ(is_dib24(picture), !transparent);
        int wrong = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                file_pixel e = expected_pixel(s, s.rows[size_t(y)], x);
                bgrt_pixel p = pixel(picture, x, y);
                int alpha = 255 - p.t;
                // A fully transparent pixel's colour is whatever the file says; only its
                // transparency counts.
                bool colour_ok = e.alpha == 0 || (close_to(p.blue, e.blue, e.maximum, s.gamma) &&
                                                  close_to(p.green, e.green, e.maximum, s.gamma) &&
                                                  close_to(p.red, e.red, e.maximum, s.gamma));
                if (!colour_ok || std::abs(alpha - e.alpha) > 1) {
                    if (wrong++ < 3)
                        ADD_FAILURE()
                            << "pixel " << x << "," << y << " is " << p.blue << "," << p.green
                            << "," << p.red << " alpha " << alpha << ", expected "
                            << corrected(e.blue, e.maximum, s.gamma) << ","
                            << corrected(e.green, e.maximum, s.gamma) << ","
                            << corrected(e.red, e.maximum, s.gamma) << " alpha " << e.alpha;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngCodec, OpaqueAlphaReadsAsTransparencyZero) {
    tool::handle<gool::image> picture = decode(fixture("png_opaque_rgba.png"));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(is_dib32(picture));
    for (int y = 0; y < picture->size().height; ++y)
        for (int x = 0; x < picture->size().width; ++x)
            ASSERT_EQ(pixel(picture, x, y).t, 0) << x << "," << y;
}

// A chunk with its CRC.
std::vector<uint8_t> png_chunk(const char* name, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    uint32_t n = uint32_t(data.size());
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(n >> (8 * i)));
    out.insert(out.end(), name, name + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + 4), uInt(4 + n));
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(crc >> (8 * i)));
    return out;
}

// Sample c of pixel (x, y) of the test pictures: scattered values that do not compress, so that
// a cut through the data cuts through the rows; the alpha sample is 200.
uint8_t pattern_sample(uint32_t x, uint32_t y, int c) {
    if (c == 3) return 200;
    uint32_t h = (x * 2654435761u) ^ (y * 40503u + uint32_t(c) * 977u);
    h ^= h >> 13;
    return uint8_t(h * 2246822519u >> 24);
}

// An 8-bit PNG of colour type 2 (RGB) or 6 (RGBA) whose first rows (all of them, or fewer to
// make data that ends early) are the test pattern.
std::vector<uint8_t> pattern_png(uint32_t width, uint32_t height, uint8_t colour_type,
                                 uint32_t rows) {
    std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i)
            ihdr.push_back(uint8_t(v >> (8 * i)));
    ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});
    std::vector<uint8_t> c = png_chunk("IHDR", ihdr);
    out.insert(out.end(), c.begin(), c.end());
    int channels = colour_type == 6 ? 4 : 3;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < rows; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < width; ++x)
            for (int k = 0; k < channels; ++k)
                raw.push_back(pattern_sample(x, y, k));
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    c = png_chunk("IDAT", packed);
    out.insert(out.end(), c.begin(), c.end());
    c = png_chunk("IEND", {});
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

TEST(PngCodec, BrokenFilesGiveWhatWasDecodedBeforeTheFault) {
    // invalid-crc32: IHDR's CRC is wrong, so nothing is made. invalid-noend and invalid-trunc
    // lose only IEND after a complete image. invalid-zlib breaks inside the rows: an image of
    // the full size with the rows decoded so far. invalid-palette's indexes pass its palette,
    // which libpng only warns about: an image.
    struct {
        const char* name;
        int side; // 0: no image
    } cases[] = {
        {"invalid-crc32.png", 0},  {"invalid-noend.png", 232},  {"invalid-trunc.png", 232},
        {"invalid-zlib.png", 232}, {"invalid-palette.png", 16},
    };
    for (const auto& c : cases) {
        tool::handle<gool::image> picture = decode(package_file(go_package, go_png_data, c.name));
        EXPECT_EQ(bool(picture), c.side != 0) << c.name;
        if (picture) {
            EXPECT_EQ(picture->size(), gool::size(c.side, c.side)) << c.name;
        }
    }
    // The complete ones equal the whole image of gray-gradient's kind: every row decoded.
    tool::handle<gool::image> whole =
        decode(package_file(go_package, go_png_data, "invalid-noend.png"));
    tool::handle<gool::image> cut =
        decode(package_file(go_package, go_png_data, "invalid-trunc.png"));
    ASSERT_TRUE(whole && cut);
    for (int y = 0; y < 232; y += 57)
        for (int x = 0; x < 232; x += 31)
            EXPECT_EQ(pixel(whole, x, y).red, pixel(cut, x, y).red) << x << "," << y;
}

TEST(PngCodec, CutFilesGiveRowsReadAndTransparentRest) {
    std::vector<uint8_t> rgba = pattern_png(64, 64, 6, 64);
    std::vector<uint8_t> rgb = pattern_png(64, 64, 2, 64);
    // Cut before IHDR is complete: nothing.
    for (size_t cut : {size_t(9), size_t(16), size_t(30)})
        EXPECT_FALSE(decode(std::vector<uint8_t>(rgba.begin(), rgba.begin() + long(cut)))) << cut;
    // Cut inside the rows: the full size; read rows hold the colour, the rest of a 4-channel
    // image is transparent and of a 3-channel one black.
    size_t idat_end = rgba.size() - 12 - 4;
    std::vector<uint8_t> cut4(rgba.begin(), rgba.begin() + long(idat_end * 2 / 3));
    tool::handle<gool::image> picture = decode(cut4);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), gool::size(64, 64));
    ASSERT_TRUE(is_dib32(picture));
    for (int x = 0; x < 64; ++x) {
        bgrt_pixel top = pixel(picture, x, 0);
        ASSERT_EQ(top.red, pattern_sample(uint32_t(x), 0, 0)) << x;
        ASSERT_EQ(top.blue, pattern_sample(uint32_t(x), 0, 2)) << x;
        ASSERT_EQ(top.t, 255 - 200) << x;
        ASSERT_EQ(pixel(picture, x, 63).t, 255) << x;
    }
    size_t rgb_end = rgb.size() - 12 - 4;
    tool::handle<gool::image> opaque =
        decode(std::vector<uint8_t>(rgb.begin(), rgb.begin() + long(rgb_end * 2 / 3)));
    ASSERT_TRUE(opaque);
    EXPECT_TRUE(is_dib24(opaque));
    EXPECT_EQ(pixel(opaque, 5, 0).blue, pattern_sample(5, 0, 2));
    EXPECT_EQ(pixel(opaque, 5, 63).blue, 0);
    EXPECT_EQ(pixel(opaque, 5, 63).red, 0);
}

TEST(PngCodec, ImagesPastThePixelLimitAreRefusedBeforeAnyRow) {
    // 32768 x 32768 (2^30 pixels): refused from IHDR, whatever the rows say; reported once
    // with the URL.
    std::vector<uint8_t> huge = pattern_png(32768, 32768, 6, 1);
    debug_capture debug;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tool::handle<gool::image>(
        gool::image_from_bytes("http://x/huge.png", huge.data(), huge.size())));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(debug.lines(), 1);
    EXPECT_NE(debug.text().find("http://x/huge.png"), std::string::npos) << debug.text();
    EXPECT_NE(debug.text().find("more than 268435456 pixels"), std::string::npos) << debug.text();
    // One dimension past the limit alone is caught by the library's own check.
    std::vector<uint8_t> wide = pattern_png(1u << 29, 1, 6, 0);
    EXPECT_FALSE(decode(wide));
    // A lowered limit refuses a small image and takes one at the limit.
    gool::decode_limits limits;
    limits.max_pixels = 64;
    limit_scope lowered(limits);
    EXPECT_FALSE(decode(pattern_png(8, 9, 6, 9)));
    EXPECT_TRUE(decode(pattern_png(8, 8, 6, 8)));
}

TEST(PngCodec, EncoderWritesRgbaOrRgbAndLeavesThePixels) {
    tool::handle<gool::dib32> picture(new gool::dib32(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = picture->row(y) + x * 4;
            p[0] = uint8_t(x * 40);
            p[1] = uint8_t(y * 80);
            p[2] = 7;
            p[3] = uint8_t(x * 60); // T
        }
    std::vector<uint8_t> before(picture->bits, picture->bits + picture->byte_size());
    tool::array<uint8_t> out;
    out.push(0xAB); // encoders append
    int32_t length = gool::encode_image(picture, out, gool::image_type_png, 0);
    ASSERT_GT(length, 1);
    EXPECT_EQ(length, out.size());
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1 + 25], 6) << "colour type RGBA";
    EXPECT_EQ(std::vector<uint8_t>(picture->bits, picture->bits + picture->byte_size()), before);
    test_support::png_picture back;
    ASSERT_TRUE(test_support::decode_png(out.head() + 1, size_t(out.size() - 1), back));
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(back.at(x, 2)[0], x * 40);
        EXPECT_EQ(back.at(x, 2)[3], 255 - x * 60);
    }

    tool::handle<gool::dib_section> opaque(new gool::dib_section(4, 4));
    opaque->row(1)[0] = 99;
    tool::array<uint8_t> rgb;
    ASSERT_GT(gool::encode_image(opaque, rgb, gool::image_type_png, 0), 0);
    EXPECT_EQ(rgb[25], 2) << "colour type RGB";
    tool::handle<gool::image> again =
        decode(std::vector<uint8_t>(rgb.head(), rgb.head() + rgb.size()));
    ASSERT_TRUE(again);
    EXPECT_EQ(pixel(again, 0, 1).blue, 99);
}

TEST(PngCodec, NothingIsWrittenForImagesWithoutPixelsOrOtherTypes) {
    tool::handle<gool::dib32> invalid(new gool::dib32(0, 4));
    tool::handle<gool::dib32> fine(new gool::dib32(2, 2));
    tool::array<uint8_t> out;
    out.push(1);
    EXPECT_EQ(gool::encode_image(invalid, out, gool::image_type_png, 0), 0);
    EXPECT_EQ(gool::encode_image(invalid, out, gool::image_type_jpeg, 85), 0);
    EXPECT_EQ(gool::encode_image(nullptr, out, gool::image_type_png, 0), 0);
    for (int32_t type : {0, 3, 4, 5, 6, 7, -1})
        EXPECT_EQ(gool::encode_image(fine, out, type, 85), 0) << type;
    EXPECT_EQ(out.size(), 1);
}

} // namespace
