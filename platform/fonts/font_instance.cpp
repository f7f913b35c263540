// Sized instances of faces: their metrics as GDI reports them (from the OS/2 table's Windows
// ascent and descent), glyph advances, rendered glyphs and outlines through FreeType, and the
// test face's boxes. Instances are shared between equal logical fonts while any is in use.
#include "platform/fonts/font_faces.h"
#include "platform/kernel32/process_lifetime.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <tuple>

namespace gdi {
namespace fonts {

namespace {

// The circle constant is spelled out here because standard C++ does not promise M_PI in cmath.
constexpr double pi = 3.14159265358979323846;

// The transform that turns glyphs by an escapement in tenths of a degree, counter-clockwise.
FT_Matrix turn_of(int escapement) {
    // Tenths of a degree become radians, and the matrix entries are 16.16 fixed point, so 65536
    // stands for 1. An escapement of 900 gives xx = yy = 0, xy = -65536 and yx = 65536, which
    // takes a point on the baseline to the right of the pen to one straight above it, as
    // FreeType's y axis points up.
    double angle = escapement * pi / 1800.0;
    FT_Matrix turn;
    turn.xx = FT_Fixed(std::lround(std::cos(angle) * 65536));
    turn.xy = FT_Fixed(std::lround(-std::sin(angle) * 65536));
    turn.yx = -turn.xy;
    turn.yy = turn.xx;
    return turn;
}

// Faces render at most this many pixels per em; larger requests are drawn at this size.
constexpr int max_em = 4096;
// Glyphs of more pixels than this are not rasterised (they keep their advance).
constexpr int64_t max_glyph_pixels = int64_t(1) << 24;
// The cell height of a logical font of height 0.
constexpr int default_cell_height = 16;
// The caches are emptied when they grow past these sizes.
constexpr size_t max_cached_glyphs = 2048;
constexpr size_t max_cached_glyph_bytes = size_t(32) << 20;
constexpr size_t max_cached_advances = 16384;

// Rounds to the nearest integer with halves going away from zero, so that negative values mirror
// positive ones: 3 / 2 gives 2 and -3 / 2 gives -2. A divisor of zero or less yields 0 instead of
// a division fault.
int round_div(int64_t a, int64_t b) {
    if (b <= 0) return 0;
    return int(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

// The first element is a bare address, which is enough: an instance owns its face_entry through
// entry_, so the address cannot pass to another entry while the weak pointer stored under the key
// can still be locked. A key whose instance has died may match by chance, but its lock then fails
// and a new instance is made.
typedef std::tuple<const face_entry*, std::u16string, LONG, LONG, LONG, LONG, bool, bool, bool>
    instance_key;

// The instances most recently asked for stay alive after their last font is deleted, so that
// a document that follows one using the same fonts finds their faces open and their glyphs
// rendered instead of loading and hinting them again.
constexpr size_t kept_instances = 8;

// The map holds weak pointers and owns nothing; only the deque keeps instances alive when no font
// uses them. Both are read and changed under lock, which keep expects its caller to hold.
struct instance_cache {
    std::mutex lock;
    std::map<instance_key, std::weak_ptr<instance>> instances;
    std::deque<std::shared_ptr<instance>> recent; // most recent first

    void keep(const std::shared_ptr<instance>& used) {
        // In an empty deque begin equals end, so the second half of the test below is what tells
        // "already in front" from "not there at all". Dropping the last element may destroy an
        // instance, whose destructor takes the FreeType lock; the order is therefore cache lock
        // first, FreeType lock second, as in instance_for.
        auto at = std::find(recent.begin(), recent.end(), used);
        if (at == recent.begin() && at != recent.end()) return;
        if (at != recent.end()) recent.erase(at);
        recent.push_front(used);
        if (recent.size() > kept_instances) recent.pop_back();
    }
};

instance_cache& cache() {
    static instance_cache* made =
        platform_detail::keep_for_process(new instance_cache); // outlives every static destructor
    return *made;
}

// Code points and glyph indices share the caches, so bit 32 keeps them apart: code point 0x41 has
// the key 0x41 and glyph index 0x41 the key 0x100000041.
uint64_t glyph_key(uint32_t code, bool glyph_index) {
    return uint64_t(code) | (glyph_index ? uint64_t(1) << 32 : 0);
}

// The outline callbacks of FT_Outline_Decompose, gathering contours.
struct outline_builder {
    glyph_outline* out;

    // FreeType calls this at the start of each contour, and the segments that follow go to the
    // last contour of the list. The callbacks return 0 because any other value would make
    // FT_Outline_Decompose stop with an error.
    static int move_to(const FT_Vector* to, void* user) {
        auto* self = static_cast<outline_builder*>(user);
        outline_contour contour;
        contour.start[0] = int32_t(to->x);
        contour.start[1] = int32_t(to->y);
        self->out->contours.push_back(contour);
        return 0;
    }
    // The list may hold at most three points, the room in outline_segment; the end point of the
    // segment comes last, after its control points.
    static void add(void* user, int kind, std::initializer_list<const FT_Vector*> points) {
        auto* self = static_cast<outline_builder*>(user);
        if (self->out->contours.empty()) self->out->contours.emplace_back();
        outline_segment segment;
        segment.kind = kind;
        int i = 0;
        for (const FT_Vector* p : points) {
            segment.points[i][0] = int32_t(p->x);
            segment.points[i][1] = int32_t(p->y);
            ++i;
        }
        self->out->contours.back().segments.push_back(segment);
    }
    static int line_to(const FT_Vector* to, void* user) {
        add(user, TT_PRIM_LINE, {to});
        return 0;
    }
    static int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
        add(user, TT_PRIM_QSPLINE, {control, to});
        return 0;
    }
    static int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        add(user, TT_PRIM_CSPLINE, {c1, c2, to});
        return 0;
    }
};

bool is_blank(uint32_t code) {
    return code <= 0x20 || code == 0xA0 || code == 0x3000;
}

} // namespace

FT_Library freetype_library() {
    // The initialiser runs once, even with several threads arriving together. A failure is
    // remembered as null, and instance_for then gives every face the box metrics of the test face.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) return FT_Library(nullptr);
        return made;
    }();
    return library;
}

std::mutex& freetype_lock() {
    // The mutex is never deleted, so instances destroyed during process exit can still lock it.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

instance::~instance() {
    if (!face_) return;
    // The shaper holds its own reference to the face, so destroying it also releases a FreeType
    // face and belongs under the library lock. The face is closed here in the body, before the
    // members go, because a face opened from memory reads the bytes that entry_ keeps alive.
    std::lock_guard<std::mutex> guard(freetype_lock());
    if (shaper_) hb_font_destroy(shaper_);
    FT_Done_Face(face_);
}

bool instance::has_glyph(uint32_t code) {
    if (!face_) return true;
    std::lock_guard<std::mutex> guard(lock_);
    return has_glyph_held(code);
}

bool instance::has_glyph_held(uint32_t code) {
    // Text measuring asks for every character: the ASCII answers are kept.
    if (code < ascii_present_.size()) {
        // Zero means not asked yet, which is why absent is stored as 1 and not as 0. Glyph index 0
        // is FreeType's answer for a character the face does not map.
        if (!ascii_present_[code])
            ascii_present_[code] = FT_Get_Char_Index(face_, code) != 0 ? 2 : 1;
        return ascii_present_[code] == 2;
    }
    return FT_Get_Char_Index(face_, code) != 0;
}

std::shared_ptr<instance> instance::fallback(uint32_t code) {
    if (!face_) return nullptr;
    {
        // The lock covers only the lookup and is taken again for the store. instance_for takes the
        // cache lock and, while holding it, may take an instance's lock_ through advance, so
        // calling it with lock_ held would turn that order round. Two threads may both do the
        // search; the later store simply replaces the earlier one.
        std::lock_guard<std::mutex> guard(lock_);
        // A null entry says no face has the character; an expired one is found again.
        auto known = fallbacks_.find(code);
        if (known != fallbacks_.end()) {
            if (!known->second.first) return nullptr;
            if (std::shared_ptr<instance> alive = known->second.second.lock()) return alive;
        }
    }
    std::shared_ptr<const face_entry> other = fallback_face(*entry_, code);
    std::shared_ptr<instance> made;
    if (other && !other->families.empty()) {
        // The new request keeps the height, width, weight, slant, quality and escapement and
        // changes only the name. A name longer than LF_FACESIZE - 1 (31) characters is cut to
        // leave room for the terminating zero.
        LOGFONTW request = request_;
        const std::u16string& name = other->families[0];
        size_t n = name.size() < LF_FACESIZE - 1 ? name.size() : LF_FACESIZE - 1;
        for (size_t i = 0; i < n; ++i)
            request.lfFaceName[i] = name[i];
        request.lfFaceName[n] = 0;
        made = instance_for(request);
        // Getting this same instance back would gain nothing, and one without a FreeType face
        // would draw boxes; both count as no fallback and are remembered as such.
        if (made.get() == this || !made->face_) made = nullptr;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (fallbacks_.size() >= 1024) fallbacks_.clear();
    // The pointer is weak so that two instances that fall back to each other do not keep one
    // another alive for good.
    fallbacks_[code] = std::make_pair(made != nullptr, std::weak_ptr<instance>(made));
    return made;
}

bool instance::shape(const uint32_t* codes, int count, std::vector<shaped_glyph>& out, bool& rtl) {
    out.clear();
    rtl = false;
    if (!face_ || count <= 0) return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (!shaper_) {
        // The shaper is made once and reuses face_ at the size already set. Its load flags match
        // those of load, so shaped advances come from the same hinting as rendered glyphs. Shaping
        // loads glyphs into the face's one slot, hence the lock.
        shaper_ = hb_ft_font_create_referenced(face_);
        hb_ft_font_set_load_flags(shaper_,
                                  FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP |
                                      (monochrome_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL));
    }
    hb_buffer_t* buffer = hb_buffer_create();
    // HarfBuzz numbers clusters by position in the array it is given, which makes them indices
    // into codes. After ligatures or decomposition n may differ from count.
    hb_buffer_add_utf32(buffer, codes, count, 0, count);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaper_, buffer, nullptr, 0);
    rtl = HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer));
    unsigned int n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &n);
    out.resize(n);
    for (unsigned int i = 0; i < n; ++i) {
        // HarfBuzz returns right-to-left runs in visual order, left to right, so they are filled
        // in from the back: with three glyphs, the first one returned goes to out[2].
        shaped_glyph& g = out[rtl ? n - 1 - i : i];
        g.index = info[i].codepoint;
        g.cluster = int(info[i].cluster);
        // Positions are 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
        // so 100 (about 1.56 pixels) becomes 132 >> 6 = 2.
        g.advance = int((position[i].x_advance + 32) >> 6) + (widen_ ? 1 : 0);
        g.x_offset = int((position[i].x_offset + 32) >> 6);
        g.y_offset = int((position[i].y_offset + 32) >> 6);
    }
    hb_buffer_destroy(buffer);
    return true;
}

uint32_t instance::index_of(uint32_t code, bool glyph_index) {
    // A character the face does not map gives index 0, so what is then measured or drawn is the
    // face's missing-glyph shape.
    if (glyph_index || !face_) return code;
    return FT_Get_Char_Index(face_, code);
}

bool instance::load(uint32_t index, int32_t flags) {
    flags |= monochrome_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    // Each load overwrites the face's single glyph slot. The caller must hold lock_ and finish
    // reading the slot before the next load. Embedded bitmaps are refused so that the slot holds
    // an outline where the face has one.
    return FT_Load_Glyph(face_, index, flags | FT_LOAD_NO_BITMAP) == 0;
}

int instance::advance(uint32_t code, bool glyph_index) {
    if (!face_) return test_advance_;
    std::lock_guard<std::mutex> guard(lock_);
    return advance_held(code, glyph_index);
}

int instance::present_advances(const char16_t* text, int count, int* advances) {
    if (!face_) {
        for (int i = 0; i < count; ++i)
            advances[i] = test_advance_;
        return count;
    }
    std::lock_guard<std::mutex> guard(lock_);
    for (int i = 0; i < count; ++i) {
        // UTF-16 units are taken one at a time; surrogate pairs are not joined. On an early return
        // the entries of advances from i onwards are left untouched.
        uint32_t c = text[i];
        if (c >= 0x20 && !has_glyph_held(c)) return i;
        advances[i] = advance_held(c, false);
        if (c < known_ascii_.size())
            known_ascii_[c].store(advances[i] + 1, std::memory_order_relaxed);
    }
    return count;
}

int instance::advance_held(uint32_t code, bool glyph_index) {
    bool ascii = !glyph_index && code < ascii_advances_.size();
    // The table stores the advance plus one so that a true advance of 0 differs from "not
    // measured": 8 pixels is kept as 9. Glyph indices below 128 skip this table, since they are
    // not ASCII characters.
    if (ascii && ascii_advances_[code]) return ascii_advances_[code] - 1;
    uint64_t key = glyph_key(code, glyph_index);
    if (!ascii) {
        auto known = advances_.find(key);
        if (known != advances_.end()) return known->second;
    }
    // A glyph that fails to load gets the advance 0, and that is cached too. The advance is read
    // from the slot's metrics, which the escapement's transform leaves alone, unlike the slot's
    // advance vector. With horiAdvance 544 (8.5 pixels) the result is 576 >> 6 = 9, or 10 when
    // widen_ is set.
    int value = 0;
    if (load(index_of(code, glyph_index), FT_LOAD_DEFAULT))
        value = int((face_->glyph->metrics.horiAdvance + 32) >> 6) + (widen_ ? 1 : 0);
    if (ascii) {
        ascii_advances_[code] = value + 1;
    } else {
        if (advances_.size() >= max_cached_advances) advances_.clear();
        advances_.emplace(key, value);
    }
    return value;
}

std::shared_ptr<const glyph_bitmap> instance::glyph(uint32_t code, bool glyph_index) {
    uint64_t key = glyph_key(code, glyph_index);
    std::lock_guard<std::mutex> guard(lock_);
    auto known = glyphs_.find(key);
    if (known != glyphs_.end()) return known->second;
    auto made = std::make_shared<glyph_bitmap>();
    if (!face_) {
        made->advance = test_advance_;
        // Blanks get an advance but no box. For a glyph index the code is no character, so the
        // blank test does not apply. The box is one pixel narrower than the advance, which leaves
        // a gap between neighbours: an advance of 8 gives a width of 7.
        if (!is_blank(code) || glyph_index) {
            made->width = test_advance_ > 1 ? test_advance_ - 1 : 1;
            made->rows = metrics_.ascent + metrics_.descent;
            made->top = metrics_.ascent;
            if (int64_t(made->width) * made->rows <= max_glyph_pixels)
                made->coverage.assign(size_t(made->width) * size_t(made->rows), 255);
            else
                made->width = made->rows = 0;
        }
    } else if (load(index_of(code, glyph_index), FT_LOAD_DEFAULT)) {
        FT_GlyphSlot slot = face_->glyph;
        // The advance must be read before emboldening, because FT_GlyphSlot_Embolden also enlarges
        // the slot's metrics; the extra width is decided by widen_ alone, in step with
        // advance_held.
        made->advance = int((slot->metrics.horiAdvance + 32) >> 6) + (widen_ ? 1 : 0);
        if (embolden_) FT_GlyphSlot_Embolden(slot);
        if (oblique_) FT_GlyphSlot_Oblique(slot);
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // Estimates the bitmap before FreeType allocates it. The box is in 26.6 units, and the 2
        // added per axis allows for partly covered pixels at both edges: from -10 to 650 gives 660
        // / 64 + 2 = 12 columns. Past the limit the rendering is skipped and only the advance
        // remains.
        int64_t pixels =
            ((int64_t(box.xMax) - box.xMin) / 64 + 2) * ((int64_t(box.yMax) - box.yMin) / 64 + 2);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && pixels <= max_glyph_pixels &&
            FT_Render_Glyph(slot, monochrome_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            made->left = slot->bitmap_left;
            made->top = slot->bitmap_top;
            made->width = int(bitmap.width);
            made->rows = int(bitmap.rows);
            made->coverage.resize(size_t(made->width) * size_t(made->rows));
            for (int y = 0; y < made->rows; ++y) {
                // Rows are stepped by pitch, which may exceed the width because of padding, while
                // coverage is packed tightly. Monochrome rows hold eight pixels per byte with the
                // leftmost in the high bit, so pixel 10 is byte 1 shifted right by 5; it is spread
                // to 0 or 255 so that callers see one format.
                const unsigned char* row = bitmap.buffer + int64_t(bitmap.pitch) * y;
                uint8_t* out = made->coverage.data() + size_t(y) * size_t(made->width);
                for (int x = 0; x < made->width; ++x)
                    out[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((row[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0)
                                 : row[x];
            }
        }
    }
    // The check comes before the insertion, so the new glyph survives the emptying. Bitmaps that
    // callers still hold stay valid through their own shared pointers.
    if (glyphs_.size() >= max_cached_glyphs ||
        glyph_bytes_ + made->coverage.size() > max_cached_glyph_bytes) {
        glyphs_.clear();
        glyph_bytes_ = 0;
    }
    glyphs_.emplace(key, made);
    glyph_bytes_ += made->coverage.size();
    return made;
}

bool instance::outline(uint32_t code, bool glyph_index, bool hinted, glyph_outline& out) {
    out = glyph_outline();
    if (!face_) {
        out.advance = test_advance_;
        if (is_blank(code) && !glyph_index) return true;
        // Pixels become 26.6 units by multiplying by 64. The box runs counter-clockwise from the
        // bottom left in three sides; the fourth, back to start, is implied by the contour being
        // closed.
        int32_t right = (test_advance_ > 1 ? test_advance_ - 1 : 1) * 64;
        int32_t top = metrics_.ascent * 64, bottom = -metrics_.descent * 64;
        outline_contour box;
        box.start[0] = 0;
        box.start[1] = bottom;
        const int32_t corners[3][2] = {{right, bottom}, {right, top}, {0, top}};
        for (const auto& corner : corners) {
            outline_segment side;
            side.points[0][0] = corner[0];
            side.points[0][1] = corner[1];
            box.segments.push_back(side);
        }
        out.contours.push_back(box);
        return true;
    }
    std::lock_guard<std::mutex> guard(lock_);
    // Outlines are reported unturned: the escapement's transform is lifted while loading.
    if (escapement_) FT_Set_Transform(face_, nullptr, nullptr);
    // Unhinted loading keeps the scaled design shape, while hinted loading gives the shape that
    // glyph renders. The slot's contents are used before the transform is put back, as both happen
    // under the same lock.
    bool loaded = load(index_of(code, glyph_index), hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
    if (loaded) {
        FT_GlyphSlot slot = face_->glyph;
        out.advance = int((slot->metrics.horiAdvance + 32) >> 6) + (widen_ ? 1 : 0);
        if (embolden_) FT_GlyphSlot_Embolden(slot);
        if (oblique_) FT_GlyphSlot_Oblique(slot);
        FT_Outline_Funcs funcs = {};
        funcs.move_to = &outline_builder::move_to;
        funcs.line_to = &outline_builder::line_to;
        funcs.conic_to = &outline_builder::conic_to;
        funcs.cubic_to = &outline_builder::cubic_to;
        outline_builder builder{&out};
        loaded = slot->format == FT_GLYPH_FORMAT_OUTLINE &&
                 FT_Outline_Decompose(&slot->outline, &funcs, &builder) == 0;
    }
    // The transform is restored even when loading failed, since glyph relies on finding it set on
    // the face.
    if (escapement_) {
        FT_Matrix turn = turn_of(escapement_);
        FT_Set_Transform(face_, &turn, nullptr);
    }
    return loaded;
}

namespace {

// The test face's metrics for a character height of em pixels.
void test_face_metrics(text_metrics& m, int em, int advance) {
    m.em = em;
    // The ascent is what the descent leaves, so the two add up to em whatever the rounding: 16
    // gives 4 and 12, 10 gives 2 and 8.
    m.descent = em / 4;
    m.ascent = em - m.descent;
    m.height = em;
    m.ave_char_width = advance;
    m.max_char_width = advance;
    // TMPF_FIXED_PITCH is left out on purpose: in GDI that bit, despite its name, marks a variable
    // pitch font.
    m.pitch_and_family = TMPF_TRUETYPE | TMPF_VECTOR | FF_MODERN;
}

} // namespace

std::shared_ptr<instance> instance_for(const LOGFONTW& font) {
    std::u16string family;
    std::shared_ptr<const face_entry> entry = choose_face(font, family);
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    bool italic = font.lfItalic != 0;
    // A regular member drawn bold is emboldened and a pixel wider; a bold member that carries
    // the regular outlines is emboldened and keeps its own (bold) advances.
    bool widen = bold && entry->weight < FW_SEMIBOLD && !entry->test_face;
    // Asking for weight 700 from a 400 face sets both widen and embolden; asking for it from a 700
    // face with regular_outlines sets only embolden. A 700 face with outlines of its own gets
    // neither.
    bool embolden = widen || (bold && entry->regular_outlines);
    bool oblique = italic && !entry->italic && !entry->test_face;
    bool monochrome = font.lfQuality == NONANTIALIASED_QUALITY;
    // Whole turns are dropped and the sign is kept: 4500 becomes 900, and -900 stays -900.
    LONG escapement = font.lfEscapement % 3600;
    // The weight enters only as bold or normal, as nothing else of it affects the result once the
    // face is chosen. widen needs no place of its own: it follows from the entry and the weight,
    // which the key already holds.
    instance_key key(entry.get(), family, font.lfHeight, font.lfWidth, escapement,
                     font.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL, italic,
                     embolden || oblique, monochrome);

    instance_cache& shared = cache();
    // The lock is held until the new instance is stored, so two threads with equal requests cannot
    // build it twice.
    std::lock_guard<std::mutex> guard(shared.lock);
    auto known = shared.instances.find(key);
    if (known != shared.instances.end())
        if (std::shared_ptr<instance> alive = known->second.lock()) {
            shared.keep(alive);
            return alive;
        }

    // std::make_shared cannot reach the private constructor; this function can, as a friend.
    std::shared_ptr<instance> made(new instance);
    made->entry_ = entry;
    made->request_ = font;
    made->family_ = family;
    made->escapement_ = escapement;
    made->monochrome_ = monochrome;
    made->embolden_ = embolden;
    made->widen_ = widen;
    made->oblique_ = oblique;
    text_metrics& m = made->metrics_;
    m.weight = entry->test_face ? (bold ? FW_BOLD : FW_NORMAL) : embolden ? FW_BOLD : entry->weight;
    m.italic = italic || entry->italic;

    FT_Face face = nullptr;
    if (!entry->test_face) {
        // Opening a face changes the shared library object, hence the lock. FreeType does not copy
        // memory fonts, so the bytes must outlive the face, which entry_ ensures. A face without
        // units per em is closed again, as the scaling below divides by that value.
        std::lock_guard<std::mutex> ft_guard(freetype_lock());
        FT_Library library = freetype_library();
        int failed = 1;
        if (library && entry->memory)
            failed = FT_New_Memory_Face(library, entry->memory->data(),
                                        FT_Long(entry->memory->size()), entry->index, &face);
        else if (library)
            failed = FT_New_Face(library, entry->path.c_str(), entry->index, &face);
        if (failed || !face->units_per_EM) {
            if (!failed) FT_Done_Face(face);
            face = nullptr;
        }
    }

    if (!face) {
        // Heights of either sign are taken as the em, as the test face has no internal leading.
        // The value is widened before negation because the most negative LONG has no positive
        // counterpart.
        int64_t em = font.lfHeight < 0   ? -int64_t(font.lfHeight)
                     : font.lfHeight > 0 ? font.lfHeight
                                         : default_cell_height;
        if (em > (1 << 20)) em = 1 << 20;
        int advance = font.lfWidth > 0 ? int(font.lfWidth < (1 << 20) ? font.lfWidth : 1 << 20)
                                       : (em / 2 > 1 ? int(em / 2) : 1);
        made->test_advance_ = advance;
        // Every ASCII advance is known beforehand, so known_ascii_advance answers without a prior
        // present_advances.
        for (auto& known : made->known_ascii_)
            known.store(advance + 1, std::memory_order_relaxed);
        test_face_metrics(m, int(em), advance);
        if (!entry->test_face) // a face that cannot be opened measures like the test face
            m.pitch_and_family = TMPF_TRUETYPE | TMPF_VECTOR | FF_SWISS;
    } else {
        made->face_ = face;
        int64_t upem = face->units_per_EM;
        // FreeType gives the descender as a negative number below the baseline, while GDI's
        // descent is positive. These values serve only when the OS/2 table is absent (version
        // 0xFFFF) or its Windows ascent and descent are both zero.
        int64_t ascent_units = face->ascender, descent_units = -int64_t(face->descender);
        int64_t average_units = 0;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent_units = os2->usWinAscent;
            descent_units = os2->usWinDescent;
        }
        if (os2 && os2->version != 0xFFFF) average_units = os2->xAvgCharWidth;
        if (ascent_units + descent_units <= 0) {
            ascent_units = upem * 4 / 5;
            descent_units = upem - ascent_units;
        }
        // With 2048 units per em, an ascent of 1854 and a descent of 434 the cell is 2288 units. A
        // height of 16 then gives an em of 16 * 2048 / 2288 = 14, an ascent of 13, a descent of 3
        // and so a cell of 16 again, with 2 pixels of internal leading. A height of -16 asks for
        // an em of 16 directly.
        int64_t cell_units = ascent_units + descent_units;
        // A cell height asks for the em that gives that cell.
        int64_t em =
            font.lfHeight < 0
                ? -int64_t(font.lfHeight)
                : round_div((font.lfHeight > 0 ? int64_t(font.lfHeight) : default_cell_height) *
                                upem,
                            cell_units);
        em = em < 1 ? 1 : em > max_em ? max_em : em;
        int64_t em_x = em;
        // A positive width stretches the glyphs horizontally until the average character has that
        // width: for 10 pixels, 2048 units per em and an average of 904, em_x is 23. Otherwise
        // em_x equals em and the proportions stay natural.
        if (font.lfWidth > 0 && average_units > 0) {
            em_x = round_div(int64_t(font.lfWidth < max_em ? font.lfWidth : max_em) * upem,
                             average_units);
            em_x = em_x < 1 ? 1 : em_x > max_em ? max_em : em_x;
        }
        FT_Set_Pixel_Sizes(face, FT_UInt(em_x), FT_UInt(em));
        m.em = int(em);
        m.ascent = round_div(ascent_units * em, upem);
        m.descent = round_div(descent_units * em, upem);
        m.height = m.ascent + m.descent;
        m.internal_leading = m.height > em ? int(m.height - em) : 0;
        if (const auto* hhea =
                static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            // The hhea descender is negative, so subtracting it adds its depth. The line gap
            // counts only as far as the Windows cell has not already used it up; a negative
            // remainder reports 0.
            int64_t gap = int64_t(hhea->Line_Gap) + hhea->Ascender - hhea->Descender - cell_units;
            m.external_leading = gap > 0 ? round_div(gap * em, upem) : 0;
        }
        m.ave_char_width = average_units > 0 ? round_div(average_units * em_x, upem) : 0;
        m.max_char_width = round_div((int64_t(face->bbox.xMax) - face->bbox.xMin) * em_x, upem);
        bool fixed = entry->fixed_pitch || FT_IS_FIXED_WIDTH(face);
        std::u16string name = entry->families[0];
        // A name with both words, such as "Sans Serif", counts as sans.
        bool serif = name.find(u"Serif") != std::u16string::npos &&
                     name.find(u"Sans") == std::u16string::npos;
        // The pitch bit is set for faces that are not fixed, following GDI's inverted meaning.
        m.pitch_and_family = uint8_t(TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                     (fixed   ? FF_MODERN
                                      : serif ? FF_ROMAN
                                              : FF_SWISS));
        if (escapement) {
            FT_Matrix turn = turn_of(int(escapement));
            FT_Set_Transform(face, &turn, nullptr);
        }
    }
    // An average missing from the OS/2 table is replaced by the advance of x. This has to follow
    // FT_Set_Pixel_Sizes, as the glyph is loaded at the size set there.
    if (m.ave_char_width <= 0) m.ave_char_width = made->advance('x');
    // Only expired entries are swept out, so the map may stay above 256 while that many instances
    // are alive.
    if (shared.instances.size() > 256)
        for (auto it = shared.instances.begin(); it != shared.instances.end();)
            it = it->second.expired() ? shared.instances.erase(it) : std::next(it);
    shared.instances[key] = made;
    shared.keep(made);
    return made;
}

} // namespace fonts
} // namespace gdi
