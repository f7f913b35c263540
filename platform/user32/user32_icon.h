// Icons: icons made from the bytes of an icon resource (an entry of an icon file: a BMP with
// its AND mask, or a PNG), their bitmaps, drawing them, and the records behind the handles.
#pragma once

#include "platform/gdi32/gdi32.h"

#include <cstdint>
#include <memory>
#include <vector>

struct HICON__;
typedef HICON__* HICON;
typedef BYTE* PBYTE;

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

#define LR_DEFAULTCOLOR 0x0000

// An icon from the bytes of one icon resource: a BITMAPINFOHEADER (BI_RGB, 1, 4, 8, 24 or 32
// bits per pixel, a height of twice the icon's), its colour table, the colour rows and the
// one-bit AND mask rows, bottom-up and padded to 32 bits; or a PNG file. Every byte the entry
// needs must lie within dwResSize. The icon is scaled to cxDesired x cyDesired by the nearest
// pixel (0 keeps the entry's own width or height). Only icons (fIcon TRUE) of versions 0x20000
// to 0x30000 are made; anything else, and a picture of more than 2^28 pixels, gives null with
// ERROR_INVALID_PARAMETER. Flags are not read.
HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer,
                               int cxDesired, int cyDesired, UINT Flags);

// New copies of the icon's bitmaps, for the caller to delete: the colour bitmap is a bottom-up
// DIB section of 32 bits (blue, green, red, alpha) for entries with alpha (32-bit BMP, PNG) and
// of 24 bits for the others; the mask a monochrome bitmap whose 1 bits (white) are transparent.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003

// Draws the icon stretched by the nearest pixel to cxWidth x cyWidth (0: its own size) at
// (xLeft, yTop): DI_MASK copies the mask (white where transparent, black elsewhere), DI_IMAGE
// copies the colour bitmap (its alpha into the fourth byte of 32-bit pixels for icons with
// alpha), DI_NORMAL ANDs the mask and then XORs the colours. istepIfAniCur and
// hbrFlickerFreeDraw are not read.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);

// Frees an icon, or a cursor (DestroyCursor, platform/user32/user32_input.h). FALSE with
// ERROR_INVALID_HANDLE for a handle that is neither.
BOOL DestroyIcon(HICON hIcon);

namespace user32 {

// The pixels of an icon, rows top-down: each colour value is blue | green << 8 | red << 16 |
// alpha << 24 (alpha 0 for icons without it); each mask byte is 1 where the icon is
// transparent.
struct icon_record {
    int width = 0;
    int height = 0;
    bool has_alpha = false;
    std::vector<uint32_t> color;
    std::vector<uint8_t> mask;
};

// The live icon of a handle, or null.
std::shared_ptr<const icon_record> find_icon(HICON icon);

} // namespace user32
