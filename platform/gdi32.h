// GDI: handle types, bitmap structures and DIB sections (bitmaps whose pixels the caller reaches
// directly), with the live-object table that every GDI handle is checked against.
#pragma once

#include "platform/win32_types.h"

// Handles of GDI objects. Every object handle converts to HGDIOBJ, as on Windows.
typedef void* HGDIOBJ;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HDC__;
typedef HDC__* HDC;

// Compression codes of BITMAPINFOHEADER::biCompression.
#define BI_RGB 0L
#define BI_BITFIELDS 3L

// How the colour table of a BITMAPINFO is read.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Object type codes.
#define OBJ_BITMAP 7

// A positive height lays the rows out bottom-up (the first row in memory is the bottom row of
// the picture), a negative one top-down. Rows are padded to a multiple of 4 bytes.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

// The description of any bitmap; bmHeight is always positive and bmWidthBytes is the row
// length in bytes. The structures have their sizes of the 64-bit Windows ABI here (pointers and
// handles are 8 bytes), so callers pass sizeof, never a 32-bit figure.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

// The description of a DIB section: its BITMAP, the header it was made from (the height keeps
// its sign), the colour masks (zero for BI_RGB) and the file-mapping section (always null).
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Makes a bitmap from the header of pbmi (BI_RGB, 24 or 32 bits per pixel, DIB_RGB_COLORS, no
// section) with zeroed pixels, and stores their address in *ppvBits. Widths and heights of 0,
// other formats and sizes past 2^28 pixels are refused: the answer is null, *ppvBits is null and
// the thread's last error says why. hdc is not read (it matters only for palette colours).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);

// Copies the description of a GDI object into pv: for a DIB section a DIBSECTION when c holds
// one, else a BITMAP when c holds one. With a null pv the answer is the size a full description
// takes. The answer is the number of bytes written, 0 for an unknown or deleted handle or a
// buffer too small for a BITMAP.
int GetObjectA(HANDLE h, int c, LPVOID pv);
int GetObjectW(HANDLE h, int c, LPVOID pv);

// Frees the object and its pixels; the handle is then refused everywhere. FALSE for an unknown
// or already deleted handle and for a bitmap that is selected into a device context.
BOOL DeleteObject(HGDIOBJ ho);

// The records behind GDI handles, for the platform layer's own device contexts.
namespace gdi {

// A bitmap object. A device context that selects it draws into pixels: row y counted from the
// top of the picture starts at pixels + stride * y when top_down, else at
// pixels + stride * (height - 1 - y).
struct bitmap_object {
    uint8_t* pixels = nullptr; // owned; zeroed when made
    int32_t width = 0;         // > 0
    int32_t height = 0;        // > 0, whatever the row order
    int32_t stride = 0;        // bytes per row, a multiple of 4
    int32_t bit_count = 0;     // 24 or 32
    bool top_down = false;
    BITMAPINFOHEADER header{}; // as given to CreateDIBSection, biSizeImage filled in
    HDC selected_into = nullptr; // the device context that has it selected, if any
};

// The live bitmap behind a handle, or null when the handle is unknown, deleted or not a bitmap.
// The record stays valid until DeleteObject of the handle.
bitmap_object* find_bitmap(HGDIOBJ handle);

} // namespace gdi
