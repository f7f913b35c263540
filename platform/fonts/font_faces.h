// The faces behind GDI's logical fonts: the catalogue of faces the system has (fontconfig's
// scalable faces, the fonts-wine folder, folders a host adds, fonts installed from memory and
// the built-in test face), how a logical font chooses one, and the sized instances that measure
// and rasterise glyphs with FreeType.
#pragma once

#include "platform/gdi32/gdi32.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct hb_font_t hb_font_t;

namespace gdi {
namespace fonts {

// One face of the catalogue.
struct face_entry {
    // The families it belongs to: its own names first, then the Windows families it stands in
    // for (a metric-compatible face answers for "Arial", say).
    std::vector<std::u16string> families;
    // Logical names that lead to the face ("MS Shell Dlg") without being families of their
    // own: found by name, not listed.
    std::vector<std::u16string> logical_names;
    std::u16string style;
    std::u16string full_name;
    int weight = FW_NORMAL; // 100 .. 900
    bool italic = false;
    bool fixed_pitch = false;
    bool postscript_outlines = false; // OpenType with CFF outlines
    // A bold member whose file repeats the regular member's outlines under bold advances (as
    // fonts-wine's tahomabd.ttf does): its instances embolden the outlines.
    bool regular_outlines = false;
    bool test_face = false;
    std::string path;                                   // of a file, or empty
    int index = 0;                                      // in the file or the memory bytes
    std::shared_ptr<const std::vector<uint8_t>> memory; // the bytes of a font from memory
};

// The faces in a stable order (by family, then weight and slant), read once.
std::vector<std::shared_ptr<const face_entry>> all_faces();

// Chooses the face of a logical font: a face of the family it names (the closest weight, then
// the slant asked for), else the one fontconfig substitutes; without a face name a face of the
// generic family of its pitch and family. family receives the family it was found under.
std::shared_ptr<const face_entry> choose_face(const LOGFONTW& font, std::u16string& family);

// The face that stands in for a character the face lacks, as font linking does: the best
// scalable face fontconfig finds near the face's family, weight and slant whose character set
// has the character; null when no face has it.
std::shared_ptr<const face_entry> fallback_face(const face_entry& of, uint32_t code);

// Whether two family names are the same: compared without regard to ASCII case, blanks kept.
bool same_family(const std::u16string& a, const std::u16string& b);

// What GetTextMetrics reports of an instance.
struct text_metrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int ave_char_width = 0;
    int max_char_width = 0;
    int weight = FW_NORMAL;
    char16_t first_char = 0x20;
    char16_t last_char = 0xFFFC;
    char16_t default_char = 0x1F;
    char16_t break_char = 0x20;
    uint8_t italic = 0;
    uint8_t underlined = 0;
    uint8_t struck_out = 0;
    uint8_t pitch_and_family = 0;
    uint8_t charset = ANSI_CHARSET;
    int em = 0; // pixels per em
};

// A rendered glyph: coverage rows (0 .. 255, top row first) placed left pixels right of and top
// rows above the pen on the baseline (turned with the font's escapement, if any), and the
// advance along the baseline.
struct glyph_bitmap {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

// A glyph outline in 26.6 units, y up, as FreeType decomposes it.
struct outline_segment {
    int kind = TT_PRIM_LINE; // TT_PRIM_LINE: points[0]; QSPLINE: control, end; CSPLINE: 3
    int32_t points[3][2] = {};
};
struct outline_contour {
    int32_t start[2] = {0, 0};
    std::vector<outline_segment> segments;
};
struct glyph_outline {
    std::vector<outline_contour> contours;
    int advance = 0; // pixels
};

// One glyph of shaped text: a glyph index of the face, the index of the code point (in the
// code points handed to shape) it belongs to, and its advance and offsets in pixels (the y
// offset upwards).
struct shaped_glyph {
    uint32_t index = 0;
    int cluster = 0;
    int advance = 0;
    int x_offset = 0;
    int y_offset = 0;
};

// A face at one size, quality, escapement and synthetic style. Safe to use from any thread.
class instance {
public:
    ~instance();
    instance(const instance&) = delete;
    instance& operator=(const instance&) = delete;

    const text_metrics& metrics() const { return metrics_; }
    // The family it was chosen under.
    const std::u16string& family() const { return family_; }
    // The escapement in tenths of a degree.
    int escapement() const { return escapement_; }

    // The advance of a code point (or glyph index) in pixels.
    int advance(uint32_t code, bool glyph_index = false);
    // The rendered glyph; never null (a glyph too large to render has no coverage).
    std::shared_ptr<const glyph_bitmap> glyph(uint32_t code, bool glyph_index = false);
    // The outline, unturned; false when the glyph has none.
    bool outline(uint32_t code, bool glyph_index, bool hinted, glyph_outline& out);
    // Whether the face has a glyph for the code point (the test face has every one).
    bool has_glyph(uint32_t code);
    // The advances of the leading characters of a UTF-16 text that the face has a glyph for
    // (controls below U+0020 count as had), under one lock: returns how many it measured, which
    // is less than count at the first character the face lacks.
    int present_advances(const char16_t* text, int count, int* advances);
    // The advance of an ASCII character the face has (or a control) once present_advances
    // has measured it, read without the lock; -1 when not known yet.
    int known_ascii_advance(char16_t c) const {
        if (c >= known_ascii_.size()) return -1;
        return known_ascii_[c].load(std::memory_order_relaxed) - 1;
    }
    // The instance of the same request over the face that fallback_face finds for the code
    // point; null when there is none.
    std::shared_ptr<instance> fallback(uint32_t code);
    // Shapes the code points with HarfBuzz, in the script and direction their text shows:
    // the glyphs in logical order (a right-to-left text's glyphs reversed), rtl telling the
    // direction. False, with nothing shaped, for a face FreeType does not hold (the test face).
    bool shape(const uint32_t* codes, int count, std::vector<shaped_glyph>& out, bool& rtl);

private:
    friend std::shared_ptr<instance> instance_for(const LOGFONTW& font);
    instance() = default;

    uint32_t index_of(uint32_t code, bool glyph_index);
    bool load(uint32_t index, int32_t flags);
    // has_glyph and advance for a caller holding lock_ over a FreeType face.
    bool has_glyph_held(uint32_t code);
    int advance_held(uint32_t code, bool glyph_index);

    std::shared_ptr<const face_entry> entry_;
    std::u16string family_;
    LOGFONTW request_{}; // the logical font the instance was made for
    text_metrics metrics_;
    FT_Face face_ = nullptr; // null for the test face
    int escapement_ = 0;
    bool monochrome_ = false;
    bool embolden_ = false; // the outlines are emboldened
    bool widen_ = false;    // the advances grow by a pixel with them
    bool oblique_ = false;
    int test_advance_ = 0;

    std::mutex lock_;
    std::array<int, 128> ascii_advances_{};    // advance + 1; 0 until measured
    std::array<uint8_t, 128> ascii_present_{}; // 0 until asked, 1 absent, 2 present
    // advance + 1 of the ASCII characters present_advances measured (0 until then): written
    // under lock_, read without it by known_ascii_advance.
    std::array<std::atomic<int>, 128> known_ascii_{};
    std::unordered_map<uint64_t, int> advances_;
    std::unordered_map<uint64_t, std::shared_ptr<const glyph_bitmap>> glyphs_;
    size_t glyph_bytes_ = 0;      // coverage held by glyphs_
    hb_font_t* shaper_ = nullptr; // made on the first shaping, over face_
    // Per code point: whether a fallback face has it, and its instance while in use.
    std::unordered_map<uint32_t, std::pair<bool, std::weak_ptr<instance>>> fallbacks_;
};

// The FreeType library, made on first use; faces are opened and closed under its lock.
FT_Library freetype_library();
std::mutex& freetype_lock();

// The instance a logical font stands for; shared between equal requests while in use.
std::shared_ptr<instance> instance_for(const LOGFONTW& font);

// Fonts from memory: the handle for removal, and the number of faces installed.
HANDLE add_memory_font(const void* data, size_t size, DWORD* count);
bool remove_memory_font(HANDLE handle);
bool add_font_folder(const char* path);

} // namespace fonts
} // namespace gdi
