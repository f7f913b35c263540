// Regions as lists of disjoint rectangles, and the region objects behind HRGN handles.
#include "platform/gdi32/gdi32_region.h"

#include "platform/gdi32/gdi32_objects.h"
#include "platform/kernel32/kernel32.h"

#include <algorithm>

namespace gdi {

namespace {

// Right and bottom are excluded, so equal edges already mean no area; inverted rectangles count as
// empty too.
bool empty_rect(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The parts of a that lie outside b, appended to out.
void cut(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    // Rectangles that only touch do not overlap, so a is kept whole.
    if (a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top) {
        out.push_back(a);
        return;
    }
    // Full-width strips above and below b come first, then the left and right pieces between them,
    // so the parts never overlap. Cutting (3,3,6,6) out of (0,0,10,10) gives areas of 30, 40, 9
    // and 12, which is 100 - 9. If b covers a, nothing is appended. Neither a nor b may refer into
    // out, which can move its elements as it grows.
    LONG top = a.top, bottom = a.bottom;
    if (b.top > a.top) {
        out.push_back(RECT{a.left, a.top, a.right, b.top});
        top = b.top;
    }
    if (b.bottom < a.bottom) {
        out.push_back(RECT{a.left, b.bottom, a.right, a.bottom});
        bottom = b.bottom;
    }
    if (b.left > a.left) out.push_back(RECT{a.left, top, b.left, bottom});
    if (b.right < a.right) out.push_back(RECT{b.right, top, a.right, bottom});
}

// Joins rectangles that share a whole edge, so that areas built piece by piece stay short.
void merge(std::vector<RECT>& rects) {
    bool joined = true;
    // Each join removes one rectangle and starts the scan again, because the grown rectangle may
    // now fit one already passed; the shrinking list ensures an end. The result depends on the
    // order of the list and need not be the shortest, so two equal areas can be stored as
    // different rectangles.
    while (joined) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                RECT& a = rects[i];
                const RECT& b = rects[j];
                bool same_columns = a.left == b.left && a.right == b.right;
                bool same_rows = a.top == b.top && a.bottom == b.bottom;
                if (same_columns && (a.bottom == b.top || b.bottom == a.top)) {
                    a.top = std::min(a.top, b.top);
                    a.bottom = std::max(a.bottom, b.bottom);
                } else if (same_rows && (a.right == b.left || b.right == a.left)) {
                    a.left = std::min(a.left, b.left);
                    a.right = std::max(a.right, b.right);
                } else {
                    continue;
                }
                // The erase invalidates the references a and b, so both loops are left at once.
                rects.erase(rects.begin() + long(j));
                joined = true;
                break;
            }
        }
    }
}

} // namespace

RECT rect_list::bounds() const {
    // An empty list has no first rectangle to start from and yields all zeros.
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_[0];
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool rect_list::contains(int x, int y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

bool rect_list::intersects(const RECT& area) const {
    RECT a = normalized(area);
    // Strict comparisons, so areas that only share an edge do not intersect.
    for (const RECT& r : rects_)
        if (r.left < a.right && a.left < r.right && r.top < a.bottom && a.top < r.bottom)
            return true;
    return false;
}

// Depends on the number of rectangles stored, which is why add and subtract merge before
// returning.
int rect_list::kind() const {
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Keeps the list disjoint by cutting the new rectangle against each one already present and adding
// only what is left. With (0,0,10,10) stored, adding (5,0,15,10) leaves (10,0,15,10), which then
// merges into (0,0,15,10).
void rect_list::add(const RECT& area) {
    RECT r = normalized(area);
    if (empty_rect(r)) return;
    std::vector<RECT> pieces{r};
    for (const RECT& have : rects_) {
        std::vector<RECT> rest;
        for (const RECT& p : pieces)
            cut(p, have, rest);
        pieces.swap(rest);
        // Already covered completely, so the list stays as it is.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    merge(rects_);
}

void rect_list::add(const rect_list& other) {
    for (const RECT& r : other.rects_)
        add(r);
}

// Pieces cut from disjoint rectangles stay disjoint, so no check among them is needed.
void rect_list::subtract(const RECT& area) {
    RECT r = normalized(area);
    if (empty_rect(r)) return;
    std::vector<RECT> rest;
    for (const RECT& have : rects_)
        cut(have, r, rest);
    rects_.swap(rest);
    merge(rects_);
}

// other must be a different list from this one, because each step rebuilds this list while other
// is being walked. same_area and CombineRgn work on copies.
void rect_list::subtract(const rect_list& other) {
    for (const RECT& r : other.rects_)
        subtract(r);
}

// Clips each rectangle on its own; those that miss the area come out empty or inverted and are
// dropped.
void rect_list::intersect(const RECT& area) {
    RECT a = normalized(area);
    std::vector<RECT> kept;
    for (const RECT& r : rects_) {
        RECT i{std::max(r.left, a.left), std::max(r.top, a.top), std::min(r.right, a.right),
               std::min(r.bottom, a.bottom)};
        if (!empty_rect(i)) kept.push_back(i);
    }
    rects_.swap(kept);
}

// Builds the union of this list clipped to each rectangle of other. Each round starts from a fresh
// copy, since clipping the list itself would leave only what lies in all of them.
void rect_list::intersect(const rect_list& other) {
    rect_list result;
    for (const RECT& r : other.rects_) {
        rect_list part = *this;
        part.intersect(r);
        result.add(part);
    }
    *this = result;
}

// All rectangles move together, so they stay disjoint and need no merging.
void rect_list::offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// Compares by subtracting both ways instead of comparing the lists, because one area can be split
// into rectangles in several ways. One direction alone would accept a region that merely lies
// within the other.
bool rect_list::same_area(const rect_list& other) const {
    rect_list a = *this;
    a.subtract(other);
    if (!a.empty()) return false;
    rect_list b = other;
    b.subtract(*this);
    return b.empty();
}

namespace {

struct region_object : object {
    region_object() : object(OBJ_REGION) {}
    rect_list area;
};

// Handles of other object types fail here just like unknown ones.
std::shared_ptr<region_object> find_region(HRGN hrgn) {
    std::shared_ptr<region_object> r = find_object_as<region_object>(hrgn, OBJ_REGION);
    if (!r) SetLastError(ERROR_INVALID_HANDLE);
    return r;
}

} // namespace

// The pointer leads into the region object but does not keep it alive, so it must not be used
// after the region is deleted.
rect_list* region_rects(HRGN hrgn) {
    std::shared_ptr<region_object> r = find_region(hrgn);
    return r ? &r->area : nullptr;
}

} // namespace gdi

using namespace gdi;

// An empty rectangle still gives a valid handle, to a region of kind NULLREGION.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
    auto region = std::make_shared<region_object>();
    region->area.add(RECT{x1, y1, x2, y2});
    return static_cast<HRGN>(add_object(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    rect_list* area = region_rects(hrgn);
    if (!area) return FALSE;
    // add only ever enlarges the area, so the old rectangles must go first. The handle stays the
    // same.
    area->clear();
    area->add(RECT{left, top, right, bottom});
    return TRUE;
}

// The destination must be an existing region, and its old content is replaced. Returns the kind of
// the result, or ERROR.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    rect_list* destination = region_rects(hrgnDst);
    rect_list* first = region_rects(hrgnSrc1);
    // RGN_COPY ignores the second source, so the first stands in for it and the null check below
    // passes.
    rect_list* second = iMode == RGN_COPY ? first : region_rects(hrgnSrc2);
    if (!destination || !first || !second) return ERROR;
    // Working on copies lets the destination be one of the sources, and an unknown mode leaves it
    // untouched.
    rect_list a = *first, b = *second;
    switch (iMode) {
    case RGN_AND:
        a.intersect(b);
        break;
    case RGN_OR:
        a.add(b);
        break;
    case RGN_XOR: {
        // The overlap has to be taken before a grows. For columns 0 to 10 and 5 to 15 it is 5 to
        // 10; the union 0 to 15 less that leaves 0 to 5 and 10 to 15, a COMPLEXREGION.
        rect_list both = a;
        both.intersect(b);
        a.add(b);
        a.subtract(both);
        break;
    }
    case RGN_DIFF:
        a.subtract(b);
        break;
    case RGN_COPY:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    *destination = a;
    return destination->kind();
}

int OffsetRgn(HRGN hrgn, int x, int y) {
    rect_list* area = region_rects(hrgn);
    if (!area) return ERROR;
    area->offset(x, y);
    return area->kind();
}

// For an empty region the box is all zeros and the result NULLREGION, which differs from ERROR.
int GetRgnBox(HRGN hrgn, LPRECT lprc) {
    rect_list* area = region_rects(hrgn);
    if (!area || !lprc) return ERROR;
    *lprc = area->bounds();
    return area->kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
    rect_list* area = region_rects(hrgn);
    return area && area->contains(x, y);
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect) {
    rect_list* area = region_rects(hrgn);
    return area && lprect && area->intersects(*lprect);
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    rect_list* a = region_rects(hrgn1);
    rect_list* b = region_rects(hrgn2);
    // ERROR is 0, so an invalid handle reads as FALSE, the same as unequal regions.
    if (!a || !b) return ERROR;
    return a->same_area(*b);
}
