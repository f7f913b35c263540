// GDI regions: areas made of rectangles, combined by set operations. The window layer keeps its
// invalid areas and reports scrolled-in areas with them.
#pragma once

#include "platform/gdi32/gdi32.h"

#include <vector>

#define OBJ_REGION 8

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// A region of the rectangle (right and bottom excluded; the corners may come in any order).
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT* lprect);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// hrgnDst becomes hrgnSrc1 combined with hrgnSrc2 by the mode (RGN_COPY reads only hrgnSrc1);
// the destination may be one of the sources. Answers NULLREGION, SIMPLEREGION (one rectangle),
// COMPLEXREGION or ERROR.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
// The smallest rectangle holding the region ({0, 0, 0, 0} for an empty one) and its kind.
int GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
// Whether the two regions cover the same pixels.
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);

namespace gdi {

// An area as disjoint rectangles (right and bottom excluded), none of them empty.
class rect_list {
public:
    rect_list() = default;
    explicit rect_list(const RECT& r) { add(r); }

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    RECT bounds() const;
    bool contains(int x, int y) const;
    bool intersects(const RECT& r) const;
    // The kind GDI answers for it: NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;

    void clear() { rects_.clear(); }
    void add(const RECT& r);
    void add(const rect_list& other);
    void subtract(const RECT& r);
    void subtract(const rect_list& other);
    void intersect(const RECT& r);
    void intersect(const rect_list& other);
    void offset(int dx, int dy);
    // Whether both cover the same pixels.
    bool same_area(const rect_list& other) const;

private:
    std::vector<RECT> rects_;
};

// The rectangles of a live region handle, or null for a bad handle.
rect_list* region_rects(HRGN hrgn);

} // namespace gdi
