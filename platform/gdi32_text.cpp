// Text extents and text output: runs are laid out by the selected font's advances (no kerning),
// placed by the text alignment, turned by the font's escapement and drawn glyph by glyph with
// their coverage blended over the destination in the text colour.
#include "platform/font_faces.h"
#include "platform/gdi32_objects.h"

#include "platform/kernel32.h"
#include "platform/kernel32_codepage.h"

#include <cmath>
#include <vector>

using namespace gdi;

namespace {

// A run of characters: the code points (or glyph indexes) and the UTF-16 unit each starts at.
struct run {
    // The three vectors run in parallel, one entry per character. For a letter, a surrogate pair
    // and a letter, first_unit is {0, 1, 3}, and a character ends where the next one starts or at
    // the text's end.
    std::vector<uint32_t> codes;
    std::vector<int> first_unit;
    std::vector<int> advances;
    // Sum of the advances, kept in 64 bits so that long runs do not wrap; it is narrowed only when
    // reported.
    int64_t width = 0;
};

// Appends to the run, so it expects an empty one. An unpaired surrogate stays a code of its own,
// and glyph indexes are never paired, since an index may fall in the surrogate range by value
// alone.
void decode(const WCHAR* text, int count, bool glyph_index, run& out) {
    out.codes.reserve(size_t(count));
    out.first_unit.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        uint32_t c = text[i];
        out.first_unit.push_back(i);
        if (!glyph_index && c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        out.codes.push_back(c);
    }
}

void measure(fonts::instance& font, bool glyph_index, run& r) {
    r.advances.resize(r.codes.size());
    r.width = 0;
    for (size_t i = 0; i < r.codes.size(); ++i) {
        r.advances[i] = font.advance(r.codes[i], glyph_index);
        r.width += r.advances[i];
    }
}

// Converts in two calls, the first only to learn the length. The explicit count means no
// terminator is written; an empty string comes back for no input or a failed conversion.
std::u16string widen(const char* text, int count) {
    std::u16string out;
    if (count <= 0) return out;
    int n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
    if (n <= 0) return out;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_ACP, 0, text, count, reinterpret_cast<LPWSTR>(&out[0]), n);
    return out;
}

// The byte count of the UTF-8 character starting with the byte (1 for a stray byte).
int sequence_length(unsigned char lead) {
    // Only the lead byte is judged: 0xE2 gives 3 whatever follows. Callers must cut the result at
    // the end of their text.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
}

// Division truncates toward zero, so the rounding term takes the sign of the difference and both
// directions behave alike: 100 toward 200 and 200 toward 100 at coverage 128 both give 150.
// Coverage 0 returns d and 255 returns s.
inline uint8_t blend(uint8_t d, uint8_t s, uint32_t coverage) {
    return uint8_t(d + ((int(s) - int(d)) * int(coverage) + (s > d ? 127 : -127)) / 255);
}

// Blends a glyph's coverage in the colour with its top-left corner at device (x, y).
void draw_glyph(const raster& target, const RECT& visible, const fonts::glyph_bitmap& glyph,
                int64_t x, int64_t y, uint32_t color) {
    // The colour is already in pixel byte order, lowest byte first, as pixel_of returns it.
    uint8_t c[3] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
    for (int row = 0; row < glyph.rows; ++row) {
        // Positions stay in 64 bits until they pass the visible test, so a glyph partly or far
        // outside is clipped before anything is narrowed to int. The visible rectangle must lie
        // within the target.
        int64_t py = y + row;
        if (py < visible.top || py >= visible.bottom) continue;
        const uint8_t* coverage = glyph.coverage.data() + size_t(row) * size_t(glyph.width);
        for (int column = 0; column < glyph.width; ++column) {
            int64_t px = x + column;
            uint32_t a = coverage[column];
            if (!a || px < visible.left || px >= visible.right) continue;
            uint8_t* p = target.at(int(px), int(py));
            for (int i = 0; i < 3; ++i)
                p[i] = a == 255 ? c[i] : blend(p[i], c[i], a);
            // The fourth byte is cleared, not blended, and only where the glyph has coverage.
            // AlphaBlend with AC_SRC_ALPHA therefore reads such a pixel as alpha 0 and adds its
            // colour without dimming the destination.
            if (target.bytes == 4) p[3] = 0;
        }
    }
}

struct output_options {
    bool opaque_rect = false; // ETO_OPAQUE
    bool clipped = false;     // ETO_CLIPPED
    bool rtl = false;
    bool glyph_index = false;
    // Borrowed from the caller for the duration of the call. Without it, opaque_rect and clipped
    // have no effect.
    const RECT* rect = nullptr; // logical
};

// Draws a measured run the way TextOut and ExtTextOut do.
void output(dc_object& dc, int x, int y, run& r, const output_options& options) {
    // The run must already hold its advances and width, either from measure or from the caller's
    // spacing.
    std::shared_ptr<fonts::instance> font = dc.state.font->instance();
    const fonts::text_metrics& m = font->metrics();
    UINT align = dc.state.text_align;
    bool update = (align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces the x and y arguments.
    POINT reference = update ? dc.state.position : POINT{x, y};

    // Offsets of the run's start from the reference point, along and across the baseline.
    int64_t along = 0;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE below contains the TA_BOTTOM bit, so
    // the wider value is compared whole and first; otherwise centred text would be placed as
    // right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        along = -r.width / 2;
    else if (align & TA_RIGHT)
        along = -r.width;
    // Positive is down the screen. With ascent 12 and descent 4, top alignment puts the baseline
    // 12 below the reference point and bottom alignment 4 above it.
    int64_t down = 0; // from the reference point to the baseline
    if ((align & TA_BASELINE) == TA_BASELINE)
        down = 0;
    else if (align & TA_BOTTOM)
        down = -m.descent;
    else
        down = m.ascent;
    // Done ahead of the early returns below, so the position moves even when nothing is visible.
    // Right-aligned text moves it left, centred text leaves it.
    if (update) {
        if ((align & TA_CENTER) != TA_CENTER)
            dc.state.position.x = LONG(reference.x + ((align & TA_RIGHT) ? -r.width : r.width));
    }

    // Escapement is in tenths of a degree, counterclockwise: 900 becomes pi / 2.
    double angle = font->escapement() * 3.14159265358979323846 / 1800.0;
    double cos_a = std::cos(angle), sin_a = std::sin(angle);
    POINT origin = to_device(dc, reference.x, reference.y);
    // Device position of a point 'a' pixels along the baseline and 'b' below it.
    auto place = [&](double a, double b, int64_t& px, int64_t& py) {
        // Device y grows downward, hence the minus on a * sin_a: at 900 a point 10 along the
        // baseline lands 10 above the origin. Each point is rounded from the origin, so rounding
        // errors do not add up along the run.
        px = origin.x + std::llround(a * cos_a + b * sin_a);
        py = origin.y + std::llround(-a * sin_a + b * cos_a);
    };

    raster target = target_of(dc);
    RECT visible = visible_rect(dc);
    // Comes before the empty-area return and does not depend on the run, so an empty string with
    // ETO_OPAQUE still fills its rectangle. The clip also limits the background cell and the
    // glyphs drawn later.
    if (options.rect && (options.opaque_rect || options.clipped)) {
        RECT box = normalized(to_device(dc, *options.rect));
        if (options.opaque_rect) paint_rect(dc, box, solid_paint(dc.state.bk_color), PATCOPY);
        if (options.clipped) visible = intersect(visible, box);
    }
    if (target.empty() || rect_is_empty(visible)) return;
    // The background of the whole run is painted in one piece before any glyph, so a glyph
    // reaching into its neighbour's cell is not painted over. Turned runs get no background cell.
    if (dc.state.bk_mode == OPAQUE && font->escapement() == 0) {
        int64_t left, baseline;
        place(double(along), double(down), left, baseline);
        RECT cell{LONG(left), LONG(baseline - m.ascent), LONG(left + r.width),
                  LONG(baseline + m.descent)};
        paint_rect(dc, intersect(cell, visible), solid_paint(dc.state.bk_color), PATCOPY);
    }
    // An unturned run that lies wholly outside the visible pixels draws nothing.
    if (font->escapement() == 0) {
        int64_t left, baseline;
        place(double(along), double(down), left, baseline);
        // Glyphs may reach beyond their advances and the font's ascent or descent, so the test
        // leaves a margin of one em plus the widest character.
        int64_t slack = int64_t(m.em) + m.max_char_width;
        if (left + r.width + slack < visible.left || left - slack >= visible.right ||
            baseline + m.descent + slack < visible.top ||
            baseline - m.ascent - slack >= visible.bottom)
            return;
    }
    uint32_t color = pixel_of(dc.state.text_color);
    int64_t pen = 0;
    for (size_t i = 0; i < r.codes.size(); ++i) {
        // Right-to-left reading order places the first character at the run's right end.
        int64_t offset = options.rtl ? r.width - pen - r.advances[i] : pen;
        pen += r.advances[i];
        std::shared_ptr<const fonts::glyph_bitmap> glyph =
            font->glyph(r.codes[i], options.glyph_index);
        // A glyph without pixels draws nothing, but the pen has already moved past it.
        if (glyph->coverage.empty()) continue;
        int64_t px, py;
        place(double(along + offset), double(down), px, py);
        // The glyph's top is measured upward from the baseline, so it is subtracted.
        draw_glyph(target, visible, *glyph, px + glyph->left, py - glyph->top, color);
    }
}

// Serves both wide extent calls. fit and dx are optional, size is not, and on failure none of them
// is written.
bool extent(HDC hdc, const WCHAR* text, int count, int max_extent, LPINT fit, LPINT dx,
            LPSIZE size) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || count < 0 || (!text && count > 0) || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::shared_ptr<fonts::instance> font = dc->state.font->instance();
    run r;
    decode(text, count, false, r);
    measure(*font, false, r);
    size->cx = LONG(r.width > INT32_MAX ? INT32_MAX : r.width);
    size->cy = font->metrics().height;
    int64_t position = 0;
    int fitting = 0;
    for (size_t i = 0; i < r.codes.size(); ++i) {
        position += r.advances[i];
        // One past the character's last unit. Using it for the fit means a surrogate pair is
        // counted whole or not at all, and both its units get the same running extent. With three
        // advances of 10 and a limit of 25, the fit is 2.
        int end = i + 1 < r.codes.size() ? r.first_unit[i + 1] : count;
        if (position <= max_extent) fitting = end;
        if (dx)
            for (int unit = r.first_unit[i]; unit < end; ++unit)
                dx[unit] = int(position > INT32_MAX ? INT32_MAX : position);
    }
    if (fit) *fit = fitting;
    return true;
}

} // namespace

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                           LPINT lpnDx, LPSIZE lpSize) {
    return extent(hdc, lpszString, cchString, nMaxExtent, lpnFit, lpnDx, lpSize);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    // The largest limit and null outputs reduce the shared routine to the size alone.
    return extent(hdc, lpString, c, INT32_MAX, nullptr, nullptr, psizl);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                           LPINT lpnDx, LPSIZE lpSize) {
    if (cchString < 0 || (!lpszString && cchString > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Measured character by character, so that every byte of a character gets its extent.
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || !lpSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<fonts::instance> font = dc->state.font->instance();
    int64_t position = 0;
    int fitting = 0;
    for (int i = 0; i < cchString;) {
        int n = sequence_length(static_cast<unsigned char>(lpszString[i]));
        // A character cut off by the end of the text is measured from the bytes that remain.
        if (i + n > cchString) n = cchString - i;
        // If the conversion yields nothing, the run is empty and these bytes repeat the previous
        // total.
        std::u16string wide = widen(lpszString + i, n);
        run r;
        decode(reinterpret_cast<const WCHAR*>(wide.data()), int(wide.size()), false, r);
        measure(*font, false, r);
        position += r.width;
        // The fit is counted in bytes and moves by whole characters, so it never ends inside one.
        if (position <= nMaxExtent) fitting = i + n;
        for (int k = i; k < i + n; ++k)
            if (lpnDx) lpnDx[k] = int(position > INT32_MAX ? INT32_MAX : position);
        i += n;
    }
    if (lpnFit) *lpnFit = fitting;
    lpSize->cx = LONG(position > INT32_MAX ? INT32_MAX : position);
    lpSize->cy = font->metrics().height;
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    return GetTextExtentExPointA(hdc, lpString, c, INT32_MAX, nullptr, nullptr, psizl);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    // The count is used as an int from here on, so larger values are refused first.
    if (!dc || (!lpString && c > 0) || c > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    output_options how;
    how.opaque_rect = (options & ETO_OPAQUE) != 0;
    how.clipped = (options & ETO_CLIPPED) != 0;
    how.glyph_index = (options & ETO_GLYPH_INDEX) != 0;
    // Either the call's option or the device context's alignment turns on right-to-left order.
    how.rtl = (options & ETO_RTLREADING) || (dc->state.text_align & TA_RTLREADING);
    how.rect = lprect;
    run r;
    decode(lpString, int(c), how.glyph_index, r);
    // The caller's spacing replaces the font's advances entirely, so alignment, background and
    // right-to-left placement follow it too. lpDx needs one entry per UTF-16 unit.
    if (lpDx) {
        // The advance of a character is the sum of its units' entries.
        r.advances.assign(r.codes.size(), 0);
        for (size_t i = 0; i < r.codes.size(); ++i) {
            int end = i + 1 < r.codes.size() ? r.first_unit[i + 1] : int(c);
            for (int unit = r.first_unit[i]; unit < end; ++unit)
                r.advances[i] += lpDx[unit];
            r.width += r.advances[i];
        }
    } else {
        measure(*dc->state.font->instance(), how.glyph_index, r);
    }
    output(*dc, x, y, r, how);
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    // Tested before the cast, which would turn -1 into 4294967295.
    if (c < 0) return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                 const INT* lpDx) {
    if ((!lpString && c > 0) || c > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string wide;
    std::vector<INT> dx;
    // Converted one character at a time because lpDx counts bytes here, while ExtTextOutW expects
    // an entry per UTF-16 unit.
    for (int i = 0; i < int(c);) {
        int n = sequence_length(static_cast<unsigned char>(lpString[i]));
        if (i + n > int(c)) n = int(c) - i;
        std::u16string part = widen(lpString + i, n);
        if (lpDx) {
            int sum = 0;
            // A three-byte character with entries 4, 4 and 2 becomes one unit of 10. A four-byte
            // one becomes two units, 0 and the sum, which ExtTextOutW adds up again for the pair.
            for (int k = i; k < i + n; ++k)
                sum += lpDx[k];
            // The character's advance goes to its last unit, the others get 0.
            for (size_t k = 0; k < part.size(); ++k)
                dx.push_back(k + 1 == part.size() ? sum : 0);
        }
        wide += part;
        i += n;
    }
    // dx has grown in step with wide, one entry per unit. The device context is checked in this
    // call.
    return ExtTextOutW(hdc, x, y, options, lprect, reinterpret_cast<LPCWSTR>(wide.data()),
                       UINT(wide.size()), lpDx ? dx.data() : nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    if (c < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}
