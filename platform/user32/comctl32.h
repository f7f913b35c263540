// The common controls: image lists (lists of equally sized icons with their masks, drawn
// normally or as their mask) and the common notification codes and records that controls send
// their parents with WM_NOTIFY.
#pragma once

#include "platform/user32/user32_message.h"

struct _IMAGELIST;
typedef _IMAGELIST* HIMAGELIST;

#define ILC_MASK 0x1
#define ILC_COLOR 0x0
#define ILC_COLOR24 0x18
#define ILC_COLOR32 0x20

#define ILD_NORMAL 0x0
#define ILD_MASK 0x10

#define CLR_NONE 0xFFFFFFFF

// Common notification codes.
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_KEYDOWN (NM_FIRST - 15)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)
#define NM_SETCURSOR (NM_FIRST - 17)
#define NM_CHAR (NM_FIRST - 18)

// NM_KEYDOWN: the virtual key and the high word of the key message's lParam.
struct NMKEY {
    NMHDR hdr;
    UINT nVKey;
    UINT uFlags;
};
typedef NMKEY* LPNMKEY;
// NM_CHAR: the character and the items before and after it.
struct NMCHAR {
    NMHDR hdr;
    UINT ch;
    DWORD dwItemPrev;
    DWORD dwItemNext;
};
typedef NMCHAR* LPNMCHAR;

// A list of cx x cy images; ILC_COLOR32 keeps the alpha of icons that have it. cInitial and
// cGrow are not read. Null with ERROR_INVALID_PARAMETER for sizes below 1 or an image of more
// than 2^28 pixels.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
// Puts the icon, scaled to the list's size by the nearest pixel, at index i (-1 appends);
// answers its index, -1 for a bad list, icon or index.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Draws image i at (x, y), dx x dy of it from its top-left corner (0: all of it). ILD_MASK
// draws the mask (white where transparent, black elsewhere); ILD_NORMAL draws the image over
// the destination: by its alpha (all four bytes, premultiplied over) when it has alpha, else
// where the mask is opaque. Only CLR_NONE is provided for rgbBk and rgbFg (other colours are
// treated as it).
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                      COLORREF rgbBk, COLORREF rgbFg, UINT fStyle);
BOOL ImageList_Destroy(HIMAGELIST himl);

namespace comctl32 {

// Makes an image list as ImageList_Create does, under the handle value of the given object, so
// that an interface object and its list are one (the shell's system image lists); null when the
// value is in use or the sizes are refused. The list lives until ImageList_Destroy.
HIMAGELIST create_list_at(const void* object, int cx, int cy, UINT flags);

} // namespace comctl32
