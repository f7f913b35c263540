// The platform's DIB sections: creation with its refusals, descriptions through GetObject and
// deletion through a checked table of live handles.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The whole structure is zeroed first, so fields set by no caller, such as biSizeImage, reach the
// platform as 0 instead of stack contents. A negative height passes through unchanged and asks for
// top-down rows.
BITMAPINFO info_of(LONG width, LONG height, WORD bit_count, DWORD compression = BI_RGB) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bit_count;
    info.bmiHeader.biCompression = compression;
    return info;
}

TEST(DibSection, HasZeroedAlignedRowsAndDescribesItself) {
    // Width 5 at 24 bits is picked because 5 * 3 = 15 is not a multiple of four, so a missing row
    // padding would show. A 32-bit section would hide it.
    BITMAPINFO info = info_of(5, 3, 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 16 * 3; ++i) // rows of 15 bytes padded to 16
        ASSERT_EQ(static_cast<uint8_t*>(bits)[i], 0);
    static_cast<uint8_t*>(bits)[16 * 3 - 1] = 1; // the last byte is the section's

    DIBSECTION section;
    // With a null buffer the call reports how many bytes the full description takes.
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), int(sizeof section));
    ASSERT_EQ(GetObjectA(bitmap, int(sizeof section), &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 5);
    EXPECT_EQ(section.dsBm.bmHeight, 3);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(section.dsBm.bmPlanes, 1);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(section.dsBm.bmBits, bits);
    EXPECT_EQ(section.dsBmih.biHeight, 3);
    EXPECT_EQ(section.dsBmih.biSizeImage, 48u);
    EXPECT_EQ(section.dshSection, nullptr);

    BITMAP plain;
    // A buffer with room for just a BITMAP gets the shorter description. One byte less fails with
    // 0 instead of a truncated copy.
    EXPECT_EQ(GetObjectW(bitmap, int(sizeof plain), &plain), int(sizeof plain));
    EXPECT_EQ(plain.bmWidthBytes, 16);
    EXPECT_EQ(GetObjectA(bitmap, int(sizeof plain) - 1, &plain), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectA(bitmap, int(sizeof section), &section), 0);
    EXPECT_EQ(gdi::find_bitmap(bitmap), nullptr);
}

TEST(DibSection, TopDownKeepsItsSignInTheHeader) {
    BITMAPINFO info = info_of(2, -4, 32);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(bitmap, int(sizeof section), &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmHeight, 4);
    EXPECT_EQ(section.dsBmih.biHeight, -4);
    // GetObject reports the height as 4 and the header keeps -4, so the row order can be learnt
    // from biHeight or from top_down but not from bmHeight. The stride stays positive: 2 * 4 = 8.
    gdi::bitmap_object* object = gdi::find_bitmap(bitmap);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->top_down);
    EXPECT_EQ(object->stride, 8);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DibSection, RefusesWhatItCannotMake) {
    // The size limits guard the arithmetic: 2^15 * 2^14 pixels of four bytes are 2^31 bytes, one
    // more than a signed 32-bit int holds, and INT32_MIN has no positive counterpart in that type.
    struct {
        BITMAPINFO info;
        UINT usage;
        const char* what;
    } cases[] = {
        {info_of(0, 4, 32), DIB_RGB_COLORS, "no width"},
        {info_of(4, 0, 32), DIB_RGB_COLORS, "no height"},
        {info_of(-4, 4, 32), DIB_RGB_COLORS, "negative width"},
        {info_of(4, 4, 16), DIB_RGB_COLORS, "16 bits"},
        {info_of(4, 4, 8), DIB_RGB_COLORS, "8 bits"},
        {info_of(4, 4, 32, BI_BITFIELDS), DIB_RGB_COLORS, "bit fields"},
        {info_of(4, 4, 32), DIB_PAL_COLORS, "palette colours"},
        {info_of(1 << 15, 1 << 14, 32), DIB_RGB_COLORS, "2^29 pixels"},
        {info_of(INT32_MAX, INT32_MAX, 32), DIB_RGB_COLORS, "largest sizes"},
        {info_of(4, INT32_MIN, 32), DIB_RGB_COLORS, "smallest height"},
    };
    for (auto& c : cases) {
        // The pointer starts non-null and the last error starts at 0, so the checks below prove
        // that the refusal itself wrote both.
        void* bits = &c;
        SetLastError(0);
        EXPECT_EQ(CreateDIBSection(nullptr, &c.info, c.usage, &bits, nullptr, 0), nullptr)
            << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
        EXPECT_NE(GetLastError(), 0u) << c.what;
    }
    BITMAPINFO small = info_of(4, 4, 32);
    small.bmiHeader.biSize = 12;
    EXPECT_EQ(CreateDIBSection(nullptr, &small, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    // The largest picture allowed is made.
    BITMAPINFO largest = info_of(1 << 14, 1 << 14, 24);
    // 2^14 * 2^14 is 2^28 pixels, half of the refused 2^29. Passing null for the bits pointer is
    // allowed.
    HBITMAP big = CreateDIBSection(nullptr, &largest, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(DeleteObject(big));
}

TEST(DibSection, ForgedHandlesAreRefused) {
    int local = 0;
    // The address of a local is non-null and readable, so a plain null check would let it through;
    // it has to be looked up among the live handles.
    HGDIOBJ forged = &local;
    EXPECT_FALSE(DeleteObject(forged));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(GetObjectA(forged, 4, &local), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

} // namespace
