// GDI: handle types, geometry and bitmap structures, DIB sections, device contexts over pixel
// buffers, pens and brushes, drawing, raster operations and blits. Fonts and text are declared in
// gdi32_text.h, included at the end. Every handle is checked against a table of live objects.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef int* LPINT;
typedef void* PVOID;

// Handles of GDI objects. Every object handle converts to HGDIOBJ, as on Windows.
typedef void* HGDIOBJ;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HDC__;
typedef HDC__* HDC;
struct HPEN__;
typedef HPEN__* HPEN;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HFONT__;
typedef HFONT__* HFONT;
struct HRGN__;
typedef HRGN__* HRGN;

// A colour 0x00BBGGRR.
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;

#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR (0xFFFFFFFFL)
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

// Geometry. Rectangles handed to GDI exclude their right column and bottom row.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

// Compression codes of BITMAPINFOHEADER::biCompression.
#define BI_RGB 0L
#define BI_BITFIELDS 3L

// How the colour table of a BITMAPINFO is read.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Object type codes (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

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

// A bitmap of the device's format: 32 bits per pixel on every device context here, rows
// top-down, zeroed. Its BITMAP reports no bits pointer (a device bitmap).
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);

// A bitmap of nPlanes = 1 and nBitCount 1 (monochrome: rows padded to 16 bits, the most
// significant bit leftmost, 1 = white), 24 or 32 from lpBits (rows top-down, each padded to 16
// bits as Windows device bitmaps are), zeroed when lpBits is null.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);

// Copies rows start .. start + cLines - 1 (counted from the bottom) of a 24- or 32-bit bitmap
// into lpvBits in the 24- or 32-bit BI_RGB format that lpbmi describes (its biHeight's sign
// chooses the row order). With a null lpvBits the header is filled in with the bitmap's format
// and the number of lines is answered. 0 on failure.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage);

// Copies the description of a GDI object into pv: for a DIB section a DIBSECTION when c holds
// one, else a BITMAP when c holds one; for a pen a LOGPEN, a brush a LOGBRUSH, a font a LOGFONTA
// (GetObjectA) or LOGFONTW (GetObjectW), the first c bytes of it when c is smaller. With a null
// pv the answer is the size a full description takes. The answer is the number of bytes
// written, 0 for an unknown or deleted handle or a buffer too small for a BITMAP.
int GetObjectA(HANDLE h, int c, LPVOID pv);
int GetObjectW(HANDLE h, int c, LPVOID pv);
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_DC or OBJ_MEMDC; 0 for an unknown handle.
DWORD GetObjectType(HGDIOBJ h);

// Frees the object; the handle is then refused everywhere. FALSE for an unknown or already
// deleted handle, for a device context (DeleteDC frees those) and for a bitmap that is selected
// into a device context. Stock objects are never freed (TRUE). A pen, brush or font still
// selected into a device context stays usable there until it is replaced.
BOOL DeleteObject(HGDIOBJ ho);

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
HGDIOBJ GetStockObject(int i);

// Device contexts. A memory device context draws into the bitmap selected into it (a 1 x 1
// monochrome stock bitmap that holds no pixels until then); the screen device context (user32's
// GetDC of no window) has no pixels: drawing on it does nothing and reading it gives black.
// Printer device contexts (platform/host/host_display.h) draw into a page bitmap. A new device
// context has the white brush, the black pen, SYSTEM_FONT, black text on a white opaque
// background, TA_LEFT | TA_TOP, the BLACKONWHITE stretch mode, origins at (0, 0) and no clip.
// Coordinates go through the device context's mapping: device = (logical - window origin) x
// viewport extent / window extent + viewport origin, rounded (the extents are 1 under MM_TEXT).
// A device context belongs to one thread at a time.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Selects a pen, brush, font or (into memory device contexts only) bitmap and answers the
// object it replaces; null for a bad handle, and for a bitmap that is selected elsewhere or of
// a format the device context cannot draw into.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// Saves the state (selected objects, colours, modes, origins, clip) and answers its level,
// counting from 1; 0 on failure. RestoreDC to a level n > 0 drops the states above it, to
// n < 0 the |n|-th newest; the state of that level becomes current.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);

// Region codes answered by the clip functions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

// Narrows the clip (a rectangle in device pixels, here always one rectangle) by the logical
// rectangle; the right column and bottom row are outside.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
// The clip in logical coordinates (the whole bitmap, or the screen, while there is no clip).
int GetClipBox(HDC hdc, LPRECT lprect);
// Whether any part of the logical rectangle lies inside the clip.
BOOL RectVisible(HDC hdc, const RECT* lprect);
BOOL PtVisible(HDC hdc, int x, int y);
// Removes the clip (hrgn must be null: regions are not provided).
int SelectClipRgn(HDC hdc, HRGN hrgn);

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c);
BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c);

#define MM_TEXT 1
#define MM_ANISOTROPIC 8
int GetMapMode(HDC hdc);
// MM_TEXT and MM_ANISOTROPIC are provided: SetMapMode answers the previous mode, 0 for any other
// mode. MM_TEXT sets both extents to (1, 1); under it setting them changes nothing (TRUE), as
// Windows does for that mode. Under MM_ANISOTROPIC the extents scale every drawing call's
// positions and sizes (rectangles, lines, pen widths, blits, text and its font, the clip); an
// extent with a 0 part is refused (FALSE).
int SetMapMode(HDC hdc, int iMode);
BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize);
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);

// The brush origin, in device pixels: where the brush's pattern starts.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt);

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);

// Stretch modes. Every mode stretches by the nearest source pixel here.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

// GetDeviceCaps indexes and answers.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SHADEBLENDCAPS 120

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define RC_BITBLT 1
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

#define SB_CONST_ALPHA 0x00000001
#define SB_PIXEL_ALPHA 0x00000002
#define SB_PREMULT_ALPHA 0x00000004
#define SB_GRAD_RECT 0x00000010
#define SB_GRAD_TRI 0x00000020

int GetDeviceCaps(HDC hdc, int index);

// Pens. A pen of width 0 or 1 is one pixel wide; dashed and dotted styles are drawn only at
// that width (wider ones are solid), their gaps in the background colour when the background
// mode is OPAQUE. PS_INSIDEFRAME keeps a wide pen inside the figure's bounding rectangle.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

HPEN CreatePen(int iStyle, int cWidth, COLORREF color);

// Brushes. A hatched brush draws its lines in its colour and the gaps in the background colour
// (or not at all while the background mode is TRANSPARENT). A pattern brush made from a
// monochrome bitmap draws 0 bits in the text colour and 1 bits in the background colour; one
// made from a colour bitmap or a packed DIB draws its pixels. Patterns repeat from the brush
// origin.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERNPT 6

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
// The pattern is copied: the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP hbm);
// From a packed DIB (a BITMAPINFOHEADER, no colour table for 24 and 32 bits, then the pixels),
// copied; DIB_RGB_COLORS only.
HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);

// Raster operations: the ternary code of pattern (P), source (S) and destination (D) is in bits
// 16 to 23; any code works, these are the named ones.
#define SRCCOPY (DWORD)0x00CC0020
#define SRCPAINT (DWORD)0x00EE0086
#define SRCAND (DWORD)0x008800C6
#define SRCINVERT (DWORD)0x00660046
#define SRCERASE (DWORD)0x00440328
#define NOTSRCCOPY (DWORD)0x00330008
#define NOTSRCERASE (DWORD)0x001100A6
#define MERGECOPY (DWORD)0x00C000CA
#define MERGEPAINT (DWORD)0x00BB0226
#define PATCOPY (DWORD)0x00F00021
#define PATPAINT (DWORD)0x00FB0A09
#define PATINVERT (DWORD)0x005A0049
#define DSTINVERT (DWORD)0x00550009
#define BLACKNESS (DWORD)0x00000042
#define WHITENESS (DWORD)0x00FF0062

// Drawing. Every figure is clipped. GDI writes pixels of 32-bit bitmaps with a fourth byte of 0,
// except copies (SRCCOPY blits and StretchDIBits), which copy it from a 32-bit source,
// GradientFill, which writes the vertices' alpha, and AlphaBlend, which blends it.
// Fills rectangle (x, y, w, h) with the brush combined by a raster operation that has no
// source; negative sizes extend left or up from (x, y).
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// The outline in the pen (the right column and bottom row excluded), the inside in the brush;
// with the null pen the brush covers one pixel less in width and height.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// A rectangle with corners rounded by an ellipse of width x height, rasterised aliased.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// A line in the pen from the current position to (x, y), which is not drawn and becomes the
// current position.
BOOL LineTo(HDC hdc, int x, int y);
// CLR_INVALID for a point outside the clip or the bitmap.
COLORREF GetPixel(HDC hdc, int x, int y);
// The colour written, or -1 outside the clip.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// Copies pixels from a source device context (null for the operations that read none) by a
// raster operation; the source rectangle is in the source's logical coordinates and only its
// part inside the source bitmap is used.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// As BitBlt with the source rectangle stretched onto the destination by the nearest pixel;
// negative sizes mirror.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// As StretchBlt from a 24- or 32-bit BI_RGB DIB in memory; ySrc counts from the bottom row for
// bottom-up DIBs, as on Windows. The source rectangle is cut to the DIB. Answers the number of
// rows copied, 0 on failure.
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop);

// Drawing is never batched here, so there is nothing to flush: TRUE.
BOOL GdiFlush();

// The records behind GDI handles, for the platform layer's own device contexts.
namespace gdi {

// Every object in the table. Objects are held by shared pointers: a device context keeps what
// it has selected (and what its saved states have) alive after DeleteObject of the handle.
struct object {
    explicit object(DWORD object_type) : type(object_type) {}
    virtual ~object() = default;
    object(const object&) = delete;
    object& operator=(const object&) = delete;

    const DWORD type; // OBJ_*
    HGDIOBJ handle = nullptr;
    bool stock = false; // never freed
};

// A bitmap object. A device context that selects it draws into pixels: row y counted from the
// top of the picture starts at pixels + stride * y when top_down, else at
// pixels + stride * (height - 1 - y).
struct bitmap_object : object {
    bitmap_object() : object(OBJ_BITMAP) {}
    ~bitmap_object() override;

    uint8_t* pixels = nullptr; // owned unless borrowed; zeroed when made; null for the stock bitmap
    bool borrowed_pixels = false; // a view into pixels another record owns (a window's store)
    int32_t width = 0;            // > 0
    int32_t height = 0;           // > 0, whatever the row order
    int32_t stride = 0;           // bytes per row, a multiple of 4 (of 2 for monochrome)
    int32_t bit_count = 0;        // 1, 24 or 32
    bool top_down = false;
    bool device_bitmap = false;  // made by CreateCompatibleBitmap or CreateBitmap
    BITMAPINFOHEADER header{};   // as given to CreateDIBSection, biSizeImage filled in
    HDC selected_into = nullptr; // the device context that has it selected, if any

    uint8_t* row(int32_t y) const {
        return pixels + int64_t(stride) * (top_down ? y : height - 1 - y);
    }
};

// The live bitmap behind a handle, or null when the handle is unknown, deleted or not a bitmap.
// The record stays valid until DeleteObject of the handle.
bitmap_object* find_bitmap(HGDIOBJ handle);

} // namespace gdi

#include "platform/gdi32/gdi32_text.h"
