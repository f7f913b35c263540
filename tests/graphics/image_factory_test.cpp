// The image factory: the format told by the bytes alone, the size below which nothing is tried,
// icon files and the icon-directory probe over well-formed, short and lying directories, bytes
// no decoder takes, what it stores on the images it makes, and the encoding on demand of pixel
// images.
#include "graphics/image_factory.h"

#include "graphics/codecs/icon_image.h"
#include "tests/graphics/codec_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace codec_fixtures;

// An icon directory: the header with its type and count, then entries of the given sizes.
std::vector<uint8_t> directory(int type, int count, const std::vector<std::pair<int, int>>& sizes) {
    // The type and the count are 16-bit fields with the low byte first, so 60000 (0xEA60) goes out
    // as 0x60, 0xEA. The count is written as given and never checked against sizes, which lets a
    // test announce entries that are not there.
    std::vector<uint8_t> out = {0, 0, uint8_t(type), 0, uint8_t(count & 0xFF), uint8_t(count >> 8)};
    for (const auto& s : sizes) {
        // Width and height take one byte each and the other 14 bytes stay 0, so an entry refers to
        // no picture data. The whole directory is 6 + 16 * n bytes long for n sizes.
        std::vector<uint8_t> entry(16, 0);
        entry[0] = uint8_t(s.first);
        entry[1] = uint8_t(s.second);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

TEST(ImageFactory, TheBytesDecideTheFormatAndTheImageKeepsThem) {
    struct {
        const char* fixture;
        const char* url; // a name whose extension says another format
        int32_t type;
        const char* mime;
    } cases[] = {
        {"gif_delays.gif", "http://a/picture.png", gool::image_type_gif, "image/gif"},
        {"bmp_24bit_w3.bmp", "picture.gif", gool::image_type_bmp, "image/bmp"},
        {"apng_cases.png", "picture.jpg", gool::image_type_png, "image/png"},
        {"png_opaque_rgba.png", "picture.bmp", gool::image_type_png, "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::vector<uint8_t> bytes = fixture(c.fixture);
        // The url is passed only as a name. Its extension contradicts the content in each row, so
        // a factory that trusted the name would report the wrong type or MIME type below.
        tool::handle<gool::image> picture(
            gool::image_from_bytes(c.url, bytes.data(), bytes.size()));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->ref_count(), 1); // the handle holds the only reference
        EXPECT_EQ(picture->type, c.type);
        EXPECT_EQ(std::string(picture->url.c_str()), c.url);
        tool::string mime, extension;
        tool::array<uint8_t> data = picture->get_data(mime, extension);
        EXPECT_EQ(std::string(mime.c_str()), c.mime);
        // An image made from a file must hand back that file byte for byte, not a fresh encoding
        // of its pixels. The size is asserted first so that a length mismatch is reported as two
        // numbers.
        ASSERT_EQ(size_t(data.size()), bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(data.head(), data.head() + data.size()), bytes);
    }
    // JPEG has no row in the table because its file comes from a package folder, not from
    // fixture(). It goes through load_image instead, which shows that this entry point ignores the
    // misleading .gif name as well.
    std::vector<uint8_t> jpeg = package_file(go_package, go_image_data, "video-001.jpeg");
    tool::array<uint8_t> array(jpeg.data(), int(jpeg.size()));
    tool::handle<gool::image> picture(gool::load_image(array, "photo.gif"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type, gool::image_type_jpeg);
}

TEST(ImageFactory, FourBytesAreNeverTriedAndFiveReachTheDecoders) {
    const char* names[] = {"gif_delays.gif", "bmp_24bit_w3.bmp", "png_opaque_rgba.png"};
    for (const char* name : names) {
        std::vector<uint8_t> bytes = fixture(name);
        // The lengths lie on both sides of the four-byte limit and then cut the headers at telling
        // places. At 8 bytes a PNG has its signature and nothing more; at 13 a GIF has its header
        // and screen descriptor but no frame, and a BMP is one byte short of its 14-byte file
        // header.
        for (size_t n : {size_t(0), size_t(4), size_t(5), size_t(8), size_t(13)}) {
            // Exactly sized copies, so that the sanitizer sees any read past them.
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(n));
            // data() of an empty vector may or may not be null, so the zero-length case passes
            // nullptr explicitly and behaves the same with any standard library.
            EXPECT_FALSE(tool::handle<gool::image>(
                gool::image_from_bytes("x", part.empty() ? nullptr : part.data(), n)))
                << name << " " << n;
        }
    }
    // An icon directory of one 16-pixel entry, 22 bytes, is an image; its first 4 bytes are
    // not, nor are its first 5 (the directory announces an entry that is not there).
    std::vector<uint8_t> icon = directory(1, 1, {{16, 16}});
    // 21 is one byte short of the full 6 + 16, so an entry that is cut anywhere must not count as
    // present.
    for (size_t n : {size_t(4), size_t(5), size_t(21)})
        EXPECT_FALSE(tool::handle<gool::image>(gool::image_from_bytes("x", icon.data(), n))) << n;
    // The 22 bytes hold the directory alone with no picture behind it. Making an icon image
    // therefore depends on the directory, and the entries' pictures are not decoded at this point.
    EXPECT_TRUE(tool::handle<gool::image>(gool::image_from_bytes("x", icon.data(), icon.size())));
    // A null pointer gives no image even when the length claims 100 bytes, so the length must not
    // be believed before the pointer is checked.
    EXPECT_EQ(gool::image_from_bytes("x", nullptr, 100), nullptr);
    EXPECT_EQ(gool::load_image(tool::array<uint8_t>(), "x"), nullptr);
}

TEST(ImageFactory, IconDirectoryProbe) {
    // Minimum and maximum are taken separately for width and height: 16x24, 48x32 and 32x48 give a
    // largest size of 48x48, which no entry has. An entry with a 0 in either byte is dropped
    // whole, so the 32 in {0, 32} does not raise the largest height above 8.
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool found;
        // Compared only in rows where found is true; the other rows leave both empty.
        gool::size smallest, largest;
    } cases[] = {
        {"one entry", directory(1, 1, {{16, 16}}), true, {16, 16}, {16, 16}},
        {"sizes taken per dimension",
         directory(1, 3, {{16, 24}, {48, 32}, {32, 48}}),
         true,
         {16, 24},
         {48, 48}},
        {"a 0 byte (256) is not counted",
         directory(1, 3, {{0, 0}, {0, 32}, {8, 8}}),
         true,
         {8, 8},
         {8, 8}},
        {"256-pixel entries only", directory(1, 2, {{0, 0}, {32, 0}}), false, {}, {}},
        {"no entries", directory(1, 0, {}), false, {}, {}},
        // More entries announced than present: only those present are read.
        {"count past the data", directory(1, 60000, {{20, 10}}), true, {20, 10}, {20, 10}},
        {"a cursor file", directory(2, 1, {{16, 16}}), false, {}, {}},
        {"reserved not 0", {1, 0, 1, 0, 1, 0, 16, 16}, false, {}, {}},
        {"under 5 bytes", {0, 0, 1, 0}, false, {}, {}},
    };
    for (const auto& c : cases) {
        gool::size smallest, largest;
        // The probe is bounded by the byte count as well as by the announced count. With 60000
        // entries announced in 22 bytes it has to stop after the first one and still succeed.
        bool found = gool::ico_probe(c.bytes.data(), c.bytes.size(), smallest, largest);
        EXPECT_EQ(found, c.found) << c.what;
        // After a failed probe the two output sizes carry no promise, so they are not looked at.
        if (!found) continue;
        EXPECT_EQ(smallest, c.smallest) << c.what;
        EXPECT_EQ(largest, c.largest) << c.what;
    }
}

TEST(ImageFactory, AnIconFileBecomesAnIconImage) {
    std::vector<uint8_t> file = directory(1, 2, {{16, 16}, {32, 32}});
    // The extra byte lies past the last entry and makes the file 6 + 2 * 16 + 1 = 39 bytes. It
    // shows that the image keeps the whole input and not just the part the directory accounts for.
    file.push_back('x');
    tool::handle<gool::image> picture(
        gool::image_from_bytes("res:app.ico", file.data(), file.size()));
    ASSERT_TRUE(picture);
    // The type field is plain data that any image could carry, so the cast checks the actual class
    // as well.
    EXPECT_NE(dynamic_cast<gool::icon_image*>(picture.ptr()), nullptr);
    EXPECT_EQ(picture->ref_count(), 1); // the handle holds the only reference
    EXPECT_EQ(picture->type, gool::image_type_ico);
    EXPECT_EQ(std::string(picture->url.c_str()), "res:app.ico");
    ASSERT_EQ(size_t(picture->data.size()), file.size());
    EXPECT_EQ(std::vector<uint8_t>(picture->data.head(), picture->data.head() + file.size()), file);
    // An icon has no single size: size() answers with the smallest entry and natural_size() with
    // the largest, matching the two results of ico_probe.
    EXPECT_EQ(picture->size(), gool::size(16, 16));
    EXPECT_EQ(picture->natural_size(), gool::size(32, 32));
    EXPECT_TRUE(picture->is_valid());
    EXPECT_TRUE(picture->has_transparency());
    tool::string mime, extension;
    EXPECT_EQ(picture->get_data(mime, extension).size(), picture->data.size());
    EXPECT_EQ(std::string(mime.c_str()), "image/vnd.microsoft.icon");

    // load_image reads the whole array.
    tool::array<uint8_t> bytes(file.data(), int(file.size()));
    tool::handle<gool::image> again(gool::load_image(bytes, "b.ico"));
    ASSERT_TRUE(again);
    EXPECT_EQ(std::string(again->url.c_str()), "b.ico");
    // Icons of 256-pixel entries only, and cursors, are nothing the factory knows.
    for (const auto& other : {directory(1, 1, {{0, 0}}), directory(2, 1, {{16, 16}})}) {
        // The elements of the braced list are const, so a copy is needed for resize. Padding the
        // 22 bytes to 64 makes sure the refusal comes from the 0 size or the cursor type and not
        // from a short buffer.
        std::vector<uint8_t> bytes = other;
        bytes.resize(64, 0);
        EXPECT_FALSE(
            tool::handle<gool::image>(gool::image_from_bytes("x.ico", bytes.data(), bytes.size())));
    }
}

TEST(ImageFactory, BytesNoDecoderTakesGiveNoImage) {
    // The last text has embedded zero bytes, so its length 6 is given explicitly; built from the
    // literal alone it would end at the first zero. It is a type 2 directory header announcing one
    // entry, with nothing after it.
    const std::string texts[] = {"", "abcd", "not an image at all", std::string("\0\0\2\0\1\0", 6)};
    for (const std::string& text : texts) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(text.data());
        EXPECT_EQ(gool::image_from_bytes("x", data, text.size()), nullptr) << text;
    }
    EXPECT_EQ(gool::image_from_bytes("x", nullptr, 100), nullptr);
    EXPECT_EQ(gool::load_image(tool::array<uint8_t>(), "x"), nullptr);
}

TEST(ImageFactory, PixelImagesEncodeOnDemandInTheShorterForm) {
    // A flat 24-bit picture packs better as PNG, a photograph as JPEG; a 32-bit one is PNG.
    tool::handle<gool::dib_section> flat(new gool::dib_section(64, 64));
    flat->fill_rect(gool::rect(0, 0, 63, 63), 0x00336699);
    tool::handle<gool::image> photo =
        decode(package_file(go_package, go_image_data, "video-001.png"));
    ASSERT_TRUE(photo);
    // An image decoded from a file would simply return the file's bytes. The copy has the pixels
    // but an empty data array, as checked below, so get_data has to encode it.
    tool::handle<gool::dib> photo_copy = gool::dib::pixel_source(photo)->copy();
    ASSERT_TRUE(photo_copy);
    EXPECT_TRUE(photo_copy->data.is_empty());
    // This one has an alpha channel, which JPEG cannot store, so PNG is expected whatever the two
    // lengths are.
    tool::handle<gool::dib32> clear(new gool::dib32(64, 64));
    struct {
        const char* what;
        // Plain pointers: the handles declared above own the pictures and outlive the table.
        gool::image* picture;
        int32_t type;
        const char* mime;
    } cases[] = {
        {"flat", flat.ptr(), gool::image_type_png, "image/png"},
        {"photograph", photo_copy.ptr(), gool::image_type_jpeg, "image/jpeg"},
        {"32-bit", clear.ptr(), gool::image_type_png, "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tool::array<uint8_t> png, jpeg;
        // Both encodings are made directly first, as the yardstick for get_data. Its result must
        // match one of these lengths exactly, so a change to the quality it uses would show here
        // as a size mismatch.
        int32_t png_size = gool::encode_image(c.picture, png, gool::image_type_png, 0);
        int32_t jpeg_size = gool::encode_image(c.picture, jpeg, gool::image_type_jpeg, 85);
        tool::string mime, extension;
        tool::array<uint8_t> data = c.picture->get_data(mime, extension);
        EXPECT_EQ(c.picture->type, c.type);
        EXPECT_EQ(std::string(mime.c_str()), c.mime);
        if (c.type == gool::image_type_jpeg) {
            // Equal lengths are accepted for JPEG. The other branch makes no such comparison,
            // because the 32-bit picture is PNG without regard to length.
            EXPECT_LE(jpeg_size, png_size);
            EXPECT_EQ(data.size(), jpeg_size);
            EXPECT_EQ(std::string(extension.c_str()), ".jpg");
        } else {
            EXPECT_EQ(data.size(), png_size);
        }
        // Kept: asked again, the same bytes.
        EXPECT_EQ(c.picture->get_data(mime, extension).size(), data.size());
        // The bytes must form a file that the decoders accept. Only the dimensions are compared,
        // since JPEG does not bring back exact pixels.
        tool::handle<gool::image> back =
            decode(std::vector<uint8_t>(data.head(), data.head() + data.size()));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->size(), c.picture->size());
    }
}

// Asked for 32-bit pixels, the PNG, JPEG, GIF and BMP decoders make them themselves: the same
// colours as the file's own form, opaque where the file has no transparency.
TEST(ImageFactory, FourByteDecodesMatchTheNaturalOnes) {
    struct {
        // Null means one of the tests' own fixtures; otherwise a folder inside a package.
        const char* folder;
        const char* name;
        bool natural_has_alpha;
    } cases[] = {
        {go_png_data, "pngsuite/basn2c08.png", false},
        {go_png_data, "pngsuite/basn0g08.png", false},
        {go_png_data, "pngsuite/basn3p08.png", false},
        {go_png_data, "pngsuite/basn6a08.png", true},
        {go_png_data, "pngsuite/basn3p08-trns.png", true},
        {go_image_data, "video-001.jpeg", false},
        {go_image_data, "video-001.progressive.jpeg", false},
        {go_image_data, "video-001.gif", false},
        {go_image_data, "video-001.interlaced.gif", false},
        {go_image_data, "video-005.gray.gif", false},
        {x_image_data, "video-001.bmp", false},
        {x_image_data, "yellow_rose-small.bmp", true},
        {nullptr, "bmp_1bit.bmp", false},
        {nullptr, "bmp_16bit.bmp", false},
        {nullptr, "bmp_rle4.bmp", false},
        {nullptr, "bmp_rle8.bmp", false},
        {nullptr, "bmp_top_down.bmp", false},
        {nullptr, "bmp_index_past_table.bmp", false},
        {nullptr, "gif_transparent_background.gif", true},
        {nullptr, "gif_default_palette.gif", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The package is chosen by comparing the folder pointer with x_image_data, so a row must
        // use that constant itself and not a literal with the same text.
        std::vector<uint8_t> bytes =
            !c.folder ? fixture(c.name)
                      : package_file(c.folder == x_image_data ? x_image_package : go_package,
                                     c.folder, c.name);
        ASSERT_FALSE(bytes.empty());
        tool::handle<gool::image> natural = decode(bytes);
        tool::handle<gool::image> four(gool::image_from_bytes(
            "test:image", bytes.data(), bytes.size(), nullptr, gool::decoded_form::four_bytes));
        ASSERT_TRUE(natural);
        ASSERT_TRUE(four);
        // The natural form is 32-bit only where the file has transparency. For the other rows the
        // loop below therefore compares two different pixel layouts, with pixel() bringing both to
        // one form.
        EXPECT_EQ(is_dib32(natural.ptr()), c.natural_has_alpha);
        ASSERT_TRUE(is_dib32(four.ptr()));
        ASSERT_EQ(four->size(), natural->size());
        // Mismatches are counted rather than expected away one by one, so a bad decoder gives one
        // failure with a number instead of one for each pixel.
        int differing = 0;
        for (int y = 0; y < natural->size().height; ++y)
            for (int x = 0; x < natural->size().width; ++x) {
                bgrt_pixel a = pixel(natural.ptr(), x, y), b = pixel(four.ptr(), x, y);
                if (a.blue != b.blue || a.green != b.green || a.red != b.red || a.t != b.t)
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
