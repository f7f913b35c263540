// The image factory: icon files become icon images that keep their URL, bytes and type, the
// icon-directory probe over well-formed, short and lying directories, and bytes no decoder
// takes.
#include "graphics/image_factory.h"

#include "graphics/icon_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An icon directory: the header with its count, then the entries of the given sizes.
std::vector<uint8_t> directory(int type, int count, const std::vector<std::pair<int, int>>& sizes) {
    std::vector<uint8_t> out = {0, 0, uint8_t(type), 0, uint8_t(count & 0xFF), uint8_t(count >> 8)};
    for (const auto& s : sizes) {
        std::vector<uint8_t> entry(16, 0);
        entry[0] = uint8_t(s.first);
        entry[1] = uint8_t(s.second);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

TEST(ImageFactory, IconDirectoryProbe) {
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool found;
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
        {"only 0 bytes", directory(1, 2, {{0, 0}, {32, 0}}), false, {}, {}},
        {"no entries", directory(1, 0, {}), false, {}, {}},
        // More entries announced than present: only those present are read.
        {"count past the data", directory(1, 60000, {{20, 10}}), true, {20, 10}, {20, 10}},
        {"a cursor file", directory(2, 1, {{16, 16}}), false, {}, {}},
        {"reserved not 0", {1, 0, 1, 0, 1, 0, 16, 16}, false, {}, {}},
        {"under 5 bytes", {0, 0, 1, 0}, false, {}, {}},
    };
    for (const auto& c : cases) {
        gool::size smallest, largest;
        bool found = gool::ico_probe(c.bytes.data(), c.bytes.size(), smallest, largest);
        EXPECT_EQ(found, c.found) << c.what;
        if (!found) continue;
        EXPECT_EQ(smallest, c.smallest) << c.what;
        EXPECT_EQ(largest, c.largest) << c.what;
    }
}

TEST(ImageFactory, AnIconFileBecomesAnIconImage) {
    std::vector<uint8_t> file = directory(1, 2, {{16, 16}, {32, 32}});
    file.push_back('x');
    tool::handle<gool::image> picture(
        gool::image_from_bytes("res:app.ico", file.data(), file.size()));
    ASSERT_TRUE(picture);
    EXPECT_NE(dynamic_cast<gool::icon_image*>(picture.ptr()), nullptr);
    EXPECT_EQ(picture->ref_count(), 1); // the handle holds the only reference
    EXPECT_EQ(picture->type, gool::image_type_ico);
    EXPECT_EQ(std::string(picture->url.c_str()), "res:app.ico");
    ASSERT_EQ(size_t(picture->data.size()), file.size());
    EXPECT_EQ(std::vector<uint8_t>(picture->data.head(), picture->data.head() + file.size()), file);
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
}

TEST(ImageFactory, BytesNoDecoderTakesGiveNoImage) {
    const std::string texts[] = {"", "abcd", "not an image at all", std::string("\0\0\2\0\1\0", 6)};
    for (const std::string& text : texts) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(text.data());
        EXPECT_EQ(gool::image_from_bytes("x", data, text.size()), nullptr) << text;
    }
    EXPECT_EQ(gool::image_from_bytes("x", nullptr, 100), nullptr);
    EXPECT_EQ(gool::load_image(tool::array<uint8_t>(), "x"), nullptr);
}

} // namespace
