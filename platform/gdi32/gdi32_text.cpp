// Text extents and text output: runs are laid out by the selected font's advances (no kerning),
// complex scripts shaped and missing characters taken from a fallback face, placed by the text
// alignment, turned by the font's escapement and drawn glyph by glyph with their coverage
// blended over the destination in the text colour.
#include "platform/fonts/font_faces.h"
#include "platform/gdi32/gdi32_objects.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace gdi;

namespace {

// A run of characters laid out as GDI lays them out: one glyph per character from the selected
// face with its own advance (no kerning), except that a character the face lacks comes from the
// fallback face fontconfig finds (font linking), and stretches of complex scripts (Arabic
// joining, Indic reordering, combining marks) are shaped with HarfBuzz as GDI's script
// processor shapes them. Glyphs stand in logical order; first_unit is the UTF-16 unit of the
// character a glyph belongs to.
struct run {
    std::vector<uint32_t> codes; // code points, or glyph indexes of the face the glyph names
    std::vector<int> first_unit;
    std::vector<int> advances;
    std::vector<fonts::instance*> faces; // null: the selected font's face
    std::vector<uint8_t> by_index;       // the code is a glyph index
    std::vector<int> x_offsets;          // pixels right of the pen
    std::vector<int> y_offsets;          // pixels above the baseline
    // Shaped right-to-left stretches [first, end) of glyphs, drawn mirrored inside themselves
    // when the run is drawn left to right.
    std::vector<std::pair<size_t, size_t>> rtl_stretches;
    std::vector<std::shared_ptr<fonts::instance>> held; // keeps the fallback faces alive
    std::vector<uint32_t> held_codes;                   // the code each was found for
    int64_t width = 0;
};

// Scripts whose letters GDI's script processor shapes: their forms depend on their neighbours,
// or marks combine with the character before them.
bool is_complex(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || // combining diacritical marks
           (c >= 0x0591 && c <= 0x05C7) || // Hebrew points and accents
           (c >= 0x0600 && c <= 0x08FF) || // Arabic, Syriac, Thaana, N'Ko and extensions
           (c >= 0x0900 && c <= 0x0DFF) || // the Indic scripts
           (c >= 0x0E31 && c <= 0x0E3A) || // Thai vowels and tone marks above and below
           (c >= 0x0E47 && c <= 0x0E4E) || // ...
           (c >= 0x0F00 && c <= 0x109F) || // Tibetan, Myanmar
           (c >= 0x1780 && c <= 0x17FF) || // Khmer
           (c >= 0x1AB0 && c <= 0x1AFF) || // combining marks extended
           (c >= 0x1DC0 && c <= 0x1DFF) || // combining marks supplement
           (c >= 0x200C && c <= 0x200D) || // joiners
           (c >= 0x20D0 && c <= 0x20FF) || // combining marks for symbols
           (c >= 0xFB1D && c <= 0xFB4F) || // Hebrew presentation forms
           (c >= 0xFB50 && c <= 0xFDFF) || // Arabic presentation forms
           (c >= 0xFE20 && c <= 0xFE2F) || // combining half marks
           (c >= 0xFE70 && c <= 0xFEFF);   // ...
}

// A mark that shapes together with the character before it.
bool is_combining(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

void push_glyph(run& r, uint32_t code, int unit, int advance, fonts::instance* face, bool by_index,
                int dx, int dy) {
    r.codes.push_back(code);
    r.first_unit.push_back(unit);
    r.advances.push_back(advance);
    r.faces.push_back(face);
    r.by_index.push_back(by_index ? 1 : 0);
    r.x_offsets.push_back(dx);
    r.y_offsets.push_back(dy);
    r.width += advance;
}

// The face that draws the code point: the selected one, or the fallback for a character it
// lacks (null when none has it, and the selected face's missing glyph is drawn).
fonts::instance* face_for(fonts::instance& font, uint32_t code, run& r) {
    if (code < 0x20 || font.has_glyph(code)) return nullptr;
    std::shared_ptr<fonts::instance> other = font.fallback(code);
    if (!other) return nullptr;
    for (const auto& h : r.held)
        if (h == other) return h.get();
    r.held.push_back(other);
    r.held_codes.push_back(code);
    return other.get();
}

// Lays the text out into the run (see run). Glyph indexes are taken as they are.
void lay_out(fonts::instance& font, const WCHAR* text, int count, bool glyph_index, run& out) {
    std::vector<uint32_t> codes;
    std::vector<int> units;
    codes.reserve(size_t(count));
    units.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        uint32_t c = text[i];
        units.push_back(i);
        if (!glyph_index && c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        codes.push_back(c);
    }
    size_t n = codes.size();
    for (size_t i = 0; i < n;) {
        if (glyph_index) {
            push_glyph(out, codes[i], units[i], font.advance(codes[i], true), nullptr, true, 0, 0);
            ++i;
            continue;
        }
        // A stretch of complex characters, with the character that a leading mark combines
        // with, is shaped as one.
        size_t end = i;
        while (end < n && is_complex(codes[end]))
            ++end;
        if (end == i && i + 1 < n && is_combining(codes[i + 1])) {
            end = i + 1;
            while (end < n && is_complex(codes[end]))
                ++end;
        }
        if (end > i) {
            fonts::instance* face = nullptr;
            for (size_t k = i; k < end && !face; ++k)
                if (!is_combining(codes[k]) && codes[k] != 0x200C && codes[k] != 0x200D)
                    face = face_for(font, codes[k], out);
            fonts::instance& shaper = face ? *face : font;
            std::vector<fonts::shaped_glyph> glyphs;
            bool rtl = false;
            if (shaper.shape(codes.data() + i, int(end - i), glyphs, rtl)) {
                size_t first = out.codes.size();
                for (const fonts::shaped_glyph& g : glyphs)
                    push_glyph(out, g.index, units[i + size_t(g.cluster)], g.advance, face, true,
                               g.x_offset, g.y_offset);
                if (rtl) out.rtl_stretches.emplace_back(first, out.codes.size());
                i = end;
                continue;
            }
        }
        fonts::instance* face = face_for(font, codes[i], out);
        fonts::instance& measuring = face ? *face : font;
        push_glyph(out, codes[i], units[i], measuring.advance(codes[i], false), face, false, 0, 0);
        ++i;
    }
}

// Each glyph's pen position along the baseline from the run's start, in drawing order: the
// glyphs from the right end for right-to-left reading, else from the left with shaped
// right-to-left stretches mirrored inside themselves.
std::vector<int64_t> pen_positions(const run& r, bool rtl) {
    std::vector<int64_t> at(r.codes.size());
    int64_t pen = 0;
    for (size_t i = 0; i < r.codes.size(); ++i) {
        at[i] = rtl ? r.width - pen - r.advances[i] : pen;
        pen += r.advances[i];
    }
    if (rtl) return at;
    for (const auto& stretch : r.rtl_stretches) {
        if (stretch.first >= stretch.second) continue;
        int64_t start = at[stretch.first], width = 0;
        for (size_t i = stretch.first; i < stretch.second; ++i)
            width += r.advances[i];
        for (size_t i = stretch.first; i < stretch.second; ++i)
            at[i] = start + width - (at[i] - start) - r.advances[i];
    }
    return at;
}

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
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
}

inline uint8_t blend(uint8_t d, uint8_t s, uint32_t coverage) {
    return uint8_t(d + ((int(s) - int(d)) * int(coverage) + (s > d ? 127 : -127)) / 255);
}

// Blends a glyph's coverage in the colour with its top-left corner at device (x, y).
void draw_glyph(const raster& target, const RECT& visible, const fonts::glyph_bitmap& glyph,
                int64_t x, int64_t y, uint32_t color) {
    uint8_t c[3] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
    for (int row = 0; row < glyph.rows; ++row) {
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
            if (target.bytes == 4) p[3] = 0;
        }
    }
}

struct output_options {
    bool opaque_rect = false; // ETO_OPAQUE
    bool clipped = false;     // ETO_CLIPPED
    bool rtl = false;
    bool glyph_index = false;
    const RECT* rect = nullptr; // logical
};

// Draws a measured run the way TextOut and ExtTextOut do.
void output(dc_object& dc, int x, int y, run& r, const output_options& options) {
    std::shared_ptr<fonts::instance> font = dc.state.font->instance();
    const fonts::text_metrics& m = font->metrics();
    UINT align = dc.state.text_align;
    bool update = (align & TA_UPDATECP) != 0;
    POINT reference = update ? dc.state.position : POINT{x, y};

    // Offsets of the run's start from the reference point, along and across the baseline.
    int64_t along = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        along = -r.width / 2;
    else if (align & TA_RIGHT)
        along = -r.width;
    int64_t down = 0; // from the reference point to the baseline
    if ((align & TA_BASELINE) == TA_BASELINE)
        down = 0;
    else if (align & TA_BOTTOM)
        down = -m.descent;
    else
        down = m.ascent;
    if (update) {
        if ((align & TA_CENTER) != TA_CENTER)
            dc.state.position.x = LONG(reference.x + ((align & TA_RIGHT) ? -r.width : r.width));
    }

    double angle = font->escapement() * 3.14159265358979323846 / 1800.0;
    double cos_a = std::cos(angle), sin_a = std::sin(angle);
    POINT origin = to_device(dc, reference.x, reference.y);
    // The run is laid out in logical units; a scaling mapping scales the positions and draws
    // the glyphs of the font made at the device size.
    double sx = scale_x(dc), sy = scale_y(dc);
    bool scaled = is_scaled(dc);
    std::shared_ptr<fonts::instance> device_font =
        scaled ? dc.state.font->scaled_instance(sx, sy) : font;
    // Device position of a point 'a' logical units along the baseline and 'b' below it.
    auto place = [&](double a, double b, int64_t& px, int64_t& py) {
        px = origin.x + std::llround((a * cos_a + b * sin_a) * sx);
        py = origin.y + std::llround((-a * sin_a + b * cos_a) * sy);
    };

    raster target = target_of(dc);
    RECT visible = visible_rect(dc);
    if (options.rect && (options.opaque_rect || options.clipped)) {
        RECT box = normalized(to_device(dc, *options.rect));
        if (options.opaque_rect) paint_rect(dc, box, solid_paint(dc.state.bk_color), PATCOPY);
        if (options.clipped) visible = intersect(visible, box);
    }
    if (target.empty() || rect_is_empty(visible)) return;
    if (font->escapement() == 0) {
        // The run's cell, from the top of its ascent to the bottom of its descent.
        int64_t left, top, right, bottom;
        place(double(along), double(down) - m.ascent, left, top);
        place(double(along) + double(r.width), double(down) + m.descent, right, bottom);
        RECT cell = normalized(RECT{LONG(left), LONG(top), LONG(right), LONG(bottom)});
        if (dc.state.bk_mode == OPAQUE)
            paint_rect(dc, intersect(cell, visible), solid_paint(dc.state.bk_color), PATCOPY);
        // An unturned run that lies wholly outside the visible pixels draws nothing.
        double scale = std::max(std::fabs(sx), std::fabs(sy));
        int64_t slack = std::llround((int64_t(m.em) + m.max_char_width) * scale) + 1;
        if (cell.right + slack < visible.left || cell.left - slack >= visible.right ||
            cell.bottom + slack < visible.top || cell.top - slack >= visible.bottom)
            return;
    }
    // The fallback faces at the device size, found again for the codes they were found for.
    std::vector<std::shared_ptr<fonts::instance>> device_fallbacks(r.held.size());
    auto device_face = [&](fonts::instance* logical) -> fonts::instance& {
        if (!logical) return *device_font;
        if (!scaled) return *logical;
        for (size_t k = 0; k < r.held.size(); ++k) {
            if (r.held[k].get() != logical) continue;
            if (!device_fallbacks[k]) device_fallbacks[k] = device_font->fallback(r.held_codes[k]);
            return device_fallbacks[k] ? *device_fallbacks[k] : *device_font;
        }
        return *device_font;
    };
    uint32_t color = pixel_of(dc.state.text_color);
    std::vector<int64_t> pens = pen_positions(r, options.rtl);
    for (size_t i = 0; i < r.codes.size(); ++i) {
        fonts::instance& face = device_face(r.faces[i]);
        std::shared_ptr<const fonts::glyph_bitmap> glyph = face.glyph(r.codes[i], r.by_index[i]);
        if (glyph->coverage.empty()) continue;
        int64_t px, py;
        place(double(along + pens[i] + r.x_offsets[i]), double(down - r.y_offsets[i]), px, py);
        draw_glyph(target, visible, *glyph, px + glyph->left, py - glyph->top, color);
    }
}

// The extent of text that needs no shaping (no surrogate pairs, nothing complex), where every
// unit is a glyph of its own: the advances summed as lay_out would give them, without building
// the run. False for text that needs the whole layout (which writes every output again).
bool simple_extent(fonts::instance& font, const WCHAR* text, int count, int max_extent, LPINT fit,
                   LPINT dx, LPSIZE size) {
    int64_t position = 0;
    int fitting = 0;
    auto add = [&](int i, int advance) {
        position += advance;
        if (position <= max_extent) fitting = i + 1;
        if (dx) dx[i] = int(position > INT32_MAX ? INT32_MAX : position);
    };
    // ASCII characters the face has measured already are added without its lock (nothing
    // ASCII is complex or a surrogate); the rest of the text goes the whole way.
    int start = 0;
    for (; start < count; ++start) {
        int advance = font.known_ascii_advance(text[start]);
        if (advance < 0) break;
        add(start, advance);
    }
    for (int i = start; i < count; ++i) {
        uint32_t c = text[i];
        if ((c >= 0xD800 && c <= 0xDFFF) || is_complex(c)) return false;
    }
    // The characters the face has are measured in pieces under one lock of the face; one it
    // lacks is measured in its fallback face (or as the face's own missing glyph).
    constexpr int piece = 64;
    int advances[piece];
    for (int i = start; i < count;) {
        int wanted = count - i < piece ? count - i : piece;
        int measured = font.present_advances(text + i, wanted, advances);
        for (int k = 0; k < measured; ++k)
            add(i + k, advances[k]);
        i += measured;
        if (measured == wanted) continue;
        uint32_t c = text[i];
        std::shared_ptr<fonts::instance> other = font.fallback(c);
        add(i, (other ? other.get() : &font)->advance(c, false));
        ++i;
    }
    size->cx = LONG(position > INT32_MAX ? INT32_MAX : position);
    size->cy = font.metrics().height;
    if (fit) *fit = fitting;
    return true;
}

bool extent(HDC hdc, const WCHAR* text, int count, int max_extent, LPINT fit, LPINT dx,
            LPSIZE size) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || count < 0 || (!text && count > 0) || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    fonts::instance& font = dc->state.font->face();
    if (simple_extent(font, text, count, max_extent, fit, dx, size)) return true;
    run r;
    lay_out(font, text, count, false, r);
    size->cx = LONG(r.width > INT32_MAX ? INT32_MAX : r.width);
    size->cy = font.metrics().height;
    // The glyphs of one character (a cluster of shaped text) give its units their extent
    // together, so hit positions agree with the drawn glyphs.
    int64_t position = 0;
    int fitting = 0;
    for (size_t i = 0; i < r.codes.size();) {
        size_t next = i;
        while (next < r.codes.size() && r.first_unit[next] <= r.first_unit[i])
            position += r.advances[next++];
        int end = next < r.codes.size() ? r.first_unit[next] : count;
        if (position <= max_extent) fitting = end;
        if (dx)
            for (int unit = r.first_unit[i]; unit < end; ++unit)
                dx[unit] = int(position > INT32_MAX ? INT32_MAX : position);
        i = next;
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
        if (i + n > cchString) n = cchString - i;
        std::u16string wide = widen(lpszString + i, n);
        run r;
        lay_out(*font, reinterpret_cast<const WCHAR*>(wide.data()), int(wide.size()), false, r);
        position += r.width;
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
    if (!dc || (!lpString && c > 0) || c > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    output_options how;
    how.opaque_rect = (options & ETO_OPAQUE) != 0;
    how.clipped = (options & ETO_CLIPPED) != 0;
    how.glyph_index = (options & ETO_GLYPH_INDEX) != 0;
    how.rtl = (options & ETO_RTLREADING) || (dc->state.text_align & TA_RTLREADING);
    how.rect = lprect;
    run r;
    lay_out(*dc->state.font->instance(), lpString, int(c), how.glyph_index, r);
    if (lpDx) {
        // The advance of a character is the sum of its units' entries, given to its first
        // glyph.
        r.width = 0;
        for (size_t i = 0; i < r.codes.size(); ++i) {
            bool first = i == 0 || r.first_unit[i - 1] != r.first_unit[i];
            size_t next = i + 1;
            while (next < r.codes.size() && r.first_unit[next] == r.first_unit[i])
                ++next;
            int end = next < r.codes.size() ? r.first_unit[next] : int(c);
            r.advances[i] = 0;
            if (first)
                for (int unit = r.first_unit[i]; unit < end; ++unit)
                    r.advances[i] += lpDx[unit];
            r.width += r.advances[i];
        }
    }
    output(*dc, x, y, r, how);
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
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
    for (int i = 0; i < int(c);) {
        int n = sequence_length(static_cast<unsigned char>(lpString[i]));
        if (i + n > int(c)) n = int(c) - i;
        std::u16string part = widen(lpString + i, n);
        if (lpDx) {
            int sum = 0;
            for (int k = i; k < i + n; ++k)
                sum += lpDx[k];
            // The character's advance goes to its last unit, the others get 0.
            for (size_t k = 0; k < part.size(); ++k)
                dx.push_back(k + 1 == part.size() ? sum : 0);
        }
        wide += part;
        i += n;
    }
    return ExtTextOutW(hdc, x, y, options, lprect, reinterpret_cast<LPCWSTR>(wide.data()),
                       UINT(wide.size()), lpDx ? dx.data() : nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    if (c < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}
