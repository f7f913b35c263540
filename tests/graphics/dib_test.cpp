// DIB images: pixel layout, row order, stride and validity, adopted sections, the pixel clip,
// packed DIBs, copies, and the derived-copy caches with what drops them; what the 32-bit and
// 24-bit kinds share, for both.
#include "graphics/gool_dib.h"

#include "graphics/dib_section.h"
#include "image_fixtures.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

using fixtures::bgrt;
using fixtures::pixel_at;
using gool::point;
using gool::rect;
using tool::handle;

TEST(Dib32, RowsRunBottomUpInMemory) {
    handle<gool::dib32> picture(new gool::dib32(5, 3));
    ASSERT_TRUE(picture->is_valid());
    EXPECT_EQ(picture->header.biSize, 40u);
    EXPECT_EQ(picture->header.biHeight, 3); // positive: bottom-up
    EXPECT_EQ(picture->header.biBitCount, 32);
    EXPECT_EQ(picture->header.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(picture->header.biSizeImage, 5u * 3 * 4);
    EXPECT_EQ(picture->stride(), 20);
    // The signed stride is the step from one image row to the next one down. In bottom-up memory
    // that step goes backwards: row 0 starts at byte 40, row 1 at 20 and row 2 at 0.
    EXPECT_EQ(picture->signed_stride(), -20);
    EXPECT_EQ(picture->byte_size(), 60);
    EXPECT_EQ(picture->row(0), picture->bits + 2 * 20); // the top row is the last in memory
    EXPECT_EQ(picture->row(2), picture->bits);
    EXPECT_EQ(picture->row_for_read(1), picture->bits + 20);
    EXPECT_EQ(picture->size(), gool::size(5, 3));
    // The right and bottom edges of a rect are inclusive, so a 5 x 3 image has the clip (0, 0, 4,
    // 2), and the rectangle (0, 0, 0, 0) used below covers one pixel.
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 4, 2));
    EXPECT_EQ(picture->bytes_per_pixel(), 4);
    EXPECT_TRUE(picture->has_alpha_channel());
    EXPECT_TRUE(picture->has_transparency());
    EXPECT_TRUE(picture->has_pixels());
    EXPECT_EQ(picture->as_dib32(), picture.ptr());
    // New sections are zeroed.
    for (int i = 0; i < picture->byte_size(); ++i)
        ASSERT_EQ(picture->bits[i], 0);
    // An engine colour is stored as blue, green, red, T.
    picture->fill_rect(rect(0, 0, 0, 0), 0x80112233);
    const uint8_t* p = picture->row(0);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x80);
}

TEST(Dib32, ImagesWithoutASectionAreInvalid) {
    // Besides the empty and negative sizes, the last entry has positive sides but asks for 2^29
    // pixels, for which no section can be made.
    const gool::size sizes[] = {{0, 0}, {0, 5}, {5, 0}, {-3, 4}, {4, -3}, {1 << 15, 1 << 14}};
    for (gool::size extent : sizes) {
        handle<gool::dib32> picture(new gool::dib32(extent.width, extent.height));
        EXPECT_FALSE(picture->is_valid()) << extent.width << "x" << extent.height;
        // The requested size is not remembered: even 0 x 5 reads back as 0 x 0, so loops over the
        // size do nothing.
        EXPECT_EQ(picture->size(), gool::size(0, 0));
        EXPECT_EQ(picture->tag, 0u);
        EXPECT_EQ(picture->bitmap, nullptr);
        EXPECT_EQ(picture->byte_size(), 0);
        EXPECT_TRUE(picture->clip_rect().is_empty());
        // Nothing on an invalid image does anything.
        picture->fill_rect(rect(0, 0, 9, 9), 0);
        picture->flip_vertical();
        picture->set_opacity(0.5);
        EXPECT_EQ(picture->copy(), nullptr);
        EXPECT_EQ(picture->scaled_copy(gool::size(2, 2), rect(0, 0, 1, 1)), nullptr);
        EXPECT_EQ(picture->packed_dib(), nullptr);
        EXPECT_FALSE(picture->is_fully_transparent());
        gool::invert_alpha_byte(*picture);
        gool::premultiply(*picture);
    }
}

TEST(Dib24, RowsAreAlignedToFourBytes) {
    handle<fixtures::dib24> picture(new fixtures::dib24(5, 2));
    ASSERT_TRUE(picture->is_valid());
    // A row takes 5 * 3 = 15 bytes and is padded to 16, so two rows take 32 and the top one starts
    // at byte 16.
    EXPECT_EQ(picture->stride(), 16);
    EXPECT_EQ(picture->byte_size(), 32);
    EXPECT_EQ(picture->header.biSizeImage, 32u);
    EXPECT_EQ(picture->row(0), picture->bits + 16);
    EXPECT_FALSE(picture->has_transparency());
    EXPECT_EQ(picture->as_dib32(), nullptr);
    EXPECT_EQ(picture->copy(), nullptr); // the plain dib makes no copies
    // The plain dib answers with itself whatever size is asked for, so a caller must not assume
    // that the result is 2 x 2.
    EXPECT_EQ(picture->scaled_copy_cached(2, 2), picture.ptr());
    uint32_t colours[9], mask = 5;
    EXPECT_FALSE(picture->solid_parts(gool::margins{1, 1, 1, 1}, colours, mask));
}

TEST(Dib32, IsFullyTransparentOnlyWhenSmallAndClear) {
    // A fourth byte of 255 means fully clear and 0 means opaque. The 11 x 10 image below is just
    // as clear but gets false, so false does not prove that something is visible.
    EXPECT_TRUE(fixtures::solid_dib32(10, 10, bgrt(1, 2, 3, 255))->is_fully_transparent());
    EXPECT_FALSE(fixtures::solid_dib32(11, 10, bgrt(1, 2, 3, 255))->is_fully_transparent());
    auto almost = fixtures::solid_dib32(10, 10, bgrt(1, 2, 3, 255));
    fixtures::set_pixel(*almost, 9, 9, bgrt(1, 2, 3, 254));
    EXPECT_FALSE(almost->is_fully_transparent());
    EXPECT_FALSE(fixtures::solid_dib32(1, 1, 0)->is_fully_transparent());
}

TEST(Dib32, AdoptsASectionAndKeepsItsClipEmptyUntilReset) {
    void* bits = nullptr;
    HBITMAP section = fixtures::host_section(4, 2, 32, &bits);
    ASSERT_NE(section, nullptr);
    {
        // The inner block ends the handle's life before the GetObject check that follows it, which
        // proves that the section went with the image.
        handle<gool::dib32> picture = gool::dib32::from_hbitmap(section);
        ASSERT_TRUE(picture->is_valid());
        EXPECT_EQ(picture->bits, bits);
        EXPECT_EQ(picture->size(), gool::size(4, 2));
        // Adoption leaves the clip empty, so drawing changes nothing until reset_clip is called,
        // although the image is valid and its size is known.
        EXPECT_TRUE(picture->clip_rect().is_empty());
        picture->fill_rect(rect(0, 0, 3, 1), 0x00FFFFFF); // clipped away
        EXPECT_EQ(pixel_at(*picture, 0, 0), 0u);
        picture->reset_clip();
        EXPECT_EQ(picture->clip_rect(), rect(0, 0, 3, 1));
        picture->fill_rect(rect(0, 0, 3, 1), 0x00FFFFFF);
        EXPECT_EQ(pixel_at(*picture, 3, 1), bgrt(255, 255, 255, 0));
    }
    // The image owned the section and deleted it.
    EXPECT_EQ(GetObjectA(section, 0, nullptr), 0);

    // A 24-bit section is not a dib32: adopted and deleted, the image invalid.
    HBITMAP deep24 = fixtures::host_section(4, 2, 24, &bits);
    ASSERT_NE(deep24, nullptr);
    handle<gool::dib32> refused = gool::dib32::from_hbitmap(deep24);
    EXPECT_FALSE(refused->is_valid());
    EXPECT_EQ(GetObjectA(deep24, 0, nullptr), 0);
    // Neither a null nor a stale handle makes from_hbitmap return null: the caller gets an object
    // in both cases and has to test is_valid.
    EXPECT_FALSE(gool::dib32::from_hbitmap(nullptr)->is_valid());
    EXPECT_FALSE(gool::dib32::from_hbitmap(section)->is_valid()); // already deleted
}

// A host's top-down section keeps its row order: row 0 is the first in memory, and the pixel
// routines, the grid and GDI drawing through a device context agree on it.
TEST(Dib32, AdoptsATopDownSectionInItsRowOrder) {
    void* bits = nullptr;
    HBITMAP section = fixtures::host_section(4, -3, 32, &bits);
    ASSERT_NE(section, nullptr);
    handle<gool::dib32> picture = gool::dib32::from_hbitmap(section);
    ASSERT_TRUE(picture->is_valid());
    EXPECT_TRUE(picture->is_top_down());
    EXPECT_EQ(picture->size(), gool::size(4, 3));
    EXPECT_EQ(picture->byte_size(), 48);
    // Here the signed stride is positive: row y starts at bits + y * 16, which puts row 2 at byte
    // 32.
    EXPECT_EQ(picture->signed_stride(), 16);
    EXPECT_EQ(picture->row(0), static_cast<uint8_t*>(bits));
    EXPECT_EQ(picture->row(2), static_cast<uint8_t*>(bits) + 32);
    picture->reset_clip();
    picture->fill_rect(rect(0, 0, 3, 0), 0x00FFFFFF); // the top row
    const uint8_t* memory = static_cast<const uint8_t*>(bits);
    EXPECT_EQ(memory[0], 255) << "the top row is first in memory";
    EXPECT_EQ(memory[32], 0) << "the bottom row is untouched";
    // GDI through a device context writes the same rows the image reads.
    HDC dc = CreateCompatibleDC(nullptr);
    // The previous object is kept so that it can be selected back before the context goes. GDI
    // does not delete a bitmap that is still selected into a context, and the image deletes this
    // one when it is released.
    HGDIOBJ saved = SelectObject(dc, section);
    // A RECT excludes its right and bottom edges, unlike the engine's rect, so these values cover
    // just row 2 over all four columns.
    RECT bottom{0, 2, 4, 3};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &bottom, red);
    DeleteObject(red);
    SelectObject(dc, saved);
    DeleteDC(dc);
    // The fourth byte is masked out, so the check depends on the colour GDI drew and not on what
    // it leaves in that byte.
    EXPECT_EQ(pixel_at(*picture, 1, 2) & 0x00FFFFFFu, bgrt(0, 0, 255, 0));
    EXPECT_EQ(memory[32 + 2], 255) << "red of the bottom row, last in memory";
}

TEST(Dib32, SetClipNarrowsFromTheWholeImage) {
    auto picture = fixtures::solid_dib32(6, 4, 0);
    picture->set_clip(rect(2, 1, 100, 100));
    EXPECT_EQ(picture->clip_rect(), rect(2, 1, 5, 3));
    // Intersecting with the previous clip (2, 1, 5, 3) would leave the single pixel (2, 1). The
    // full rectangle comes back because each call starts again from the image bounds.
    picture->set_clip(rect(0, 0, 2, 1)); // not an intersection with the previous clip
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 2, 1));
    picture->set_clip(rect(10, 10, 20, 20));
    EXPECT_TRUE(picture->clip_rect().is_empty());
    // Clearing obeys the clip as filling does, so with an empty clip the image keeps its pixels.
    picture->clear(0x00010203);
    EXPECT_EQ(pixel_at(*picture, 0, 0), 0u);
    picture->reset_clip();
    picture->clear(0x00010203);
    EXPECT_EQ(pixel_at(*picture, 5, 3), bgrt(1, 2, 3, 0));
}

TEST(Dib32, PackedDibsHoldTheHeaderAndTheRows) {
    auto picture = fixtures::make_dib32(3, 2, fixtures::pattern);
    // The block belongs to the caller and is released with std::free, not with delete.
    uint8_t* packed = picture->packed_dib();
    ASSERT_NE(packed, nullptr);
    BITMAPINFOHEADER header;
    std::memcpy(&header, packed, sizeof header);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    // The rows start right after the 40-byte header and take 3 * 4 * 2 = 24 bytes, in the same
    // order as in the image.
    EXPECT_EQ(std::memcmp(packed + 40, picture->bits, 24), 0);
    std::free(packed);

    // A rectangle partly outside: the rows of its part inside, the rest zero.
    uint8_t* part = picture->packed_dib_rect(rect(1, -1, 3, 0));
    ASSERT_NE(part, nullptr);
    std::memcpy(&header, part, sizeof header);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    // Packed rows are bottom-up too: the first is the rectangle's bottom row (image row 0).
    EXPECT_EQ(gool::load_pixel(part + 40), fixtures::pattern(1, 0));
    EXPECT_EQ(gool::load_pixel(part + 44), fixtures::pattern(2, 0));
    // Byte 48 is column 3 of image row 0. The twelve bytes from 52 on are the whole of row -1.
    EXPECT_EQ(gool::load_pixel(part + 48), 0u);
    for (int i = 52; i < 64; ++i)
        EXPECT_EQ(part[i], 0) << i;
    std::free(part);
    EXPECT_EQ(picture->packed_dib_rect(rect()), nullptr);
}

TEST(Dib32, CopyDuplicatesEveryByte) {
    auto picture = fixtures::make_dib32(7, 5, fixtures::pattern);
    picture->set_clip(rect(0, 0, 0, 0)); // the source's clip does not limit reading
    handle<gool::dib> duplicate = picture->copy();
    ASSERT_NE(duplicate, nullptr);
    ASSERT_NE(duplicate->as_dib32(), nullptr);
    EXPECT_NE(duplicate->bits, picture->bits);
    EXPECT_EQ(std::memcmp(duplicate->bits, picture->bits, size_t(picture->byte_size())), 0);
    // The clip is not copied: the duplicate starts with its whole area open, although the source
    // was limited to one pixel.
    EXPECT_EQ(duplicate->clip_rect(), rect(0, 0, 6, 4));
}

TEST(Dib32, ScaledCopiesAreCachedUntilThePixelsChange) {
    auto picture = fixtures::solid_dib32(4, 4, bgrt(0, 0, 255, 0));
    // The raw pointer is borrowed from the image's cache. An entry is matched by both the target
    // size and the source rectangle, and the two unequal requests below change one of them at a
    // time.
    gool::image* first = picture->scaled_copy(gool::size(8, 8), rect(0, 0, 3, 3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(picture->scaled_copy(gool::size(8, 8), rect(0, 0, 3, 3)), first);
    EXPECT_NE(picture->scaled_copy(gool::size(8, 8), rect(0, 0, 1, 1)), first);
    EXPECT_NE(picture->scaled_copy(gool::size(8, 7), rect(0, 0, 3, 3)), first);
    EXPECT_EQ(first->size(), gool::size(8, 8));

    handle<gool::image> kept = first;                 // so that a new copy cannot take its address
    picture->fill_rect(rect(0, 0, 3, 3), 0x00FF0000); // blue
    gool::image* second = picture->scaled_copy(gool::size(8, 8), rect(0, 0, 3, 3));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(pixel_at(*second->as_dib32(), 7, 7), bgrt(255, 0, 0, 0));
    // The handle keeps the dropped copy alive, and it still shows the old red: a change of the
    // source replaces copies and does not update them.
    EXPECT_EQ(pixel_at(*first->as_dib32(), 7, 7), bgrt(0, 0, 255, 0));
}

TEST(Dib32, ScaledCopyRingHoldsSixteen) {
    auto picture = fixtures::solid_dib32(4, 4, 0);
    // Handles hold the first two copies, so their addresses cannot be reused and a pointer
    // comparison tells a cached copy from a remade one.
    handle<gool::image> oldest = picture->scaled_copy(gool::size(1, 1), rect(0, 0, 3, 3));
    handle<gool::image> second = picture->scaled_copy(gool::size(2, 1), rect(0, 0, 3, 3));
    for (int i = 3; i <= 16; ++i)
        picture->scaled_copy(gool::size(i, 1), rect(0, 0, 3, 3));
    // This hit does not renew the entry. The 1 x 1 copy is still the one replaced next, so the
    // ring goes by the order of creation and not by last use.
    EXPECT_EQ(picture->scaled_copy(gool::size(1, 1), rect(0, 0, 3, 3)), oldest.ptr());
    picture->scaled_copy(gool::size(17, 1), rect(0, 0, 3, 3)); // replaces the oldest, 1 x 1
    EXPECT_EQ(picture->scaled_copy(gool::size(2, 1), rect(0, 0, 3, 3)), second.ptr());
    // This miss makes a new 1 x 1 copy, which takes the place of the now oldest 2 x 1. That is why
    // the same request for 2 x 1 succeeds above and fails below.
    EXPECT_NE(picture->scaled_copy(gool::size(1, 1), rect(0, 0, 3, 3)), oldest.ptr());
    EXPECT_NE(picture->scaled_copy(gool::size(2, 1), rect(0, 0, 3, 3)), second.ptr());
}

TEST(Dib32, ScaledCopyCachedKeepsOneCopyOfTheWholeImage) {
    auto picture = fixtures::make_dib32(4, 4, fixtures::pattern);
    gool::image* copy = picture->scaled_copy_cached(8, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), gool::size(8, 2));
    EXPECT_EQ(picture->scaled_copy_cached(8, 2), copy);
    EXPECT_EQ(picture->scaled.ptr(), copy);
    // There is one slot, so another size replaces the stored copy. The earlier pointer must not be
    // followed after this, since no handle was taken on it.
    gool::image* other = picture->scaled_copy_cached(2, 2);
    EXPECT_EQ(other->size(), gool::size(2, 2));
    // A size that cannot be made returns null and also empties the slot, so the 2 x 2 copy is lost
    // as well.
    EXPECT_EQ(picture->scaled_copy_cached(0, 2), nullptr);
    EXPECT_EQ(picture->scaled.ptr(), nullptr);
}

TEST(Dib32, BilinearScaleClipsItsSourceToTheImage) {
    auto picture = fixtures::make_dib32(3, 3, fixtures::pattern);
    // Scaling to the same size has to reproduce the source exactly, all 3 * 3 * 4 = 36 bytes,
    // without any blending between neighbours.
    handle<gool::dib32> same = picture->bilinear_scale(3, 3, rect(0, 0, 2, 2));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(std::memcmp(same->bits, picture->bits, 36), 0);
    // The source is cut to the image, which leaves just pixel (2, 2), so the result is that
    // pixel's value and nothing read from beyond the edge.
    handle<gool::dib32> corner = picture->bilinear_scale(1, 1, rect(2, 2, 50, 50));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(pixel_at(*corner, 0, 0), fixtures::pattern(2, 2));
    // The last column is 2, so a source that starts at 3 has nothing left after clipping, and the
    // result is null instead of a blank image.
    EXPECT_EQ(picture->bilinear_scale(2, 2, rect(3, 0, 9, 2)), nullptr);
    EXPECT_EQ(picture->bilinear_scale(0, 2, rect(0, 0, 2, 2)), nullptr);
}

TEST(Dib32, MirrorsAreCachedLeftRightCopies) {
    auto picture = fixtures::make_dib32(3, 2, fixtures::pattern);
    gool::image* mirror = picture->mirrored();
    ASSERT_NE(mirror, picture.ptr());
    EXPECT_EQ(picture->mirrored(), mirror);
    // The two mirrors have equal pixels but are separate objects, so changing one does not alter
    // the other.
    gool::image* alternative = picture->mirrored_alt();
    EXPECT_NE(alternative, mirror);
    for (gool::image* m : {mirror, alternative})
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixel_at(*m->as_dib32(), x, y), fixtures::pattern(2 - x, y));
    handle<gool::image> kept = mirror;
    // Filling the single pixel (0, 0) is enough to drop the mirror. In the new one that pixel
    // appears at x = 3 - 1 - 0 = 2.
    picture->fill_rect(rect(0, 0, 0, 0), 0);
    EXPECT_NE(picture->mirrored(), mirror);
    EXPECT_EQ(pixel_at(*picture->mirrored()->as_dib32(), 2, 0), 0u);
}

TEST(Dib32, PremultipliedCopyIsMadeOncePerPixelState) {
    auto picture = fixtures::solid_dib32(2, 2, bgrt(200, 100, 50, 55));
    gool::dib32* copy = picture->ensure_premultiplied();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(picture->ensure_premultiplied(), copy);
    // The fourth byte 55 is turned into an alpha of 255 - 55 = 200, and each colour is multiplied
    // by 200 / 255 and rounded down: 200 gives 156, 100 gives 78 and 50 gives 39. The copy
    // therefore stores alpha where the source stores its inverse.
    EXPECT_EQ(pixel_at(*copy, 1, 1), bgrt(156, 78, 39, 200));
    EXPECT_EQ(pixel_at(*picture, 1, 1), bgrt(200, 100, 50, 55));
    // Changing just the fourth byte counts as a pixel change too, because the premultiplied
    // colours depend on it.
    picture->set_alpha_rect(rect(0, 0, 0, 0), 0);
    EXPECT_EQ(picture->premultiplied.ptr(), nullptr);
}

TEST(Dib32, SolidPartsAreAnalysedPerMargins) {
    // A 6 x 6 picture: a red top band of 2 rows, a patterned rest.
    auto picture = fixtures::make_dib32(
        6, 6, [](int x, int y) { return y < 2 ? bgrt(0, 0, 255, 0) : fixtures::pattern(x, y); });
    uint32_t colours[9];
    uint32_t mask = 0;
    // The margins cut the image into nine parts, numbered row by row from the top left, and bit i
    // of the mask belongs to part i. Margins of 2 make the top parts match the red band exactly.
    ASSERT_TRUE(picture->solid_parts(gool::margins{2, 2, 2, 2}, colours, mask));
    EXPECT_EQ(mask, 0b111u); // the three top parts
    EXPECT_EQ(colours[0], 0x000000FFu);
    EXPECT_EQ(colours[1], 0x000000FFu);

    // Empty parts count as solid with no colour.
    ASSERT_TRUE(picture->solid_parts(gool::margins{0, 2, 0, 0}, colours, mask));
    EXPECT_EQ(mask, 0x1EFu); // all but the patterned centre
    EXPECT_EQ(colours[0], 0xFF000000u);
    EXPECT_EQ(colours[1], 0x000000FFu);

    // The answer for the same margins is the stored one until the pixels change.
    fixtures::set_pixel(*picture, 1, 0, 0); // written behind the image's back
    ASSERT_TRUE(picture->solid_parts(gool::margins{0, 2, 0, 0}, colours, mask));
    EXPECT_NE(mask & 2u, 0u);
    // The filled pixel lies outside the top band, so when bit 1 disappears it is due to the
    // earlier write, seen at last by a fresh analysis.
    picture->fill_rect(rect(5, 5, 5, 5), 0); // drops the analysis
    ASSERT_TRUE(picture->solid_parts(gool::margins{0, 2, 0, 0}, colours, mask));
    EXPECT_EQ(mask & 2u, 0u);
}

TEST(Dib32, ResizeScalesOrBlanksInPlace) {
    auto picture = fixtures::solid_dib32(2, 2, bgrt(10, 20, 30, 0));
    // The clip is narrowed to one pixel to show that resizing opens it over the whole new area,
    // and that it does not limit what is scaled.
    picture->set_clip(rect(0, 0, 0, 0));
    picture->resize(gool::size(5, 3), gool::resize_mode::scale);
    ASSERT_TRUE(picture->is_valid());
    EXPECT_EQ(picture->size(), gool::size(5, 3));
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 4, 2));
    EXPECT_EQ(pixel_at(*picture, 4, 2), bgrt(10, 20, 30, 0));
    // Resizing must not leave its result, or an older one, in the cached copy slot.
    EXPECT_EQ(picture->scaled.ptr(), nullptr);

    picture->resize(gool::size(3, 1), gool::resize_mode::blank);
    EXPECT_EQ(picture->size(), gool::size(3, 1));
    EXPECT_EQ(pixel_at(*picture, 2, 0), 0u);

    picture->resize(gool::size(0, 0), gool::resize_mode::blank); // cannot be had: unchanged
    EXPECT_EQ(picture->size(), gool::size(3, 1));
}

TEST(Dib32, SwapPixelsExchangesSectionsAndDropsCaches) {
    auto a = fixtures::solid_dib32(2, 2, bgrt(1, 1, 1, 0));
    auto b = fixtures::solid_dib32(3, 1, bgrt(2, 2, 2, 0));
    uint8_t* a_bits = a->bits;
    // This call fills the mirror cache before the exchange. Without the drop, the last check would
    // find the old pixels of a.
    ASSERT_NE(a->mirrored(), a.ptr());
    a->swap_pixels(*b);
    // The memory itself changes owner and no bytes are copied, so a pointer taken from one image
    // before the swap belongs to the other afterwards.
    EXPECT_EQ(b->bits, a_bits);
    EXPECT_EQ(a->size(), gool::size(3, 1));
    EXPECT_EQ(pixel_at(*a, 2, 0), bgrt(2, 2, 2, 0));
    EXPECT_EQ(pixel_at(*a->mirrored()->as_dib32(), 0, 0), bgrt(2, 2, 2, 0));
}

} // namespace

namespace {

// What the 32-bit and the 24-bit kinds share through their pixel format runs over both, so
// that the two kinds cannot drift apart.
template <class Kind>
class DibKinds : public testing::Test {
protected:
    // Anything other than dib32 counts as 24 bits, so a kind of another depth added to the type
    // list would need a case of its own here.
    static constexpr int bits = std::is_same<Kind, gool::dib32>::value ? 32 : 24;
    static constexpr int other_bits = bits == 32 ? 24 : 32;

    // The pattern as the kind stores it: a 24-bit kind has no fourth byte.
    static uint32_t stored(int x, int y) {
        // Masking the fourth byte lets one expected value serve both kinds, because pixels read
        // back from 24-bit rows have just three bytes to compare.
        return bits == 32 ? fixtures::pattern(x, y) : fixtures::pattern(x, y) & 0xFFFFFFu;
    }
    static uint32_t at(gool::dib& picture, int x, int y) {
        return bits == 32 ? pixel_at(picture, x, y) : fixtures::pixel24_at(picture, x, y);
    }
    // The picture is painted through stored, so its pixels and the values expected by the tests
    // come from the same function.
    static handle<Kind> patterned(int width, int height) {
        handle<Kind> picture(new Kind(width, height));
        fixtures::paint(*picture, stored);
        return picture;
    }
};
using dib_kinds = testing::Types<gool::dib32, gool::dib_section>;
TYPED_TEST_SUITE(DibKinds, dib_kinds);

TYPED_TEST(DibKinds, CopiesAndBlanksAreOfTheSameKind) {
    handle<TypeParam> picture = TestFixture::patterned(3, 2);
    handle<gool::dib> duplicate = picture->copy();
    // The copy comes back as a handle to the base class, so the cast is what shows that its
    // run-time type followed the source.
    ASSERT_NE(dynamic_cast<TypeParam*>(duplicate.ptr()), nullptr);
    EXPECT_EQ(std::memcmp(duplicate->bits, picture->bits, size_t(picture->byte_size())), 0);
    handle<gool::dib> blank = picture->create_same_kind(4, 1);
    ASSERT_NE(dynamic_cast<TypeParam*>(blank.ptr()), nullptr);
    EXPECT_EQ(blank->size(), gool::size(4, 1));
    EXPECT_EQ(TestFixture::at(*blank, 3, 0), 0u);
    EXPECT_EQ(picture->create_same_kind(0, 1), nullptr);
    // An image of width 0 is invalid and has nothing to duplicate, so its copy is null and not
    // another invalid image.
    EXPECT_EQ(handle<TypeParam>(new TypeParam(0, 1))->copy(), nullptr);
}

TYPED_TEST(DibKinds, PackedRectCopiesThePartInsideAndZeroesTheRest) {
    handle<TypeParam> picture = TestFixture::patterned(3, 2);
    const int bytes = TestFixture::bits / 8;
    // This rounds up to a multiple of four: 3 * 3 = 9 bytes become 12 for the 24-bit kind, while 3
    // * 4 = 12 stays as it is.
    const int stride = (3 * bytes + 3) & ~3;
    uint8_t* part = picture->packed_dib_rect(rect(1, -1, 3, 0));
    ASSERT_NE(part, nullptr);
    BITMAPINFOHEADER header;
    std::memcpy(&header, part, sizeof header);
    EXPECT_EQ(header.biBitCount, TestFixture::bits);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    // The first packed row is the rectangle's bottom row, image row 0.
    const uint8_t* row = part + sizeof header;
    for (int x = 0; x < 3; ++x) {
        // The pixel is put together from its bytes, lowest first, because a four-byte read from a
        // 24-bit row would take in part of the next pixel. Packed column x is image column x + 1,
        // so x = 2 falls outside and must be 0.
        uint32_t value = 0;
        for (int b = 0; b < bytes; ++b)
            value |= uint32_t(row[x * bytes + b]) << (8 * b);
        EXPECT_EQ(value, x < 2 ? TestFixture::stored(x + 1, 0) : 0u) << x;
    }
    for (int i = 0; i < 3 * bytes; ++i)
        EXPECT_EQ(row[stride + i], 0) << i; // image row -1
    std::free(part);
    EXPECT_EQ(picture->packed_dib_rect(rect()), nullptr);
}

TYPED_TEST(DibKinds, ScaledCopiesAndResizingKeepTheKind) {
    handle<TypeParam> picture(new TypeParam(2, 2));
    picture->fill_rect(rect(0, 0, 1, 1), 0x00306090);
    // The colour is read back as the kind stores it, so the later checks hold for both depths. The
    // image has one colour, so scaling cannot change it.
    const uint32_t colour = TestFixture::at(*picture, 0, 0);
    gool::image* scaled = picture->scaled_copy(gool::size(6, 4), rect(0, 0, 1, 1));
    auto* copy = dynamic_cast<TypeParam*>(scaled);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(picture->scaled_copy(gool::size(6, 4), rect(0, 0, 1, 1)), scaled);
    EXPECT_EQ(TestFixture::at(*copy, 5, 3), colour);
    gool::image* whole = picture->scaled_copy_cached(3, 3);
    ASSERT_NE(dynamic_cast<TypeParam*>(whole), nullptr);
    EXPECT_EQ(picture->scaled.ptr(), whole);
    // A 2 x 2 image ends at column 1, so this source misses it and gives null for both kinds.
    EXPECT_EQ(picture->bilinear_scale(2, 2, rect(2, 0, 5, 1)), nullptr);

    picture->resize(gool::size(5, 3), gool::resize_mode::scale);
    EXPECT_EQ(picture->size(), gool::size(5, 3));
    // The depth has to survive resizing, since the new rows are laid out from it.
    EXPECT_EQ(picture->bytes_per_pixel(), TestFixture::bits / 8);
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 4, 2));
    EXPECT_EQ(TestFixture::at(*picture, 4, 2), colour);
    picture->resize(gool::size(3, 1), gool::resize_mode::blank);
    EXPECT_EQ(picture->size(), gool::size(3, 1));
    EXPECT_EQ(TestFixture::at(*picture, 2, 0), 0u);
}

TYPED_TEST(DibKinds, AdoptsOnlySectionsOfItsDepth) {
    void* pixels = nullptr;
    HBITMAP own = fixtures::host_section(3, -2, TestFixture::bits, &pixels);
    // The adopted image takes over the section with its row order, so row 0 is at the start of the
    // host's memory and no pixels are moved.
    handle<TypeParam> adopted = TypeParam::from_hbitmap(own);
    ASSERT_TRUE(adopted->is_valid());
    EXPECT_EQ(adopted->size(), gool::size(3, 2));
    EXPECT_TRUE(adopted->is_top_down());
    EXPECT_EQ(adopted->row(0), static_cast<uint8_t*>(pixels));

    // The pointer is reused for the second section, so it no longer refers to the rows of the
    // first.
    HBITMAP other = fixtures::host_section(3, 2, TestFixture::other_bits, &pixels);
    // Ownership passes even when the depth is refused. The temporary image dies at the end of this
    // statement and takes the section with it, so the host must not delete it again.
    EXPECT_FALSE(TypeParam::from_hbitmap(other)->is_valid());
    EXPECT_EQ(GetObjectType(other), 0u); // adopted and deleted
    EXPECT_FALSE(TypeParam::from_hbitmap(nullptr)->is_valid());
}

} // namespace
