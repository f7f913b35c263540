// Logical fonts: creation and descriptions, enumeration of the families the system has, fonts
// installed from memory, the selected font's face name and metrics, and glyph outlines and
// bitmaps (rasterised by AGG from the FreeType outline, transformed by the caller's matrix).
#include "platform/fonts/font_faces.h"
#include "platform/gdi32/gdi32_objects.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace gdi;

namespace {

// Copies UTF-16 text into a face name field of LF_FACESIZE units, cut to 31.
void set_face_w(WCHAR* field, const std::u16string& name) {
    // One of the 32 units is kept for the terminating zero, so a 40-unit name keeps 31 units, or
    // 30 when the 31st is the first half of a surrogate pair.
    size_t n = std::min(name.size(), size_t(LF_FACESIZE - 1));
    // A surrogate pair is not split.
    if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
    // The fill supplies the terminating zero and leaves no stray memory in the tail, which matters
    // because describe_font copies whole structures out to callers.
    std::memset(field, 0, sizeof(WCHAR) * LF_FACESIZE);
    std::memcpy(field, name.data(), n * sizeof(WCHAR));
}

// Reads a face name that may lack its terminating zero: the count stops the loop at LF_FACESIZE
// units.
std::u16string face_of(const WCHAR* field) {
    std::u16string name;
    for (int i = 0; i < LF_FACESIZE && field[i]; ++i)
        name.push_back(field[i]);
    return name;
}

// UTF-16 to the ANSI code page (UTF-8), into a field of size bytes, cut at a character so
// that at most size - 1 bytes and a zero are written.
void narrow_into(char* field, int size, const WCHAR* text, int count) {
    // The zero fill is also the terminator, since the copy at the end writes only the converted
    // bytes and those stop at size - 1.
    std::memset(field, 0, size_t(size));
    std::string out;
    for (int i = 0; i < count && text[i]; ++i) {
        // Both halves of a surrogate pair must go through one conversion to give a single
        // four-byte character; the second half is then skipped by the step at the end of the loop.
        int units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < count) ? 2 : 1;
        char bytes[8];
        int n = WideCharToMultiByte(CP_ACP, 0, text + i, units, bytes, int(sizeof bytes), nullptr,
                                    nullptr);
        // With a 32-byte field and 30 bytes gathered, a three-byte character would make 33, over
        // the limit of 31, so the text ends before it rather than inside it.
        if (n <= 0 || int(out.size()) + n > size - 1) break;
        out.append(bytes, size_t(n));
        i += units - 1;
    }
    std::memcpy(field, out.data(), out.size());
}

// Converts in two calls, one to measure and one to fill. A count of -1 means zero-terminated text,
// and the zero is then part of the result and has to be removed. Null text, a zero count or a
// failed conversion gives an empty string.
std::u16string widen(const char* text, int count) {
    std::u16string out;
    if (!text || count == 0) return out;
    int n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
    if (n <= 0) return out;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_ACP, 0, text, count, reinterpret_cast<LPWSTR>(&out[0]), n);
    if (count < 0 && !out.empty()) out.pop_back(); // the terminating zero
    return out;
}

// The two LOGFONT forms have the same layout up to lfFaceName, so everything before it is copied
// as one block and only the name is converted. The field holds 31 bytes, so a name of two-byte
// characters is cut after 15 of them.
LOGFONTA narrow_logfont(const LOGFONTW& wide) {
    LOGFONTA out;
    std::memcpy(&out, &wide, offsetof(LOGFONTA, lfFaceName));
    narrow_into(out.lfFaceName, LF_FACESIZE, wide.lfFaceName, LF_FACESIZE);
    return out;
}

LOGFONTW wide_logfont(const LOGFONTA& narrow) {
    LOGFONTW out;
    std::memcpy(&out, &narrow, offsetof(LOGFONTW, lfFaceName));
    // The bounded length copes with a field that has no zero, and the std::string copy adds the
    // one that widen needs when its count is -1.
    std::string name(narrow.lfFaceName, strnlen(narrow.lfFaceName, LF_FACESIZE));
    set_face_w(out.lfFaceName, widen(name.c_str(), -1));
    return out;
}

// Only stores the description and registers the object; the real font is looked up later, on the
// first call of font_object::instance. The last name unit is forced to zero because
// CreateFontIndirectW passes the caller's structure through as it is.
HFONT create_font(const LOGFONTW& logfont) {
    auto font = std::make_shared<font_object>();
    font->logfont = logfont;
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(add_object(std::move(font)));
}

LOGFONTW logfont_of(int height, int width, int escapement, int orientation, int weight,
                    DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                    DWORD out_precision, DWORD clip_precision, DWORD quality,
                    DWORD pitch_and_family) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any nonzero flag becomes 1 before narrowing. A plain cast would turn a value such as 0x100
    // into 0 and lose the style.
    lf.lfItalic = BYTE(italic != 0);
    lf.lfUnderline = BYTE(underline != 0);
    lf.lfStrikeOut = BYTE(strike_out != 0);
    lf.lfCharSet = BYTE(charset);
    lf.lfOutPrecision = BYTE(out_precision);
    lf.lfClipPrecision = BYTE(clip_precision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitch_and_family);
    return lf;
}

// Gives the font instance selected into a DC, or null with ERROR_INVALID_HANDLE when the DC is not
// found. Callers that also need the DC pass dc_out, which is written only on success and then
// shares ownership of the DC.
std::shared_ptr<fonts::instance> selected_instance(HDC hdc, std::shared_ptr<dc_object>* dc_out) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The instance has to be fetched before the next line, which moves dc away.
    std::shared_ptr<fonts::instance> selected = dc->state.font->instance();
    if (dc_out) *dc_out = std::move(dc);
    return selected;
}

} // namespace

namespace gdi {

// Looks the font up on first use and keeps it, so later calls return the same instance. The lock
// stops two threads from both creating it.
std::shared_ptr<fonts::instance> font_object::instance() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!instance_) {
        instance_ = fonts::instance_for(logfont);
        // The release store publishes the pointer after the instance is complete, for readers that
        // load face_ with acquire order without taking the lock. The pointer does not own
        // anything; instance_ keeps the object alive.
        face_.store(instance_.get(), std::memory_order_release);
    }
    return instance_;
}

// Gives the font at a size scaled by a mapping and remembers just the last result, so alternating
// between two scales looks the font up each time. The scales lose their sign because the sign of
// lfHeight has its own meaning: negative asks for an em height, positive for a cell height.
std::shared_ptr<fonts::instance> font_object::scaled_instance(double sx, double sy) {
    sx = std::fabs(sx);
    sy = std::fabs(sy);
    LOGFONTW request = logfont;
    // A default height (0) scales the em of the font it gives.
    double height =
        request.lfHeight != 0
            ? double(request.lfHeight)
            : -double(instance()->metrics().height - instance()->metrics().internal_leading);
    // Glyphs stay within a sane size whatever the mapping asks.
    auto held = [](double v) { return LONG(std::llround(std::clamp(v, -4096.0, 4096.0))); };
    // A height of -12 with sy 1.5 becomes -18. A default font with metrics height 16 and internal
    // leading 3 starts from -13, so sy 2 gives -26.
    request.lfHeight = held(height * sy);
    // A tiny scale can round to 0, which would ask for the default height and give a large font;
    // -1 asks for an em of one pixel instead.
    if (request.lfHeight == 0) request.lfHeight = -1;
    request.lfWidth = held(request.lfWidth * sx);
    // The lock is taken only here because instance(), called above for a default height, takes the
    // same mutex, and locking a std::mutex twice in one thread is not allowed.
    std::lock_guard<std::mutex> guard(lock_);
    // The key is the rounded size, so scales that round to the same height and width share one
    // instance.
    if (!scaled_ || scaled_height_ != request.lfHeight || scaled_width_ != request.lfWidth) {
        scaled_ = fonts::instance_for(request);
        scaled_height_ = request.lfHeight;
        scaled_width_ = request.lfWidth;
    }
    return scaled_;
}

// Follows the GetObject pattern: a null buffer asks for the size, and a short one receives the
// first c bytes of the structure, with the count written as the result.
int describe_font(const font_object& font, bool wide, int c, void* pv) {
    int size = wide ? int(sizeof(LOGFONTW)) : int(sizeof(LOGFONTA));
    if (!pv) return size;
    if (c <= 0) return 0;
    int written = c < size ? c : size;
    if (wide) {
        std::memcpy(pv, &font.logfont, size_t(written));
    } else {
        LOGFONTA narrow = narrow_logfont(font.logfont);
        std::memcpy(pv, &narrow, size_t(written));
    }
    return written;
}

} // namespace gdi

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCWSTR pszFaceName) {
    LOGFONTW lf =
        logfont_of(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline,
                   bStrikeOut, iCharSet, iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily);
    std::u16string name;
    // Reads up to 32 units, one more than the field can keep. That extra unit lets set_face_w see
    // that the name was cut and check for a split surrogate pair.
    for (int i = 0; pszFaceName && pszFaceName[i] && i < LF_FACESIZE; ++i)
        name.push_back(pszFaceName[i]);
    set_face_w(lf.lfFaceName, name);
    return create_font(lf);
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCSTR pszFaceName) {
    LOGFONTW lf =
        logfont_of(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline,
                   bStrikeOut, iCharSet, iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily);
    if (pszFaceName) {
        std::string name(pszFaceName, strnlen(pszFaceName, LF_FACESIZE - 1));
        set_face_w(lf.lfFaceName, widen(name.c_str(), -1));
    }
    return create_font(lf);
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return create_font(*lplf);
}

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return create_font(wide_logfont(*lplf));
}

// --- Enumeration ---------------------------------------------------------------------------

namespace {

// Builds the wide description that both enumeration functions start from. The fields it does not
// set, heights and widths among them, stay zero from the two fills.
void describe_face(const fonts::face_entry& face, const std::u16string& family, ENUMLOGFONTEXW& elf,
                   NEWTEXTMETRICEXW& ntm) {
    std::memset(&elf, 0, sizeof elf);
    std::memset(&ntm, 0, sizeof ntm);
    LOGFONTW& lf = elf.elfLogFont;
    lf.lfWeight = face.weight;
    lf.lfItalic = face.italic;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily =
        BYTE(face.fixed_pitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
    set_face_w(lf.lfFaceName, family);
    // Copies at most units - 1, leaving the terminating zero to the fill above, so the target must
    // already be cleared.
    auto copy = [](WCHAR* field, size_t units, const std::u16string& text) {
        size_t n = std::min(text.size(), units - 1);
        std::memcpy(field, text.data(), n * sizeof(WCHAR));
    };
    copy(elf.elfFullName, LF_FULLFACESIZE, face.full_name);
    copy(reinterpret_cast<WCHAR*>(elf.elfStyle), LF_FACESIZE, face.style);
    copy(reinterpret_cast<WCHAR*>(elf.elfScript), LF_FACESIZE, u"Western");
    NEWTEXTMETRICW& tm = ntm.ntmTm;
    tm.tmWeight = face.weight;
    tm.tmItalic = face.italic;
    tm.tmCharSet = ANSI_CHARSET;
    // The low pitch bit has the opposite sense here from lfPitchAndFamily: in a text metric, a set
    // bit means variable pitch, hence 0 for a fixed pitch face.
    tm.tmPitchAndFamily = BYTE(TMPF_TRUETYPE | TMPF_VECTOR | (face.fixed_pitch ? 0 : 1) |
                               (face.fixed_pitch ? FF_MODERN : FF_SWISS));
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    // Bold and italic can be set together, while regular needs neither. An upright face of weight
    // 600 counts as regular, because FW_BOLD is 700.
    tm.ntmFlags = (face.italic ? NTM_ITALIC : 0) | (face.weight >= FW_BOLD ? NTM_BOLD : 0) |
                  (!face.italic && face.weight < FW_BOLD ? NTM_REGULAR : 0) |
                  (face.postscript_outlines ? NTM_PS_OPENTYPE : NTM_TT_OPENTYPE);
    tm.ntmSizeEM = 2048;
    ntm.ntmFontSig.fsCsb[0] = 1; // Latin 1
}

// Calls report (entry, family) for each face to enumerate; false stops.
template <class Report>
int enumerate(const std::u16string& name, Report report) {
    int last = 0;
    // The local list holds shared references, so the entries stay alive and the loop stays valid
    // even if a callback adds or removes fonts.
    std::vector<std::shared_ptr<const fonts::face_entry>> faces = fonts::all_faces();
    std::vector<std::u16string> seen;
    for (const auto& face : faces) {
        // Without a name, each family is reported once, through the first face that has it. With a
        // name, the matching faces are reported, and logical names count as matches too, although
        // they are left out of the full list.
        std::vector<std::u16string> names = face->families;
        if (!name.empty())
            names.insert(names.end(), face->logical_names.begin(), face->logical_names.end());
        for (const std::u16string& family : names) {
            if (name.empty()) {
                if (std::any_of(seen.begin(), seen.end(), [&](const std::u16string& s) {
                        return fonts::same_family(s, family);
                    }))
                    continue;
                seen.push_back(family);
            } else if (!fonts::same_family(family, name)) {
                continue;
            }
            // The callback's last value becomes the result. A zero ends the enumeration at once,
            // and zero is also returned when nothing matched.
            last = report(*face, family);
            if (!last) return 0;
        }
    }
    return last;
}

} // namespace

int EnumFontFamiliesExW(HDC, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD) {
    if (!lpLogfont || !lpProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Of the request only the face name takes part in the selection; the character set, the DC and
    // the flags are not consulted.
    return enumerate(face_of(lpLogfont->lfFaceName),
                     [&](const fonts::face_entry& face, const std::u16string& family) {
                         ENUMLOGFONTEXW elf;
                         NEWTEXTMETRICEXW ntm;
                         describe_face(face, family, elf, ntm);
                         // The callback receives the first member of each larger structure and can
                         // cast back to reach the rest. Both live on this stack frame, so the
                         // pointers are good only during the call.
                         return lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&ntm),
                                       TRUETYPE_FONTTYPE, lParam);
                     });
}

int EnumFontFamiliesExA(HDC, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD) {
    if (!lpLogfont || !lpProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name(lpLogfont->lfFaceName, strnlen(lpLogfont->lfFaceName, LF_FACESIZE));
    return enumerate(widen(name.c_str(), -1), [&](const fonts::face_entry& face,
                                                  const std::u16string& family) {
        // The wide description is built first and then narrowed, which keeps both variants
        // reporting the same faces and styles.
        ENUMLOGFONTEXW wide;
        NEWTEXTMETRICEXW wide_tm;
        describe_face(face, family, wide, wide_tm);
        ENUMLOGFONTEXA elf;
        std::memset(&elf, 0, sizeof elf);
        elf.elfLogFont = narrow_logfont(wide.elfLogFont);
        narrow_into(reinterpret_cast<char*>(elf.elfFullName), LF_FULLFACESIZE, wide.elfFullName,
                    LF_FULLFACESIZE);
        narrow_into(reinterpret_cast<char*>(elf.elfStyle), LF_FACESIZE, wide.elfStyle, LF_FACESIZE);
        narrow_into(reinterpret_cast<char*>(elf.elfScript), LF_FACESIZE, wide.elfScript,
                    LF_FACESIZE);
        NEWTEXTMETRICEXA ntm;
        std::memset(&ntm, 0, sizeof ntm);
        // The fields are copied one by one because the character fields are bytes in the ANSI form
        // and WCHARs in the wide one, so the layouts differ after them.
        const NEWTEXTMETRICW& w = wide_tm.ntmTm;
        NEWTEXTMETRICA& a = ntm.ntmTm;
        a.tmWeight = w.tmWeight;
        a.tmItalic = w.tmItalic;
        a.tmCharSet = w.tmCharSet;
        a.tmPitchAndFamily = w.tmPitchAndFamily;
        a.tmFirstChar = 0x20;
        // The wide value 0xFFFC does not fit a byte, so the ANSI form ends at the highest byte
        // value.
        a.tmLastChar = 0xFF;
        a.tmDefaultChar = 0x1F;
        a.tmBreakChar = 0x20;
        a.ntmFlags = w.ntmFlags;
        a.ntmSizeEM = w.ntmSizeEM;
        ntm.ntmFontSig = wide_tm.ntmFontSig;
        return lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm),
                      TRUETYPE_FONTTYPE, lParam);
    });
}

HANDLE AddFontMemResourceEx(PVOID pFileView, DWORD cjSize, PVOID pvResrved, DWORD* pNumFonts) {
    if (!pFileView || !cjSize || pvResrved || !pNumFonts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return fonts::add_memory_font(pFileView, cjSize, pNumFonts);
}

BOOL RemoveFontMemResourceEx(HANDLE h) {
    if (!fonts::remove_memory_font(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// --- The selected font ---------------------------------------------------------------------

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    std::shared_ptr<fonts::instance> selected = selected_instance(hdc, nullptr);
    if (!selected) return 0;
    // The name comes from the instance that was found, not from the name stored in the logical
    // font.
    const std::u16string& name = selected->family();
    if (!lpName) return int(name.size()) + 1;
    if (c <= 0) return 0;
    // The result counts the zero: for "Arial" a buffer of 5 receives "Aria" and returns 5, while a
    // null buffer returns 6.
    int n = std::min(int(name.size()), c - 1);
    std::memcpy(lpName, name.data(), size_t(n) * sizeof(WCHAR));
    lpName[n] = 0;
    return n + 1;
}

int GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
    std::shared_ptr<fonts::instance> selected = selected_instance(hdc, nullptr);
    if (!selected) return 0;
    const std::u16string& name = selected->family();
    // Three bytes per UTF-16 unit is the most UTF-8 needs, as a surrogate pair takes four bytes
    // for two units. The extra byte holds the zero, so this first conversion is uncut and gives
    // the full length.
    std::string narrow(name.size() * 3 + 1, '\0');
    narrow_into(&narrow[0], int(narrow.size()), name.data(), int(name.size()));
    narrow.resize(strlen(narrow.c_str()));
    if (!lpName) return int(narrow.size()) + 1;
    if (c <= 0) return 0;
    // Converts again from the wide name instead of copying the narrow one, so that a short buffer
    // is cut between characters.
    narrow_into(lpName, c, name.data(), int(name.size()));
    return int(strlen(lpName)) + 1;
}

// Fills the part that is common to both TEXTMETRIC forms. The first, last, default and break
// characters differ in width and value, so they stay zero until the caller sets them after this
// call.
template <class Metrics>
static void fill_metrics(const fonts::text_metrics& m, const dc_object& dc, Metrics& tm) {
    std::memset(&tm, 0, sizeof tm);
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internal_leading;
    tm.tmExternalLeading = m.external_leading;
    tm.tmAveCharWidth = m.ave_char_width;
    tm.tmMaxCharWidth = m.max_char_width;
    tm.tmWeight = m.weight;
    tm.tmDigitizedAspectX = dc.dpi;
    tm.tmDigitizedAspectY = dc.dpi;
    tm.tmItalic = m.italic;
    // Underline and strike-out are read from the logical font, unlike the other style values,
    // which come from the metrics of the instance.
    tm.tmUnderlined = dc.state.font->logfont.lfUnderline;
    tm.tmStruckOut = dc.state.font->logfont.lfStrikeOut;
    tm.tmPitchAndFamily = m.pitch_and_family;
    tm.tmCharSet = m.charset;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    std::shared_ptr<dc_object> dc;
    std::shared_ptr<fonts::instance> selected = selected_instance(hdc, &dc);
    if (!selected || !lptm) return FALSE;
    const fonts::text_metrics& m = selected->metrics();
    fill_metrics(m, *dc, *lptm);
    lptm->tmFirstChar = m.first_char;
    lptm->tmLastChar = m.last_char;
    lptm->tmDefaultChar = m.default_char;
    lptm->tmBreakChar = m.break_char;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    std::shared_ptr<dc_object> dc;
    std::shared_ptr<fonts::instance> selected = selected_instance(hdc, &dc);
    if (!selected || !lptm) return FALSE;
    fill_metrics(selected->metrics(), *dc, *lptm);
    // These one-byte characters are fixed here, whereas GetTextMetricsW takes its values from the
    // font's metrics.
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFF;
    lptm->tmDefaultChar = 0x1F;
    lptm->tmBreakChar = 0x20;
    return TRUE;
}

// --- Glyph outlines ------------------------------------------------------------------------

namespace {

// The fraction is unsigned and always added, so -0.5 is held as value -1 with fract 32768.
double value_of(const FIXED& f) {
    return f.value + f.fract / 65536.0;
}

FIXED fixed_of(double v) {
    // The bounds keep the product with 65536 inside 32 bits. As an example of the split, -1.25
    // becomes -81920, stored as value -2 and fract 49152, which is -2 + 0.75.
    v = v < -32768.0 ? -32768.0 : v > 32767.0 ? 32767.0 : v;
    int32_t whole = int32_t(std::lround(v * 65536.0));
    FIXED f;
    f.value = short(whole >> 16);
    f.fract = WORD(whole & 0xFFFF);
    return f;
}

// The caller's matrix on 26.6 points, giving pixels (y up).
struct transform {
    double m11, m12, m21, m22;
    void apply(const int32_t (&p)[2], double& x, double& y) const {
        // Outline coordinates are in 1/64 pixel. With m12 = 1, m21 = -1 and the other two 0, the
        // point (64, 0) becomes (0, 1), a quarter turn.
        double px = p[0] / 64.0, py = p[1] / 64.0;
        x = px * m11 + py * m21;
        y = px * m12 + py * m22;
    }
};

// Appends each contour as a TTPOLYGONHEADER followed by its curve records. Sizes and point counts
// are not known in advance, so they are written as zero and patched in place.
void write_native(std::vector<uint8_t>& out, const fonts::glyph_outline& outline,
                  const transform& t, bool bezier) {
    auto put = [&](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    auto point = [&](const int32_t(&p)[2]) {
        double x, y;
        t.apply(p, x, y);
        POINTFX fx{fixed_of(x), fixed_of(y)};
        return fx;
    };
    for (const fonts::outline_contour& contour : outline.contours) {
        // Positions are kept as offsets, not pointers, because the vector may move its storage as
        // it grows.
        size_t header_at = out.size();
        TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, point(contour.start)};
        put(&header, sizeof header);
        int32_t current[2] = {contour.start[0], contour.start[1]};
        // Zero can stand for "no record yet" since a header always comes before the first curve
        // record of a contour.
        size_t curve_at = 0;
        int curve_kind = 0;
        auto begin_curve = [&](int kind, bool mergeable) {
            // Consecutive segments of one kind share a record when they are mergeable; otherwise a
            // new record starts with a zero point count.
            if (!mergeable || kind != curve_kind || !curve_at) {
                curve_at = out.size();
                curve_kind = kind;
                WORD head[2] = {WORD(kind), 0};
                put(head, sizeof head);
            }
        };
        auto add_point = [&](const int32_t(&p)[2]) {
            POINTFX fx = point(p);
            put(&fx, sizeof fx);
            // The count is the second WORD of the record. Its address is worked out after the
            // point is appended, because appending may have moved the buffer.
            WORD* count = reinterpret_cast<WORD*>(out.data() + curve_at + sizeof(WORD));
            WORD value;
            std::memcpy(&value, count, sizeof value);
            ++value;
            std::memcpy(count, &value, sizeof value);
        };
        for (const fonts::outline_segment& s : contour.segments) {
            if (s.kind == TT_PRIM_LINE) {
                begin_curve(TT_PRIM_LINE, true);
                add_point(s.points[0]);
            } else if (s.kind == TT_PRIM_QSPLINE && !bezier) {
                // Each quadratic gets its own record. In a longer spline record the points between
                // the first and the last are all control points with implied midpoints, so a
                // merged end point would be read as a control point.
                begin_curve(TT_PRIM_QSPLINE, false);
                add_point(s.points[0]);
                add_point(s.points[1]);
            } else if (s.kind == TT_PRIM_QSPLINE) { // the same curve as a cubic
                int32_t c1[2], c2[2];
                for (int i = 0; i < 2; ++i) {
                    // Each cubic control point lies two thirds of the way from an end point to the
                    // quadratic's control point: with ends 0 and 0 and control 96, both become 64.
                    // This is done before the matrix, which is linear and so keeps the relation,
                    // and needs current to hold the untransformed end of the previous segment.
                    c1[i] = current[i] + (s.points[0][i] - current[i]) * 2 / 3;
                    c2[i] = s.points[1][i] + (s.points[0][i] - s.points[1][i]) * 2 / 3;
                }
                begin_curve(TT_PRIM_CSPLINE, true);
                add_point(c1);
                add_point(c2);
                add_point(s.points[1]);
            } else {
                begin_curve(TT_PRIM_CSPLINE, true);
                for (const auto& p : s.points)
                    add_point(p);
            }
            const int32_t* end = s.points[s.kind == TT_PRIM_LINE      ? 0
                                          : s.kind == TT_PRIM_QSPLINE ? 1
                                                                      : 2];
            current[0] = end[0];
            current[1] = end[1];
        }
        // The size covers the header and its records: three merged lines give 16 + 4 + 3 * 8 = 44
        // bytes.
        DWORD size = DWORD(out.size() - header_at);
        std::memcpy(out.data() + header_at, &size, sizeof size);
    }
}

// Rasterises the transformed outline into coverage rows of the black box.
void rasterise(const fonts::glyph_outline& outline, const transform& t, int left, int top,
               int width, int rows, std::vector<uint8_t>& coverage) {
    coverage.assign(size_t(width) * size_t(rows), 0);
    agg::path_storage path;
    auto to_box = [&](const int32_t(&p)[2], double& x, double& y) {
        t.apply(p, x, y);
        x -= left;
        // The outline has y going up while rows go down from the top: with top 10, a point at 7.5
        // lands at 2.5.
        y = top - y;
    };
    for (const fonts::outline_contour& contour : outline.contours) {
        double x, y, x2, y2, x3, y3;
        to_box(contour.start, x, y);
        path.move_to(x, y);
        for (const fonts::outline_segment& s : contour.segments) {
            to_box(s.points[0], x, y);
            if (s.kind == TT_PRIM_LINE) {
                path.line_to(x, y);
            } else if (s.kind == TT_PRIM_QSPLINE) {
                to_box(s.points[1], x2, y2);
                path.curve3(x, y, x2, y2);
            } else {
                to_box(s.points[1], x2, y2);
                to_box(s.points[2], x3, y3);
                path.curve4(x, y, x2, y2, x3, y3);
            }
        }
        path.close_polygon();
    }
    // The contours keep their turns relative to each other (holes against outlines); all are
    // reversed when the outlines run the way that would give AGG negative covers (its sweep
    // shifts the running cover left, which must not be negative).
    agg::conv_curve<agg::path_storage> curves(path);
    // The curves are flattened into point lists first, because the direction of the whole glyph
    // must be known before any edge reaches the rasteriser.
    std::vector<std::vector<std::pair<double, double>>> polygons;
    curves.rewind(0);
    double vx, vy;
    unsigned command;
    while (!agg::is_stop(command = curves.vertex(&vx, &vy))) {
        // A move command also counts as a vertex, so it opens a polygon and then adds its first
        // point. Closing commands are neither, and the closing edge is left implied.
        if (agg::is_move_to(command)) polygons.emplace_back();
        if (agg::is_vertex(command) && !polygons.empty()) polygons.back().emplace_back(vx, vy);
    }
    double area = 0;
    for (const auto& polygon : polygons)
        for (size_t i = 0; i < polygon.size(); ++i) {
            const auto& a = polygon[i];
            const auto& b = polygon[(i + 1) % polygon.size()];
            // This sums twice the signed area over all the polygons. A 4 by 4 square gives 32 in
            // one direction, and a 2 by 2 hole turning the other way takes off 8, so the sign
            // still follows the outline.
            area += a.first * b.second - b.first * a.second;
        }
    // The default non-zero filling rule applies, so a hole stays empty only because it turns
    // against its outline.
    agg::rasterizer_scanline_aa<> rasteriser;
    rasteriser.clip_box(0, 0, width, rows);
    for (auto& polygon : polygons) {
        if (polygon.size() < 3) continue;
        if (area > 0) std::reverse(polygon.begin(), polygon.end());
        rasteriser.move_to_d(polygon[0].first, polygon[0].second);
        for (size_t i = 1; i < polygon.size(); ++i)
            rasteriser.line_to_d(polygon[i].first, polygon[i].second);
        rasteriser.close_polygon();
    }
    // With no cells to sweep, the coverage stays at the zeros it was given at the start.
    if (!rasteriser.rewind_scanlines()) return;
    agg::scanline_u8 line;
    // The scanline allocates its cover buffer here, so this has to come before the first sweep.
    line.reset(0, width);
    while (rasteriser.sweep_scanline(line)) {
        int y = line.y();
        // An edge lying exactly on the far side of the clip box can give a cell at index rows or
        // width, one past the end, so both indexes are checked before writing.
        if (y < 0 || y >= rows) continue;
        unsigned spans = line.num_spans();
        for (auto span = line.begin(); spans; --spans, ++span)
            for (int i = 0; i < span->len; ++i) {
                int x = span->x + i;
                if (x >= 0 && x < width)
                    coverage[size_t(y) * size_t(width) + size_t(x)] = span->covers[i];
            }
    }
}

} // namespace

DWORD GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, LPGLYPHMETRICS lpgm, DWORD cjBuffer,
                       LPVOID pvBuffer, const MAT2* lpmat2) {
    // The two modifier flags are taken off so that the rest can be compared with the plain
    // formats; they are read again from fuFormat when the outline is fetched.
    UINT format = fuFormat & ~UINT(GGO_GLYPH_INDEX | GGO_UNHINTED);
    std::shared_ptr<fonts::instance> selected = selected_instance(hdc, nullptr);
    if (!selected || !lpgm || !lpmat2 ||
        (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_NATIVE &&
         format != GGO_BEZIER && format != GGO_GRAY8_BITMAP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return GDI_ERROR;
    }
    fonts::glyph_outline outline;
    if (!selected->outline(uChar, (fuFormat & GGO_GLYPH_INDEX) != 0, (fuFormat & GGO_UNHINTED) == 0,
                           outline))
        return GDI_ERROR;
    transform t{value_of(lpmat2->eM11), value_of(lpmat2->eM12), value_of(lpmat2->eM21),
                value_of(lpmat2->eM22)};

    // The black box: the transformed outline's bounds, rounded outwards.
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // Stays false for a glyph without contours, such as a space, which then gets a blank 1 by 1
    // box. The first point seeds the bounds, so the box is not stretched to the origin.
    bool any = false;
    auto bound = [&](const int32_t(&p)[2]) {
        double x, y;
        t.apply(p, x, y);
        if (!any) {
            min_x = max_x = x;
            min_y = max_y = y;
            any = true;
        }
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    };
    // Control points are included. A curve stays within the hull of its points, so the box may be
    // larger than the shape but does not cut it.
    for (const fonts::outline_contour& contour : outline.contours) {
        bound(contour.start);
        for (const fonts::outline_segment& s : contour.segments)
            for (int i = 0; i < (s.kind == TT_PRIM_LINE      ? 1
                                 : s.kind == TT_PRIM_QSPLINE ? 2
                                                             : 3);
                 ++i)
                bound(s.points[i]);
    }
    // A matrix may scale the glyph past any size a black box can have: such glyphs fail.
    const double limit = double(1 << 24);
    // This must come before the casts below, since converting a double that does not fit an int is
    // undefined. The advance has a tighter limit because the cell increments are shorts.
    if (std::fabs(min_x) > limit || std::fabs(max_x) > limit || std::fabs(min_y) > limit ||
        std::fabs(max_y) > limit || std::fabs(outline.advance * t.m11) > 32767 ||
        std::fabs(outline.advance * t.m12) > 32767)
        return GDI_ERROR;
    // For x from -0.3 to 5.2, left is -1 and the width is 6 + 1 = 7. A flat outline still gets one
    // column or row.
    int left = any ? int(std::floor(min_x)) : 0;
    int top = any ? int(std::ceil(max_y)) : 0;
    int width = any ? std::max(1, int(std::ceil(max_x)) - left) : 1;
    int rows = any ? std::max(1, top - int(std::floor(min_y))) : 1;
    lpgm->gmBlackBoxX = UINT(width);
    lpgm->gmBlackBoxY = UINT(rows);
    lpgm->gmptGlyphOrigin = POINT{left, top};
    // The advance is a horizontal vector, so only the first row of the matrix applies, and a
    // rotated glyph gets a vertical increment too.
    lpgm->gmCellIncX = short(std::lround(outline.advance * t.m11));
    lpgm->gmCellIncY = short(std::lround(outline.advance * t.m12));
    if (format == GGO_METRICS) return 0;

    std::vector<uint8_t> data;
    if (format == GGO_NATIVE || format == GGO_BEZIER) {
        write_native(data, outline, t, format == GGO_BEZIER);
    } else {
        // Width and rows can each pass the bounds check and still have a product beyond 32 bits,
        // hence the 64-bit multiplication before the pixel limit of 2^24.
        if (int64_t(width) * rows > (int64_t(1) << 24)) return GDI_ERROR;
        std::vector<uint8_t> coverage;
        if (any)
            rasterise(outline, t, left, top, width, rows, coverage);
        else
            coverage.assign(size_t(width) * size_t(rows), 0);
        // Rows are padded to four bytes: a width of 33 takes 8 bytes at one bit per pixel and 36
        // at one byte per pixel.
        size_t row_bytes =
            format == GGO_BITMAP ? size_t((width + 31) / 32 * 4) : size_t((width + 3) & ~3);
        data.assign(row_bytes * size_t(rows), 0);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t c = coverage[size_t(y) * size_t(width) + size_t(x)];
                if (format == GGO_BITMAP) {
                    // A pixel is set from about half coverage upwards, with the leftmost pixel in
                    // the top bit: x = 10 sets 0x20 in the second byte of the row.
                    if (c >= 128)
                        data[row_bytes * size_t(y) + size_t(x / 8)] |= uint8_t(0x80 >> (x & 7));
                } else {
                    // Maps coverage 0 to 255 onto the 65 grey levels 0 to 64: 255 gives 64, 128
                    // gives 32 and 1 gives 0.
                    data[row_bytes * size_t(y) + size_t(x)] = uint8_t((c * 64 + 127) / 255);
                }
            }
        }
    }
    // A missing buffer or zero size asks for the space needed. The glyph metrics are already
    // filled by then, and a glyph without contours needs 0 bytes as an outline but 4 as a bitmap.
    if (!pvBuffer || !cjBuffer) return DWORD(data.size());
    // A buffer that is too small fails without being written, so callers do not receive a partial
    // glyph.
    if (cjBuffer < data.size()) return GDI_ERROR;
    std::memcpy(pvBuffer, data.data(), data.size());
    return DWORD(data.size());
}
