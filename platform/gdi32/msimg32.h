// Msimg32: alpha blending and gradient fills on device contexts. Both are always present on this
// platform.
#pragma once

#include "platform/gdi32/gdi32.h"

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
typedef BLENDFUNCTION* PBLENDFUNCTION;

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// Blends the source rectangle (stretched by the nearest pixel when the sizes differ) over the
// destination: with AC_SRC_ALPHA the source is premultiplied 32-bit, each of its four bytes
// scaled by SourceConstantAlpha / 255 to s, and every destination byte d becomes
// s + d * (255 - alpha of s) / 255; without it every byte becomes
// (s * SourceConstantAlpha + d * (255 - SourceConstantAlpha)) / 255. FALSE for negative sizes,
// a source rectangle that leaves the source bitmap, or AC_SRC_ALPHA on a 24-bit source.
BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);

typedef USHORT COLOR16;

// A vertex of a gradient: its position (logical units) and colour, 16 bits per channel of which
// the high 8 are used.
struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};
typedef TRIVERTEX* PTRIVERTEX;

struct GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
};

struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

// Fills rectangles between two vertices (the right and bottom edges excluded; colours change
// from the first vertex's at its column or row towards the second's) or triangles (pixels whose
// centres lie inside; colours interpolated from the three corners). The alpha of the vertices
// is written to the fourth byte of 32-bit pixels. FALSE for a vertex index past nVertex.
BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                  ULONG ulMode);
