// Icon conversions: the entry an icon file's directory yields for a size, mask and alpha icons,
// image-list entries, packed DIBs, and the bounds of every byte count they read; the icon
// image that renders its file at the size it is drawn.
#include "graphics/codecs/icon_image.h"
#include "graphics/dib_section.h"
#include "graphics/image_conversions.h"
#include "graphics/image_surfaces.h"
#include "tests/graphics/surface_fixtures.h"
#include "tests/support/icon_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fixtures::bgrt;
using fixtures::hex;
using fixtures::pixel_at;
using gool::rect;
using test_support::bmp_entry;
using test_support::icon_entry;
using test_support::icon_file;

// A 32-bit BMP entry of one opaque colour (blue | green << 8 | red << 16).
std::vector<uint8_t> solid_entry(int side, uint32_t color) {
    // The alpha byte is forced to 255, so these pixels are opaque by their own alpha, and the mask
    // function marks no pixel as transparent.
    return bmp_entry(
        side, side, 32, [color](int, int) { return color | 0xFF000000u; },
        [](int, int) { return false; });
}

// Pairs of side and colour become one icon file whose directory keeps the order given. Giving the
// entries different colours lets a test tell from one pixel which entry was decoded.
std::vector<uint8_t> icon_of(const std::vector<std::pair<int, uint32_t>>& sides_and_colors) {
    std::vector<icon_entry> entries;
    // A directory record holds a side in one byte, where 0 stands for 256. Masking with 255 turns
    // 256 into 0 and leaves the smaller sides as they are.
    for (const auto& e : sides_and_colors)
        entries.push_back({e.first & 255, e.first & 255, 32, solid_entry(e.first, e.second)});
    return icon_file(entries);
}

// Passes the real size of the vector as the length, so a test that shortens or patches the bytes
// is checked against what is truly there. The first pair of sides is the largest that may be
// chosen, the second pair the size to fall back on.
tool::handle<gool::dib32> render(const std::vector<uint8_t>& file, int max_w, int max_h,
                                 int exact_w, int exact_h) {
    return gool::icon_from_resource(max_w, max_h, exact_w, exact_h, file.data(), file.size());
}

TEST(IconFromResource, ChoosesTheLargestFittingEntryElseTheExactOne) {
    // Blue, green and red in the low to high bytes: the 16 entry is blue, the 32 entry green, the
    // 48 entry red.
    std::vector<uint8_t> file = icon_of({{16, 0x0000FF}, {32, 0x00FF00}, {48, 0xFF0000}});
    // A max of 40 or 47 passes over 48 and gives 32, so the limit is a bound and not a nearest
    // match. With a max of 12 no entry fits and the exact size decides: 16 finds an entry, 20
    // finds none and the answer is null.
    struct {
        int max, exact;
        int side; // of the result; 0: none
    } table[] = {
        {48, 16, 48}, {40, 16, 32}, {47, 16, 32},
        {16, 16, 16}, {12, 16, 16}, // none fits: the exact size
        {12, 32, 32}, {12, 20, 0},  // none fits and none has the exact size
    };
    for (const auto& row : table) {
        tool::handle<gool::dib32> picture = render(file, row.max, row.max, row.exact, row.exact);
        if (row.side == 0) {
            EXPECT_FALSE(picture) << row.max;
            continue;
        }
        ASSERT_TRUE(picture) << row.max;
        EXPECT_EQ(picture->size(), gool::size(row.side, row.side)) << row.max;
        // The size alone would not show that the pixels came from the same entry, so the colour at
        // the centre is compared too.
        uint32_t expected = row.side == 16   ? bgrt(255, 0, 0, 0)
                            : row.side == 32 ? bgrt(0, 255, 0, 0)
                                             : bgrt(0, 0, 255, 0);
        EXPECT_EQ(hex(pixel_at(*picture, row.side / 2, row.side / 2)), hex(expected));
    }

    // A directory of one 32 x 32 entry, max 16 x 16, exact 32 x 32: the exact candidate with
    // its own byte count.
    std::vector<uint8_t> one = icon_of({{32, 0x123456}});
    // The only entry is larger than the max of 16, so it can be reached solely through the exact
    // size.
    tool::handle<gool::dib32> exact = render(one, 16, 16, 32, 32);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), gool::size(32, 32));
    // 0x123456 splits into blue 0x56, green 0x34 and red 0x12. The alpha of 255 comes back as a
    // fourth byte of 0, since these images store transparency and not opacity.
    EXPECT_EQ(pixel_at(*exact, 3, 3), bgrt(0x56, 0x34, 0x12, 0));
}

TEST(IconFromResource, WidthByteZeroIsTwoHundredFiftySixAndDepthsDecide) {
    // The first record states its sides as 0 and 0 while its picture is 256 x 256. Read literally,
    // 0 would fit under any limit; the limit of 255 below shows that it counts as 256.
    std::vector<icon_entry> entries = {
        {0, 0, 32, solid_entry(256, 0x00FF00)},
        {48, 48, 32, solid_entry(48, 0xFF0000)},
    };
    std::vector<uint8_t> file = icon_file(entries);
    // Exact sides of 0 match no entry here, so these calls depend on the largest fitting entry
    // alone.
    tool::handle<gool::dib32> big = render(file, 256, 256, 0, 0);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), gool::size(256, 256));
    tool::handle<gool::dib32> smaller = render(file, 255, 255, 0, 0);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->size(), gool::size(48, 48)); // 256 does not fit in 255

    // Of two entries of one size the deeper wins; a larger but shallower entry takes the size
    // and keeps the deeper entry's bytes.
    std::vector<icon_entry> depths = {
        {16, 16, 8,
         bmp_entry(
             16, 16, 8, [](int, int) { return 0u; }, [](int, int) { return false; }, {0x0000FF})},
        {16, 16, 32, solid_entry(16, 0x00FF00)},
        {32, 32, 8,
         bmp_entry(
             32, 32, 8, [](int, int) { return 0u; }, [](int, int) { return false; }, {0xFF0000})},
    };
    std::vector<uint8_t> mixed = icon_file(depths);
    tool::handle<gool::dib32> deeper = render(mixed, 16, 16, 0, 0);
    ASSERT_TRUE(deeper);
    EXPECT_EQ(pixel_at(*deeper, 4, 4), bgrt(0, 255, 0, 0));
    // All three entries fit in 48. The third sets the size to 32 x 32, yet its own colour is red
    // and the pixel is green: the picture is the 16 x 16 entry of 32 bits, enlarged.
    tool::handle<gool::dib32> larger = render(mixed, 48, 48, 0, 0);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->size(), gool::size(32, 32));
    EXPECT_EQ(pixel_at(*larger, 20, 20), bgrt(0, 255, 0, 0));
}

TEST(IconFromResource, MaskIconsAndAlphaIcons) {
    const std::vector<uint32_t> palette = {0x0000FF, 0x00FF00};
    // The mask covers the 3 x 3 pixels at the top left. The pixel checks sit on both sides of it:
    // (1, 1) is masked, while (3, 5) and (6, 5) are not and show palette entries 0 and 1.
    auto corner = [](int x, int y) { return x < 3 && y < 3; };
    std::vector<uint8_t> masked =
        icon_file({{8, 8, 8,
                    bmp_entry(
                        8, 8, 8, [](int x, int) { return x < 4 ? 0u : 1u; }, corner, palette)}});
    tool::handle<gool::dib32> m = render(masked, 8, 8, 0, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(pixel_at(*m, 1, 1) >> 24, 255u); // transparent by the mask
    EXPECT_EQ(pixel_at(*m, 3, 5), bgrt(255, 0, 0, 0));
    EXPECT_EQ(pixel_at(*m, 6, 5), bgrt(0, 255, 0, 0));

    // Alpha rises by 80 a column: 0, 80, 160, 240. Stored as transparency that is 255, 175, 95 and
    // 15. The mask marks nothing, so column 0 is transparent through its alpha alone, and its red
    // is kept even there.
    std::vector<uint8_t> alpha =
        icon_file({{4, 4, 32,
                    bmp_entry(
                        4, 4, 32, [](int x, int) { return 0x00FF0000u | uint32_t(x * 80) << 24; },
                        [](int, int) { return false; })}});
    tool::handle<gool::dib32> a = render(alpha, 4, 4, 0, 0);
    ASSERT_TRUE(a);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixel_at(*a, x, 2), bgrt(0, 0, 255, uint32_t(255 - x * 80))) << x;

    // An entry may hold a whole PNG in place of a bitmap header and rows. Column 0 has alpha 0 and
    // must come out fully transparent; the other columns are opaque blue.
    std::vector<uint8_t> png = icon_file({{5, 5, 32, test_support::png_entry(5, 5, [](int x, int) {
                                               return x == 0 ? 0u : 0xFF0000FFu;
                                           })}});
    tool::handle<gool::dib32> p = render(png, 5, 5, 0, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(pixel_at(*p, 0, 0) >> 24, 255u);
    EXPECT_EQ(pixel_at(*p, 2, 2), bgrt(255, 0, 0, 0));
}

TEST(IconFromResource, ByteCountsOutsideTheDataAnswerNull) {
    std::vector<uint8_t> good = icon_of({{16, 0x0000FF}});
    // The untouched file must render, or the refusals below would prove nothing about the patches.
    ASSERT_TRUE(render(good, 16, 16, 0, 0));
    // Overwrites four bytes in a fresh copy, lowest byte first as the file stores its numbers. The
    // layout behind the offsets: a 6-byte header, one 16-byte record with its byte count at 8 and
    // its data offset at 12, then the entry from byte 22, whose header has the width at 4 and the
    // height at 8.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    // The record still states the full byte count, so the entry now runs 10 bytes past the end.
    std::vector<uint8_t> short_file(good.begin(), good.end() - 10);
    // The header still announces one record, but the data stops where that record would begin.
    std::vector<uint8_t> header_only(good.begin(), good.begin() + 6);
    std::vector<uint8_t> more_entries = good;
    // Bytes 4 and 5 hold the record count.
    more_entries[4] = more_entries[5] = 0xFF; // 65,535 records, one in the data
    // An entry whose stated byte count leaves out its mask.
    std::vector<uint8_t> missing_pixels = patched(6 + 8, uint32_t(good.size() - 22 - 20));
    // A negative width in the entry's header.
    std::vector<uint8_t> negative = patched(22 + 4, uint32_t(-16));
    // An area past the image limit, declared by the header.
    std::vector<uint8_t> huge = patched(22 + 4, 40000);
    // The height in an icon entry's header counts picture and mask together, so 80000 declares a
    // picture 40000 high. With the width of 40000 that is 1.6 billion pixels, and the refusal has
    // to come from the header's numbers.
    for (int i = 0; i < 4; ++i)
        huge[22 + 8 + size_t(i)] = uint8_t(uint32_t(80000) >> (8 * i));
    // The values near the 32-bit end guard the sum of offset and count: 22 + 0xFFFFFFFF wraps to
    // 21 in 32 bits and would look as if it lay inside the file. The smaller value of 100000 is
    // past the end without any wrapping.
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } table[] = {
        {"offset past the data", patched(6 + 12, 100000)},
        {"offset near the 32-bit end", patched(6 + 12, 0xFFFFFFF0u)},
        {"count past the data", patched(6 + 8, 100000)},
        {"count near the 32-bit end", patched(6 + 8, 0xFFFFFFFFu)},
        {"cut file", short_file},
        {"records outside the data", more_entries},
        {"missing pixel bytes", missing_pixels},
        {"negative width", negative},
        {"area over the limit", huge},
        {"header only", header_only},
    };
    // The exact size is 16 as well, so the fallback meets the same broken entry and must refuse it
    // too.
    for (const auto& row : table)
        EXPECT_FALSE(render(row.bytes, 16, 16, 16, 16)) << row.name;
    // A null pointer is refused whatever length comes with it, and a length of 5 is refused
    // although the pointer is good, because the 6-byte header does not fit.
    EXPECT_FALSE(gool::icon_from_resource(16, 16, 16, 16, nullptr, 100));
    EXPECT_FALSE(gool::icon_from_resource(16, 16, 16, 16, good.data(), 5));
}

TEST(IconFromImageList, MaskedAndAlphaEntries) {
    HIMAGELIST list = ImageList_Create(6, 6, ILC_COLOR32 | ILC_MASK, 2, 2);
    // A 24-bit icon has no alpha of its own, so its transparent column 0 can come only from the
    // mask.
    std::vector<uint8_t> masked = bmp_entry(
        6, 6, 24, [](int, int) { return 0x00FF00u; }, [](int x, int) { return x == 0; });
    // The left three columns are opaque blue; the right three have the same blue with alpha 0.
    std::vector<uint8_t> glass =
        test_support::png_entry(6, 6, [](int x, int) { return x < 3 ? 0xFF0000FFu : 0x000000FFu; });
    HICON first =
        CreateIconFromResourceEx(masked.data(), DWORD(masked.size()), TRUE, 0x30000, 0, 0, 0);
    HICON second =
        CreateIconFromResourceEx(glass.data(), DWORD(glass.size()), TRUE, 0x30000, 0, 0, 0);
    // An index of -1 appends and returns the new position. The calls below rely on positions 0 and
    // 1, hence the assertions.
    ASSERT_EQ(ImageList_ReplaceIcon(list, -1, first), 0);
    ASSERT_EQ(ImageList_ReplaceIcon(list, -1, second), 1);

    tool::handle<gool::dib32> m = gool::icon_from_image_list(list, 0, 6, 6);
    ASSERT_TRUE(m);
    EXPECT_EQ(pixel_at(*m, 0, 2) >> 24, 255u); // the mask's white
    EXPECT_EQ(pixel_at(*m, 3, 2), bgrt(0, 255, 0, 0));
    tool::handle<gool::dib32> a = gool::icon_from_image_list(list, 1, 6, 6);
    ASSERT_TRUE(a);
    EXPECT_EQ(pixel_at(*a, 1, 1), bgrt(255, 0, 0, 0)); // real alpha: inverted into T
    EXPECT_EQ(pixel_at(*a, 4, 1) >> 24, 255u);
    // A width of 0 gives null rather than an empty image.
    EXPECT_FALSE(gool::icon_from_image_list(list, 0, 0, 6));

    // The icon image of a list entry draws its rendering at the destination's size.
    tool::handle<gool::icon_image> icon(new gool::icon_image(list, 0));
    EXPECT_EQ(icon->size(), gool::size(6, 6));
    EXPECT_EQ(icon->natural_size(), gool::size(6, 6));
    auto target = fixtures::solid_dib32(6, 6, bgrt(9, 9, 9, 0));
    {
        // The surface lives in its own block, so it is gone before the target's pixels are read.
        gool::dib_surface s(target, false);
        icon->draw_whole(&s, rect(0, 0, 5, 5));
    }
    // Column 0 is masked out, so the paper's colour must still be there after drawing.
    EXPECT_EQ(pixel_at(*target, 0, 0), bgrt(9, 9, 9, 0));
    EXPECT_EQ(pixel_at(*target, 3, 3), bgrt(0, 255, 0, 0));
    // The list may go only after the last drawing from it. It holds its own copies of the icons'
    // pictures, so the two icon handles still belong to the test and are destroyed separately.
    ImageList_Destroy(list);
    DestroyIcon(first);
    DestroyIcon(second);
}

// A packed DIB: the header, a colour table of `colors` entries, then the bytes.
std::vector<uint8_t> packed(int width, int height, int bits, uint32_t size_image,
                            const std::vector<uint8_t>& pixels, uint32_t compression = 0,
                            uint32_t colors = 0) {
    BITMAPINFOHEADER h;
    std::memset(&h, 0, sizeof h);
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biCompression = compression;
    h.biSizeImage = size_image;
    h.biClrUsed = colors;
    // The colour table is filled with 0xEE, a value that no pixel in these tests uses, so a reader
    // that took the table for pixels would show it. The header is then copied over the first 40
    // bytes.
    std::vector<uint8_t> out(sizeof h + 4 * size_t(colors), 0xEE);
    std::memcpy(out.data(), &h, sizeof h);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(PackedDib, ImagesOf24And32BitsAndEveryRefusal) {
    // 2 x 2 pixels, rows bottom-up: 24-bit rows of 8 bytes.
    std::vector<uint8_t> rows24 = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // Three colours are declared although 24-bit pixels need no table. The pixels then start at 40
    // + 3 x 4 = 52, and the reader must skip the table to find them.
    std::vector<uint8_t> b24 = packed(2, 2, 24, 16, rows24, 0, 3);
    tool::handle<gool::dib> p24 = gool::dib_from_packed_dib(b24.data(), b24.size());
    ASSERT_TRUE(p24);
    EXPECT_EQ(p24->bytes_per_pixel(), 3);
    EXPECT_EQ(fixtures::pixel24_at(*p24, 0, 1), 0x030201u); // the bottom row comes first
    // The second stored row is the top one. Its second pixel is the bytes 10, 11, 12, read as
    // blue, green, red: 0x0C0B0A.
    EXPECT_EQ(fixtures::pixel24_at(*p24, 1, 0), 0x0C0B0Au);

    std::vector<uint8_t> rows32 = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 1};
    std::vector<uint8_t> b32 = packed(2, 2, 32, 0, rows32); // size 0: the whole image
    tool::handle<gool::dib> p32 = gool::dib_from_packed_dib(b32.data(), b32.size());
    ASSERT_TRUE(p32);
    EXPECT_EQ(p32->bytes_per_pixel(), 4);
    EXPECT_EQ(pixel_at(*p32, 0, 1), bgrt(1, 2, 3, 0)); // alpha 255: opaque
    EXPECT_EQ(pixel_at(*p32, 1, 1), bgrt(4, 5, 6, 255));
    // Transparency is 255 less the alpha byte: 128 becomes 127, 255 becomes 0 and 0 becomes 255.
    EXPECT_EQ(pixel_at(*p32, 0, 0), bgrt(7, 8, 9, 127));

    // One byte short of the 16 that four 32-bit pixels need. The header's size of image is 0, so
    // the shortage has to be found from the sides and the depth.
    std::vector<uint8_t> cut(b32.begin(), b32.end() - 1);
    std::vector<uint8_t> big_size = packed(2, 2, 32, 1000, rows32);
    std::vector<uint8_t> short_table = b32;
    // Bytes 32 to 35 of the header hold the number of colours; 0x03E8 is 1000, a table of 4000
    // bytes.
    short_table[32] = 0xE8; // 1000 colours in the table, none in the data
    short_table[33] = 0x03;
    // Rows such as the compressed one differ from the accepted 32-bit block in the one property
    // they name. The area of 40000 x 40000 would take 6.4 billion bytes, more than 32 bits can
    // count, so it must be refused before a byte count is trusted. The cut header has 39 of its 40
    // bytes.
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } table[] = {
        {"missing pixel bytes", cut},
        {"colour table past the data", short_table},
        {"8 bits", packed(2, 2, 8, 0, std::vector<uint8_t>(8, 0), 0, 2)},
        {"compressed", packed(2, 2, 32, 16, rows32, 1)},
        {"bit fields", packed(2, 2, 32, 16, rows32, 3)},
        {"negative width", packed(-2, 2, 32, 16, rows32)},
        {"zero height", packed(2, 0, 32, 16, rows32)},
        {"area over the limit", packed(40000, 40000, 32, 16, rows32)},
        {"header cut", std::vector<uint8_t>(b32.begin(), b32.begin() + 39)},
    };
    for (const auto& row : table)
        EXPECT_FALSE(gool::dib_from_packed_dib(row.bytes.data(), row.bytes.size())) << row.name;
    EXPECT_FALSE(gool::dib_from_packed_dib(nullptr, 100));
    // A size of image past the image's own pixels copies those.
    EXPECT_TRUE(gool::dib_from_packed_dib(big_size.data(), big_size.size()));
}

// An icon file of 16, 32 and 48 pixel entries, each of its own colour with a red left column.
std::vector<uint8_t> three_sizes() {
    std::vector<icon_entry> entries;
    const uint32_t colors[] = {0x0000FF, 0x00FF00, 0xFFFF00};
    const int sides[] = {16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        // The red column marks the entry's left edge, which lets a test see whether a picture was
        // drawn pixel for pixel or resampled.
        uint32_t c = colors[i];
        entries.push_back({sides[i], sides[i], 32,
                           bmp_entry(
                               sides[i], sides[i], 32,
                               [c](int x, int) { return (x == 0 ? 0xFF0000u : c) | 0xFF000000u; },
                               [](int, int) { return false; })});
    }
    return icon_file(entries);
}

TEST(IconImage, DrawsTheEntryThatSuitsTheDestination) {
    std::vector<uint8_t> bytes = three_sizes();
    tool::array<uint8_t> file(bytes.data(), int(bytes.size()));
    // The two sizes are independent: size() answers the first, 16 x 16, and natural_size() the
    // second, 48 x 48. Neither limits the entry used for drawing, which follows the destination.
    tool::handle<gool::icon_image> icon(
        new gool::icon_image(file, gool::size(16, 16), gool::size(48, 48)));
    EXPECT_TRUE(icon->is_valid());
    EXPECT_TRUE(icon->has_transparency());
    EXPECT_EQ(icon->size(), gool::size(16, 16));
    EXPECT_EQ(icon->natural_size(), gool::size(48, 48));
    EXPECT_EQ(icon->type, gool::image_type_ico);
    tool::string mime, extension;
    // The file's bytes are handed back in full, not one entry of it, and the extension carries its
    // dot.
    EXPECT_EQ(icon->get_data(mime, extension).size(), int(bytes.size()));
    EXPECT_EQ(std::string(extension.c_str()), ".ico");

    const uint32_t paper = bgrt(9, 9, 9, 0), red = bgrt(0, 0, 255, 0);
    // Rectangles include their right and bottom edges, so 0 to 47 is 48 pixels wide. For 40 the
    // largest fitting entry is 32, which leaves 8 pixels, 4 on either side: 4 to 35. For 12
    // nothing fits and the 16 entry is scaled down over the whole destination, where the red
    // column mixes with its neighbour.
    struct {
        int side;        // of the destination
        rect drawn;      // where the rendering lands
        uint32_t inside; // its colour away from the left column
        bool sharp_edge; // drawn 1:1, so its left column is exactly red
    } table[] = {
        {48, rect(0, 0, 47, 47), bgrt(0, 255, 255, 0), true},
        {40, rect(4, 4, 35, 35), bgrt(0, 255, 0, 0), true},  // the 32 entry, centred
        {12, rect(0, 0, 11, 11), bgrt(255, 0, 0, 0), false}, // the 16 entry, squeezed
    };
    for (const auto& row : table) {
        auto target = fixtures::solid_dib32(row.side, row.side, paper);
        {
            gool::dib_surface s(target, false);
            icon->draw_whole(&s, rect(0, 0, row.side - 1, row.side - 1));
        }
        // Grows to the smallest rectangle around the pixels that changed. Comparing it with the
        // expected one checks two things at once: nothing was painted outside, and the picture
        // reaches its four edges.
        rect box;
        for (int y = 0; y < row.side; ++y)
            for (int x = 0; x < row.side; ++x)
                if (pixel_at(*target, x, y) != paper) box.unite(rect(x, y, x, y));
        EXPECT_EQ(box, row.drawn) << row.side;
        gool::point middle = row.drawn.anchor_point(gool::anchor_centre);
        EXPECT_EQ(hex(pixel_at(*target, middle.x, middle.y)), hex(row.inside)) << row.side;
        // Pure red directly beside the pure inner colour rules out interpolation. The squeezed
        // case is exempt because its edge is blended.
        if (row.sharp_edge) {
            EXPECT_EQ(pixel_at(*target, row.drawn.left, middle.y), red) << row.side;
            EXPECT_EQ(pixel_at(*target, row.drawn.left + 1, middle.y), row.inside) << row.side;
        }
    }
}

} // namespace
