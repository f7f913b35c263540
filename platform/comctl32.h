// Image lists of the common controls: lists of equally sized icons with their masks, drawn
// normally or as their mask.
#pragma once

#include "platform/user32.h"

struct _IMAGELIST;
typedef _IMAGELIST* HIMAGELIST;

#define ILC_MASK 0x1
#define ILC_COLOR 0x0
#define ILC_COLOR24 0x18
#define ILC_COLOR32 0x20

#define ILD_NORMAL 0x0
#define ILD_MASK 0x10

#define CLR_NONE 0xFFFFFFFF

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
